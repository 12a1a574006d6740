#pragma once
// Waiting for the windows a test answers. Every wait has a time limit: a window that does not show
// in time fails the test, and the modal window then in the way (one nobody answers) is closed, so
// the run goes on to its next step instead of sitting in that window until the test runner kills
// the process.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testsupport {

// How long a test waits for a window it expects, from the moment it starts waiting.
constexpr int WindowWaitMilliseconds = 15000;

// Whether the window waited for must show. A wait for a window that may not show (a question
// asked only the first time) ends quietly at its time limit.
enum class WindowWait { MustShow, MayNotShow };

// Closes the modal window showing, if any: a dialog is cancelled, another window closed.
inline void CloseModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

// How long a window may stay open after the step run in it returned: what the step set going
// (input still to be played, a drawing still loading) ends it well within this time.
constexpr int WindowEndMilliseconds = 60000;

// Closes every modal window, the top one first, so each run waiting in one returns.
inline void CloseModalWindows()
{
    for (QWidget *modal = QApplication::activeModalWidget(); modal; modal = QApplication::activeModalWidget()) {
        CloseModalWindow();
        if (QApplication::activeModalWidget() == modal)
            return;
    }
}

// Fails the test and closes the modal windows when the window is still open at the time limit;
// ends quietly once the window hides, or when the test that set it has ended.
class WindowEndWatch : public QObject
{
public:
    WindowEndWatch(QWidget *window, int milliseconds) : QObject(window)
    {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        window->installEventFilter(this);
        QTimer::singleShot(milliseconds, this, [this, window, test, milliseconds] {
            if (!m_ended && window->isVisible() && testing::UnitTest::GetInstance()->current_test_info() == test) {
                ADD_FAILURE() << "the window " << window->metaObject()->className() << " stayed open " << milliseconds
                              << " ms after the step run in it";
                CloseModalWindows();
            }
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_ended = true;
        return false;
    }

private:
    bool m_ended = false;
};

// Runs a step in the modal window showing. A step stopped by a failed precondition (ASSERT) leaves
// nobody to end the window's run: every modal window is closed then, so the test goes on to fail
// instead of waiting for ever. A window the step left open must end within the time limit.
inline void RunWindowStep(const std::function<void()> &step, int milliseconds = WindowEndMilliseconds)
{
    const QPointer<QWidget> window = QApplication::activeModalWidget();
    step();
    if (testing::Test::HasFatalFailure()) {
        CloseModalWindows();
        return;
    }
    if (window && window->isVisible())
        new WindowEndWatch(window, milliseconds);
}

// Polls every 10 ms until shown() holds, then runs step once (see RunWindowStep). At the time limit a window that must
// show fails the test with what it is, and the modal window in the way is closed. The poll belongs
// to context (it goes with it); the caller may delete it when the window will not come.
inline QPointer<QTimer> WhenWindow(QObject *context, std::function<bool()> shown, std::function<void()> step,
                                   std::string what, WindowWait wait = WindowWait::MustShow,
                                   int milliseconds = WindowWaitMilliseconds)
{
    auto *poll = new QTimer(context);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, clock, test, milliseconds, wait, what = std::move(what), shown = std::move(shown),
                      step = std::move(step)] {
                         if (testing::UnitTest::GetInstance()->current_test_info() != test) {
                             // The test that waited has ended: its own checks said whether the
                             // window came; a later test is none of this wait's business.
                             poll->stop();
                             poll->deleteLater();
                             return;
                         }
                         if (shown()) {
                             poll->stop();
                             poll->deleteLater();
                             RunWindowStep(step);
                             return;
                         }
                         if (clock->elapsed() < milliseconds)
                             return;
                         poll->stop();
                         poll->deleteLater();
                         if (wait == WindowWait::MayNotShow)
                             return;
                         ADD_FAILURE() << what << " did not show within " << milliseconds << " ms";
                         CloseModalWindow();
                     });
    poll->start(10);
    return poll;
}

// Runs answer with the modal window of type Window once it shows.
template <class Window>
QPointer<QTimer> WhenModal(QObject *context, std::function<void(Window &)> answer,
                           WindowWait wait = WindowWait::MustShow, int milliseconds = WindowWaitMilliseconds)
{
    return WhenWindow(
        context, [] { return qobject_cast<Window *>(QApplication::activeModalWidget()) != nullptr; },
        [answer = std::move(answer)] { answer(*qobject_cast<Window *>(QApplication::activeModalWidget())); },
        std::string("the window ") + Window::staticMetaObject.className(), wait, milliseconds);
}

// Answers a file dialog with file as the user does: the name in the dialog's name field, then its
// Save (or Open) button. QFileDialog::selectFile cannot stand in for this: once the dialog is
// active and its name field has the focus, selectFile leaves the field as it is, and the dialog
// stays open; and a file selected in its list wins over the typed name. A dialog that stays open after the button fails
// the test and is cancelled. A question the dialog asks inside its button (a file that is there
// already) and nobody answers within the time limit fails the test and is closed, so the button
// returns. Answers whether the dialog closed.
inline bool AnswerFileDialog(QFileDialog &dialog, const QString &file, int milliseconds = WindowWaitMilliseconds)
{
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QAbstractButton *accept = nullptr;
    if (buttons)
        for (QAbstractButton *button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
    if (!name || !accept) {
        ADD_FAILURE() << "the file dialog has no name field or no accept button";
        dialog.reject();
        return false;
    }
    // A file the dialog selected in its list (the name it was opened with, once its folder has
    // been read) would be taken before the typed name, as a user's click in the list would be.
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    name->setText(file);
    QTimer question;
    QElapsedTimer asked;
    QObject::connect(&question, &QTimer::timeout, [&dialog, &asked, milliseconds] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == &dialog) {
            asked.invalidate();
            return;
        }
        if (!asked.isValid())
            asked.start();
        if (asked.elapsed() < milliseconds)
            return;
        ADD_FAILURE() << "the file dialog asked \"" << modal->windowTitle().toStdString()
                      << "\" and nobody answered within " << milliseconds << " ms";
        if (auto *box = qobject_cast<QDialog *>(modal))
            box->reject();
        else
            modal->close();
    });
    question.start(50);
    accept->click();
    question.stop();
    if (!dialog.isVisible())
        return true;
    ADD_FAILURE() << "the file dialog stayed open with " << file.toStdString();
    dialog.reject();
    return false;
}

} // namespace testsupport
