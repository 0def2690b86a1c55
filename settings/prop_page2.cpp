/*
 * Edits the frame switch, the frame kind and, for the external-image frame, its picture file and
 * gradation. The combo lists kFrameNames in FrameType order, and its last entry is the
 * external-image frame. OnInitDialog records that entry's index, and only that entry enables the
 * file, folder and gradation controls. A new file or a gradation toggle is stored in LiveSettings
 * first, and then ApplyExternalFrame sends the rebuild request ahead of posting the frame
 * selection.
 */
#include "settings/prop_page2.h"

#include "controls/shade_button_vq.h"
#include "platform/api/app_folders.h"
#include "platform/api/messages.h"
#include "platform/api/paths.h"
#include "settings/choosers.h"
#include "settings/page_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

using namespace platform;

// The filter alternates description and pattern fields separated by '|' and ends with "||". It is
// translated before it is handed to the file chooser.
const char* const CPropPage2::kFileFilter = QT_TRANSLATE_NOOP(
    "CPropPage2",
    "全てのイメージ|*.bmp;*.png;*.jpg|ビットマップファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|"
    "JPEGファイル(*.jpg)|*.jpg||");
const char* const CPropPage2::kFileTitle = QT_TRANSLATE_NOOP("CPropPage2", "フレームイメージ選択");

namespace {

// The frames by FrameType.
const char* const kFrameNames[] = {
    QT_TRANSLATE_NOOP("CPropPage2", "百式"),
    QT_TRANSLATE_NOOP("CPropPage2", "ボンダイブルー"),
    QT_TRANSLATE_NOOP("CPropPage2", "ブルーベリー"),
    QT_TRANSLATE_NOOP("CPropPage2", "グレープ"),
    QT_TRANSLATE_NOOP("CPropPage2", "ライム"),
    QT_TRANSLATE_NOOP("CPropPage2", "ストロベリー"),
    QT_TRANSLATE_NOOP("CPropPage2", "タンジェリン"),
    QT_TRANSLATE_NOOP("CPropPage2", "インディゴ"),
    QT_TRANSLATE_NOOP("CPropPage2", "グラファイト"),
    QT_TRANSLATE_NOOP("CPropPage2", "スノー"),
    QT_TRANSLATE_NOOP("CPropPage2", "セージ"),
    QT_TRANSLATE_NOOP("CPropPage2", "ルビー"),
    QT_TRANSLATE_NOOP("CPropPage2", "フラワーパワー"),
    QT_TRANSLATE_NOOP("CPropPage2", "ブルーダルメシアン"),
    QT_TRANSLATE_NOOP("CPropPage2", "ジャガー"),
    QT_TRANSLATE_NOOP("CPropPage2", "パンサー"),
    "Shader_Frame",
    QT_TRANSLATE_NOOP("CPropPage2", "外部イメージファイル"),
};

// The hands take the frame's colour with this HandsColorKind.
constexpr int kFrameHandColors = 1;

} // namespace

// Takes whichever separator comes last. With neither, lastIndexOf gives -1 and mid(0) returns the
// whole text. For example, "C:\pics\f.png" has its last '\' at 7 and gives "f.png".
QString FileNamePart(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(slash + 1);
}

const DialogTemplate& CPropPage2::Template()
{
    static const DialogTemplate page{
        QString(),
        {260, 150},
        {
            {IDC_CHECK_FRAME,
             ControlKind::CheckBox,
             {29, 10, 63, 10},
             WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "フレームを表示")},
            {-1,
             ControlKind::Static,
             {40, 31, 52, 10},
             0,
             QT_TRANSLATE_NOOP("DialogTemplate", "フレームの種類")},
            {IDC_FRAME_TYPE, ControlKind::ComboBox, {105, 30, 90, 175}, CBS_DROPDOWNLIST | WS_TABSTOP, {}},
            {IDC_EXT_LABEL,
             ControlKind::Static,
             {15, 56, 54, 17},
             WS_DISABLED,
             QT_TRANSLATE_NOOP("DialogTemplate", "外部イメージ(BMP,PNG,JPEG)")},
            {IDC_FILE_NAME, ControlKind::Edit, {71, 58, 140, 14}, ES_READONLY | WS_DISABLED | WS_TABSTOP, {}},
            {IDC_FOLDER, ControlKind::PushButton, {213, 58, 18, 14}, WS_DISABLED | WS_TABSTOP, {}},
            {IDC_GRADATION,
             ControlKind::CheckBox,
             {87, 79, 84, 10},
             WS_DISABLED | WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "グラデーションを付ける")},
        },
    };
    return page;
}

