// Owned windows: modal runs, each modal to its owner only. (The whole is
// described in owned_windows.h.)
#include "platform/x11/owned_windows.h"
#include "platform/x11/owned_windows_internal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace platform::owned {

namespace {

// The modal runs on one owner, oldest first: the owner takes no input while
// there is one. A child of the owner.
class ModalRuns final : public QObject
{
public:
    static constexpr const char* kName = "lmd-modal-runs";

    static ModalRuns* Find(const QWidget& owner)
    {
        return owner.findChild<ModalRuns*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    }

    static ModalRuns& Of(QWidget& owner)
    {
        ModalRuns* const runs = Find(owner);
        return runs ? *runs : *new ModalRuns(owner); // owned by the owner, as its child
    }

    // The dialog that waits for an answer while runs keep owner disabled:
    // the newest shown run's dialog, or, while runs of its own keep it
    // disabled, theirs, as far down as a shown one waits (a run's dialog
    // that is hidden, and not yet finished, waits for nothing); null while
    // no shown dialog does. A window that is leaving the screen counts as
    // hidden.
    static QDialog* Waiting(const QWidget& owner, const QWidget* leaving)
    {
        QDialog* dialog = NewestShown(owner, leaving);
        std::vector<const QWidget*> passed{&owner}; // a chain that comes round again ends there
        while (QDialog* const newest = dialog ? NewestShown(*dialog, leaving) : nullptr) {
            if (std::find(passed.begin(), passed.end(), newest) != passed.end())
                break;
            passed.push_back(dialog);
            dialog = newest;
        }
        return dialog;
    }

    // The first run disables the owner, remembering whether it found it
    // enabled. (The keyboard is kept off it by the FocusKeeper.)
    void Begin(QDialog& dialog)
    {
        if (dialogs_.empty()) {
            enableAtEnd_ = owner_.isEnabled();
            owner_.setEnabled(false);
        }
        dialogs_.push_back(&dialog);
    }

    // The last run enables the owner again if the first found it enabled.
    // (While other runs still wait, the dialog that waits takes the focus
    // that the ended one had: see FocusKeeper.) The dialog is only compared:
    // it may be on its way out.
    void End(const QDialog& dialog)
    {
        const auto run = std::find(dialogs_.rbegin(), dialogs_.rend(), &dialog);
        if (run == dialogs_.rend())
            return;
        dialogs_.erase(std::next(run).base());
        if (dialogs_.empty() && std::exchange(enableAtEnd_, false))
            owner_.setEnabled(true);
    }

private:
    explicit ModalRuns(QWidget& owner) : QObject(&owner), owner_(owner)
    {
        setObjectName(QString::fromLatin1(kName));
    }

    // The newest shown dialog of the runs on owner but the leaving one, or null.
    static QDialog* NewestShown(const QWidget& owner, const QWidget* leaving)
    {
        const ModalRuns* const runs = Find(owner);
        if (!runs)
            return nullptr;
        const auto shown =
            std::find_if(runs->dialogs_.rbegin(), runs->dialogs_.rend(), [leaving](const QDialog* dialog) {
                return dialog != leaving && dialog->isVisible();
            });
        return shown == runs->dialogs_.rend() ? nullptr : *shown;
    }

    QWidget& owner_;
    std::vector<QDialog*> dialogs_;
    bool enableAtEnd_ = false;
};

// One modal run of a dialog: counted on its owner from its start until the
// dialog finishes (or is hidden), then tells done; or until the dialog goes,
// telling nothing. A child of the dialog, so it goes with it.
class ModalRun final : public QObject
{
public:
    ModalRun(QDialog& dialog, QWidget* owner, std::function<void(int)> done)
        : QObject(&dialog), dialog_(dialog), runs_(owner ? &ModalRuns::Of(*owner) : nullptr),
          done_(std::move(done))
    {
        if (runs_)
            runs_->Begin(dialog);
        connect(&dialog, &QDialog::finished, this, &ModalRun::Finish);
        dialog.installEventFilter(this);
    }
    // Runs while the dialog is being destroyed: its run ends, done is not told.
    ~ModalRun() override { EndRun(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Hidden without finishing (hide() rather than done()): finished, once
        // the hide has run its course and unless it was part of done().
        if (event->type() == QEvent::Hide && !event->spontaneous())
            QTimer::singleShot(0, this, [this] {
                if (!dialog_.isVisible())
                    Finish(dialog_.result());
            });
        return false;
    }

private:
    void Finish(int result)
    {
        if (finished_)
            return;
        finished_ = true;
        dialog_.removeEventFilter(this);
        EndRun();
        deleteLater();
        if (done_)
            std::exchange(done_, nullptr)(result);
    }

    void EndRun()
    {
        if (runs_)
            std::exchange(runs_, nullptr)->End(dialog_);
    }

    QDialog& dialog_;
    QPointer<ModalRuns> runs_; // gone with the owner
    std::function<void(int)> done_;
    bool finished_ = false;
};

} // namespace

QDialog* WaitingDialog(const QWidget& owner, const QWidget* leaving)
{
    return ModalRuns::Waiting(owner, leaving);
}

} // namespace platform::owned

namespace platform {

using namespace owned;

void OpenModal(QDialog& dialog, QWidget* owner, std::function<void(int result)> done)
{
    QWidget* const top = owner ? owner->window() : nullptr;
    if (top)
        SetOwner(dialog, *top);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setResult(QDialog::Rejected);
    new ModalRun(dialog, top, std::move(done)); // owned by the dialog, as its child
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    InstallFocusKeeper();
    DialogOpened(dialog);
}

int RunModal(QDialog& dialog, QWidget* owner)
{
    QEventLoop loop;
    std::optional<int> result;
    // The dialog may finish after this frame has gone (the program ended the
    // loop, the caller kept the dialog): then there is nothing to tell.
    const QPointer<QEventLoop> alive(&loop);
    OpenModal(dialog, owner, [alive, &result](int finished) {
        if (!alive)
            return;
        result = finished;
        alive->quit();
    });
    // A dialog destroyed meanwhile never finishes: its going ends the wait.
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!result)
        loop.exec(QEventLoop::DialogExec);
    return result.value_or(QDialog::Rejected);
}

} // namespace platform
