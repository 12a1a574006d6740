// Invariant: the open dialog handles events that reach its filter while it is still being built.
// The splitter that holds the file list lays its children out as the preview panel is added, and a
// resize of the list then goes through the dialog's filter, which reads the preview panel: a
// pointer read before the constructor set it must not be followed.
#include "common/ScopedFoldersRoot.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"

#include <QApplication>
#include <QResizeEvent>
#include <QSplitter>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace {

// Sends a resize to the file list each time its splitter gains a child after the list is there:
// the moment the dialog adds its preview panel.
class ResizeTheListAsTheSplitterGrows : public QObject
{
public:
    int sent = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *splitter = qobject_cast<QSplitter *>(watched);
        if (splitter && event->type() == QEvent::ChildAdded) {
            if (auto *list = splitter->findChild<TZavShellFileList *>(QString(), Qt::FindDirectChildrenOnly)) {
                QResizeEvent resize(QSize(420, 300), QSize(400, 300));
                QCoreApplication::sendEvent(list, &resize);
                ++sent;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Builds the dialog over bytes that are not zero, so a member read before the constructor set it
// points nowhere, with the resizes above; answers how many resizes went to the list.
int buildWithResizes()
{
    ScopedFoldersRoot folders;
    ResizeTheListAsTheSplitterGrows resizes;
    qApp->installEventFilter(&resizes);
    void *storage = ::operator new(sizeof(TdlgShellOpenAdv));
    std::memset(storage, 0xA5, sizeof(TdlgShellOpenAdv));
    auto *dialog = new (storage) TdlgShellOpenAdv;
    qApp->removeEventFilter(&resizes);
    dialog->~TdlgShellOpenAdv();
    ::operator delete(storage);
    return resizes.sent;
}

} // namespace

TEST(OpenDialogConstruction, AResizeOfTheFileListWhileTheDialogIsBuiltIsHandled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Built in a process of its own: a filter that follows a pointer not yet set ends it.
    EXPECT_EXIT(std::exit(buildWithResizes() > 0 ? 0 : 2), testing::ExitedWithCode(0), "")
        << "the dialog did not survive a resize of its list while being built (exit 2: no resize was sent)";
}
