#include "platform/ini/IniFile.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace ini {

struct IniFile::Shared
{
    QString path;
    IniDocument doc;
    QString loadError;
    bool modified = false;
};

namespace {

QMutex g_cacheMutex;
QHash<QString, std::weak_ptr<IniFile::Shared>> &cache()
{
    static QHash<QString, std::weak_ptr<IniFile::Shared>> c;
    return c;
}

QString cacheKey(const QString &fileName)
{
    const QFileInfo fi(fileName);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

std::shared_ptr<IniFile::Shared> load(const QString &fileName)
{
    auto shared = std::make_shared<IniFile::Shared>();
    shared->path = fileName;
    QFile f(fileName);
    if (!f.exists())
        return shared;
    // A pipe or device under the settings name would block or never end: refused before opening.
    if (rtl::ExistsButIsNotARegularFile(fileName)) {
        shared->loadError =
            QStringLiteral("Unable to read settings file %1: %2").arg(fileName, rtl::NotARegularFileReason(fileName));
        return shared;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        shared->loadError = QStringLiteral("Unable to read settings file %1: %2").arg(fileName, f.errorString());
        return shared;
    }
    if (f.size() > kMaxIniFileBytes) {
        shared->loadError =
            QStringLiteral("Settings file %1 is larger than %2 bytes").arg(fileName).arg(kMaxIniFileBytes);
        return shared;
    }
    const QByteArray bytes = f.read(kMaxIniFileBytes + 1);
    if (bytes.size() > kMaxIniFileBytes) {
        shared->loadError =
            QStringLiteral("Settings file %1 is larger than %2 bytes").arg(fileName).arg(kMaxIniFileBytes);
        return shared;
    }
    if (f.error() != QFileDevice::NoError) {
        shared->loadError = QStringLiteral("Unable to read settings file %1: %2").arg(fileName, f.errorString());
        return shared;
    }
    shared->doc.parse(bytes);
    return shared;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{
    QMutexLocker lock(&g_cacheMutex);
    const QString key = cacheKey(fileName);
    m_shared = cache().value(key).lock();
    if (!m_shared) {
        m_shared = load(fileName);
        cache().insert(key, m_shared);
    }
}

IniFile::~IniFile()
{
    QMutexLocker lock(&g_cacheMutex);
    const QString key = cacheKey(m_fileName);
    m_shared.reset();
    auto it = cache().find(key);
    if (it != cache().end() && it->expired())
        cache().erase(it);
}

QString IniFile::loadError() const
{
    return m_shared->loadError;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return m_shared->doc.readString(section, key, def);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString s = readString(section, key, QString());
    if (s.isEmpty())
        return def;
    int32_t v;
    return rtl::TryStrToInt(s, v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_shared->doc.writeString(section, key, value);
    m_shared->modified = true;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, rtl::IntToStr(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const bool done = m_shared->doc.deleteKey(section, key);
    m_shared->modified |= done;
    return done;
}

bool IniFile::eraseSection(const QString &section)
{
    const bool done = m_shared->doc.eraseSection(section);
    m_shared->modified |= done;
    return done;
}

bool IniFile::sectionExists(const QString &section) const
{
    return m_shared->doc.sectionExists(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return m_shared->doc.valueExists(section, key);
}

QStringList IniFile::readSection(const QString &section) const
{
    return m_shared->doc.keyNames(section);
}

QStringList IniFile::readSections() const
{
    return m_shared->doc.sectionNames();
}

bool IniFile::isModified() const
{
    return m_shared->modified;
}

bool IniFile::updateFile(QString *error)
{
    if (!m_shared->modified)
        return true;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_shared->loadError.isEmpty())
        return fail(m_shared->loadError + QStringLiteral("; the file was left unchanged."));
    const QFileInfo fi(m_fileName);
    if (!QDir().mkpath(fi.absolutePath()))
        return fail(QStringLiteral("Unable to create folder %1").arg(fi.absolutePath()));
    const rtl::FileWriteResult written = rtl::WriteFileAtomically(m_fileName, m_shared->doc.serialize());
    if (!written)
        return fail(QStringLiteral("Unable to write settings file %1: %2").arg(m_fileName, written.reason));
    m_shared->modified = false;
    return true;
}

bool IniFile::createEmpty(const QString &fileName, QString *error)
{
    if (QFileInfo::exists(fileName))
        return true;
    const QFileInfo fi(fileName);
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error)
            *error = QStringLiteral("Unable to create folder %1").arg(fi.absolutePath());
        return false;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(fileName))
            return true;
        if (error)
            *error = QStringLiteral("Unable to create settings file %1: %2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}

} // namespace ini
