#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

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
