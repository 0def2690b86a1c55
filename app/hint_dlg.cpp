#include "app/hint_dlg.h"

#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <functional>

namespace {

constexpr int IDOK = 1;
constexpr int IDC_STATIC = -1;
constexpr int kIconSize = 32;      // at 96 dpi
constexpr int kRightMarginDlu = 7; // right of the OK button

bool& SuppressedFlag()
{
    static bool suppressed = false;
    return suppressed;
}

// Calls act with each of the dialog's controls and its template entry: the
// controls are the dialog's children in template order.
void ForEachControl(QWidget& dialog, const platform::DialogTemplate& dialogTemplate,
                    const std::function<void(const platform::ControlTemplate&, QWidget&)>& act)
{
    const QList<QWidget*> children = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto& controls = dialogTemplate.controls;
    for (qsizetype i = 0; i < children.size() && i < static_cast<qsizetype>(controls.size()); ++i)
        act(controls[static_cast<std::size_t>(i)], *children[i]);
}

} // namespace

const platform::DialogTemplate& CHintDlg::Template()
{
    using platform::ControlKind;
    // A picture's text names the bitmap it shows; the picture takes the bitmap's size.
    static const platform::DialogTemplate dialog{
        QStringLiteral("HINT"),
        QSize(227, 189),
        {
            {IDOK, ControlKind::DefPushButton, QRect(170, 168, 50, 14), platform::WS_TABSTOP,
             QStringLiteral("OK")},
            {IDC_STATIC, ControlKind::Picture, QRect(33, 41, 0, 0), 0, QStringLiteral("HINT_TASKTRAY_MENU")},
            {IDC_STATIC, ControlKind::Picture, QRect(31, 152, 0, 0), 0, QStringLiteral("HINT_CTRL")},
            {IDC_STATIC, ControlKind::Static, QRect(31, 12, 120, 11), 0,
             QT_TRANSLATE_NOOP("DialogTemplate", "■ステルスModeの解除操作について")},
            {IDC_STATIC, ControlKind::Static, QRect(16, 29, 147, 11), 0,
             QT_TRANSLATE_NOOP("DialogTemplate", "１．タスクトレイのアイコンメニューから解除する")},
            {IDC_STATIC, ControlKind::Static, QRect(16, 129, 204, 11), 0,
             QT_TRANSLATE_NOOP("DialogTemplate",
                               "２．CTRLキーを押下している間、ステルスModeが解除されるので")},
            {IDC_STATIC, ControlKind::Static, QRect(25, 140, 117, 11), 0,
             QT_TRANSLATE_NOOP("DialogTemplate", "そのまま本体メニューから解除する")},
            {IDC_STATIC_ICON, ControlKind::Picture, QRect(7, 7, 20, 20), 0, {}},
            {IDC_CHECK_HIDE, ControlKind::CheckBox, QRect(65, 170, 80, 11), platform::WS_TABSTOP,
             QT_TRANSLATE_NOOP("DialogTemplate", "次回から表示しない")},
        },
    };
    return dialog;
}

bool CHintDlg::Suppressed()
{
    return SuppressedFlag();
}

void CHintDlg::SetSuppressed(bool suppressed)
{
    SuppressedFlag() = suppressed;
}

CHintDlg::CHintDlg(QWidget* parent) : QDialog(parent), m_controls(this, Template())
{
    if (auto* ok = m_controls.ItemAs<QPushButton>(IDOK))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The choice holds at once, however the dialog is closed afterwards.
    if (auto* check = m_controls.ItemAs<QCheckBox>(IDC_CHECK_HIDE))
        connect(check, &QCheckBox::clicked, this, [this] { UpdateData(true); });
    OnInitDialog();
}

void CHintDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Check(dx, IDC_CHECK_HIDE, m_bCheck);
}

bool CHintDlg::UpdateData(bool saveAndValidate)
{
    platform::DataExchange dx(m_controls, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CHintDlg::OnInitDialog()
{
    SetPictures();
    WidenTexts();
    if (auto* icon = m_controls.ItemAs<QLabel>(IDC_STATIC_ICON))
        icon->setPixmap(
            platform::ScaledIconPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation), kIconSize));
    UpdateData(false);
}

void CHintDlg::WidenTexts()
{
    // The texts were laid out for narrower Windows fonts: a line that does not
    // fit its box runs on to the right from the template's place, on its one
    // line, instead of wrapping out of sight or moving aside, and the dialog
    // widens where a line would reach its edge, keeping the template's right
    // margin.
    const int margin = platform::DluToPixelsX(kRightMarginDlu);
    int needed = width();
    ForEachControl(*this, Template(), [&](const platform::ControlTemplate& control, QWidget& widget) {
        auto* const label = qobject_cast<QLabel*>(&widget);
        if (control.kind != platform::ControlKind::Static || !label)
            return;
        const QRect place = platform::MapDialogRect(control.rect);
        label->setWordWrap(false);
        const QSize line = label->sizeHint();
        label->setGeometry(place.x(), place.y(), std::max(line.width(), place.width()),
                           std::max(line.height(), place.height()));
        needed = std::max(needed, label->x() + label->width() + margin);
    });
    setFixedSize(needed, height());
}

void CHintDlg::SetPictures()
{
    ForEachControl(*this, Template(), [](const platform::ControlTemplate& control, QWidget& widget) {
        auto* const label = qobject_cast<QLabel*>(&widget);
        if (control.kind != platform::ControlKind::Picture || control.text.isEmpty() || !label)
            return;
        const QPixmap picture = QPixmap::fromImage(platform::LoadScaledBitmap(control.text));
        label->setPixmap(picture);
        label->resize(picture.size());
    });
}
