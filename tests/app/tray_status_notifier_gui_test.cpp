// The tray icon where the desktop's tray is a StatusNotifierItem host (KDE
// Plasma, waybar and the other Wayland bars): the real program on a session
// bus of the test's own, with a watcher the test plays. The icon registers,
// the host's clicks reach the program, its tray menu answers real keys, and
// where no tray exists at all the program goes on without one.
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/private_bus.h"
#include "tests/support/xdotool.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>

namespace {

using lmd::test::OnTheSwayDesktop;
using lmd::test::ProgramState;

// org.kde.StatusNotifierWatcher as a tray host offers it: it records the
// items that register.
class Watcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
public:
    bool HostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList Items() const { return items; }

    QStringList items;   // as registered: a service name (or an object path)
    QStringList senders; // the unique name of each item's connection

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        items << service;
        senders << message.service();
    }
    void RegisterStatusNotifierHost(const QString&) {}
};

class TrayStatusNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon gave no address";
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("lumidial");
        ASSERT_TRUE(QFile::exists(built)) << "build the lumidial target first";
        ASSERT_TRUE(QFile::copy(built, folder.filePath("lumidial")));
        ASSERT_TRUE(lmd::test::WriteFile(folder.filePath("LMD.ini"),
                                         lmd::test::QuietIni("StartX=100\nStartY=100\nZoom=100\n")));
        connection = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("tray-host"));
        ASSERT_TRUE(connection.isConnected());
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        connection.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
    }

    void ServeWatcher()
    {
        ASSERT_TRUE(connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }

    void StartProgram()
    {
        ASSERT_TRUE(lmd::test::StartOnBus(program, folder.path(), bus.Address()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shows({"--class", "LMDClass"}); }, 30000))
            << "the clock window did not appear: " << ProgramState(program);
    }

    QStringList VisibleWindows(const QStringList& terms = {})
    {
        QProcess search;
        search.start("xdotool", QStringList{"search", "--all", "--onlyvisible", "--pid",
                                            QString::number(program.processId())} + terms);
        search.waitForFinished(5000);
        return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    bool Shows(const QStringList& terms) { return !VisibleWindows(terms).isEmpty(); }

    // Calls the item's method as the host does on a click at the point, and
    // gives the window of the program's that shows then (the menu it opened),
    // or "" when none came.
    QString MenuOnClick(const QString& method, QPoint at)
    {
        const QStringList before = VisibleWindows();
        const QDBusMessage reply = CallItem(method, {at.x(), at.y()});
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        QString shown;
        const auto comes = [&] {
            for (const QString& id : VisibleWindows()) {
                if (!before.contains(id))
                    shown = id;
            }
            return !shown.isEmpty();
        };
        return QTest::qWaitFor(comes, 30000) ? shown : QString();
    }

    // A real click on the menu's last item, the exit command ("終了(&X)").
    static void ClickTheExitItem(const QString& menu)
    {
        const QRect place = Geometry(menu);
        ASSERT_GT(place.height(), 40);
        ASSERT_TRUE(lmd::test::Click({place.center().x(), place.bottom() - 8}));
    }

    static QRect Geometry(const QString& window)
    {
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", window});
        geometry.waitForFinished(5000);
        const QString shell = QString::fromLatin1(geometry.readAllStandardOutput());
        const auto value = [&](const QString& key) { return shell.section(key + '=', 1, 1).section('\n', 0, 0).toInt(); };
        return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    }

    // Calls a method of the registered item, as the host does on a click.
    QDBusMessage CallItem(const QString& method, const QVariantList& arguments)
    {
        const QString item = watcher.items.value(0);
        // An item names its service, or its object path on its sender's connection.
        const bool byPath = item.startsWith(QLatin1Char('/'));
        QDBusMessage call = QDBusMessage::createMethodCall(byPath ? watcher.senders.value(0) : item,
                                                           byPath ? item : QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"), method);
        call.setArguments(arguments);
        return connection.call(call, QDBus::Block, 10000);
    }

    void EndsWithSettingsSaved()
    {
        ASSERT_TRUE(program.waitForFinished(30000)) << ProgramState(program);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(lmd::test::MissingSettingsKeys(folder.filePath("LMD.ini")), QStringList());
    }

    lmd::test::PrivateBus bus;
    QDBusConnection connection{QString()};
    Watcher watcher;
    QTemporaryDir folder;
    QProcess program;
};

// Walks a com.canonical.dbusmenu layout (id, properties, children), giving each item's id and label.
void Collect(const QDBusArgument& layout, const std::function<void(int, const QString&)>& item)
{
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    item(id, properties.value(QStringLiteral("label")).toString());
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        Collect(qvariant_cast<QDBusArgument>(child.variant()), item);
    }
    layout.endArray();
    layout.endStructure();
}

