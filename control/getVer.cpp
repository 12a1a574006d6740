/*
 * Reads the version texts of a file or of the running module, and converts dotted versions to and
 * from one packed 32-bit number. Execute and InstanceVerNum both get their texts through
 * readTexts; Execute stores them in the object, while InstanceVerNum returns its text without
 * touching the stored ones. The two conversions are static and use no object state.
 */
#include "control/getVer.h"

#include "model/TextHelpers.h"
#include "platform/rtl/FileVersionInfo.h"
#include "platform/rtl/NumberText.h"

#include <QFileInfo>

namespace {

// The FileVersion and ProductVersion texts of the first translation; empty when missing.
void readTexts(const rtl::FileVersionInfo &info, QString &fileVersion, QString &productVersion)
{
    // Version information without a translation therefore ends with both texts empty, whereas
    // Execute keeps the old texts when a file has no version information.
    fileVersion.clear();
    productVersion.clear();
    if (info.Translations.empty())
        return;
    const QString key = rtl::FileVersionInfo::TranslationKey(info.Translations.front());
    info.QueryString(key, QStringLiteral("FileVersion"), fileVersion);
    info.QueryString(key, QStringLiteral("ProductVersion"), productVersion);
}

} // namespace

TZavGetVersionInfo::TZavGetVersionInfo(QObject *owner) : QObject(owner) { }

QString TZavGetVersionInfo::InstanceVerNum() const
{
    // The address of a function in this class identifies the module that holds this code, which
    // need not be the host program.
    const auto info = rtl::ModuleVersionInfo(reinterpret_cast<const void *>(&TZavGetVersionInfo::StringToVersion));
    QString fileVersion, productVersion;
    if (info)
        readTexts(*info, fileVersion, productVersion);
    return fileVersion;
}

QString TZavGetVersionInfo::RevisionNumber()
{
    if (OnGetRevisionNumber) {
        QString answer;
        // An assigned event replaces the stored text entirely: if the handler sets nothing, the
        // answer is empty.
        OnGetRevisionNumber(FileName, answer, this);
        return answer;
    }
    return fRevisionNumber;
}

void TZavGetVersionInfo::Execute()
{
    if (!QFileInfo::exists(FileName))
        throw eGetVerException(QStringLiteral("File does not exist: ") + FileName);
    const auto info = rtl::ReadFileVersionInfo(FileName);
    if (!info)
        return;
    readTexts(*info, fFileVerNum, fProdVerNum);
}

uint32_t TZavGetVersionInfo::StringToVersion(const QString &theVersion)
{
    QString rest = theVersion;
    // The separator is chosen once for the whole text, so in "9,0.1,15" the second field is "0.1",
    // which is no integer and counts as 0.
    const bool commas = rest.contains(u',');
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        const QString field = commas ? NextCommaField(rest) : NextDotField(rest);
        int32_t value = 0;
        if (!rtl::TryStrToInt(field, value))
            value = 0;
        packed = packed * 256u + static_cast<uint32_t>(value);
    }
    return packed;
}

QString TZavGetVersionInfo::VersionAsString(uint32_t Version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Version >> 24)
        .arg((Version >> 16) & 0xFF)
        .arg((Version >> 8) & 0xFF)
        .arg(Version & 0xFF);
}
