/*
 * Gives registry-style access to a RegistryStore through a root key and one current key. OpenKey
 * only remembers a path; resolve turns each key name into a path from the root, and value methods
 * work on the open key. Writes go through putData and typed reads through getData, both of which
 * throw ERegistryException on failure, while the queries and the Restore methods with a default
 * report failure by their result. Deleting and moving keys walk the subtree inside a store batch,
 * and whole keys are exported to or imported from files.
 */
#include "dialogs/zav_registry.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

// Types without a case become rdUnknown. ReadBinaryData still accepts those, but the other typed
// reads refuse them.
TRegDataType dataType(uint32_t type)
{
    switch (type) {
    case reg::REG_SZ:
        return rdString;
    case reg::REG_EXPAND_SZ:
        return rdExpandString;
    case reg::REG_DWORD:
        return rdInteger;
    case reg::REG_BINARY:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

// The pointer must refer to at least 8 readable bytes; they are copied in the machine's own byte
// order.
QByteArray eightBytes(const void *p)
{
    return QByteArray(static_cast<const char *>(p), 8);
}

QString joinPath(const QString &a, const QString &b)
{
    // An empty side adds no separator, so a path below the root does not start with a backslash.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('\\') + b;
}

constexpr int kMaxCopyDepth = reg::kMaxKeyDepth;

} // namespace

TZavRegistry::TZavRegistry() = default;

// The store is borrowed, not owned: it must outlive this object.
TZavRegistry::TZavRegistry(reg::RegistryStore *store) : m_store(store) { }

TZavRegistry::~TZavRegistry()
{
    CloseKey();
}

reg::RegistryStore &TZavRegistry::store() const
{
    return m_store ? *m_store : reg::RegistryStore::machine();
}

void TZavRegistry::setRootKey(reg::HKEY value)
{
    // Setting the same root again keeps the current key open. A different root closes it, because
    // the path belongs to the old root.
    if (value == m_root)
        return;
    m_root = value;
    CloseKey();
}

void TZavRegistry::CloseKey()
{
    if (!m_open)
        return;
    // Every change is already on disk; with LazyWrite off there is nothing more to flush.
    m_open = false;
    m_currentPath.clear();
}

// A leading backslash means "from the root". With "Software\A" open, "B" gives "Software\A\B" and
// "\B" gives "B"; with no key open, "B" is taken from the root too.
QString TZavRegistry::resolve(const QString &key) const
{
    if (key.startsWith(u'\\'))
        return key.mid(1);
    return m_open ? joinPath(m_currentPath, key) : key;
}

bool TZavRegistry::OpenKey(const QString &Key, bool CanCreate)
{
    const QString path = resolve(Key);
    bool ok;
    // An empty name is only checked for existence, even with CanCreate.
    if (CanCreate && !Key.isEmpty())
        ok = store().createKey(m_root, path);
    else
        ok = store().keyExists(m_root, path);
    // The state changes only after the store has accepted the key, so a failed open leaves the
    // previous key current.
    if (!ok)
        return false;
    const bool relative = !Key.startsWith(u'\\');
    const QString newPath =
        (m_open && relative) ? m_currentPath + QLatin1Char('\\') + Key : (relative ? Key : Key.mid(1));
    m_open = true;
    m_currentPath = newPath;
    return true;
}

bool TZavRegistry::OpenKeyReadOnly(const QString &Key)
{
    return OpenKey(Key, false);
}

// Creates the key without opening it. Failure is an exception, so a returned value is always true.
bool TZavRegistry::CreateKey(const QString &Key)
{
    if (!store().createKey(m_root, resolve(Key)))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(Key));
    return true;
}

// Removes the subkeys by recursion before the key itself. The result depends on deleting this key
// and on the batch's commit, which is attempted only if that deletion succeeded.
bool TZavRegistry::DeleteKey(const QString &Key)
{
    const QString path = resolve(Key);
    reg::RegistryStore::Batch batch(store());
    QStringList subs;
    if (store().subKeyNames(m_root, path, subs)) {
        for (qsizetype i = subs.size() - 1; i >= 0; --i) {
            // Deleting a subtree one level at a time, deepest first, as the registry requires.
            TZavRegistry inner(m_store);
            inner.m_root = m_root;
            // The inner object has no open key, and the leading backslash makes resolve take the
            // joined path from the root.
            inner.DeleteKey(QLatin1Char('\\') + joinPath(path, subs[i]));
        }
    }
    return store().deleteKey(m_root, path) && batch.commit();
}

bool TZavRegistry::DeleteValue(const QString &Name)
{
    return m_open && store().deleteValue(m_root, m_currentPath, Name);
}

