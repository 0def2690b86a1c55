/*
 * Edits the hands and date switches, the hand colour kind, the three custom hand colours and the
 * clock face, and writes each change straight into LiveSettings. The constructor copies the switch
 * and radio values out of LiveSettings and swaps three template buttons for colour buttons.
 * OnInitDialog then fills the face combo, primes the colour buttons and connects the handlers, so
 * the handlers only run once the controls hold their stored values. Check and radio handlers read
 * their members through UpdateData(true), and colour-kind, colour and face changes are also posted
 * to the application.
 */
#include "settings/prop_page1.h"

#include "controls/color_button.h"
#include "controls/colour_popup.h"
#include "platform/api/messages.h"
#include "settings/page_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>

using namespace platform;

namespace {

// The HandsColorKind of the third radio in the group, since DDX_Radio counts from 0 at
// IDC_RADIO_DEFAULT. The colour buttons and their labels are enabled only with this kind.
constexpr int kCustomHandColors = 2;

// The hand colour settings, by colour button (hour, minute, second).
constexpr std::array<ColourField, 3> kHandColors = {&AppSettings::HourColor, &AppSettings::MinColor,
                                                                &AppSettings::SecondColor};

} // namespace

const DialogTemplate& CPropPage1::Template()
{
    // Built once on the first call and kept from then on. The three colour buttons must keep
    // consecutive ids from IDC_COLOR_HOUR, because the constructor and OnColorMessage find them by
    // adding 0, 1 and 2.
    static const DialogTemplate page{
        QString(),
        {260, 160},
        {
            {IDC_CHECK_HANDS,
             ControlKind::CheckBox,
             {23, 30, 54, 10},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "時計を表示")},
            {IDC_CHECK_DATE,
             ControlKind::CheckBox,
             {140, 30, 54, 10},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "日付を表示")},
            {-1, ControlKind::GroupBox, {20, 50, 225, 64}, 0, QT_TRANSLATE_NOOP("DialogTemplate", "針の色")},
            {IDC_RADIO_DEFAULT,
             ControlKind::RadioButton,
             {33, 64, 45, 10},
             WS_GROUP | WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "デフォルト")},
            {1048,
             ControlKind::RadioButton,
             {123, 64, 69, 10},
             0,
             QT_TRANSLATE_NOOP("DialogTemplate", "フレーム色を反映")},
            {1049,
             ControlKind::RadioButton,
             {33, 79, 48, 10},
             0,
             QT_TRANSLATE_NOOP("DialogTemplate", "個別指定")},
            {IDC_LABEL_HOUR,
             ControlKind::Static,
             {39, 95, 17, 8},
             WS_GROUP,
             QT_TRANSLATE_NOOP("DialogTemplate", "時針")},
            {IDC_COLOR_HOUR, ControlKind::PushButton, {59, 93, 40, 14}, WS_TABSTOP, QStringLiteral("...")},
            {1130, ControlKind::Static, {105, 95, 17, 8}, 0, QT_TRANSLATE_NOOP("DialogTemplate", "分針")},
            {1054, ControlKind::PushButton, {126, 93, 40, 14}, WS_TABSTOP, QStringLiteral("...")},
            {1131, ControlKind::Static, {173, 95, 17, 8}, 0, QT_TRANSLATE_NOOP("DialogTemplate", "秒針")},
            {1055, ControlKind::PushButton, {194, 93, 40, 14}, WS_TABSTOP, QStringLiteral("...")},
            {-1,
             ControlKind::Static,
             {23, 10, 42, 8},
             0,
             QT_TRANSLATE_NOOP("DialogTemplate", "文字盤タイプ")},
            {IDC_CLOCK_FACE, ControlKind::ComboBox, {71, 8, 69, 43}, CBS_DROPDOWNLIST | WS_TABSTOP, {}},
        },
    };
    return page;
}