// On an X desktop the host's right click opens the program's own tray menu at
// the pointer, which answers a real click.
TEST_F(TrayStatusNotifierTest, TheIconRegistersAndItsMenuAnswers)
{
    if (OnTheSwayDesktop())
        GTEST_SKIP() << "in a Wayland session the bar shows the menu (below)";
    ServeWatcher();
    StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, 30000))
        << "the tray icon did not register with the watcher";
    EXPECT_EQ(watcher.items.size(), 1);

    // The host's right click: the program's tray menu at the pointer.
    ASSERT_TRUE(lmd::test::Xdotool({"mousemove", "600", "500"}));
    const QString menu = MenuOnClick(QStringLiteral("ContextMenu"), {600, 500});
    ASSERT_FALSE(menu.isEmpty()) << "no menu came";
    ClickTheExitItem(menu);
    EndsWithSettingsSaved();
}

// In a Wayland session the bar shows the tray menu itself (a menu window of
// the program could not take the pointer over the bar): the item offers it
// over com.canonical.dbusmenu, and a click in it reaches the program.
TEST_F(TrayStatusNotifierTest, InAWaylandSessionTheBarShowsTheTrayMenu)
{
    if (!OnTheSwayDesktop())
        GTEST_SKIP() << "runs on the sway desktop";
    ServeWatcher();
    StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, 30000))
        << "the tray icon did not register with the watcher";
    const QString service = watcher.senders.value(0);
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusReply<QDBusVariant> menuPath = connection.call(get, QDBus::Block, 10000);
    ASSERT_TRUE(menuPath.isValid()) << menuPath.error().message().toStdString();
    const QString menu = qvariant_cast<QDBusObjectPath>(menuPath.value().variant()).path();
    ASSERT_FALSE(menu.isEmpty() || menu == QLatin1String("/NO_DBUSMENU")) << "the item offers no menu";
    const auto callMenu = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, menu, QStringLiteral("com.canonical.dbusmenu"), method);
        call.setArguments(arguments);
        return connection.call(call, QDBus::Block, 10000);
    };
    ASSERT_NE(callMenu(QStringLiteral("AboutToShow"), {0}).type(), QDBusMessage::ErrorMessage);
    // The items by their labels (mnemonics as "_"); the exit command among them.
    const QDBusMessage layout = callMenu(QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(layout.arguments().size(), 2) << layout.errorMessage().toStdString();
    QStringList labels;
    int exitItem = -1;
    Collect(qvariant_cast<QDBusArgument>(layout.arguments().at(1)), [&](int id, const QString& text) {
        labels << text;
        if (text == QStringLiteral("終了(_X)"))
            exitItem = id;
    });
    EXPECT_TRUE(labels.contains(QStringLiteral("設定...(_S)"))) << labels.join(' ').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("ステルスMode"))) << labels.join(' ').toStdString();
    ASSERT_GE(exitItem, 0) << labels.join(' ').toStdString();
    ASSERT_NE(callMenu(QStringLiteral("Event"), {exitItem, QStringLiteral("clicked"),
                                                 QVariant::fromValue(QDBusVariant(0)), 0u})
                  .type(),
              QDBusMessage::ErrorMessage);
    EndsWithSettingsSaved();
}

// The host's left click (Activate) opens the program's tray menu, as a left
// click on the icon does on X11. On an X desktop it opens at the pointer. In a
// Wayland session the bar's click is not the X server's, and the X pointer
// stands where it last was over an X window (here: where the test put it,
// away from the clock): the menu opens at the clock. Its exit item answers a
// real click.
TEST_F(TrayStatusNotifierTest, TheHostsLeftClickOpensTheTrayMenuWhereItIsSeen)
{
    ServeWatcher();
    StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, 30000))
        << "the tray icon did not register with the watcher";
    const QPoint pointer(600, 500);
    ASSERT_TRUE(
        lmd::test::Xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())}));
    const QStringList clock = VisibleWindows({"--class", "LMDClass"});
    ASSERT_EQ(clock.size(), 1);
    const QPoint expected = OnTheSwayDesktop() ? Geometry(clock.first()).center() : pointer;

    // The host's left click on its icon in the bar.
    const QString menu = MenuOnClick(QStringLiteral("Activate"), {1180, 1010});
    ASSERT_FALSE(menu.isEmpty()) << "no menu came";
    const QRect place = Geometry(menu);
    EXPECT_EQ(place.topLeft(), expected) << "the menu stands at " << place.x() << ',' << place.y();
    ClickTheExitItem(menu);
    EndsWithSettingsSaved();
}

TEST_F(TrayStatusNotifierTest, WithoutAnyTrayTheClockGoesOn)
{
    // No watcher on the bus, and (on the sway desktop) no X tray either.
    StartProgram();
    EXPECT_EQ(program.state(), QProcess::Running) << ProgramState(program);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EndsWithSettingsSaved();
}

} // namespace

#include "tray_status_notifier_gui_test.moc"
