// Invariants: typed values come back as written (strings as UTF-16 without a terminating zero);
// a missing string reads empty while other missing values raise "Failed to get data for '%s'";
// a value of the wrong type raises "Invalid data type for '%s'" and the Restore reads give the
// default; key names resolve relative to the open key unless they start with "\"; deletion
// and moves take whole trees; enumeration keeps insertion order; everything survives a reload.
// A write the system refuses (a full disk) keeps the store on disk as it was and says the
// system's reason; a pipe or device named as the store is refused without being opened.
#include "dialogs/zav_registry.h"

#include "common/FileSizeLimit.h"
#include "common/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives each test its own store in a temporary directory. The member order matters: the store
// needs the directory's path and the registry needs the store, and destruction runs the other way
// round, so the registry goes before the store it points to.
struct RegistryFixture : ::testing::Test
{
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("registry.json")); }
    std::unique_ptr<reg::RegistryStore> store = std::make_unique<reg::RegistryStore>(file());
    // Holds a plain pointer and does not follow the unique_ptr: once a test replaces the store,
    // this object must not be used for further reads or writes.
    TZavRegistry r{store.get()};

    // Passes only if the call raises the registry's exception with exactly this text. Returning
    // normally is recorded as a failure, and an exception of another type passes through to the
    // test framework.
    template <typename F> void expectError(F &&f, const QString &text)
    {
        try {
            f();
            ADD_FAILURE() << "no failure for " << text.toStdString();
        } catch (const ERegistryException &e) {
            EXPECT_EQ(e.message(), text);
        }
    }
};

} // namespace

TEST_F(RegistryFixture, TypedValuesRoundTrip)
{
    // With true the missing keys are created on the way, here two levels in one call.
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Brennaveld"), true));
    r.WriteString(QStringLiteral("Name"), QStringLiteral("abc"));
    r.WriteExpandString(QStringLiteral("Path"), QStringLiteral("%HOME%\\Plans"));
    r.WriteInteger(QStringLiteral("Count"), -7);
    r.WriteBool(QStringLiteral("Flag"), true);
    r.WriteFloat(QStringLiteral("Scale"), 0.1);
    // Currency keeps four decimals, so 12.34567 comes back as 12.3457. The float before it has to
    // return exactly as 0.1.
    r.WriteCurrency(QStringLiteral("Price"), 12.34567);
    r.WriteDateTime(QStringLiteral("When"), 45000.5);
    // The data holds a zero byte, so its length must travel with it; treated as a C string it
    // would end after one byte.
    const char blob[] = {1, 0, 2, 3};
    r.WriteBinaryData(QStringLiteral("Blob"), blob, 4);

    // The size is in bytes: three characters of two bytes each make 6.
    EXPECT_EQ(r.GetDataSize(QStringLiteral("Name")), 6);
    EXPECT_EQ(r.GetDataType(QStringLiteral("Path")), rdExpandString);
    EXPECT_EQ(r.GetDataType(QStringLiteral("Count")), rdInteger);
    EXPECT_EQ(r.GetDataType(QStringLiteral("Blob")), rdBinary);
    EXPECT_EQ(r.GetDataSize(QStringLiteral("Missing")), -1);

    // Reload from disk to prove the values were stored.
    r.CloseKey();
    // The new store is built, and has read the file, before the assignment destroys the old one.
    // The values must therefore have reached the disk when they were written, not when the old
    // store was destroyed.
    store = std::make_unique<reg::RegistryStore>(file());
    TZavRegistry again(store.get());
    // Key and value names are matched without regard to case, but GetValueNames still lists them
    // as they were first spelled.
    ASSERT_TRUE(again.OpenKeyReadOnly(QStringLiteral("software\\BRENNAVELD")));
    EXPECT_EQ(again.ReadString(QStringLiteral("name")), QStringLiteral("abc"));
    EXPECT_EQ(again.ReadString(QStringLiteral("Path")), QStringLiteral("%HOME%\\Plans"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Count")), -7);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Flag")));
    EXPECT_EQ(again.ReadFloat(QStringLiteral("Scale")), 0.1);
    EXPECT_EQ(again.ReadCurrency(QStringLiteral("Price")), 12.3457);
    EXPECT_EQ(again.ReadDateTime(QStringLiteral("When")), 45000.5);
    char out[8] = {};
    // The result is the number of bytes stored, 4, and not the buffer's 8.
    EXPECT_EQ(again.ReadBinaryData(QStringLiteral("Blob"), out, 8), 4);
    EXPECT_EQ(QByteArray(out, 4), QByteArray(blob, 4));
    // A buffer smaller than the data gets no partial copy reported: the read raises the wrong type
    // error, so callers should ask GetDataSize first.
    char small[2];
    expectError([&] { again.ReadBinaryData(QStringLiteral("Blob"), small, 2); },
                QStringLiteral("Invalid data type for 'Blob'"));
    // Binary data is an exception among the values that are not strings: a missing value reads as
    // 0 bytes and raises nothing.
    EXPECT_EQ(again.ReadBinaryData(QStringLiteral("Missing"), out, 8), 0);
    QStringList names;
    again.GetValueNames(names);
    EXPECT_EQ(names, (QStringList{"Name", "Path", "Count", "Flag", "Scale", "Price", "When", "Blob"}));
}