bool TZavRegistry::KeyExists(const QString &Key)
{
    return store().keyExists(m_root, resolve(Key));
}

// Every value read of the open key passes here. After false, type and data must not be used.
bool TZavRegistry::readValue(const QString &name, uint32_t &type, QByteArray &data) const
{
    return m_open && store().queryValue(m_root, m_currentPath, name, type, data);
}

bool TZavRegistry::ValueExists(const QString &Name)
{
    TRegDataInfo info;
    return GetDataInfo(Name, info);
}

// The result is reset first, so a failure leaves default values. Name lengths count UTF-16 units,
// while MaxDataLen counts bytes.
bool TZavRegistry::GetKeyInfo(TRegKeyInfo &Value)
{
    Value = TRegKeyInfo();
    if (!m_open)
        return false;
    QStringList subs, values;
    if (!store().subKeyNames(m_root, m_currentPath, subs) || !store().valueNames(m_root, m_currentPath, values))
        return false;
    Value.NumSubKeys = static_cast<int>(subs.size());
    for (const QString &s : subs)
        Value.MaxSubKeyLen = std::max(Value.MaxSubKeyLen, static_cast<int>(s.size()));
    Value.NumValues = static_cast<int>(values.size());
    for (const QString &v : values) {
        Value.MaxValueLen = std::max(Value.MaxValueLen, static_cast<int>(v.size()));
        uint32_t type;
        QByteArray data;
        if (readValue(v, type, data))
            Value.MaxDataLen = std::max(Value.MaxDataLen, static_cast<int>(data.size()));
    }
    return true;
}

bool TZavRegistry::HasSubKeys()
{
    TRegKeyInfo info;
    return GetKeyInfo(info) && info.NumSubKeys > 0;
}

// The list is emptied even when no key is open, so old entries never remain.
void TZavRegistry::GetKeyNames(QStringList &Strings)
{
    Strings.clear();
    if (m_open)
        store().subKeyNames(m_root, m_currentPath, Strings);
}

void TZavRegistry::GetValueNames(QStringList &Strings)
{
    Strings.clear();
    if (m_open)
        store().valueNames(m_root, m_currentPath, Strings);
}

bool TZavRegistry::GetDataInfo(const QString &ValueName, TRegDataInfo &Value)
{
    uint32_t type;
    QByteArray data;
    if (!readValue(ValueName, type, data)) {
        Value = TRegDataInfo();
        return false;
    }
    Value.RegData = dataType(type);
    Value.DataSize = static_cast<int>(data.size());
    return true;
}

