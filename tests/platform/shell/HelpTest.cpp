// Invariants: a help context opens the page its help book lists, in the desktop's browser; 0, a
// context the book does not list and one whose page is missing open the table of contents; a
// page outside the book's folder is never opened; with no book (or no help file) nothing opens.
#include "platform/shell/Help.h"
#include "platform/shell/DesktopUrl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile::open creates no folders, so the path's folders come first; help/sets/style-sets.html
    // needs two levels made.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
    // failure here ends the helper but not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Takes the place of the desktop's browser for its lifetime and puts the earlier opener back at
// the end. The installed lambda holds this object's address, so the object must stay where it was
// built.
struct RecordedOpener
{
    // Declared before previous because members are built in this order: the list exists by the
    // time the initializer of previous installs the lambda that appends to it.
    QList<QUrl> opened;
    shell::UrlOpener previous;
    RecordedOpener()
        : previous(shell::SetUrlOpener([this](const QUrl &url) {
              opened << url;
              return true;
          }))
    { }
    ~RecordedOpener() { shell::SetUrlOpener(previous); }
};

} // namespace

TEST(Help, ContextsOpenTheirPagesAndOtherwiseTheContents)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("help/ScribvaneXL.help"));
    writeFile(book,
              "[Help]\r\nContents=index.html\r\n"
              "[Contexts]\r\n5500=print margins.html\r\n3050=sets\\style-sets.html#editor\r\n"
              "6450=gone.html\r\n7000=../outside.html\r\n7001=/etc/hosts\r\n7002=https://example.com/x\r\n");
    writeFile(dir.filePath(QStringLiteral("help/index.html")), "<html/>");
    writeFile(dir.filePath(QStringLiteral("help/print margins.html")), "<html/>");
    writeFile(dir.filePath(QStringLiteral("help/sets/style-sets.html")), "<html/>");
    // This page really exists, so context 7000 falls back to the contents because of where the
    // page lies and not because it is missing.
    writeFile(dir.filePath(QStringLiteral("outside.html")), "<html/>");
    const QUrl contents = QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/index.html")));
    QUrl styleSets = QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/sets/style-sets.html")));
    // The anchor is set apart from the path, since fromLocalFile would take a # as part of the
    // file's name.
    styleSets.setFragment(QStringLiteral("editor"));
    struct Case
    {
        const char *name;
        int context;
        QUrl page;
    };
    const Case cases[] = {
        {"0 is the table of contents", 0, contents},
        {"a listed page", 5500, QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/print margins.html")))},
        {"a page in a subfolder with an anchor", 3050, styleSets},
        {"an unlisted context", 42, contents},
        {"a listed page that is missing", 6450, contents},
        {"a way out of the folder", 7000, contents},
        {"an absolute path", 7001, contents},
        {"a web address", 7002, contents},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedOpener opener;
        EXPECT_EQ(shell::HelpPage(book, c.context), c.page);
        EXPECT_TRUE(shell::ShowHelp(book, c.context));
        // The list must hold exactly one address, which also shows that HelpPage above only worked
        // the page out and opened nothing.
        EXPECT_EQ(opener.opened, QList<QUrl>{c.page});
    }
}

TEST(Help, WithoutABookNothingOpens)
{
    QTemporaryDir dir;
    const QString noContents = dir.filePath(QStringLiteral("empty.help"));
    // The book has no Contents entry but does list a page that exists, so it serves both ways:
    // context 0 finds nothing to open, while 5500 still finds margins.html.
    writeFile(noContents, "[Contexts]\r\n5500=margins.html\r\n");
    writeFile(dir.filePath(QStringLiteral("margins.html")), "<html/>");
    struct Case
    {
        const char *name;
        QString helpFile;
        int context;
    };
    const Case cases[] = {
        {"no help file", QString(), 0},
        {"a missing book", dir.filePath(QStringLiteral("missing.help")), 0},
        {"a folder instead of a book", dir.path(), 0},
        {"a book whose contents page is missing", noContents, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedOpener opener;
        EXPECT_TRUE(shell::HelpPage(c.helpFile, c.context).isEmpty());
        EXPECT_FALSE(shell::ShowHelp(c.helpFile, c.context));
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    // A listed page still opens when the contents page is missing.
    RecordedOpener opener;
    EXPECT_TRUE(shell::ShowHelp(noContents, 5500));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("margins.html")))});
}
