/*
 * Builds the digital-clock settings page from its template. The page controls whether the
 * dot-matrix readout and its seconds show, and sets its dot colours either to one of the list's
 * colour groups or to a custom pair. Each change goes straight into the live settings, and group
 * and colour changes are also posted to the clock window. A small dot-matrix preview shows the
 * chosen colours. EnableControls grays controls according to the stored settings rather than the
 * controls themselves, so each handler stores its value before calling it.
 */
#include "settings/prop_page8.h"

#include "controls/color_button.h"
#include "controls/colour_popup.h"
#include "controls/matrix_static.h"
#include "platform/api/messages.h"
#include "settings/page_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

using namespace platform;

namespace {

const QString kPreviewText = QStringLiteral("12;34");
constexpr int kPreviewStrip = 150;

// The readout colour settings, by colour button (lit dots, unlit dots).
constexpr std::array<ColourField, 2> kDotColors = {&AppSettings::DotMatrixOnColor,
                                                               &AppSettings::DotMatrixOffColor};

} // namespace

const DialogTemplate& CPropPage8::Template()
{
    // The two colour labels carry the plain ids 1130 and 1131 so that EnableControls can gray them
    // along with the custom group.
    static const DialogTemplate page{
        QString(),
        {260, 160},
        {
            {IDC_CHECK_DIGITAL,
             ControlKind::CheckBox,
             {10, 10, 79, 10},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "デジタル時計を表示")},
            {IDC_CHECK_SECONDS,
             ControlKind::CheckBox,
             {25, 30, 46, 10},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "秒を表示")},
            {IDC_COLOR_GROUP, ControlKind::ComboBox, {25, 50, 55, 64}, CBS_DROPDOWNLIST | WS_TABSTOP, {}},
            {IDC_GROUP_CUSTOM,
             ControlKind::GroupBox,
             {86, 58, 151, 60},
             0,
             QT_TRANSLATE_NOOP("DialogTemplate", "個別指定")},
            {1130, ControlKind::Static, {92, 76, 19, 8}, 0, QT_TRANSLATE_NOOP("DialogTemplate", "ON色")},
            {1131, ControlKind::Static, {92, 96, 22, 8}, 0, QT_TRANSLATE_NOOP("DialogTemplate", "OFF色")},
            {IDC_COLOR_ON, ControlKind::PushButton, {117, 73, 40, 14}, WS_TABSTOP, QStringLiteral("...")},
            {IDC_COLOR_OFF, ControlKind::PushButton, {117, 94, 40, 14}, WS_TABSTOP, QStringLiteral("...")},
            {IDC_PREVIEW, ControlKind::Custom, {166, 81, 62, 18}, 0, {}},
        },
    };
    return page;
}

CPropPage8::CPropPage8(QWidget* parent)
    : CPropertyPage(Template(), parent), m_bDigital(LiveSettings().DigitalWatch), m_bDigiSec(LiveSettings().DigiSec)
{
    // Creates the two colour buttons at IDC_COLOR_ON and the id after it; each button passes its
    // id with its notifications.
    for (std::size_t i = 0; i < m_colorButtons.size(); ++i) {
        m_colorButtons[i] = new CColorButton;
        Replace(IDC_COLOR_ON + static_cast<int>(i), m_colorButtons[i]);
        connect(m_colorButtons[i], &CColorButton::Notify, this,
                [this](unsigned message, COLORREF colour, int id) { OnColorMessage(message, colour, id); });
    }
    m_preview = new CMatrixStatic;
    Replace(IDC_PREVIEW, m_preview);
    m_comboGroup = Item<QComboBox>(IDC_COLOR_GROUP);
}

void CPropPage8::DoDataExchange(DataExchange& dx)
{
    DDX_Check(dx, IDC_CHECK_DIGITAL, m_bDigital);
    DDX_Check(dx, IDC_CHECK_SECONDS, m_bDigiSec);
}

bool CPropPage8::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const AppSettings& settings = LiveSettings();
    m_comboGroup->addItems({QCoreApplication::translate("CPropPage8", "Green系"),
                            QCoreApplication::translate("CPropPage8", "Blue系"),
                            QCoreApplication::translate("CPropPage8", "Olive系"),
                            QCoreApplication::translate("CPropPage8", "個別指定")});
    // Selects the stored group. activated, connected below, fires only on the user's choice, so
    // this posts nothing.
    m_comboGroup->setCurrentIndex(settings.DotColorGroup);
    for (std::size_t i = 0; i < m_colorButtons.size(); ++i)
        InitColourButton(*m_colorButtons[i], kDotColors[i]);
    EnableControls();

    m_preview->SetGlyphBitmap(kPreviewStrip, 14, 20, 2, 2);
    m_preview->SetDotColors(settings.DotMatrixOnColor, settings.DotMatrixOffColor, kPreviewBackground);
    m_preview->SetCharsPerLine(static_cast<int>(kPreviewText.size()));
    m_preview->SetLineCount(1);
    // The preview shows its five characters on one line in the stored dot colours.
    m_preview->SetDisplayText(kPreviewText);

    connect(Item<QCheckBox>(IDC_CHECK_DIGITAL), &QCheckBox::clicked, this, [this] { OnDigitalClicked(); });
    connect(Item<QCheckBox>(IDC_CHECK_SECONDS), &QCheckBox::clicked, this, [this] { OnSecondsClicked(); });
    connect(m_comboGroup, &QComboBox::activated, this, [this](int index) { OnColorGroup(index); });
    return true;
}

void CPropPage8::EnableControls() const
{
    const AppSettings& settings = LiveSettings();
    // For example, with the readout on and a group other than the custom one, the seconds box and
    // group list are enabled while the custom box, its buttons and its labels are grayed.
    EnableItems({IDC_CHECK_SECONDS, IDC_COLOR_GROUP}, settings.DigitalWatch);
    EnableItems({IDC_COLOR_ON, IDC_COLOR_OFF, IDC_GROUP_CUSTOM, 1130, 1131},
                settings.DigitalWatch && settings.DotColorGroup == kCustomColorGroup);
}

void CPropPage8::OnDigitalClicked()
{
    // Reads both checkboxes into the members but stores only the readout flag. It then re-grays
    // the dependent controls and posts nothing.
    UpdateData(true);
    LiveSettings().DigitalWatch = m_bDigital != 0;
    EnableControls();
}

void CPropPage8::OnSecondsClicked()
{
    UpdateData(true);
    LiveSettings().DigiSec = m_bDigiSec != 0;
}

void CPropPage8::OnColorGroup(int index)
{
    // The list's index is stored as the group before the controls are re-grayed, since
    // EnableControls reads it from the settings.
    LiveSettings().DotColorGroup = index;
    EnableControls();
    PostAppMessage(WM_DOT_COLORS_CHANGED);
}

void CPropPage8::OnColorMessage(unsigned message, COLORREF colour, int id)
{
    // A button's id minus IDC_COLOR_ON gives its field. An id below IDC_COLOR_ON wraps to a huge
    // size and is rejected, as is any id past the table. Once a colour is stored, the preview
    // takes both colours and the clock window is told.
    const std::size_t index = static_cast<std::size_t>(id - IDC_COLOR_ON);
    if (index >= kDotColors.size() || !StoreChosenColour(message, colour, kDotColors[index]))
        return;
    const AppSettings& settings = LiveSettings();
    m_preview->SetDotColors(settings.DotMatrixOnColor, settings.DotMatrixOffColor, GetSysColor(COLOR_BTNFACE));
    PostAppMessage(WM_DOT_COLORS_CHANGED);
}
