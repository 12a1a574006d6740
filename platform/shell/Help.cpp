#include "platform/shell/Help.h"

#include "platform/ini/IniFile.h"
#include "platform/shell/DesktopUrl.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

// The page file and anchor of one entry of the book, or an empty URL for a page that is not a
// file inside the book's folder (an absolute path, a web address or a way out with "..").
QUrl bookPage(const QDir &folder, const QString &entry)
{
    QString page = entry.trimmed();
    QString anchor;
    if (const qsizetype hash = page.indexOf(u'#'); hash >= 0) {
        anchor = page.mid(hash + 1);
        page.truncate(hash);
    }
    page.replace(u'\\', u'/');
    if (page.isEmpty() || QDir::isAbsolutePath(page) || page.contains(u':'))
        return {};
    const QString clean = QDir::cleanPath(page);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return {};
    const QFileInfo file(folder.filePath(clean));
    if (!file.isFile())
        return {};
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

} // namespace

QUrl HelpPage(const QString &helpFile, int context)
{
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile())
        return {};
    const ini::IniFile book(helpFile);
    const QDir folder = QFileInfo(helpFile).absoluteDir();
    if (context != 0) {
        const QString entry = book.readString(QStringLiteral("Contexts"), QString::number(context), QString());
        if (const QUrl topic = bookPage(folder, entry); !topic.isEmpty())
            return topic;
    }
    return bookPage(folder,
                    book.readString(QStringLiteral("Help"), QStringLiteral("Contents"), QStringLiteral("index.html")));
}

bool ShowHelp(const QString &helpFile, int context)
{
    const QUrl page = HelpPage(helpFile, context);
    return !page.isEmpty() && OpenUrl(page);
}

} // namespace shell
