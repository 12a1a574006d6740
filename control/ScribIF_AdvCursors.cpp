/*
 * Draws the takeoff cursors from vector pictures and registers each under its number, so viewers
 * can look them up. The size and hot spot come from the primary screen's resolution, the picture
 * from the colour setting. Creating and destroying walk the same table, so a cursor added there is
 * handled by both.
 */
#include "control/ScribIF_Adv.h"
#include "display/ScreenCursors.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <iterator>

namespace {

struct TakeoffCursor
{
    TCursor number;
    const char *resource;
};

constexpr TakeoffCursor kTakeoffCursors[] = {
    {crZavShadowCross, "ZavCURSOR1"}, {crZavThinCross, "ZavCURSOR2"},        {crZavCrossBox, "ZavCURSOR3"},
    {crZavSelect, "ZavCURSOR_SEL"},   {crZavZoomIn, "ZavCURSOR_ZOOMIN"},     {crZavZoomOut, "ZavCURSOR_ZOOMOUT"},
    {crZavHand, "ZavCURSOR_HAND"},    {crZavZoomRect, "ZavCURSOR_ZOOM_SEL"}, {crZavEdit, "ZavCURSOR_EDIT"},
};

} // namespace

TScrib_IF_Adv::CursorSize TScrib_IF_Adv::TakeoffCursorSize(double pixelsPerInch)
{
    // 96 dpi is ratio 1. The comparisons are strict: 120 dpi gives exactly 1.25 and stays at 32
    // pixels, 144 gives 48, 192 gives 64.
    const double ratio = pixelsPerInch / 96;
    if (ratio > 1.75)
        return {64, 31};
    if (ratio > 1.25)
        return {48, 23};
    return {32, 15};
}

void TScrib_IF_Adv::CreateTakeoffCursors()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const CursorSize size = TakeoffCursorSize(screen ? screen->logicalDotsPerInch() : 96);
    for (const TakeoffCursor &cursor : kTakeoffCursors) {
        // One vector picture serves every size; its transparent part is the cursor's mask.
        QImageReader picture(QStringLiteral(":/cursors/") + QLatin1String(cursor.resource) + QStringLiteral("_XOR") +
                             (fTakeoffCursorColorBlue ? QStringLiteral("_B") : QString()) + QStringLiteral(".svg"));
        picture.setScaledSize(QSize(size.pixels, size.pixels));
        const QImage image = picture.read();
        // A picture that cannot be read is skipped, leaving that number's registration as it was.
        if (image.isNull())
            continue;
        RegisterScreenCursor(cursor.number, QCursor(QPixmap::fromImage(image), size.hotSpot, size.hotSpot));
    }
}

void TScrib_IF_Adv::DestroyTakeoffCursors()
{
    for (const TakeoffCursor &cursor : kTakeoffCursors)
        UnregisterScreenCursor(cursor.number);
}
