// The clock's menus (the popup on the right button and the tray icon's), the
// stealth mode with its hole that follows the pointer, the feed list's
// editing command and the tray's start-at-login item.
#include "app/hint_dlg.h"
#include "app/lmd_app.h"
#include "app/lumidial.h"
#include "effects/effect_codes.h"
#include "platform/api/app_folders.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop.h"
#include "platform/x11/owned_windows.h"
#include "platform/api/resources.h"
#include "platform/desktop/session.h"
#include "platform/x11/window_region.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <cmath>
#include <functional>
#include <optional>
#include <span>

namespace {

constexpr int kLeaveRearmMs = 20;

// One entry of a menu resource.
enum class ItemKind
{
    Command,
    Separator,
    EffectPopup, // the 30 effect names, ids base + code
    ZoomPopup,   // "80%" to "200%", ids base + 0 to 12
};

struct MenuItem
{
    ItemKind kind;
    int id;              // the command, or the first id of a popup
    const char* text;    // UTF-8
    const char* picture; // bitmap of the item, or null
};

constexpr MenuItem kSeparator{ItemKind::Separator, 0, nullptr, nullptr};

// "RPOPUP": the clock's popup menu.
constexpr MenuItem kPopupMenu[] = {
    {ItemKind::Command, ID_SETTINGS, QT_TRANSLATE_NOOP("CLumidial", "設定...(&S)"), "MENU_SETTING"},
    {ItemKind::EffectPopup, ID_EFFECT_BACK, QT_TRANSLATE_NOOP("CLumidial", "奥側 - エフェクト"),
     "MENU_EFFECT0"},
    {ItemKind::EffectPopup, ID_EFFECT_MIDDLE, QT_TRANSLATE_NOOP("CLumidial", "中間 - エフェクト"),
     "MENU_EFFECT1"},
    {ItemKind::EffectPopup, ID_EFFECT_FRONT, QT_TRANSLATE_NOOP("CLumidial", "手前 - エフェクト"),
     "MENU_EFFECT2"},
    kSeparator,
    {ItemKind::ZoomPopup, ID_ZOOM, QT_TRANSLATE_NOOP("CLumidial", "表示倍率"), "MENU_ZOOM"},
    kSeparator,
    {ItemKind::Command, ID_STEALTH, QT_TRANSLATE_NOOP("CLumidial", "ステルスMode"), "MENU_SECRET"},
    kSeparator,
    {ItemKind::Command, ID_RSS, "RSS", "MENU_RSS"},
    {ItemKind::Command, ID_RSS_EDIT, QT_TRANSLATE_NOOP("CLumidial", "RSS 設定編集..."), "MENU_RSSEDIT"},
    kSeparator,
    {ItemKind::Command, ID_QUIT, QT_TRANSLATE_NOOP("CLumidial", "終了(&X)"), "MENU_END"},
};

// "RTRAYMENU": the tray icon's menu.
constexpr MenuItem kTrayMenu[] = {
    {ItemKind::Command, ID_SETTINGS, QT_TRANSLATE_NOOP("CLumidial", "設定...(&S)"), "MENU_SETTING"},
    {ItemKind::Command, ID_LOCK, QT_TRANSLATE_NOOP("CLumidial", "ロック"), "MENU_LOCK"},
    {ItemKind::Command, ID_STEALTH, QT_TRANSLATE_NOOP("CLumidial", "ステルスMode"), "MENU_SECRET"},
    {ItemKind::Command, ID_START_AT_LOGIN, QT_TRANSLATE_NOOP("CLumidial", "ログイン時に起動"), nullptr},
    kSeparator,
    {ItemKind::Command, ID_QUIT, QT_TRANSLATE_NOOP("CLumidial", "終了(&X)"), "MENU_END"},
};

// Whether an item carries a check mark, and which; nothing for items without one.
using CheckState = std::function<std::optional<bool>(int id)>;

void AddCommand(QMenu& menu, int id, const QString& text)
{
    menu.addAction(text)->setData(id);
}

// The item's picture at the desktop's scale, where the menu's icon column
// (the style's small icon size) has grown with it.
void SetPicture(QAction& action, const char* picture)
{
    if (picture)
        action.setIcon(QIcon(QPixmap::fromImage(platform::LoadScaledBitmap(picture))));
}

// Builds a menu from its table; the pictures are loaded now and go with the menu.
void BuildMenu(QMenu& menu, std::span<const MenuItem> items)
{
    for (const MenuItem& item : items) {
        const QString text = item.text ? QCoreApplication::translate("CLumidial", item.text) : QString();
        switch (item.kind) {
        case ItemKind::Separator:
            menu.addSeparator();
            continue;
        case ItemKind::Command:
            AddCommand(menu, item.id, text);
            break;
        case ItemKind::EffectPopup: {
            QMenu* popup = menu.addMenu(text);
            for (int code = 0; code < kMenuEffectCount; ++code)
                AddCommand(*popup, item.id + code, GetEffectName(code));
            break;
        }
        case ItemKind::ZoomPopup: {
            QMenu* popup = menu.addMenu(text);
            for (int id = ID_ZOOM; id <= ID_ZOOM_LAST; ++id)
                AddCommand(*popup, id, QStringLiteral("%1%").arg((id - ID_ZOOM) * 10 + 80));
            break;
        }
        }
        SetPicture(*menu.actions().back(), item.picture);
    }
}

void SetCheckMarks(QMenu& menu, const CheckState& state)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* popup = action->menu()) {
            SetCheckMarks(*popup, state);
        } else if (action->data().isValid()) {
            // Only the chosen item carries a mark; the others show none (not
            // an empty box), as a native menu draws them.
            if (const std::optional<bool> checked = state(action->data().toInt())) {
                action->setCheckable(*checked);
                action->setChecked(*checked);
            }
        }
    }
}

} // namespace