// A missing value gives -1 and an existing empty one 0; callers that need content test for <= 0.
int TZavRegistry::GetDataSize(const QString &ValueName)
{
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

TRegDataType TZavRegistry::GetDataType(const QString &ValueName)
{
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.RegData : rdUnknown;
}

// Every write of a value by name ends here, and it throws when no key is open.
void TZavRegistry::putData(const QString &name, uint32_t type, const QByteArray &data)
{
    if (!m_open || !store().setValue(m_root, m_currentPath, name, type, data))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

QByteArray TZavRegistry::getData(const QString &name, TRegDataType &type)
{
    uint32_t t;
    QByteArray data;
    if (!readValue(name, t, data))
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    type = dataType(t);
    return data;
}

void TZavRegistry::WriteString(const QString &Name, const QString &Value)
{
    putData(Name, reg::REG_SZ, reg::RegistryStore::encodeString(Value));
}

void TZavRegistry::WriteExpandString(const QString &Name, const QString &Value)
{
    putData(Name, reg::REG_EXPAND_SZ, reg::RegistryStore::encodeString(Value));
}

// The bits are kept: -1 is stored as 0xFFFFFFFF and comes back as -1 from ReadInteger.
void TZavRegistry::WriteInteger(const QString &Name, int Value)
{
    putData(Name, reg::REG_DWORD, reg::RegistryStore::encodeDword(static_cast<uint32_t>(Value)));
}

void TZavRegistry::WriteBool(const QString &Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}

void TZavRegistry::WriteFloat(const QString &Name, double Value)
{
    putData(Name, reg::REG_BINARY, eightBytes(&Value));
}

// Stored as a whole number of ten-thousandths: 12.34 becomes 123400, and ReadCurrency divides by
// 10000 again. Digits beyond the fourth decimal are rounded.
void TZavRegistry::WriteCurrency(const QString &Name, double Value)
{
    const int64_t units = rtl::Round(Value * 10000.0);
    putData(Name, reg::REG_BINARY, eightBytes(&units));
}

// Dates and times are stored as plain doubles. WriteDate and WriteTime do not cut off the other
// part of the value.
void TZavRegistry::WriteDateTime(const QString &Name, TDateTime Value)
{
    WriteFloat(Name, Value);
}
void TZavRegistry::WriteDate(const QString &Name, TDateTime Value)
{
    WriteDateTime(Name, Value);
}
void TZavRegistry::WriteTime(const QString &Name, TDateTime Value)
{
    WriteDateTime(Name, Value);
}

void TZavRegistry::WriteBinaryData(const QString &Name, const void *Buffer, int BufSize)
{
    // With a size of zero or less the buffer is not read and an empty value is stored.
    putData(Name, reg::REG_BINARY, BufSize > 0 ? QByteArray(static_cast<const char *>(Buffer), BufSize) : QByteArray());
}

QString TZavRegistry::ReadString(const QString &Name)
{
    // A missing or empty value gives an empty string, whatever its type; only a value with content
    // can raise the type error.
    if (GetDataSize(Name) <= 0)
        return QString();
    TRegDataType type;
    const QByteArray data = getData(Name, type);
    if (type != rdString && type != rdExpandString)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
    return reg::RegistryStore::decodeString(data);
}

// Unlike ReadString, this throws for a missing value as well as for a wrong type or undecodable
// data.
int TZavRegistry::ReadInteger(const QString &Name)
{
    TRegDataType type;
    const QByteArray data = getData(Name, type);
    uint32_t v = 0;
    if (type != rdInteger || !reg::RegistryStore::decodeDword(data, v))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
    return static_cast<int>(v);
}

bool TZavRegistry::ReadBool(const QString &Name)
{
    return ReadInteger(Name) != 0;
}

// The size check is what lets the callers copy exactly 8 bytes. Floats, currencies and dates are
// all 8-byte binary values, so a currency read with ReadFloat is not detected: the reading method
// must match the writing one.
QByteArray TZavRegistry::getFixed8(const QString &name)
{
    TRegDataType type;
    const QByteArray data = getData(name, type);
    if (type != rdBinary || data.size() != 8)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return data;
}

double TZavRegistry::ReadFloat(const QString &Name)
{
    const QByteArray data = getFixed8(Name);
    double v;
    // Copying the bytes avoids reading a double through a char pointer that may not be aligned for
    // it.
    std::memcpy(&v, data.constData(), 8);
    return v;
}

double TZavRegistry::ReadCurrency(const QString &Name)
{
    const QByteArray data = getFixed8(Name);
    int64_t units;
    std::memcpy(&units, data.constData(), 8);
    return static_cast<double>(units) / 10000.0;
}

TDateTime TZavRegistry::ReadDateTime(const QString &Name)
{
    return ReadFloat(Name);
}
TDateTime TZavRegistry::ReadDate(const QString &Name)
{
    return ReadDateTime(Name);
}
TDateTime TZavRegistry::ReadTime(const QString &Name)
{
    return ReadDateTime(Name);
}

// Returns the number of bytes copied, 0 for a missing value. A wrong type or a buffer smaller than
// the data throws before anything is written to Buffer; no partial copy is made.
int TZavRegistry::ReadBinaryData(const QString &Name, void *Buffer, int BufSize)
{
    TRegDataInfo info;
    if (!GetDataInfo(Name, info))
        return 0;
    if ((info.RegData != rdBinary && info.RegData != rdUnknown) || BufSize < info.DataSize)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(Name));
    TRegDataType type;
    const QByteArray data = getData(Name, type);
    if (!data.isEmpty())
        std::memcpy(Buffer, data.constData(), static_cast<size_t>(data.size()));
    return static_cast<int>(data.size());
}

// The default replaces a missing, an empty and a wrongly typed value alike, so a stored empty
// string cannot be told from none.
QString TZavRegistry::RestoreString(const QString &Token, const QString &Def)
{
    try {
        const QString s = ReadString(Token);
        return s.isEmpty() ? Def : s;
    } catch (const ERegistryException &) {
        return Def;
    }
}

// A stored 0 is returned as it is; the default is used only when ReadInteger throws.
int TZavRegistry::RestoreInteger(const QString &Token, int Def)
{
    try {
        return ReadInteger(Token);
    } catch (const ERegistryException &) {
        return Def;
    }
}

// Does nothing when the old value is missing or empty, or when the new name exists, which also
// covers equal names. The raw type code is carried over, so types that dataType does not know
// survive.
void TZavRegistry::RenameValue(const QString &OldName, const QString &NewName)
{
    if (!ValueExists(OldName) || ValueExists(NewName) || GetDataSize(OldName) <= 0)
        return;
    uint32_t type;
    QByteArray data;
    if (!readValue(OldName, type, data))
        return;
    // The data is already in memory at this point, so the old name can go before the new one is
    // written.
    DeleteValue(OldName);
    putData(NewName, type, data);
}

// Works on paths from the root and leaves the open key alone. Raw type codes are copied, and
// values without data are left out.
void TZavRegistry::copyValues(const QString &from, const QString &to)
{
    QStringList names;
    store().valueNames(m_root, from, names);
    // The unnamed default value goes first.
    names.removeAll(QString());
    // The default name is queried even if the key has no such value; the failed query then just
    // skips it.
    names.prepend(QString());
    for (const QString &n : names) {
        uint32_t type;
        QByteArray data;
        if (store().queryValue(m_root, from, n, type, data) && data.size() > 0 &&
            !store().setValue(m_root, to, n, type, data))
            throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(n));
    }
}

