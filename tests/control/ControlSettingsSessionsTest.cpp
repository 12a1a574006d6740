// The control's settings file shared by several writers, through controls made as the host makes
// them (class factory, IDispatch), from empty settings folders as on a fresh install:
// - a session that ends writes only the settings it changed: a value another session's setup or
//   an administrator saved meanwhile stays;
// - a settings file marked read-only is not replaced: the save is refused and the user is told
//   once, naming the file; the file keeps its bytes, its mark and its inode.
#include "DispatchTestSupport.h"
#include "HostSession.h"
#include "InstalledControl.h"

#include "common/TestFiles.h"
#include "control/ScribvaneIF_Adv.h"
#include "platform/ini/IniFile.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/stat.h>

using namespace com;
using namespace dispatchtest;

namespace {

const QString kMain = QStringLiteral("Main");

QString setting(const char *key)
{
    return ini::IniFile(TScrib_IF_Adv::UserSettingsFileName())
        .readString(kMain, QLatin1String(key), QStringLiteral("<missing>"));
}

// The real control installed from new settings folders, every message it shows written down.
class ControlSettings : public hostsession::RealControlSessionTest
{
protected:
    // A control started as the host starts it: it reads its settings.
    void start(ComPtr<IDispatch> &control)
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(CLSID_IScribvane_IF, IID_IClassFactory, factory.OutVoid()), S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.OutVoid()), S_OK);
        Call call;
        InvokeOwning(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_setVersion")), DISPATCH_METHOD,
                     {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)});
        EXPECT_EQ(call.hr, S_OK);
    }
    // The control goes, as when its session ends.
    static void end(ComPtr<IDispatch> &control)
    {
        control.Reset();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ControlSettings, ASessionEndingKeepsWhatAnotherSessionAndAnAdministratorSavedMeanwhile)
{
    // The user's own style sets, so setup's OK is not held up by a missing style file.
    QTemporaryDir folder;
    const QString styles = folder.filePath(QStringLiteral("StyleSets.ini"));
    ASSERT_TRUE(testsupport::WriteFileBytes(styles, "[Default]=0\r\n  Default=0,0,0,1,2,0\r\n"));
    {
        ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
        settings.writeString(kMain, QStringLiteral("Style File"), styles);
        ASSERT_TRUE(settings.updateFile());
    }
    ComPtr<IDispatch> first;
    start(first);
    const QString user = TScrib_IF_Adv::UserSettingsFileName();
    const QString fastBefore = setting("Fast Comment Selection");
    ASSERT_TRUE(fastBefore == QLatin1String("0") || fastBefore == QLatin1String("1")) << fastBefore.toStdString();
    ASSERT_NE(setting("Report Title 1"), QStringLiteral("<missing>"));

    // An administrator sets the first report title with an editor.
    QString text = QString::fromUtf8(testsupport::ReadFileBytes(user));
    text.replace(QRegularExpression(QStringLiteral("Report Title 1=[^\r\n]*")),
                 QStringLiteral("Report Title 1=Set by the administrator"));
    ASSERT_TRUE(testsupport::WriteFileBytes(user, text.toUtf8()));

    // A second session's setup turns fast comment selection over and is accepted.
    {
        ComPtr<IDispatch> second;
        start(second);
        bool shown = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *setup = qobject_cast<TdlgAdvOSSetup_V4 *>(QApplication::activeModalWidget())) {
                answer.stop();
                shown = true;
                setup->cbFastMode->click();
                setup->btnOK->click();
            }
        });
        answer.start(10);
        Call call;
        Invoke(call, second.Get(), IdOf(second.Get(), QStringLiteral("digitize_Setup")), DISPATCH_METHOD, {});
        EXPECT_TRUE(shown) << "setup did not show";
        EXPECT_EQ(call.result.vt == VT_I4 ? call.result.lVal : call.result.vt == VT_I2 ? call.result.iVal : -1, 1);
        end(second);
    }
    const QString fastAfter = fastBefore == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    ASSERT_EQ(setting("Fast Comment Selection"), fastAfter) << "the second session saved its setup";

    end(first);
    EXPECT_EQ(setting("Report Title 1"), QStringLiteral("Set by the administrator"));
    EXPECT_EQ(setting("Fast Comment Selection"), fastAfter);
    // Setup explains the option as it is turned over; nothing else is said.
    said.removeIf([](const QString &message) { return message.startsWith(QStringLiteral("Fast Comment Scanning: ")); });
}

TEST_F(ControlSettings, AReadOnlySettingsFileIsRefusedWithItsNameAndNotReplaced)
{
    const QString user = TScrib_IF_Adv::UserSettingsFileName();
    {
        // A file of the user's that the control's first start has more to write into.
        ini::IniFile settings(user);
        settings.writeString(kMain, QStringLiteral("Report Title 1"), QStringLiteral("Locked title"));
        ASSERT_TRUE(settings.updateFile());
    }
    const QByteArray before = testsupport::ReadFileBytes(user);
    ASSERT_EQ(chmod(QFile::encodeName(user).constData(), 0444), 0);
    struct stat locked = {};
    ASSERT_EQ(stat(QFile::encodeName(user).constData(), &locked), 0);

    ComPtr<IDispatch> control;
    start(control);
    end(control);

    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(said[0].toStdString(),
              QStringLiteral("Settings: The settings could not be saved: The settings file %1 is read-only. "
                             "Changes to the settings are not kept until this is mended.")
                  .arg(user)
                  .toStdString());
    struct stat after = {};
    ASSERT_EQ(stat(QFile::encodeName(user).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, locked.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mode, locked.st_mode);
    EXPECT_EQ(testsupport::ReadFileBytes(user), before);
    said.clear();
}