CPropPage1::CPropPage1(QWidget* parent)
    : CPropertyPage(Template(), parent), m_bHands(LiveSettings().ClockHands), m_bDate(LiveSettings().Date),
      m_nHandsColorKind(LiveSettings().HandsColorKind)
{
    for (std::size_t i = 0; i < m_colorButtons.size(); ++i) {
        const int id = IDC_COLOR_HOUR + static_cast<int>(i);
        m_colorButtons[i] = new CColorButton;
        Replace(id, m_colorButtons[i]);
        // The button reports its own id as from, and OnColorMessage turns that back into the
        // hand's index.
        connect(m_colorButtons[i], &CColorButton::Notify, this,
                [this](unsigned message, COLORREF colour, int from) { OnColorMessage(message, colour, from); });
    }
    m_comboFace = Item<QComboBox>(IDC_CLOCK_FACE);
}

void CPropPage1::DoDataExchange(DataExchange& dx)
{
    DDX_Check(dx, IDC_CHECK_HANDS, m_bHands);
    DDX_Check(dx, IDC_CHECK_DATE, m_bDate);
    DDX_Radio(dx, IDC_RADIO_DEFAULT, m_nHandsColorKind);
}

bool CPropPage1::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const AppSettings& settings = LiveSettings();
    m_comboFace->addItems({QStringLiteral("LM_Clock"),
                           QCoreApplication::translate("CPropPage1", "スイス鉄道時計"),
                           QCoreApplication::translate("CPropPage1", "７セグ表示")});
    // The stored ClockFace is used directly as the combo index, so the three entries must stay in
    // the order of its values.
    m_comboFace->setCurrentIndex(settings.ClockFace);
    for (std::size_t i = 0; i < m_colorButtons.size(); ++i)
        InitColourButton(*m_colorButtons[i], kHandColors[i]);
    // The buttons start out enabled from the template, and they are disabled here unless the
    // stored kind is the custom one.
    if (settings.HandsColorKind != kCustomHandColors)
        EnableHandColors(false);

    for (const int id : {IDC_CHECK_HANDS, IDC_CHECK_DATE})
        connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnCheckClicked(); });
    for (const int id : Controls().RadioGroup(IDC_RADIO_DEFAULT))
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnHandsColorKind(); });
    // activated fires only when the user makes a choice, not on the setCurrentIndex above, so
    // opening the page posts no face message.
    connect(m_comboFace, &QComboBox::activated, this, [this](int index) { OnClockFace(index); });
    return true;
}

void CPropPage1::EnableHandColors(bool enable) const
{
    EnableItems({IDC_COLOR_HOUR, 1054, 1055, IDC_LABEL_HOUR, 1130, 1131}, enable);
}

void CPropPage1::OnCheckClicked()
{
    // This reads both check boxes and the radio group together, so both settings are rewritten
    // even when only one box changed.
    UpdateData(true);
    LiveSettings().ClockHands = m_bHands != 0;
    LiveSettings().Date = m_bDate != 0;
}

void CPropPage1::OnHandsColorKind()
{
    UpdateData(true);
    LiveSettings().HandsColorKind = m_nHandsColorKind;
    EnableHandColors(m_nHandsColorKind == kCustomHandColors);
    PostAppMessage(WM_SET_HANDS_COLOR, static_cast<WPARAM>(m_nHandsColorKind));
}

void CPropPage1::OnColorMessage(unsigned message, COLORREF colour, int id)
{
    // An id below IDC_COLOR_HOUR wraps to a huge unsigned value and fails the size check, just as
    // ids past the last button do. For example, IDC_COLOR_HOUR + 1 gives index 1, which is the
    // minute hand's MinColor.
    const std::size_t index = static_cast<std::size_t>(id - IDC_COLOR_HOUR);
    // The message is posted only when StoreChosenColour reports that it stored the colour, and it
    // always asks for the custom kind, whichever radio is selected.
    if (index < kHandColors.size() && StoreChosenColour(message, colour, kHandColors[index]))
        PostAppMessage(WM_SET_HANDS_COLOR, kCustomHandColors);
}

void CPropPage1::OnClockFace(int index)
{
    LiveSettings().ClockFace = index;
    PostAppMessage(WM_SET_CLOCK_FACE, static_cast<WPARAM>(index));
}
