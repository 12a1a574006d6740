#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// A file-backed tree of keys with typed values, standing where the Windows registry stood.
// Keys and value names match without regard to case and enumerate in insertion order. Every
// change is written at once to a temporary file renamed over the store, so a failure leaves
// the store whole. Several sessions share one store: a write puts only the changes made through
// this object into the store as its file is then, under a lock that keeps the other writers out
// from that read to the rename, so no session's keys are lost to another's older copy.
namespace reg {

using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Windows value types (their numbers are kept in the store).
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

inline constexpr qsizetype kMaxStoreBytes = 64 * 1024 * 1024;
inline constexpr int kMaxKeyDepth = 256;

class RegistryStore
{
public:
    // Loads the store; a missing file is an empty store. A file that cannot be read is kept
    // untouched: reads see an empty store and every change fails.
    explicit RegistryStore(const QString &fileName);
    // A store read from bytes (none: an empty store) and kept in memory only; damaged bytes make
    // it refuse every change.
    explicit RegistryStore(const QByteArray &bytes);
    ~RegistryStore();

    // The machine's store: one file below the common application-data folder (redirected with
    // the shell folders). Reopened when that location changes.
    static RegistryStore &machine();
    static QString machineFileName();

    const QString &fileName() const { return m_fileName; }
    const QString &loadError() const { return m_loadError; }
    // The file was read but is no store (cut short, emptied, not this format).
    bool damaged() const { return m_damaged; }
    // Moves a damaged store's file aside (rtl::KeepFileAside) and goes on as an empty store that
    // may be written again; false when the store is not damaged or the file could not be moved
    // (lastError() says why).
    bool keepDamagedAside(QString &keptAs);
    QString lastError() const { return m_lastError; }

    static bool isRoot(HKEY root);

    // Paths are "A\B\C" below the root; empty segments are skipped; "" is the root itself.
    bool keyExists(HKEY root, const QString &path) const;
    bool createKey(HKEY root, const QString &path); // creates missing parents too
    bool deleteKey(HKEY root, const QString &path); // refuses a key that has subkeys
    bool subKeyNames(HKEY root, const QString &path, QStringList &names) const;
    bool valueNames(HKEY root, const QString &path, QStringList &names) const;
    bool queryValue(HKEY root, const QString &path, const QString &name, uint32_t &type, QByteArray &data) const;
    bool setValue(HKEY root, const QString &path, const QString &name, uint32_t type, const QByteArray &data);
    bool deleteValue(HKEY root, const QString &path, const QString &name);

    // Deletes a key with all its subkeys.
    bool deleteTree(HKEY root, const QString &path);

    // Value data as the registry keeps it: strings as UTF-16 code units without a terminating
    // zero (read back up to the first zero), DWORDs as 4 little-endian bytes.
    static QByteArray encodeString(const QString &text);
    static QString decodeString(const QByteArray &data);
    static QByteArray encodeDword(uint32_t value);
    static bool decodeDword(const QByteArray &data, uint32_t &value);

    // A key's subtree as bytes and back (saving and restoring keys to files).
    bool exportKey(HKEY root, const QString &path, QByteArray &bytes) const;
    bool importKey(HKEY root, const QString &path, const QByteArray &bytes);

    // Groups changes into one write of the store: inside a batch changes are kept in memory and
    // written when the outermost batch ends, so a multi-step change lands whole or not at all.
    class Batch
    {
    public:
        explicit Batch(RegistryStore &store) : m_store(store) { ++m_store.m_batch; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        // Ends the batch early; false when the write failed (lastError() says why).
        bool commit();

    private:
        RegistryStore &m_store;
        bool m_done = false;
    };

    struct Node;

private:
    void load(const QByteArray &bytes);
    Node *find(HKEY root, const QString &path) const;
    bool persist();

    QString m_fileName;
    QString m_loadError;
    mutable QString m_lastError;
    std::unique_ptr<Node> m_top;
    // The store as this one last read or wrote its file: what differs from it in m_top is what
    // was changed here, the only thing a write puts into the file as it is by then.
    std::unique_ptr<Node> m_base;
    int m_batch = 0;
    bool m_dirty = false;
    bool m_damaged = false;
};

} // namespace reg
