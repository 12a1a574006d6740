#pragma once
// The setup suites' owner: the values of a component and its window held in one SetupOptions, a
// real style set over a style-sets file the test writes, every call recorded in order, and a
// step that can be made to fail.
#include "../WorkspaceTestSupport.h"
#include "common/ScopedFoldersRoot.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "platform/rtl/RtlException.h"
#include "workspace/setup/SetupRun.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline const QByteArray kStyleFileBytes =
    "[Default]=0\r\n  Default=0,0,0,1,2,1,4,\r\n[Mine]=5\r\n  Red=255,0,0,2,1,6,4,\r\n";

inline void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class FakeSetupOwner : public SetupOwner
{
public:
    explicit FakeSetupOwner(ScriptedMessages &messages) : styles(nullptr), m_messages(messages) { }

    void RestoreWindowSettings() override { step("RestoreWindowSettings"); }
    SetupFormSetup FormSetup() override
    {
        step("FormSetup");
        return setup;
    }
    SetupOptions Options() override
    {
        step("Options");
        return values;
    }
    TStyleStringList *StyleList() override { return styles.SetList(); }
    QString StyleSetFile() override { return styles.StyleFile; }
    void SetStyleSetFile(const QString &fileName) override
    {
        step("SetStyleSetFile " + fileName);
        styles.StyleFile = fileName;
    }
    void LoadStyleSets() override
    {
        step("LoadStyleSets");
        styles.LoadStyleSets();
    }
    void SaveStyleSets() override
    {
        step("SaveStyleSets");
        styles.SaveStyleSets();
    }
    QString WindowStyleFile() override { return windowStyleFile; }
    void SetWindowStyleFiles(const QString &styleFile, const QString &internalStyleFile) override
    {
        step("SetWindowStyleFiles " + styleFile + " | " + internalStyleFile);
        windowStyleFile = styleFile;
        // The window's internal style file makes the style set load it; the mapped form names
        // the same file.
        styles.StyleFile = styleFile;
        styles.LoadStyleSets();
    }
    QString MapRedirect(const QString &folder) override { return mapped.isEmpty() ? QString() : mapped + folder; }
    void EditMenuShortcuts() override { step("EditMenuShortcuts"); }
    void SetNewCellStyle(const TZavStyleInfo &style) override
    {
        step("SetNewCellStyle");
        newCellStyle = style;
    }
    void ApplyOptions(const SetupOptions &options) override
    {
        step("ApplyOptions");
        values = options;
        applied = true;
    }
    void SaveWindowSettings() override { step("SaveWindowSettings"); }
    int ShowMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                    rtl::TMsgDlgButtons buttons) override
    {
        return m_messages.ask(caption, text, type, buttons);
    }

    SetupFormSetup setup;
    SetupOptions values;
    TZavAdvStyleSet styles;
    QString windowStyleFile;
    QString mapped;
    std::optional<TZavStyleInfo> newCellStyle;
    bool applied = false;
    QStringList calls;
    // The step (its name as recorded) that raises instead of running.
    QString failAt;

private:
    void step(const QString &name)
    {
        calls << name;
        if (!failAt.isEmpty() && name.startsWith(failAt))
            throw rtl::Exception(QStringLiteral("The settings file is locked by another program."));
    }
    ScriptedMessages &m_messages;
};

// Folders of the machine and the user below a temporary root, a style-sets file in the shared
// documents and an owner over it, filled with its defaults.
struct SetupFixture : ::testing::Test
{
    ScopedFoldersRoot folders;
    ScriptedMessages messages;
    ScopedScreen screen{96};
    TempSettings settings;
    FakeSetupOwner owner{messages};
    QString styleFile;

    void SetUp() override
    {
        styleFile = DefaultStyleFile();
        writeFileBytes(styleFile, kStyleFileBytes);
        owner.styles.StyleFile = styleFile;
        owner.styles.LoadStyleSets();
        owner.windowStyleFile = styleFile;
        owner.setup.INIFile = settings.file();
        owner.setup.InstallPath = settings.dir.path() + QStringLiteral("/install/");
    }

    // A form filled as a run fills it, not shown.
    std::unique_ptr<TdlgAdvOSSetup_V4> filledForm(const SetupOptions &options)
    {
        auto form = std::make_unique<TdlgAdvOSSetup_V4>();
        form->setINIFile(settings.file());
        form->setINISection(QStringLiteral("Setup"));
        form->InstallPath = owner.setup.InstallPath;
        form->setSetList(owner.styles.SetList());
        SetupOptions filled = options;
        filled.StyleFile = filled.InternalStyleFile = owner.styles.StyleFile;
        form->setOptions(filled);
        return form;
    }

    // Captions of the messages shown so far.
    QStringList captions() const
    {
        QStringList out;
        for (const TMessageRequest &r : messages.asked)
            out << r.caption;
        return out;
    }
};
