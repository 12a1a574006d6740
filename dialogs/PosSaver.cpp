/*
 * Keeps named values in either an INI section or a registry key, chosen by UseRegistry, behind one
 * set of save and restore calls. Save and Restore open the store, let the owner's handler read or
 * write through those calls, and close it again. INI values collect in m_ini and reach the disk
 * when the store closes, while registry values are written one by one. Failed writes do not
 * interrupt the handler; closing reports them through OnMessageEvent.
 */
#include "dialogs/PosSaver.h"

#include "platform/ini/IniFile.h"

#include <utility>

TZavSaver::TZavSaver(QObject *owner) : QObject(owner) { }

TZavSaver::~TZavSaver()
{
    // Values written into a store left open are kept; nobody is left to hear of a failure.
    if (m_ini) {
        QString error;
        // The text goes through "%s" so that a percent sign in a file path is not taken for a
        // format code.
        if (!m_ini->updateFile(&error))
            qWarning("%s", qPrintable(error));
    }
}

void TZavSaver::setRegRootKey(TPosSaverHKEY value)
{
    m_rootEnum = value;
    // The predefined registry roots are numbered upward from 0x80000000, so the enum's order must
    // stay as it is: _CURRENT_USER is 1 and gives 0x80000001.
    m_rootKey = 0x80000000u + static_cast<uint32_t>(value);
}

QString TZavSaver::ownerName() const
{
    return parent() ? parent()->objectName() : QString();
}

// Looks only at the store UseRegistry selects now, so that flag must not change while a store is
// open.
bool TZavSaver::isOpen() const
{
    return UseRegistry ? m_regOpen : m_ini != nullptr;
}

// True means this call opened the store, false that it was open already. Having no key or file
// name to open raises an exception.
bool TZavSaver::OpenFiles()
{
    if (UseRegistry) {
        if (RegKey.isEmpty())
            throw ePosSaverException(ownerName() + QStringLiteral(" - Registry key not assigned."));
        if (m_regOpen)
            return false;
        m_regPath = RegKey;
        // The path is kept relative to the root key: "\Software\X" becomes "Software\X".
        while (m_regPath.startsWith(u'\\'))
            m_regPath.remove(0, 1);
        reg::RegistryStore::machine().createKey(m_rootKey, m_regPath);
        m_regOpen = true;
        return true;
    }
    if (m_ini)
        return false;
    if (IniName.isEmpty())
        throw ePosSaverException(ownerName() + QStringLiteral(" - INI file not assigned."));
    // A file that cannot be created shows up when the store is written.
    ini::IniFile::createEmpty(IniName);
    m_ini = std::make_unique<ini::IniFile>(IniName);
    // Resolved once per opening, so a later change of IniSection takes effect only at the next
    // one.
    m_section = IniSection.isEmpty() ? ownerName() : IniSection;
    return true;
}

void TZavSaver::closeFiles(bool bFree)
{
    if (bFree)
        closeStore();
}

// Must run straight after the write it judges, because it asks the registry store for its last
// error.
void TZavSaver::noteRegistryWrite(bool written)
{
    if (!written && m_registryError.isEmpty())
        m_registryError = reg::RegistryStore::machine().lastError();
}

void TZavSaver::closeStore()
{
    m_regOpen = false;
    m_regPath.clear();
    // The error is taken out before the handler runs, so it is reported once and does not carry
    // over to the next session.
    const QString registryError = std::exchange(m_registryError, QString());
    if (!registryError.isEmpty() && OnMessageEvent) {
        int result = 0;
        OnMessageEvent(QStringLiteral("Save Settings"),
                       QStringLiteral("The settings could not be saved. ") + registryError, rtl::TMsgDlgType::mtError,
                       rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK, result, this);
    }
    if (!m_ini)
        return;
    std::unique_ptr<ini::IniFile> file = std::move(m_ini);
    QString error;
    // The write stands first in the condition, so it happens even when no handler is set.
    if (!file->updateFile(&error) && OnMessageEvent) {
        int result = 0;
        OnMessageEvent(QStringLiteral("Save Settings"), QStringLiteral("The settings could not be saved. ") + error,
                       rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK, result, this);
    }
}

void TZavSaver::requireOpen(const char *text) const
{
    if (!isOpen())
        throw ePosSaverException(QString::fromLatin1(text));
}

static const char kOutsideSaving[] = "Trying to save outside Saving Event";
static const char kOutsideRestoring[] = "Trying to save outside Restoring Event";

