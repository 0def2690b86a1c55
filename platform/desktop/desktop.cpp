#include "platform/desktop/desktop.h"

#include "platform/desktop/desktop_opener.h"
#include "platform/x11/owned_windows.h"
#include "platform/api/ui_scale.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <canberra.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Plays sounds on a thread of its own: opening the sound server or device may
// take time or fail, and the caller (an alarm on the GUI thread) must not wait.
// The player lives as long as the process, and nothing ever waits for its
// thread: libcanberra's ALSA backend returns from ca_context_destroy only once
// every sound has played to its end (and never where the sound server stops
// taking the sound), its PulseAudio backend may wait for the server as well,
// and a sound still playing must not hold up the program's end. The end of the
// process cuts it off.
class SoundPlayer
{
public:
    static SoundPlayer& Instance()
    {
        // Never destroyed (see above); its thread waits for sounds to the end.
        static SoundPlayer* const player = new SoundPlayer;
        return *player;
    }

    void Play(const QByteArray& eventId)
    {
        {
            const std::lock_guard lock(mutex_);
            if (queue_.size() >= kMaxQueued)
                return; // a stuck backend must not make the queue grow
            queue_.push_back(eventId);
            if (!started_) {
                started_ = true;
                std::thread([this] { Run(); }).detach();
            }
        }
        wake_.notify_one();
    }

private:
    static constexpr std::size_t kMaxQueued = 8;

    SoundPlayer() = default;
    ~SoundPlayer() = delete;

    void Run()
    {
        if (ca_context_create(&context_) != CA_SUCCESS)
            context_ = nullptr;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            const QByteArray id = queue_.front();
            queue_.pop_front();
            lock.unlock();
            if (context_) // errors (no device, no theme) are not the caller's concern
                ca_context_play(context_, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> queue_;
    bool started_ = false;
    ca_context* context_ = nullptr; // the thread's, kept with the player for the life of the process
};

std::unique_ptr<DesktopActions>& Current()
{
    static std::unique_ptr<DesktopActions> current;
    return current;
}

bool StartDetached(const Command& command)
{
    return QProcess::startDetached(command.program, command.arguments);
}

int FirstButton(unsigned style)
{
    const unsigned buttons = style & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// QMessageBox's limits to a box's width on a screen that wide, with its
// pixel constants at the desktop's scale: its text is left unwrapped up to
// the soft limit, and wrapped up to the hard one.
struct MessageBoxWidthLimits
{
    int soft;
    int hard;
};
MessageBoxWidthLimits ScaledWidthLimits(int screenWidth)
{
    return {std::min(screenWidth / 2, Scaled(500)),
            screenWidth <= Scaled(1024) ? screenWidth : std::min(screenWidth - Scaled(480), Scaled(1000))};
}

// A message box at the desktop's scale. QMessageBox fits its width between
// limits in pixels that do not follow the dpi (ScaledWidthLimits at scale 1), and
// its caption's width plus 50 pixels. At a larger scale its texts would wrap
// sooner than at 96 dpi, a long line over several lines. Once QMessageBox has
// fitted itself, the box is fitted again the same way with those limits at
// the scale, so it keeps its 96-dpi proportions.
class ScaledMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // After each event on which QMessageBox may fit itself anew (a resize
    // included: the window manager's answer to QMessageBox's own size may
    // come after the box was fitted to the scale).
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        if (fitting_)
            return handled;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ApplicationFontChange:
            FitToScale();
            break;
        default:
            break;
        }
        return handled;
    }

private:
    int LayoutMinimumWidth() const
    {
        layout()->activate();
        return layout()->totalMinimumSize().width();
    }

    void FitToScale()
    {
        auto* const label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (UiScale() == 1.0 || !isVisible() || !label || !layout())
            return;
        const MessageBoxWidthLimits limits = ScaledWidthLimits(screen()->availableGeometry().width());
        label->setWordWrap(false);
        int width = LayoutMinimumWidth();
        if (width > limits.soft) {
            // Wrapped: as wide as the widest word needs, within the limits. (A
            // word wider than the widest box QMessageBox has already made
            // break anywhere: its own widest box is narrower than this one.)
            label->setWordWrap(true);
            const int aroundText = LayoutMinimumWidth() - label->minimumSizeHint().width();
            const int widestWord = label->fontMetrics()
                                       .boundingRect(QRect(0, 0, 1, 1 << 20), Qt::TextWordWrap, label->text())
                                       .width();
            width = std::min(std::max(limits.soft, aroundText + widestWord), limits.hard);
        }
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        width = std::max(width, std::min(title.horizontalAdvance(windowTitle()) + Scaled(50), limits.hard));
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        const QScopedValueRollback fitting(fitting_, true);
        setFixedSize(width, height);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    bool fitting_ = false;
};

// The text with a break opportunity (a zero-width space) between the
// characters of each word wider than room pixels (a long URL), so that the
// box wraps it where it ends instead of cutting it off there.
QString BreakableText(const QString& text, const QFontMetrics& metrics, int room)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString breakable;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator words = word.globalMatch(text); words.hasNext();) {
        const QRegularExpressionMatch match = words.next();
        breakable += text.mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        const QString found = match.captured();
        if (metrics.horizontalAdvance(found) <= room) {
            breakable += found;
            continue;
        }
        for (qsizetype i = 0; i < found.size(); ++i) {
            breakable += found[i];
            if (!found[i].isHighSurrogate() && i + 1 < found.size())
                breakable += QChar(0x200B);
        }
    }
    return breakable + text.mid(done);
}

