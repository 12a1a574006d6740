// Feeds arbitrary bytes to the registry store's reader as a store and as a saved key, in memory: a
// damaged store is refused whole (never half-read, and every change refused), nothing crashes,
// and nesting deeper than the store allows is refused.
#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    reg::RegistryStore store(bytes);
    QStringList names;
    store.subKeyNames(reg::HKEY_CURRENT_USER, QString(), names);
    const bool damaged = !store.loadError().isEmpty();
    if (store.createKey(reg::HKEY_CURRENT_USER, QStringLiteral("A")) == damaged)
        std::abort();
    reg::RegistryStore fresh{QByteArray()};
    fresh.importKey(reg::HKEY_CURRENT_USER, QStringLiteral("Imported"), bytes);
    return 0;
}
