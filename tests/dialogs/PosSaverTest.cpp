// Invariants: a saver's values land byte-exact in its section of the settings file and read
// back with their defaults; reads and writes outside an open store raise the saver's texts; a
// settings file that cannot be written is reported through the owner's message route and the
// old file is left whole; a store left open is written when the saver goes.
#include "dialogs/PosSaver.h"
#include "TestSupport.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(SCRIBVANE_FIXTURES_DIR "/ini/") + QLatin1String(name);
}

// The object's name matters: it serves as the section when IniSection is empty and it starts the
// texts of the open errors.
struct Owner
{
    QObject object;
    Owner() { object.setObjectName(QStringLiteral("frmOwner")); }
};

} // namespace

TEST(ZavSaver, SavingEventsRoundTripByteExactAgainstFixture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ScribvaneXL.ini"));
    // Works on a copy, because the saver rewrites the file and the fixture has to stay as it is.
    QFile::copy(fixture("settings.ini"), path);
    Owner owner;
    TZavSaver main(&owner.object);
    main.IniName = path;
    main.IniSection = QStringLiteral("MAIN");
    bool after = false;
    // Save opens the store, runs this handler and closes the store again, so the save calls are
    // valid inside it without an explicit OpenFiles.
    main.Saving = [&](QObject *) {
        main.saveBool(QStringLiteral("show layer panel"), false);
        main.saveInteger(QStringLiteral("Top"), 130);
        main.saveString(QStringLiteral("Last Drawing"), QStringLiteral("\\\\server\\share\\B 2.tif"));
    };
    main.AfterSaving = [&](QObject *) {
        after = true;
        // The store is closed (and written) before the after-event.
        EXPECT_THROW(main.saveInteger(QStringLiteral("x"), 1), ePosSaverException);
    };
    main.Save();
    EXPECT_TRUE(after);

    TZavSaver dialog(&owner.object);
    dialog.IniName = path;
    // The name is changed after the saver was made and still counts, since the section is looked
    // up when saving. The first saver has its own IniSection and is not affected.
    owner.object.setObjectName(QStringLiteral("New Dialog")); // empty section: the owner's name
    dialog.Saving = [&](QObject *) { dialog.saveInteger(QStringLiteral("Width"), 340); };
    dialog.Save();
    // Comparing bytes also covers what the two savers did not touch: the other sections, the order
    // of the lines and the line ends.
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(fixture("settings_after.ini")));

    main.Restoring = [&](QObject *) {
        EXPECT_EQ(main.restoreString(QStringLiteral("Default Folder"), QString()),
                  QStringLiteral("C:\\Plans\\A-101.pdf"));
        // Saved as "show layer panel" and read in another case, as is "top" below: key names are
        // matched without regard to case.
        EXPECT_FALSE(main.restoreBool(QStringLiteral("Show Layer Panel"), true));
        EXPECT_EQ(main.restoreInteger(QStringLiteral("top"), 0), 130);
        EXPECT_EQ(main.restoreInteger(QStringLiteral("Missing"), 17), 17);
    };
    main.Restore();
    const QByteArray before = ReadFileBytes(path);
    main.Restore(); // reading changes nothing on disk
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(ZavSaver, OutsideTheEventsEveryAccessRaises)
{
    Owner owner;
    TZavSaver s(&owner.object);
    struct Case
    {
        std::function<void()> call;
        const char *text;
    };
    // The rows share one saver and run in order. The last one switches it to the registry and so
    // has to stay last, or the row before it would no longer get the INI text.
    const Case cases[] = {
        {[&] { s.saveInteger(QStringLiteral("A"), 1); }, "Trying to save outside Saving Event"},
        {[&] { s.saveString(QStringLiteral("A"), QStringLiteral("x")); }, "Trying to save outside Saving Event"},
        {[&] { s.saveBool(QStringLiteral("A"), true); }, "Trying to save outside Saving Event"},
        {[&] { s.restoreInteger(QStringLiteral("A"), 1); }, "Trying to save outside Restoring Event"},
        {[&] { s.restoreString(QStringLiteral("A"), QString()); }, "Trying to save outside Restoring Event"},
        {[&] { s.restoreBool(QStringLiteral("A"), true); }, "Trying to save outside Restoring Event"},
        {[&] { s.eraseValue(QStringLiteral("A")); }, "Trying to save outside Restoring Event"},
        {[&] { s.eraseKey(QStringLiteral("A")); }, "Trying to save outside Restoring Event"},
        {[&] { s.OpenFiles(); }, "frmOwner - INI file not assigned."},
        {[&] {
             s.UseRegistry = true;
             s.OpenFiles();
         },
         "frmOwner - Registry key not assigned."},
    };
    for (const Case &c : cases) {
        // Caught by hand because the text of the exception is compared too, which EXPECT_THROW
        // cannot do.
        try {
            c.call();
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const ePosSaverException &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.text));
        }
    }
}