// The edit shows only the file name, while the full path stays in LiveSettings().ExtFramePath.
CPropPage2::CPropPage2(QWidget* parent)
    : CPropertyPage(Template(), parent), m_bFrame(LiveSettings().Frame), m_bGradation(LiveSettings().Gradation),
      m_strFileName(FileNamePart(LiveSettings().ExtFramePath))
{
    m_comboFrame = Item<QComboBox>(IDC_FRAME_TYPE);
    m_folderButton = new CShadeButtonVq;
    Replace(IDC_FOLDER, m_folderButton);
}

void CPropPage2::DoDataExchange(DataExchange& dx)
{
    DDX_Check(dx, IDC_CHECK_FRAME, m_bFrame);
    DDX_Text(dx, IDC_FILE_NAME, m_strFileName);
    DDX_Check(dx, IDC_GRADATION, m_bGradation);
}

bool CPropPage2::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (const char* const name : kFrameNames)
        m_comboFrame->addItem(QCoreApplication::translate("CPropPage2", name));
    m_comboFrame->setCurrentIndex(LiveSettings().FrameType);
    // This must come after the filling loop, because the external-image frame is the last of the
    // entries just added. The enabling below compares against it.
    m_nExtIndex = m_comboFrame->count() - 1;
    EnableExternalControls(LiveSettings().FrameType == m_nExtIndex);
    ShadePictureButton(*m_folderButton, "IDB_FOLDER");

    connect(Item<QCheckBox>(IDC_CHECK_FRAME), &QCheckBox::clicked, this, [this] { OnFrameClicked(); });
    // activated reports only user choices, so the setCurrentIndex above posts nothing.
    connect(m_comboFrame, &QComboBox::activated, this, [this](int index) { OnFrameType(index); });
    connect(m_folderButton, &QPushButton::clicked, this, [this] { OnFolder(); });
    connect(Item<QCheckBox>(IDC_GRADATION), &QCheckBox::clicked, this, [this] { OnGradation(); });
    return true;
}

void CPropPage2::EnableExternalControls(bool enable) const
{
    EnableItems({IDC_EXT_LABEL, IDC_FILE_NAME, IDC_FOLDER, IDC_GRADATION}, enable);
}

void CPropPage2::OnFrameClicked()
{
    UpdateData(true);
    LiveSettings().Frame = m_bFrame != 0;
}

void CPropPage2::OnFrameType(int index)
{
    EnableExternalControls(index == m_nExtIndex);
    PostAppMessage(WM_SET_FRAME_TYPE, static_cast<WPARAM>(index));
    // When the hands follow the frame colour (kind 1, the second hand-colour radio on CPropPage1),
    // a hands message is queued after the frame message so the hands take the new frame's colour.
    if (LiveSettings().HandsColorKind == kFrameHandColors)
        PostAppMessage(WM_SET_HANDS_COLOR, kFrameHandColors);
}

void CPropPage2::OnFolder()
{
    const FileChooserRequest request{QCoreApplication::translate("CPropPage2", kFileTitle),
                                     QCoreApplication::translate("CPropPage2", kFileFilter),
                                     InDataDir(QStringLiteral("assets")), QStringLiteral("bmp")};
    // An empty optional means the chooser was cancelled, and the settings, the shown name and the
    // frame all stay as they were.
    const std::optional<QString> path = PageChoosers().ChooseFile(this, request);
    if (!path)
        return;
    // The full path goes into the settings, and UpdateData(false) then shows only its name part in
    // the read-only edit.
    LiveSettings().ExtFramePath = *path;
    m_strFileName = FileNamePart(*path);
    UpdateData(false);
    // This must follow the store above, because ApplyExternalFrame builds the frame from the path
    // in the settings.
    ApplyExternalFrame();
}

void CPropPage2::OnGradation()
{
    // This also reads the frame check box and the file edit. The edit is read-only, so its text is
    // still the name that OnFolder or the constructor put there.
    UpdateData(true);
    LiveSettings().Gradation = m_bGradation != 0;
    ApplyExternalFrame();
}

void CPropPage2::ApplyExternalFrame() const
{
    const AppSettings& settings = LiveSettings();
    // Sent ahead of the posted selection below, so the rebuild is requested before the external
    // frame is selected. The gradation travels as 1 or 0 and the path as an owned std::string.
    SendAppMessage(WM_CREATE_EXT_FRAME, settings.Gradation ? 1 : 0, 0,
                   std::make_unique<std::string>(settings.ExtFramePath.toStdString()));
    PostAppMessage(WM_SET_FRAME_TYPE, static_cast<WPARAM>(m_nExtIndex));
}