// Text, caption, icon and buttons of a box in the style's terms.
void PrepareMessageBox(QMessageBox& box, const QString& text, const QString& caption, unsigned style)
{
    box.setWindowTitle(caption);
    // Room for a line of text in the widest box, less its margins and icon.
    const QScreen* const screen = QGuiApplication::primaryScreen();
    const int room = screen ? ScaledWidthLimits(screen->availableGeometry().width()).hard - Scaled(100) : 0;
    box.setText(room > 0 ? BreakableText(text, box.fontMetrics(), room) : text);
    switch (style & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The style draws the box's icon 32 pixels square whatever the dpi: at the
    // desktop's scale it is taken at its size there.
    const QMessageBox::Icon icon = box.icon();
    if (icon != QMessageBox::NoIcon && UiScale() != 1.0) {
        const QStyle::StandardPixmap kind = icon == QMessageBox::Critical   ? QStyle::SP_MessageBoxCritical
                                            : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                            : icon == QMessageBox::Warning  ? QStyle::SP_MessageBoxWarning
                                                                           : QStyle::SP_MessageBoxInformation;
        box.setIconPixmap(ScaledIconPixmap(box.style()->standardIcon(kind, nullptr, &box), 32));
    }
    switch (style & 0xF) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
}

// The button a finished box was answered with.
int Answer(const QMessageBox& box, unsigned style)
{
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default: // closed from the title bar, or not answered at all
        return (style & 0xF) == MB_OK ? IDOK : IDCANCEL;
    }
}

// A box that does not block: it lives until it is answered, or until its
// owner goes (the program's end included), whichever comes first.
class MessageBoxHolder final : public QObject
{
public:
    explicit MessageBoxHolder(QWidget& owner) : QObject(&owner) {}
    QMessageBox& Box() { return box_; }

private:
    ScaledMessageBox box_;
};

// An opener at work for a window: a child of the window, so that it goes
// with it (and its callbacks with it), and gone itself once it is done.
class TextFileOpenerHolder final : public QObject
{
public:
    explicit TextFileOpenerHolder(QWidget& owner)
        : QObject(&owner), opener(std::make_unique<QProcessRunner>(), SystemEditorEnvironment())
    {
    }
    TextFileOpener opener;
};

} // namespace

QString SoundEventId(const QString& alias)
{
    struct Entry
    {
        const char16_t* alias;
        const char* eventId;
    };
    static const Entry table[] = {
        {u"Notification.Reminder", "alarm-clock-elapsed"},
        {u"SystemAsterisk", "dialog-information"},
        {u"SystemExclamation", "dialog-warning"},
        {u"SystemHand", "dialog-error"},
        {u"SystemQuestion", "dialog-question"},
        {u"SystemNotification", "message"},
        {u".Default", "bell"},
    };
    for (const auto& entry : table) {
        if (alias.compare(QStringView(entry.alias), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.eventId);
    }
    return QStringLiteral("bell");
}

Command OpenCommand(const QString& target)
{
    // A name starting with '-' would read as an option of xdg-open.
    const QString argument = target.startsWith(u'-') ? QStringLiteral("./") + target : target;
    return {QStringLiteral("xdg-open"), {argument}};
}

std::vector<Command> LockCommands()
{
    return {{QStringLiteral("loginctl"), {QStringLiteral("lock-session")}},
            {QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")}}};
}

// --- SystemDesktop ---------------------------------------------------------------

void SystemDesktop::PlaySystemSound(const QString& alias)
{
    SoundPlayer::Instance().Play(SoundEventId(alias).toUtf8());
}

bool SystemDesktop::OpenWithAssociatedProgram(const QString& target)
{
    if (target.isEmpty())
        return false;
    return StartDetached(OpenCommand(target));
}

void SystemDesktop::OpenTextFile(QWidget& owner, const QString& path, const QString& caption)
{
    auto* const holder = new TextFileOpenerHolder(owner); // owned by the owner, as its child
    holder->opener.Open(path, [holder, &owner, path, caption](TextFileOpener::Result result) {
        holder->deleteLater();
        if (result != TextFileOpener::Result::NotOpened)
            return;
        const QString text = QCoreApplication::translate(
            "SystemDesktop", "ファイルを開くプログラムが見つかりませんでした。\n"
                             "テキストエディタで次のファイルを開いてください。\n%1");
        platform::OpenMessageBox(owner, text.arg(path), caption, MB_OK | MB_ICONWARNING, {});
    });
}

bool SystemDesktop::LockWorkstation()
{
    // loginctl tells by its exit code whether it found the session to lock; only
    // then is the screensaver fallback needed. Both run without blocking the caller.
    const std::vector<Command> commands = LockCommands();
    auto* first = new QProcess;
    const Command fallback = commands[1];
    auto useFallback = [first, fallback] {
        StartDetached(fallback);
        first->deleteLater();
    };
    QObject::connect(first, &QProcess::finished, first,
                     [first, useFallback](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             useFallback();
                         else
                             first->deleteLater();
                     });
    QObject::connect(first, &QProcess::errorOccurred, first, [useFallback](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            useFallback();
    });
    first->start(commands[0].program, commands[0].arguments);
    return true;
}

void DesktopActions::OpenTextFile(QWidget&, const QString& path, const QString&)
{
    OpenWithAssociatedProgram(path);
}

void DesktopActions::OpenMessageBox(QWidget& owner, const QString& text, const QString& caption,
                                    unsigned style, std::function<void(int)> done)
{
    const int answer = MessageBox(&owner, text, caption, style);
    if (done)
        done(answer);
}

int SystemDesktop::MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned style)
{
    ScaledMessageBox box;
    PrepareMessageBox(box, text, caption, style);
    if (!parent) // an ownerless box must not hide under the top-most clock
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    RunModal(box, parent);
    return Answer(box, style);
}

void SystemDesktop::OpenMessageBox(QWidget& owner, const QString& text, const QString& caption,
                                   unsigned style, std::function<void(int)> done)
{
    auto* const holder = new MessageBoxHolder(owner); // owned by the owner, as its child
    QMessageBox& box = holder->Box();
    PrepareMessageBox(box, text, caption, style);
    OpenModal(box, &owner, [holder, &box, style, done = std::move(done)](int) {
        holder->deleteLater();
        if (done)
            done(Answer(box, style));
    });
}

QString SystemDesktop::PicturesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Pictures") : folder;
}

QPoint SystemDesktop::CursorPos()
{
    return QCursor::pos();
}

bool SystemDesktop::IsKeyDown(Key key)
{
    // Asks the display server, like an asynchronous key-state query.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (key) {
    case Key::Shift:
        return held.testFlag(Qt::ShiftModifier);
    case Key::Control:
        return held.testFlag(Qt::ControlModifier);
    case Key::Alt:
        return held.testFlag(Qt::AltModifier);
    }
    return false;
}

