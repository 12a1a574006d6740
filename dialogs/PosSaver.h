#pragma once
#include "dialogs/PosSaverPlacement.h"
#include "model/TakeoffConstants.h"
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/RtlException.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;
namespace ini {
class IniFile;
}

RTL_DECLARE_EXCEPTION(ePosSaverException, rtl::Exception)

enum TPosSaverHKEY : int {
    _CLASSES_ROOT,
    _CURRENT_USER,
    _LOCAL_MACHINE,
    _USERS,
    _PERFORMANCE_DATA,
    _CURRENT_CONFIG,
    _DYN_DATA
};

// The keys-and-values store of one window, dialog or component: one INI section or one
// registry key, open during the Saving and Restoring events (or between OpenFiles and
// closeFiles(true)); reading or writing at any other time is an error.
class TZavSaver : public QObject
{
    Q_OBJECT
public:
    explicit TZavSaver(QObject *owner);
    ~TZavSaver() override;

    bool Enabled = true;
    QString IniName;
    QString IniSection;
    bool UseRegistry = false;
    QString RegKey;
    TNotifyEvent Saving, Restoring, AfterSaving, AfterRestoring;
    // How a settings file that cannot be written is reported to the user (the owner's route).
    TZavMessageDialogEvent OnMessageEvent;

    TPosSaverHKEY RegRootKey() const { return m_rootEnum; }
    void setRegRootKey(TPosSaverHKEY value);
    reg::HKEY rootKeyValue() const { return m_rootKey; }
    // The section resolved when the INI store opened.
    const QString &currentSection() const { return m_section; }
    bool isOpen() const;

    bool OpenFiles();
    void closeFiles(bool bFree);

    void saveString(const QString &Token, const QString &Value);
    void saveInteger(const QString &Token, int Value);
    void saveBool(const QString &Token, bool Value);
    QString restoreString(const QString &Token, const QString &Def);
    int restoreInteger(const QString &Token, int Def);
    bool restoreBool(const QString &Token, bool Def);
    void eraseValue(const QString &Token);
    bool eraseKey(const QString &Token);

    virtual void Save();
    virtual void Restore();

protected:
    QString ownerName() const;
    bool iniMode() const { return !UseRegistry; }
    ini::IniFile *iniFile() const { return m_ini.get(); }
    QStringList sectionKeys() const;
    // Closes the open store, writing an INI file that changed; a failed write goes to
    // OnMessageEvent and leaves the old file whole.
    void closeStore();
    // Opens the store, runs body and closes the store again, also when body raises. After a
    // body that did not raise, an INI store (as it was when the call began) fires after.
    void runWithStore(const std::function<void()> &body, const TNotifyEvent *after = nullptr);

private:
    void requireOpen(const char *text) const;
    // Keeps the first reason a registry value was not written, for closeStore to report.
    void noteRegistryWrite(bool written);

    std::unique_ptr<ini::IniFile> m_ini;
    QString m_section;
    bool m_regOpen = false;
    QString m_registryError;
    QString m_regPath;
    TPosSaverHKEY m_rootEnum = _CLASSES_ROOT;
    reg::HKEY m_rootKey = reg::HKEY_CLASSES_ROOT;
};

// Keeps its owner form's position, size and state (at 96 pixels per inch) in the same store.
// Hooked forms restore when shown and save when hidden or closed; an owner that destroys its
// form while it is shown removes the hook first (the destructor's hiding is no close).
class TFormPosSaver : public TZavSaver
{
    Q_OBJECT
public:
    explicit TFormPosSaver(QObject *owner);

    bool HookShowClose = true;
    bool UsePlacement = true;
    bool ApplicationCenter = false;
    bool DefaultCenter = false;
    int DefaultLeft = 0, DefaultTop = 0, DefaultWidth = 0, DefaultHeight = 0;
    int PixelsPerInch = 96;
    bool FirstRestore = false;
    TWindowPlacement WindowPlacement;
    TWindowState WindowState = wsNormal;

    // The application's main form, used by ApplicationCenter.
    static void SetApplicationMainForm(QWidget *form);
    static QWidget *ApplicationMainForm();

    QSize WindowSize() const;
    void setWindowSize(QSize size);

    // Call once after the owner has configured the saver: hooks show and close and computes the
    // centred default position.
    void Loaded();

    void Save() override;
    void Restore() override;
    void PlaceWindow(QWidget *window) const;
    void SetWindowState(TWindowState AState);
    void SetWindowWidth(int AWidth);
    void SetWindowHeight(int AHeight);
    void AdjustWindowHeight(int Adjustment);
    void SetWindowPosition(QPoint APosition);

    // A failure of the restore or save that showing or closing the form ran (none: null); it is
    // handed over once.
    std::exception_ptr TakeFailure() { return std::exchange(m_failure, nullptr); }

    // The placement record of a window as it is now.
    static TWindowPlacement ReadPlacement(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *ownerForm() const;
    bool m_loaded = false;
    std::exception_ptr m_failure;
};
