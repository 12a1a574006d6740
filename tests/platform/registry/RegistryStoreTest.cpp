// Invariants: two stores on one file, each read before the other wrote, each put only their own
// changes into the file as it is when they write: values set and deleted, keys made and deleted.
// What the other wrote meanwhile stays, and a writer sees it after its own write. A key the other
// deleted comes back only with what was changed in it here.
#include "platform/registry/RegistryStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Brennaveld");

QString valueOf(const reg::RegistryStore &store, const QString &path, const QString &name)
{
    uint32_t type = 0;
    QByteArray data;
    if (!store.queryValue(reg::HKEY_CURRENT_USER, path, name, type, data))
        return QStringLiteral("<missing>");
    return reg::RegistryStore::decodeString(data);
}

bool set(reg::RegistryStore &store, const QString &path, const QString &name, const QString &value)
{
    return store.createKey(reg::HKEY_CURRENT_USER, path) &&
        store.setValue(reg::HKEY_CURRENT_USER, path, name, reg::REG_SZ, reg::RegistryStore::encodeString(value));
}

} // namespace

TEST(RegistryStore, AWriteMergesOnlyItsOwnChangesOverTheStoreAsItIsNow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.json"));
    {
        reg::RegistryStore start(file);
        reg::RegistryStore::Batch batch(start);
        for (const char *name :
             {"Kept", "Changed by the first", "Changed by the second", "Deleted by the first", "Deleted by the second"})
            ASSERT_TRUE(set(start, kKey, QLatin1String(name), QStringLiteral("start")));
        ASSERT_TRUE(set(start, kKey + QStringLiteral("\\Old Places"), QStringLiteral("1"), QStringLiteral("start")));
        ASSERT_TRUE(set(start, kKey + QStringLiteral("\\Window"), QStringLiteral("Left"), QStringLiteral("start")));
        ASSERT_TRUE(batch.commit());
    }
    reg::RegistryStore first(file), second(file);

    ASSERT_TRUE(set(second, kKey, QStringLiteral("Changed by the second"), QStringLiteral("second")));
    ASSERT_TRUE(second.deleteValue(reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Deleted by the second")));
    ASSERT_TRUE(set(second, kKey + QStringLiteral("\\Made by the second"), QStringLiteral("A"), QStringLiteral("2")));
    ASSERT_TRUE(second.deleteTree(reg::HKEY_CURRENT_USER, kKey + QStringLiteral("\\Window")));

    // The first never saw any of that.
    ASSERT_TRUE(set(first, kKey, QStringLiteral("Changed by the first"), QStringLiteral("first")));
    ASSERT_TRUE(first.deleteValue(reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Deleted by the first")));
    ASSERT_TRUE(first.deleteTree(reg::HKEY_CURRENT_USER, kKey + QStringLiteral("\\Old Places")));
    // It changes a value of the key the second deleted: the key comes back with that value only.
    ASSERT_TRUE(set(first, kKey + QStringLiteral("\\Window"), QStringLiteral("Top"), QStringLiteral("first")));

    struct Row
    {
        const char *name;
        QString path, value, expected;
    };
    const Row rows[] = {
        {"kept", kKey, QStringLiteral("Kept"), QStringLiteral("start")},
        {"changed by the first", kKey, QStringLiteral("Changed by the first"), QStringLiteral("first")},
        {"changed by the second", kKey, QStringLiteral("Changed by the second"), QStringLiteral("second")},
        {"deleted by the first", kKey, QStringLiteral("Deleted by the first"), QStringLiteral("<missing>")},
        {"deleted by the second", kKey, QStringLiteral("Deleted by the second"), QStringLiteral("<missing>")},
        {"key made by the second", kKey + QStringLiteral("\\Made by the second"), QStringLiteral("A"),
         QStringLiteral("2")},
        {"key deleted by the first", kKey + QStringLiteral("\\Old Places"), QStringLiteral("1"),
         QStringLiteral("<missing>")},
        {"value the first changed in a key the second deleted", kKey + QStringLiteral("\\Window"),
         QStringLiteral("Top"), QStringLiteral("first")},
        {"value nobody changed in a key the second deleted", kKey + QStringLiteral("\\Window"), QStringLiteral("Left"),
         QStringLiteral("<missing>")},
    };
    const reg::RegistryStore reread(file);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(valueOf(reread, row.path, row.value), row.expected) << "in the file";
        EXPECT_EQ(valueOf(first, row.path, row.value), row.expected) << "as the first writer sees it";
    }
    EXPECT_FALSE(reread.keyExists(reg::HKEY_CURRENT_USER, kKey + QStringLiteral("\\Old Places")));
}