void TZavSaver::saveString(const QString &Token, const QString &Value)
{
    requireOpen(kOutsideSaving);
    if (UseRegistry)
        noteRegistryWrite(reg::RegistryStore::machine().setValue(m_rootKey, m_regPath, Token, reg::REG_SZ,
                                                                 reg::RegistryStore::encodeString(Value)));
    else
        m_ini->writeString(m_section, Token, Value);
}

void TZavSaver::saveInteger(const QString &Token, int Value)
{
    requireOpen(kOutsideSaving);
    if (UseRegistry)
        noteRegistryWrite(
            reg::RegistryStore::machine().setValue(m_rootKey, m_regPath, Token, reg::REG_DWORD,
                                                   reg::RegistryStore::encodeDword(static_cast<uint32_t>(Value))));
    else
        m_ini->writeInteger(m_section, Token, Value);
}

void TZavSaver::saveBool(const QString &Token, bool Value)
{
    requireOpen(kOutsideSaving);
    if (UseRegistry)
        saveInteger(Token, Value ? 1 : 0);
    else
        m_ini->writeBool(m_section, Token, Value);
}

QString TZavSaver::restoreString(const QString &Token, const QString &Def)
{
    requireOpen(kOutsideRestoring);
    if (!UseRegistry)
        return m_ini->readString(m_section, Token, Def);
    uint32_t type = 0;
    QByteArray data;
    // A value of another type counts as missing and gives the default.
    if (!reg::RegistryStore::machine().queryValue(m_rootKey, m_regPath, Token, type, data) ||
        (type != reg::REG_SZ && type != reg::REG_EXPAND_SZ))
        return Def;
    const QString s = reg::RegistryStore::decodeString(data);
    // An empty text in the registry cannot be told from a missing one: both give Def.
    return s.isEmpty() ? Def : s;
}

int TZavSaver::restoreInteger(const QString &Token, int Def)
{
    requireOpen(kOutsideRestoring);
    if (!UseRegistry)
        return m_ini->readInteger(m_section, Token, Def);
    uint32_t type = 0, value = 0;
    QByteArray data;
    if (!reg::RegistryStore::machine().queryValue(m_rootKey, m_regPath, Token, type, data) || type != reg::REG_DWORD ||
        !reg::RegistryStore::decodeDword(data, value))
        return Def;
    // Undoes the unsigned cast of saveInteger, so -1, stored as 0xFFFFFFFF, comes back as -1.
    return static_cast<int>(value);
}

bool TZavSaver::restoreBool(const QString &Token, bool Def)
{
    requireOpen(kOutsideRestoring);
    if (!UseRegistry)
        return m_ini->readBool(m_section, Token, Def);
    return restoreInteger(Token, Def ? 1 : 0) != 0;
}

void TZavSaver::eraseValue(const QString &Token)
{
    requireOpen(kOutsideRestoring);
    if (UseRegistry)
        reg::RegistryStore::machine().deleteValue(m_rootKey, m_regPath, Token);
    else
        m_ini->deleteKey(m_section, Token);
}

// Token names a subkey below the open key in the registry, but a whole section of its own in the
// INI file, not a part of the current section.
bool TZavSaver::eraseKey(const QString &Token)
{
    requireOpen(kOutsideRestoring);
    if (UseRegistry)
        return reg::RegistryStore::machine().deleteTree(m_rootKey, m_regPath + QLatin1Char('\\') + Token);
    m_ini->eraseSection(Token);
    return true;
}

QStringList TZavSaver::sectionKeys() const
{
    return m_ini ? m_ini->readSection(m_section) : QStringList();
}

void TZavSaver::runWithStore(const std::function<void()> &body, const TNotifyEvent *after)
{
    // Noted before body runs, since a handler could change UseRegistry.
    const bool ini = !UseRegistry;
    OpenFiles();
    try {
        body();
    } catch (...) {
        closeStore();
        throw;
    }
    // The store is closed before the after event, so values can no longer be saved from that
    // handler. This also closes a store the caller had opened earlier.
    closeStore();
    if (ini && after && *after)
        (*after)(this);
}

void TZavSaver::Save()
{
    if (!Enabled)
        return;
    runWithStore(
        [this] {
            if (Saving)
                Saving(this);
        },
        &AfterSaving);
}

void TZavSaver::Restore()
{
    if (!Enabled)
        return;
    runWithStore([this] {
        if (Restoring)
            Restoring(this);
    });
}

#include "moc_PosSaver.cpp"
