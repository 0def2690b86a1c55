/*
 * Shows the program's version and offers buttons for the read-me, the about dialog, a demo and the
 * SNTP settings, plus a link to the program's website. OnInitDialog replaces the picture and the
 * four push buttons with their subclassed kinds and fills the version text from the page settings.
 * It also turns the link static into an escaped HTML anchor. The about dialog runs through a
 * function that SetAboutDialogRunner must install first; until then the About button does nothing.
 */
#include "settings/prop_page5.h"

#include "controls/shade_button_vq.h"
#include "controls/static_ex.h"
#include "platform/api/app_folders.h"
#include "platform/desktop/desktop.h"
#include "platform/api/language.h"
#include "platform/api/messages.h"
#include "platform/x11/owned_windows.h"
#include "platform/api/paths.h"
#include "platform/api/resources.h"
#include "settings/page_settings.h"
#include "settings/prop_page6.h"

#include <QLabel>

using namespace platform;

const QString kMakerWebAddress = QStringLiteral("tobelin.example/lumidial/");
const QString kReadMeFileName = QStringLiteral("LMD_ReadMe.txt");
const QString kEnglishReadMeFileName = QStringLiteral("LMD_ReadMe_en.txt");

namespace {

const QString kFrameDesigner = QStringLiteral("Tobelin");

// A function-local static, so it exists before any caller sets or runs it.
std::function<void(QWidget&)>& AboutDialogRunner()
{
    static std::function<void(QWidget&)> run;
    return run;
}

} // namespace

void SetAboutDialogRunner(std::function<void(QWidget& owner)> run)
{
    AboutDialogRunner() = std::move(run);
}

void RunAboutDialog(QWidget& owner)
{
    if (const auto& run = AboutDialogRunner())
        run(owner);
}

QString VersionPageText(const QString& version)
{
    // %1 is the version and %2 is the frame designer. The two-string arg fills both in one pass,
    // so a % sequence inside the version is not taken as a marker.
    return QStringLiteral("== Lumidial == \n\n◆Version %1 \n\n■Created by Tobelin \n\n●Frame Designed by %2")
        .arg(version, kFrameDesigner);
}

const DialogTemplate& CPropPage5::Template()
{
    static const DialogTemplate page{
        QT_TRANSLATE_NOOP("DialogTemplate", "バージョン"),
        {260, 167},
        {
            {IDC_PICTURE, ControlKind::Picture, {7, 7, 15, 13}, 0, {}},
            {IDC_VERSION_TEXT, ControlKind::Static, {116, 7, 137, 83}, SS_SUNKEN, {}},
            {IDC_README, ControlKind::PushButton, {22, 98, 40, 14}, WS_TABSTOP, QStringLiteral("Read Me")},
            {IDC_ABOUT, ControlKind::PushButton, {22, 114, 40, 14}, WS_TABSTOP, QStringLiteral("About...")},
            {-1, ControlKind::Static, {115, 98, 16, 8}, 0, QStringLiteral("URL:")},
            {IDC_LINK,
             ControlKind::Static,
             {135, 97, 76, 13},
             WS_TABSTOP,
             QStringLiteral("official website")},
            {IDC_DEMO, ControlKind::PushButton, {22, 137, 40, 14}, WS_TABSTOP, QStringLiteral("DEMO")},
            {IDC_SNTP, ControlKind::PushButton, {193, 137, 40, 14}, WS_TABSTOP, QStringLiteral("SNTP")},
        },
    };
    return page;
}

CPropPage5::CPropPage5(QWidget* parent) : CPropertyPage(Template(), parent)
{
}

QLabel* CPropPage5::Link() const
{
    return Item<QLabel>(IDC_LINK);
}

void CPropPage5::DoDataExchange(DataExchange& dx)
{
    DDX_Text(dx, IDC_VERSION_TEXT, m_strVersionText);
}

CShadeButtonVq* CPropPage5::SubclassButton(int id, int shadeKind)
{
    // The new button takes its caption from the template entry for id.
    auto* button = new CShadeButtonVq(Controls().Template(id)->text);
    Replace(id, button);
    button->SetShade(shadeKind, 8, 10, 0, 0); // flat: a border only while hovered
    return button;
}

bool CPropPage5::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The picture static is subclassed: its ripples start.
    m_picture = new CStaticEx(LoadScaledBitmap("AUTHOR"));
    Replace(IDC_PICTURE, m_picture);

    connect(SubclassButton(IDC_README, CShadeButtonVq::SHS_SOFTBUMP), &QPushButton::clicked, this,
            [this] { OnReadMe(); });
    connect(SubclassButton(IDC_ABOUT, CShadeButtonVq::SHS_METAL), &QPushButton::clicked, this,
            [this] { OnAbout(); });
    connect(SubclassButton(IDC_DEMO, CShadeButtonVq::SHS_HARDBUMP), &QPushButton::clicked, this,
            [this] { OnDemo(); });
    connect(SubclassButton(IDC_SNTP, CShadeButtonVq::SHS_DIAGSHADE), &QPushButton::clicked, this,
            [this] { OnSntp(); });

    // DoDataExchange carries this text into the sunken static.
    m_strVersionText = VersionPageText(CurrentPageSettings().version);
    UpdateData(false);

    // The link: underlined, opened through the desktop's opener.
    QLabel* const link = Link();
    // Both the address and the caption are HTML-escaped before they go into the anchor, so
    // characters such as & or < cannot break the markup.
    const QString address = QStringLiteral("https://") + kMakerWebAddress;
    link->setTextFormat(Qt::RichText);
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(address.toHtmlEscaped(), Controls().Template(IDC_LINK)->text.toHtmlEscaped()));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(QStringLiteral("Lumidial official website (Tobelin)"));
    // linkActivated relies on the rich-text format and the link interaction flags set above,
    // without which a click would not report the link.
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) { OnLink(url); });
    return true;
}

void CPropPage5::OnReadMe()
{
    // The read-me in the program's language lies in the data folder; without
    // it nothing happens.
    const QString path =
        InDataDir(CurrentLanguage() == Language::English ? kEnglishReadMeFileName : kReadMeFileName);
    if (paths::Exists(path))
        OpenWithAssociatedProgram(path);
}

void CPropPage5::OnAbout()
{
    // window() is the top-level dialog holding this page, and it is passed as the about dialog's
    // owner.
    RunAboutDialog(*window());
}

void CPropPage5::OnDemo()
{
    // Posted, so the demo opens after this click handler has returned.
    PostAppMessage(WM_OPEN_DEMO, 0, 0);
}

void CPropPage5::OnSntp()
{
    // Modal to the settings dialog only.
    CPropPage6 dialog;
    // The dialog lives on the stack, so it is destroyed as soon as RunModal returns.
    RunModal(dialog, window());
}

void CPropPage5::OnLink(const QString& address)
{
    OpenWithAssociatedProgram(address);
}