TEST_F(RegistryFixture, MissingAndMistypedValues)
{
    ASSERT_TRUE(r.OpenKey(QStringLiteral("K"), true));
    r.WriteString(QStringLiteral("Text"), QStringLiteral("12"));
    r.WriteString(QStringLiteral("Empty"), QString());
    r.WriteInteger(QStringLiteral("Number"), 5);
    r.WriteBinaryData(QStringLiteral("Short"), "abcd", 4);

    // A missing string and a stored empty one read the same; only ValueExists or GetDataSize can
    // tell them apart.
    EXPECT_EQ(r.ReadString(QStringLiteral("Nope")), QString());
    EXPECT_EQ(r.ReadString(QStringLiteral("Empty")), QString());
    expectError([&] { r.ReadInteger(QStringLiteral("Nope")); }, QStringLiteral("Failed to get data for 'Nope'"));
    expectError([&] { r.ReadFloat(QStringLiteral("Nope")); }, QStringLiteral("Failed to get data for 'Nope'"));
    // Text is not converted, so "12" is refused as an integer although it looks like one.
    expectError([&] { r.ReadInteger(QStringLiteral("Text")); }, QStringLiteral("Invalid data type for 'Text'"));
    expectError([&] { r.ReadString(QStringLiteral("Number")); }, QStringLiteral("Invalid data type for 'Number'"));
    // The type is binary, as for a float, but 4 bytes are not the 8 of a double. A wrong size is
    // reported as a wrong type.
    expectError([&] { r.ReadFloat(QStringLiteral("Short")); }, QStringLiteral("Invalid data type for 'Short'"));
    // The Restore reads swallow both failures, wrong type and missing value, so a caller cannot
    // tell a default from a stored value that equals it.
    EXPECT_EQ(r.RestoreInteger(QStringLiteral("Text"), 9), 9);
    EXPECT_EQ(r.RestoreInteger(QStringLiteral("Nope"), 9), 9);
    EXPECT_EQ(r.RestoreInteger(QStringLiteral("Number"), 9), 5);
    // An empty string counts as missing here, so an empty text cannot be kept as a setting when
    // the default is not empty.
    EXPECT_EQ(r.RestoreString(QStringLiteral("Empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(r.RestoreString(QStringLiteral("Number"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(r.RestoreString(QStringLiteral("Text"), QStringLiteral("d")), QStringLiteral("12"));

    r.CloseKey();
    // Without an open key there is nowhere to write, and the call raises instead of falling back
    // to the root.
    expectError([&] { r.WriteInteger(QStringLiteral("x"), 1); }, QStringLiteral("Failed to set data for 'x'"));
}

TEST_F(RegistryFixture, KeyNamesResolveRelativeToTheOpenKey)
{
    // Two keys share the name K, one below A and one at the root, so the path shows which of them
    // a name was resolved to.
    ASSERT_TRUE(r.CreateKey(QStringLiteral("A\\K")));
    ASSERT_TRUE(r.CreateKey(QStringLiteral("K")));
    ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("A")));
    ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("K")));
    EXPECT_EQ(r.CurrentPath(), QStringLiteral("A\\K"));
    ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("\\K")));
    EXPECT_EQ(r.CurrentPath(), QStringLiteral("K"));
    // A failed open leaves the current key alone, so the code after it still works on the key
    // opened before.
    EXPECT_FALSE(r.OpenKeyReadOnly(QStringLiteral("Missing")));
    EXPECT_EQ(r.CurrentPath(), QStringLiteral("K"));
    // Changing the root closes the current key. A is then looked up below the other root, where it
    // was not created.
    r.setRootKey(reg::HKEY_CLASSES_ROOT);
    EXPECT_FALSE(r.HasCurrentKey());
    EXPECT_FALSE(r.KeyExists(QStringLiteral("A")));
}