TEST(ZavSaver, ExplicitOpenAndCloseNest)
{
    QTemporaryDir dir;
    Owner owner;
    TZavSaver s(&owner.object);
    // The folder "sub" does not exist yet; opening the store creates it along with the file.
    s.IniName = dir.filePath(QStringLiteral("sub/new.ini"));
    EXPECT_TRUE(s.OpenFiles());
    EXPECT_TRUE(QFileInfo::exists(s.IniName)); // created empty
    // False means that the store was already open. Passing this result on to closeFiles lets a
    // nested user leave the closing to whoever opened it.
    EXPECT_FALSE(s.OpenFiles());
    s.saveString(QStringLiteral("Empty"), QString());
    // With false the store stays open, so the read that follows still works.
    s.closeFiles(false);
    // An empty value that is present in the file wins over the default.
    EXPECT_EQ(s.restoreString(QStringLiteral("Empty"), QStringLiteral("def")), QString());
    s.closeFiles(true);
    EXPECT_THROW(s.restoreString(QStringLiteral("Empty"), QString()), ePosSaverException);
    EXPECT_EQ(ReadFileBytes(s.IniName), QByteArray("[frmOwner]\r\nEmpty=\r\n"));
}

TEST(ZavSaver, UnwritableSettingsAreReportedAndTheOldFileKept)
{
    QTemporaryDir dir;
    // A settings file too large to read is never replaced by what the saver knows.
    const QString path = dir.filePath(QStringLiteral("huge.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[frmOwner]\r\nTop=1\r\n");
        // The 19 bytes written before this filler put the file just over the limit. The enclosing
        // block closes the file, so its full size is on disk before it is measured.
        f.write(QByteArray(ini::kMaxIniFileBytes, ';'));
    }
    const qint64 size = QFileInfo(path).size();
    Owner owner;
    TZavSaver s(&owner.object);
    s.IniName = path;
    QStringList messages;
    // The handler takes the place of the message box: it receives the texts and answers through
    // result, so no window opens during the test.
    s.OnMessageEvent = [&](const QString &caption, const QString &message, rtl::TMsgDlgType type, rtl::TMsgDlgButtons,
                           int, rtl::TMsgDlgBtn, int &result, QObject *sender) {
        messages << caption + QLatin1String(": ") + message;
        EXPECT_EQ(type, rtl::TMsgDlgType::mtError);
        EXPECT_EQ(sender, &s);
        result = rtl::mrOk;
    };
    s.Saving = [&](QObject *) { s.saveInteger(QStringLiteral("Top"), 2); };
    // The failure does not leave Save as an exception; it arrives as one message, and the
    // unchanged size shows that the file was not replaced.
    s.Save();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("Save Settings: The settings could not be saved.")));
    EXPECT_EQ(QFileInfo(path).size(), size);

    // A folder that cannot exist (its parent is a file) is reported the same way.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    // An ordinary file now stands where the settings path needs a folder, so the folder cannot be
    // created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.IniName = dir.filePath(QStringLiteral("blocker/settings.ini"));
    s.Save();
    EXPECT_EQ(messages.size(), 2);
}

TEST(ZavSaver, RegistryModeKeepsTypedValues)
{
    QTemporaryDir dir;
    // The variable holds for the whole process and is therefore removed again at the end of the
    // test.
    qputenv("SCRIBVANE_FOLDERS_ROOT", QFile::encodeName(dir.path()));
    Owner owner;
    TZavSaver s(&owner.object);
    s.UseRegistry = true;
    s.setRegRootKey(_CURRENT_USER);
    // The predefined Windows handle value of HKEY_CURRENT_USER.
    EXPECT_EQ(s.rootKeyValue(), 0x80000001u);
    s.RegKey = QStringLiteral("Software\\Brennaveld\\Test");
    s.Saving = [&](QObject *) {
        // A negative number checks that the sign survives being stored.
        s.saveInteger(QStringLiteral("Top"), -5);
        s.saveBool(QStringLiteral("Flag"), true);
        s.saveString(QStringLiteral("Path"), QStringLiteral("C:\\Plans"));
        s.saveString(QStringLiteral("Empty"), QString());
    };
    s.Save();
    s.Restoring = [&](QObject *) {
        EXPECT_EQ(s.restoreInteger(QStringLiteral("Top"), 0), -5);
        EXPECT_TRUE(s.restoreBool(QStringLiteral("Flag"), false));
        EXPECT_EQ(s.restoreString(QStringLiteral("Path"), QString()), QStringLiteral("C:\\Plans"));
        // Unlike an INI file, the registry mode treats a stored empty text as missing and gives
        // the default.
        EXPECT_EQ(s.restoreString(QStringLiteral("Empty"), QStringLiteral("def")), QStringLiteral("def"));
        EXPECT_EQ(s.restoreInteger(QStringLiteral("Path"), 9), 9); // wrong type gives the default
    };
    s.Restore();
    qunsetenv("SCRIBVANE_FOLDERS_ROOT");
}

TEST(ZavSaver, AStoreLeftOpenIsWrittenWhenTheSaverGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.ini"));
    {
        Owner owner;
        TZavSaver s(&owner.object);
        s.IniName = path;
        // No closeFiles follows. At the end of the block the saver is destroyed before its owner,
        // the reverse of their declaration, so the owner's name is still there for the section.
        s.OpenFiles();
        s.saveInteger(QStringLiteral("Kept"), 7);
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[frmOwner]\r\nKept=7\r\n"));
}
