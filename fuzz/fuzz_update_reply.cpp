// Feeds arbitrary bytes to the update service's reply as the update check reads it: the result
// and file names, the listed files and their local paths, the whole decision, and the download
// location the download component would build from the same text. None may crash or hang; a
// name that comes out must be plain, a local path must stay inside the installation, and a
// prepared download must be a path on the service that no quote can break out of.
#include "control/ZavHTTP.h"
#include "control/ZavUpdate.h"
#include "platform/rtl/FileNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kAppPath = QStringLiteral("/opt/scribvane/");

class ReplayedCheck : public TZavWebUpdate_V3
{
public:
    explicit ReplayedCheck(QByteArray reply) : TZavWebUpdate_V3(nullptr), m_reply(std::move(reply))
    {
        Application = QStringLiteral("Scribvane XL");
        setAppPath(kAppPath);
        Server = QStringLiteral("updates.example");
        UserName = QStringLiteral("user");
        Password = QStringLiteral("password");
        OnReadFileVersion = [](const QString &file) {
            if (!file.startsWith(kAppPath) || file.contains(QLatin1String("/../")))
                std::abort();
            return QStringLiteral("9.0.1.14");
        };
        OnGetRevisionNumber = [](const QString &, QString &revision, QObject *) { revision = QStringLiteral("1.2"); };
    }

protected:
    int PostInquiry(const QString &, const QString &) override
    {
        XMLReceived = QString::fromUtf8(m_reply);
        return 0;
    }
    int AskWhenToInstall(const QString &) override { return kResultWhenWorkbookCloses; }

private:
    QByteArray m_reply;
};

void requirePlainOrEmpty(const QString &name)
{
    if (!name.isEmpty() && !rtl::IsPlainFileName(name))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A reply larger than the download component accepts never reaches the reader.
    if (size > static_cast<size_t>(TZavHTTPGet::kMaxPostReplyBytes))
        return 0;
    const QByteArray reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const TZavUpdateReply parsed = ParseUpdateReply(reply);
    requirePlainOrEmpty(parsed.UpdateFileName);
    requirePlainOrEmpty(parsed.MajorUpdateFileName);

    const TZavUpdateFileCollection files = ParseListedFiles(reply);
    if (files.size() > static_cast<size_t>(kMaxListedFiles))
        std::abort();
    for (const TZavUpdateFileInfo &file : files) {
        const QString local = ListedFileLocalPath(file, kAppPath);
        if (!local.isEmpty() && (!local.startsWith(kAppPath) || local.contains(QLatin1String("/../"))))
            std::abort();
        (void)PackedVersion(file.Path);
    }

    ReplayedCheck check(reply);
    check.Execute(true);
    if (!check.DownLoadURL.isEmpty()) {
        const bool onService = check.DownLoadURL.startsWith(QLatin1String("/updates/")) ||
            check.DownLoadURL.startsWith(QLatin1String("/downloads/"));
        if (!onService || check.UpdaterArguments(20).size() != 7)
            std::abort();
    }

    const QUrl address = TZavHTTPGet::FileAddress(QString::fromUtf8(reply), QStringLiteral("updates.example"), 443);
    if (address.isValid() &&
        (address.host() != QLatin1String("updates.example") || address.scheme() != "https" ||
         address.path().contains(QLatin1String("/../"))))
        std::abort();
    return 0;
}