void TZavRegistry::copyKeys(const QString &from, const QString &to, int depth)
{
    if (depth > kMaxCopyDepth)
        return;
    QStringList subs;
    store().subKeyNames(m_root, from, subs);
    for (const QString &s : subs) {
        const QString src = joinPath(from, s), dst = joinPath(to, s);
        // The target key must exist before its values are copied, and before the recursion creates
        // keys below it.
        if (!store().createKey(m_root, dst))
            throw ERegistryException(QStringLiteral("Failed to create key %1").arg(s));
        copyValues(src, dst);
        copyKeys(src, dst, depth + 1);
    }
}

// Does nothing when the old key is missing or the new one exists, so it never merges into an
// existing key. With Delete false it is a copy.
void TZavRegistry::MoveKey(const QString &OldName, const QString &NewName, bool Delete)
{
    if (!KeyExists(OldName) || KeyExists(NewName))
        return;
    // Both names are resolved once, relative to the open key; the copying then uses only full
    // paths.
    const QString from = resolve(OldName), to = resolve(NewName);
    // Moving a key into its own subtree would copy without end.
    if (to.startsWith(from + QLatin1Char('\\'), Qt::CaseInsensitive))
        return;
    // The copy and the deletion reach the disk together, or neither does.
    reg::RegistryStore::Batch batch(store());
    if (!store().createKey(m_root, to))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(NewName));
    copyValues(from, to);
    copyKeys(from, to, 0);
    if (Delete)
        DeleteKey(OldName);
}

bool TZavRegistry::RegistryConnect(const QString &)
{
    return false;
}

// The export comes before any file work, so a key that cannot be exported leaves an existing file
// untouched.
bool TZavRegistry::SaveKey(const QString &Key, const QString &FileName)
{
    QByteArray bytes;
    if (!store().exportKey(m_root, resolve(Key), bytes))
        return false;
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    return bool(rtl::WriteFileAtomically(FileName, bytes));
}

static bool readHive(const QString &fileName, QByteArray &bytes)
{
    QFile f(fileName);
    // Testing for a regular file first avoids opening something like a pipe, where the open could
    // block.
    if (rtl::ExistsButIsNotARegularFile(fileName) || !f.open(QIODevice::ReadOnly) || f.size() > reg::kMaxStoreBytes)
        return false;
    // One byte more than the limit is requested, so a file that grew after the size test is still
    // noticed and refused.
    bytes = f.read(reg::kMaxStoreBytes + 1);
    return bytes.size() <= reg::kMaxStoreBytes;
}

// Imports into a key that must already exist. The file is read completely before the store is
// touched, so an unreadable file changes nothing.
bool TZavRegistry::RestoreKey(const QString &Key, const QString &FileName)
{
    const QString path = resolve(Key);
    QByteArray bytes;
    if (!store().keyExists(m_root, path) || !readHive(FileName, bytes))
        return false;
    return store().importKey(m_root, path, bytes);
}

// The opposite condition to RestoreKey: the key must not exist yet, and the root itself, an empty
// path, is refused.
bool TZavRegistry::LoadKey(const QString &Key, const QString &FileName)
{
    QByteArray bytes;
    const QString path = resolve(Key);
    return !path.isEmpty() && !store().keyExists(m_root, path) && readHive(FileName, bytes) &&
        store().importKey(m_root, path, bytes);
}

// Removes the key from the store; nothing is written back to the file it was loaded from.
bool TZavRegistry::UnLoadKey(const QString &Key)
{
    return store().deleteTree(m_root, resolve(Key));
}

// The backup must succeed before the import starts. If the import then fails, the result is false
// and the backup file remains.
bool TZavRegistry::ReplaceKey(const QString &Key, const QString &FileName, const QString &BackUpFileName)
{
    return SaveKey(Key, BackUpFileName) && RestoreKey(Key, FileName);
}