// --- menus ---------------------------------------------------------------------------

void CLumidial::ShowPopupMenu(QPoint clientPoint)
{
    const AppSettings& settings = Settings();
    const int zoom = m_nZoom;
    auto* menu = new QMenu(this); // deleted once it closes
    BuildMenu(*menu, kPopupMenu);
    // Integer division truncating toward zero: zooms 71 to 89 mark "80%".
    const int zoomItem = (zoom - 80) / 10 + ID_ZOOM;
    SetCheckMarks(*menu, [&settings, zoomItem](int id) -> std::optional<bool> {
        if (id >= ID_EFFECT_BACK && id < ID_EFFECT_BACK + kMenuEffectCount)
            return id == ID_EFFECT_BACK + settings.EffectPtn0;
        if (id >= ID_EFFECT_MIDDLE && id < ID_EFFECT_MIDDLE + kMenuEffectCount)
            return id == ID_EFFECT_MIDDLE + settings.EffectPtn1;
        if (id >= ID_EFFECT_FRONT && id < ID_EFFECT_FRONT + kMenuEffectCount)
            return id == ID_EFFECT_FRONT + settings.EffectPtn2;
        if (id >= ID_ZOOM && id <= ID_ZOOM_LAST)
            return id == zoomItem;
        if (id == ID_STEALTH)
            return settings.Stealth;
        return std::nullopt;
    });
    TrackMenu(*menu, mapToGlobal(clientPoint));
}

namespace {

// The tray menu's check marks as the settings and the login start stand.
CheckState TrayCheckMarks(bool stealth)
{
    const bool startsAtLogin = platform::StartsAtLogin();
    return [stealth, startsAtLogin](int id) -> std::optional<bool> {
        if (id == ID_STEALTH)
            return stealth;
        if (id == ID_START_AT_LOGIN)
            return startsAtLogin;
        return std::nullopt;
    };
}

// The menu's commands go to the clock; the chosen one arrives after the menu
// has closed, as a posted command would.
void ForwardCommands(QMenu& menu, CLumidial& clock)
{
    QObject::connect(&menu, &QMenu::triggered, &clock, [&clock](QAction* action) {
        if (!action->data().isValid())
            return;
        const int id = action->data().toInt();
        QMetaObject::invokeMethod(
            &clock, [&clock, id] { clock.OnCommand(id); }, Qt::QueuedConnection);
    });
}

// On X11 the tray menu opens at the pointer, over the icon that was clicked.
// In a Wayland session the bar's click on the icon is not the X server's: the
// X pointer is where it last left an X window (the middle of the screen when
// it never was over one), so the menu opens at the clock, its top left corner
// at the clock's centre, where the user can see it.
QPoint TrayMenuPoint(const QWidget& clock)
{
    return platform::IsWaylandSession() ? clock.geometry().center() : platform::CursorPos();
}

} // namespace