// --- RecordingDesktop ------------------------------------------------------------

void RecordingDesktop::PlaySystemSound(const QString& alias)
{
    sounds.push_back(alias);
}

bool RecordingDesktop::OpenWithAssociatedProgram(const QString& target)
{
    opened.push_back(target);
    return openSucceeds;
}

void RecordingDesktop::OpenTextFile(QWidget&, const QString& path, const QString&)
{
    textFiles.push_back(path);
}

bool RecordingDesktop::LockWorkstation()
{
    ++locks;
    return true;
}

int RecordingDesktop::MessageBox(QWidget*, const QString& text, const QString& caption, unsigned style)
{
    messageBoxes.push_back({text, caption, style});
    return messageBoxAnswer != 0 ? messageBoxAnswer : FirstButton(style);
}

QString RecordingDesktop::PicturesFolder()
{
    return picturesFolder;
}

QPoint RecordingDesktop::CursorPos()
{
    return cursorPos;
}

bool RecordingDesktop::IsKeyDown(Key key)
{
    switch (key) {
    case Key::Shift:
        return shiftDown;
    case Key::Control:
        return controlDown;
    case Key::Alt:
        return altDown;
    }
    return false;
}

// --- message boxes and paints ------------------------------------------------------

namespace {

int g_paintDepth = 0; // GUI thread only

} // namespace

PaintInProgress::PaintInProgress()
{
    ++g_paintDepth;
}

PaintInProgress::~PaintInProgress()
{
    --g_paintDepth;
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned style)
{
    if (g_paintDepth == 0)
        return Desktop().MessageBox(parent, text, caption, style);
    // Shown from the event loop once the paint has returned; a parent gone by
    // then leaves the box without one.
    QTimer::singleShot(0, qApp, [parent = QPointer<QWidget>(parent), text, caption, style] {
        Desktop().MessageBox(parent.data(), text, caption, style);
    });
    return FirstButton(style);
}

// --- selection -------------------------------------------------------------------

DesktopActions& Desktop()
{
    auto& current = Current();
    if (!current)
        current = std::make_unique<SystemDesktop>();
    return *current;
}

std::unique_ptr<DesktopActions> SetDesktopActions(std::unique_ptr<DesktopActions> actions)
{
    auto& current = Current();
    std::unique_ptr<DesktopActions> previous = std::move(current);
    current = std::move(actions);
    return previous;
}

ScopedRecordingDesktop::ScopedRecordingDesktop()
{
    auto recorder = std::make_unique<RecordingDesktop>();
    recorder_ = recorder.get();
    previous_ = SetDesktopActions(std::move(recorder));
}

ScopedRecordingDesktop::~ScopedRecordingDesktop()
{
    SetDesktopActions(std::move(previous_));
}

} // namespace platform