TEST_F(RegistryFixture, DeleteKeyTakesTheWholeTree)
{
    ASSERT_TRUE(r.CreateKey(QStringLiteral("Root\\A\\B\\C")));
    ASSERT_TRUE(r.CreateKey(QStringLiteral("Root\\A\\D")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Root"), false));
    EXPECT_TRUE(r.HasSubKeys());
    // The name is relative to the open key Root, and B and C go although only their parent is
    // named.
    EXPECT_TRUE(r.DeleteKey(QStringLiteral("A")));
    EXPECT_FALSE(r.KeyExists(QStringLiteral("\\Root\\A\\B")));
    EXPECT_FALSE(r.HasSubKeys());
    EXPECT_EQ(r.CurrentPath(), QStringLiteral("Root")); // the current key is kept
    // Deleting a key that is gone returns false and does not raise.
    EXPECT_FALSE(r.DeleteKey(QStringLiteral("A")));
}

TEST_F(RegistryFixture, MoveAndRename)
{
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Old"), true));
    // The empty name is the key's default value, which has to move with the named ones.
    r.WriteString(QString(), QStringLiteral("default"));
    r.WriteInteger(QStringLiteral("One"), 1);
    r.WriteString(QStringLiteral("Two"), QStringLiteral("2"));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Sub"), true));
    r.WriteString(QStringLiteral("Deep"), QStringLiteral("x"));
    ASSERT_TRUE(r.CreateKey(QStringLiteral("Deeper")));
    // The leading backslash matters, as the current key is Old\Sub and the name would otherwise
    // land below it.
    ASSERT_TRUE(r.CreateKey(QStringLiteral("\\Existing")));
    // Closing the key makes the plain names in the moves below count from the root.
    r.CloseKey();

    r.MoveKey(QStringLiteral("Old"), QStringLiteral("Existing"), true); // onto an existing key: nothing
    EXPECT_TRUE(r.KeyExists(QStringLiteral("Old")));
    r.MoveKey(QStringLiteral("Old"), QStringLiteral("Old\\Sub\\Inside"), true); // into itself: nothing
    EXPECT_FALSE(r.KeyExists(QStringLiteral("Old\\Sub\\Inside")));

    // With true as the last argument the source is gone afterwards. The whole tree moves: the
    // default value, the order of the values, and Deeper, which lies two levels down.
    r.MoveKey(QStringLiteral("Old"), QStringLiteral("New"), true);
    EXPECT_FALSE(r.KeyExists(QStringLiteral("Old")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("New"), false));
    QStringList names;
    r.GetValueNames(names);
    EXPECT_EQ(names, (QStringList{"", "One", "Two"}));
    EXPECT_EQ(r.ReadString(QString()), QStringLiteral("default"));
    EXPECT_TRUE(r.KeyExists(QStringLiteral("Sub\\Deeper")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Sub"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("Deep")), QStringLiteral("x"));

    // The current key is New\Sub at this point, so New can be reached only by its full path.
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\New"), false));
    r.RenameValue(QStringLiteral("One"), QStringLiteral("Uno"));
    EXPECT_FALSE(r.ValueExists(QStringLiteral("One")));
    EXPECT_EQ(r.ReadInteger(QStringLiteral("Uno")), 1);
    // A rename onto an existing name changes neither value: Uno stays 1 and Two stays "2". No
    // error is raised, so a caller has to check for itself.
    r.RenameValue(QStringLiteral("Uno"), QStringLiteral("Two")); // the new name exists: nothing
    EXPECT_EQ(r.ReadInteger(QStringLiteral("Uno")), 1);
    EXPECT_EQ(r.ReadString(QStringLiteral("Two")), QStringLiteral("2"));
}

TEST_F(RegistryFixture, SaveAndRestoreKeys)
{
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Hive"), true));
    r.WriteInteger(QStringLiteral("V"), 1);
    ASSERT_TRUE(r.CreateKey(QStringLiteral("Child")));
    const QString hive = dir.filePath(QStringLiteral("hive.json"));
    // The file holds the tree as it is now, with V = 1. The 2 written next must not reach it, or
    // the restore would prove nothing.
    ASSERT_TRUE(r.SaveKey(QStringLiteral("\\Hive"), hive));
    r.WriteInteger(QStringLiteral("V"), 2);
    ASSERT_TRUE(r.RestoreKey(QStringLiteral("\\Hive"), hive));
    // Read through the key opened at the start: restoring replaces its content and leaves it
    // usable as the current key.
    EXPECT_EQ(r.ReadInteger(QStringLiteral("V")), 1);
    // The same file can be loaded under a name that did not exist; the saved key's children appear
    // below the new name.
    EXPECT_TRUE(r.LoadKey(QStringLiteral("\\Loaded"), hive));
    EXPECT_TRUE(r.KeyExists(QStringLiteral("\\Loaded\\Child")));
    EXPECT_TRUE(r.UnLoadKey(QStringLiteral("\\Loaded")));
    EXPECT_FALSE(r.KeyExists(QStringLiteral("\\Loaded")));
    // Saving a missing key and connecting to another machine both answer false, without an
    // exception.
    EXPECT_FALSE(r.SaveKey(QStringLiteral("\\Missing"), hive));
    EXPECT_FALSE(r.RegistryConnect(QStringLiteral("\\\\server")));
}

TEST_F(RegistryFixture, DamagedStoreIsReadEmptyAndNeverOverwritten)
{
    QFile f(dir.filePath(QStringLiteral("damaged.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The JSON breaks off in the middle of an object, as after an interrupted write.
    f.write("{\"n\":\"\",\"k\":[{\"n\":");
    f.close();
    reg::RegistryStore damaged(f.fileName());
    EXPECT_FALSE(damaged.loadError().isEmpty());
    TZavRegistry d(&damaged);
    // The two calls report the same refusal differently: OpenKey returns false even when asked to
    // create, while CreateKey raises.
    EXPECT_FALSE(d.OpenKey(QStringLiteral("X"), true));
    expectError([&] { d.CreateKey(QStringLiteral("X")); }, QStringLiteral("Failed to create key X"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes must be unchanged. Had one of the calls saved the store that was read as empty,
    // the remains of the user's data would be lost.
    EXPECT_EQ(f.readAll(), QByteArray("{\"n\":\"\",\"k\":[{\"n\":"));
}

TEST_F(RegistryFixture, KeysTooDeepToReadBackAreRefused)
{
    QStringList deep;
    // Builds a path of kMaxKeyDepth names, which is one too many. The path with one name less is
    // accepted, so the longest allowed has kMaxKeyDepth - 1.
    for (int i = 0; i < reg::kMaxKeyDepth; ++i)
        deep << QStringLiteral("k");
    expectError([&] { r.CreateKey(deep.join(u'\\')); }, QStringLiteral("Failed to create key ") + deep.join(u'\\'));
    deep.removeLast();
    ASSERT_TRUE(r.CreateKey(deep.join(u'\\')));
    // A fresh store has to read the deepest allowed path back; a limit set higher than the reader
    // can follow would show here as a load error.
    reg::RegistryStore reloaded(file());
    EXPECT_TRUE(reloaded.loadError().isEmpty());
    EXPECT_TRUE(reloaded.keyExists(reg::HKEY_CURRENT_USER, deep.join(u'\\')));
}

TEST_F(RegistryFixture, ABatchReachesTheDiskWhole)
{
    ASSERT_TRUE(r.CreateKey(QStringLiteral("Before")));
    {
        // While this object lives, changes are made in memory and the file stays as it was. Its
        // destructor ends the batch, so the inner block decides when the file is written.
        reg::RegistryStore::Batch batch(*store);
        ASSERT_TRUE(r.CreateKey(QStringLiteral("During\\A")));
        ASSERT_TRUE(r.CreateKey(QStringLiteral("During\\B")));
        // A second store on the same path shows what is on disk at this moment, independent of
        // what the first one holds in memory.
        reg::RegistryStore onDisk(file());
        EXPECT_TRUE(onDisk.keyExists(reg::HKEY_CURRENT_USER, QStringLiteral("Before")));
        EXPECT_FALSE(onDisk.keyExists(reg::HKEY_CURRENT_USER, QStringLiteral("During")));
    }
    reg::RegistryStore onDisk(file());
    EXPECT_TRUE(onDisk.keyExists(reg::HKEY_CURRENT_USER, QStringLiteral("During\\B")));
}

TEST_F(RegistryFixture, AFullDiskKeepsTheStoreAndSaysWhy)
{
    ASSERT_TRUE(r.CreateKey(QStringLiteral("Before")));
    // The exact bytes are kept for comparison, and they must not be empty: an unreadable file also
    // gives an empty array, and two of those would compare equal.
    const QByteArray before = testsupport::ReadFileBytes(file());
    ASSERT_FALSE(before.isEmpty());
    bool written = true;
    {
        // The limit holds only inside this block, so it is lifted before the checks and the
        // reload. If it were not in force, the write would simply succeed, which is why valid() is
        // asserted first.
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.valid());
        // A store of about 10 KB: small enough to sit in a write buffer until the end.
        written = store->setValue(reg::HKEY_CURRENT_USER, QStringLiteral("Before"), QStringLiteral("Notes"),
                                  reg::REG_SZ, reg::RegistryStore::encodeString(QString(3000, u'n')));
    }
    EXPECT_FALSE(written);
    // EFBIG is the system's error for a file grown past its size limit. The error has to come from
    // the failed write itself, and a later call must not overwrite it.
    EXPECT_EQ(store->lastError(),
              QStringLiteral("Unable to write registry store %1: %2").arg(file(), qt_error_string(EFBIG)));
    EXPECT_EQ(testsupport::ReadFileBytes(file()), before);
    reg::RegistryStore reloaded(file());
    EXPECT_TRUE(reloaded.loadError().isEmpty());
    EXPECT_TRUE(reloaded.keyExists(reg::HKEY_CURRENT_USER, QStringLiteral("Before")));
}

TEST_F(RegistryFixture, APipeOrDeviceNamedAsTheStoreIsRefusedUnopened)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    // Opening a pipe for reading waits until someone opens it for writing, so a store that tried
    // would hang the test. Reading /dev/zero to its end would not finish either.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &name : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        reg::RegistryStore refused(name);
        EXPECT_TRUE(refused.loadError().startsWith(QStringLiteral("Unable to read registry store ") + name))
            << refused.loadError().toStdString();
        EXPECT_TRUE(refused.loadError().endsWith(QStringLiteral(", not a file")));
    }
}

// A registry store marked read-only is refused with its name and left as it was, not replaced; the
// same value written again writes nothing.
TEST_F(RegistryFixture, AReadOnlyStoreIsRefusedAndLeftAsItWas)
{
    ASSERT_TRUE(store->setValue(reg::HKEY_CURRENT_USER, QString(), QStringLiteral("Name"), reg::REG_SZ,
                                reg::RegistryStore::encodeString(QStringLiteral("first"))));
    const QByteArray before = testsupport::ReadFileBytes(file());
    // Taking away write permission does not stop a file from being replaced, since renaming
    // another one over it needs rights on the directory only. The store has to look at the mode
    // itself.
    ASSERT_EQ(chmod(QFile::encodeName(file()).constData(), 0444), 0);
    struct stat locked = {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &locked), 0);
    // The value equals the stored one, so there is nothing to save and the call succeeds even
    // though the file is read-only.
    EXPECT_TRUE(store->setValue(reg::HKEY_CURRENT_USER, QString(), QStringLiteral("Name"), reg::REG_SZ,
                                reg::RegistryStore::encodeString(QStringLiteral("first"))));
    EXPECT_FALSE(store->setValue(reg::HKEY_CURRENT_USER, QString(), QStringLiteral("Name"), reg::REG_SZ,
                                 reg::RegistryStore::encodeString(QStringLiteral("second"))));
    EXPECT_EQ(store->lastError(), QStringLiteral("The registry store %1 is read-only").arg(file()));
    struct stat after = {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &after), 0);
    // A file written anew and renamed into place would have another inode number, even with the
    // same content.
    EXPECT_EQ(after.st_ino, locked.st_ino) << "the store was replaced";
    EXPECT_EQ(testsupport::ReadFileBytes(file()), before);
}
