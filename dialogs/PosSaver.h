#pragma once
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

// A rectangle by its edges, right and bottom exclusive (as the placement record keeps it).
struct TPlacementRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool operator==(const TPlacementRect &) const = default;
};

// Show commands of the placement record.
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_SHOWMAXIMIZED = 3;

struct TWindowPlacement
{
    uint32_t length = 44;
    uint32_t flags = 0;
    uint32_t showCmd = SW_SHOWNORMAL;
    QPoint ptMinPosition{-1, -1};
    QPoint ptMaxPosition{-1, -1};
    TPlacementRect rcNormalPosition;
    bool operator==(const TWindowPlacement &) const = default;
};

enum TWindowState : int { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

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

    std::unique_ptr<ini::IniFile> m_ini;
    QString m_section;
    bool m_regOpen = false;
    QString m_regPath;
    TPosSaverHKEY m_rootEnum = _CLASSES_ROOT;
    reg::HKEY m_rootKey = reg::HKEY_CLASSES_ROOT;
};

// Window placement as pure functions of the stored values, the resolutions and the screen.
namespace placement {

struct StoredWindowKeys
{
    bool sectionEmpty = false; // INI mode: the section holds no key at all
    std::optional<int> Top, Left, Width, Height, WindowState;
};

struct Defaults
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct RestoreResult
{
    TWindowPlacement placement;
    bool firstRestore = false;
    TWindowState windowState = wsNormal;
};

// The restore steps: scale stored values from storePpi to screenPpi, fall back to the defaults
// for a corner off the primary screen, shrink and centre what does not fit.
RestoreResult Restore(const StoredWindowKeys &keys, const Defaults &defaults, int storePpi, int screenPpi, QSize screen,
                      bool registryMode, const TWindowPlacement &current);

struct SavedKeys
{
    int Top = 0, Left = 0, Width = 0, Height = 0;
    bool operator==(const SavedKeys &) const = default;
};
// The save step: the normal rectangle scaled from screenPpi to storePpi.
SavedKeys Save(const TPlacementRect &normal, int storePpi, int screenPpi);

// A dialog with a fixed border reopens at its design size scaled to the screen, moved inside
// the desktop; other forms keep the restored rectangle.
TPlacementRect FitDialogToDesign(const TPlacementRect &restored, QSize designSize, int storePpi, int screenPpi,
                                 const QRect &desktop, bool dialogBorder);

// The default position of a centred window, clamped to the screen.
QPoint CenteredDefault(QSize defaultSize, const QRect &area, QSize screen, bool onScreen);

} // namespace placement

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