void CLumidial::ShowTrayMenu()
{
    auto* menu = new QMenu(this); // deleted once it closes
    // Works while a modal dialog keeps the clock itself disabled: the tray
    // menu's exit must always end the program.
    menu->setEnabled(true);
    BuildMenu(*menu, kTrayMenu);
    SetCheckMarks(*menu, TrayCheckMarks(Settings().Stealth));
    raise();
    platform::RaiseOwnedWindows(*this);
    // The menu takes the keys with the clock's window active; not where the
    // clock bypasses the window manager (sway's, see platform/desktop/session.h): that
    // manager gives the X input focus back to the window it had, and the
    // program, no longer active, would close the menu as soon as it showed.
    if (!windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        activateWindow();
    TrackMenu(*menu, TrayMenuPoint(*this));
}

// In a Wayland session the tray is the desktop's bar, a StatusNotifierItem
// host, which shows the tray menu itself: a menu window of ours could not take
// the pointer there (the bar is no X window). Its commands come as the popup's.
void CLumidial::ExportTrayMenu()
{
    m_trayMenu = std::make_unique<QMenu>();
    BuildMenu(*m_trayMenu, kTrayMenu);
    connect(m_trayMenu.get(), &QMenu::aboutToShow, this,
            [this] { SetCheckMarks(*m_trayMenu, TrayCheckMarks(Settings().Stealth)); });
    SetCheckMarks(*m_trayMenu, TrayCheckMarks(Settings().Stealth));
    ForwardCommands(*m_trayMenu, *this);
    m_trayIcon->setContextMenu(m_trayMenu.get());
}

void CLumidial::TrackMenu(QMenu& menu, QPoint screenPoint)
{
    ForwardCommands(menu, *this);
    connect(&menu, &QMenu::aboutToHide, &menu, &QObject::deleteLater);
    menu.popup(screenPoint);
}

void CLumidial::ToggleStartAtLogin()
{
    const bool done = platform::StartsAtLogin()
                          ? platform::RemoveStartAtLogin()
                          : platform::WriteStartAtLogin(QCoreApplication::applicationFilePath());
    if (done)
        return;
    const QString text = QCoreApplication::translate("CLumidial", "ログイン時の起動を設定できませんでした。\n%1")
                             .arg(platform::CurrentAppFolders().autostartFile);
    platform::OpenMessageBox(*this, text, theApp.m_strTitle, platform::MB_OK | platform::MB_ICONWARNING, {});
}

// --- stealth -------------------------------------------------------------------------

void CLumidial::OnStealth()
{
    AppSettings& settings = Settings();
    if (!settings.Stealth && !CHintDlg::Suppressed()) {
        CHintDlg hint;
        hint.m_bCheck = false;
        platform::RunModal(hint, this);
        if (theApp.IsQuitting())
            return; // the program ended while the hint was up: nothing changes
        CHintDlg::SetSuppressed(hint.m_bCheck);
    }
    settings.Stealth = !settings.Stealth;
    if (!settings.Stealth) {
        RestoreWholeClock();
        return;
    }
    // The pointer may be over the clock already (the menu was opened there, the
    // hint closed over it) and need not move again: the hole opens around it now,
    // so that the very next click passes through.
    const QPoint cursor = platform::CursorPos();
    if (geometry().contains(cursor))
        OnPointerOver(mapFromGlobal(cursor));
}

void CLumidial::UpdateStealthHole()
{
    const QPoint cursor = mapFromGlobal(platform::CursorPos());
    const int half = static_cast<int>(std::ceil(ClockWidth() * 0.4 * 0.5));
    const int corner = static_cast<int>(ClockWidth() * 0.1);
    m_rgnHole = platform::RoundRectRegion(QRect(cursor.x() - half, cursor.y() - half, 2 * half, 2 * half),
                                          corner, corner);
    m_rgnWindow = m_rgnEllipse.subtracted(m_rgnHole);
    platform::SetWindowRgn(*this, m_rgnWindow);
}

void CLumidial::RestoreWholeClock()
{
    m_rgnHole = QRegion();
    m_rgnWindow = m_rgnEllipse;
    platform::SetWindowRgn(*this, m_rgnWindow);
}

void CLumidial::RequestLeaveTracking()
{
    m_bTrackLeave = true;
    // Asked while the pointer is already off the window (in the hole), the
    // leave is reported at once.
    if (!m_rgnWindow.contains(mapFromGlobal(platform::CursorPos())))
        QMetaObject::invokeMethod(
            this, [this] { OnMouseLeave(); }, Qt::QueuedConnection);
}

void CLumidial::leaveEvent(QEvent*)
{
    OnMouseLeave();
}

void CLumidial::OnMouseLeave()
{
    if (!m_bTrackLeave)
        return;
    m_bTrackLeave = false;
    if (!Settings().Stealth || !geometry().contains(platform::CursorPos())) {
        RestoreWholeClock();
        return;
    }
    // Still over the clock's square: the pointer is in the hole, which follows
    // it, except while Control is held: then the hole stays where it is, so that
    // the pointer can move out of it onto the clock. Either way the hole is
    // looked at again shortly, for as long as the pointer stays in it.
    if (!platform::IsKeyDown(platform::Key::Control))
        UpdateStealthHole();
    m_timers.SetTimer(TIMER_LEAVE_REARM, kLeaveRearmMs);
}

// --- feed list -----------------------------------------------------------------------

void CLumidial::EditRssList()
{
    // The user's feed list (copied from the program's own the first time),
    // opened with the program the desktop associates with it, else with a text
    // editor, else the user is told which file to edit; the path goes as one
    // argument, blanks and all. Without a list (none of the program's to copy,
    // as in a portable folder that lost its own, or a folder it cannot be
    // written into) the user is told where it belongs.
    const QString path = platform::PrepareFeedList();
    if (path.isEmpty()) {
        const QString text =
            QCoreApplication::translate("CLumidial", "RSS の設定ファイルがありません。\n次の場所に作成してください。\n%1")
                .arg(platform::CurrentAppFolders().feedList);
        platform::OpenMessageBox(*this, text, theApp.m_strTitle, platform::MB_OK | platform::MB_ICONWARNING, {});
        return;
    }
    platform::OpenTextFile(*this, path, theApp.m_strTitle);
}
