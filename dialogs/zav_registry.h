#pragma once
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/RtlException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

RTL_DECLARE_EXCEPTION(ERegistryException, rtl::Exception)

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegKeyInfo
{
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
    int64_t FileTime = 0; // not kept by the store
};

struct TRegDataInfo
{
    TRegDataType RegData = rdUnknown;
    int DataSize = -1;
};

// Days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

// The registry accessor: one root key and one open current key over the machine's registry
// store, with typed reads and writes, reads with defaults, enumeration, recursive deletion,
// renaming of values and moving of whole key trees.
class TZavRegistry
{
public:
    TZavRegistry();
    // Works on the given store instead of the machine's (tests, tools).
    explicit TZavRegistry(reg::RegistryStore *store);
    ~TZavRegistry();
    TZavRegistry(const TZavRegistry &) = delete;
    TZavRegistry &operator=(const TZavRegistry &) = delete;

    reg::HKEY RootKey() const { return m_root; }
    void setRootKey(reg::HKEY value);
    void SetRootKey(reg::HKEY value) { setRootKey(value); }
    bool HasCurrentKey() const { return m_open; }
    const QString &CurrentPath() const { return m_currentPath; }
    bool LazyWrite = true;

    void CloseKey();
    bool OpenKey(const QString &Key, bool CanCreate);
    bool OpenKeyReadOnly(const QString &Key);
    bool CreateKey(const QString &Key);
    bool DeleteKey(const QString &Key);
    bool DeleteValue(const QString &Name);
    bool KeyExists(const QString &Key);
    bool ValueExists(const QString &Name);
    bool HasSubKeys();
    bool GetKeyInfo(TRegKeyInfo &Value);
    void GetKeyNames(QStringList &Strings);
    void GetValueNames(QStringList &Strings);
    bool GetDataInfo(const QString &ValueName, TRegDataInfo &Value);
    int GetDataSize(const QString &ValueName);
    TRegDataType GetDataType(const QString &ValueName);

    void WriteString(const QString &Name, const QString &Value);
    void WriteExpandString(const QString &Name, const QString &Value);
    void WriteInteger(const QString &Name, int Value);
    void WriteBool(const QString &Name, bool Value);
    void WriteFloat(const QString &Name, double Value);
    void WriteCurrency(const QString &Name, double Value);
    void WriteDateTime(const QString &Name, TDateTime Value);
    void WriteDate(const QString &Name, TDateTime Value);
    void WriteTime(const QString &Name, TDateTime Value);
    void WriteBinaryData(const QString &Name, const void *Buffer, int BufSize);

    QString ReadString(const QString &Name);
    int ReadInteger(const QString &Name);
    bool ReadBool(const QString &Name);
    double ReadFloat(const QString &Name);
    double ReadCurrency(const QString &Name);
    TDateTime ReadDateTime(const QString &Name);
    TDateTime ReadDate(const QString &Name);
    TDateTime ReadTime(const QString &Name);
    int ReadBinaryData(const QString &Name, void *Buffer, int BufSize);

    QString RestoreString(const QString &Token, const QString &Def);
    int RestoreInteger(const QString &Token, int Def);

    void RenameValue(const QString &OldName, const QString &NewName);
    void MoveKey(const QString &OldName, const QString &NewName, bool Delete);

    // There is no remote registry here: connecting always fails.
    bool RegistryConnect(const QString &UNCName);
    // Hive files: a key's tree saved to a file and loaded back.
    bool LoadKey(const QString &Key, const QString &FileName);
    bool UnLoadKey(const QString &Key);
    bool SaveKey(const QString &Key, const QString &FileName);
    bool RestoreKey(const QString &Key, const QString &FileName);
    bool ReplaceKey(const QString &Key, const QString &FileName, const QString &BackUpFileName);

private:
    reg::RegistryStore &store() const;
    // The full path below the root of a key name, by the relative/absolute rule.
    QString resolve(const QString &key) const;
    bool readValue(const QString &name, uint32_t &type, QByteArray &data) const;
    void putData(const QString &name, uint32_t type, const QByteArray &data);
    QByteArray getData(const QString &name, TRegDataType &type);
    QByteArray getFixed8(const QString &name);
    void copyValues(const QString &from, const QString &to);
    void copyKeys(const QString &from, const QString &to, int depth);

    reg::RegistryStore *m_store = nullptr;
    reg::HKEY m_root = reg::HKEY_CURRENT_USER;
    bool m_open = false;
    QString m_currentPath;
};
