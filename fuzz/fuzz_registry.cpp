// Feeds arbitrary bytes to the registry store's reader as a store file and as a saved key: a
// damaged file is refused whole (never half-read, never overwritten), nothing crashes, and
// nesting deeper than the store allows is refused.
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = dir.filePath(QStringLiteral("store.json"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    reg::RegistryStore store(path);
    QStringList names;
    store.subKeyNames(reg::HKEY_CURRENT_USER, QString(), names);
    const bool damaged = !store.loadError().isEmpty();
    if (store.createKey(reg::HKEY_CURRENT_USER, QStringLiteral("A")) == damaged)
        std::abort();
    if (damaged) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
            std::abort();
    }
    reg::RegistryStore fresh(dir.filePath(QStringLiteral("fresh.json")));
    fresh.importKey(reg::HKEY_CURRENT_USER, QStringLiteral("Imported"), bytes);
    return 0;
}
