// The page boxes of the kit's documents, read through the kit's objects alone: the engine and
// the kit's callers both size pages by them.
#include "platform/pdf/PdfKitDocument.h"

#include <algorithm>
#include <cmath>

namespace pdfkit {

namespace {

// Depth cap for walking up a page tree's parents.
constexpr int MaxParentDepth = 64;

// Corners may come in any order: [612 792 0 0] is read as 0, 0, 612, 792, so callers can rely on
// left <= right and bottom <= top.
bool readBox(const PdfKitObject &obj, double box[4])
{
    if (!obj.isArray() || obj.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!obj.at(i).isNumber())
            return false;
        box[i] = obj.at(i).number();
    }
    if (box[0] > box[2])
        std::swap(box[0], box[2]);
    if (box[1] > box[3])
        std::swap(box[1], box[3]);
    return true;
}

} // namespace

// Climbs from the page through /Parent and returns the nearest non-null value, so a page's own
// entry wins over its ancestors'. The depth cap ends a /Parent chain that loops.
PdfKitObject PdfKitDocument::inherited(const PdfKitObject &page, const char *key)
{
    PdfKitObject node = page;
    for (int depth = 0; depth < MaxParentDepth && node.isDictionary(); ++depth) {
        PdfKitObject v = node.get(key);
        if (!v.isNull())
            return v;
        node = node.get("/Parent");
    }
    return PdfKitObject();
}

PdfKitPageGeometry PdfKitDocument::pageGeometry(const PdfKitObject &page, int boxType)
{
    static const char *const names[] = {"/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"};
    double media[4] = {0, 0, 612, 792};
    bool haveMedia = readBox(inherited(page, "/MediaBox"), media);
    double box[4] = {0, 0, 612, 792};
    bool found = false;
    if (boxType >= 1 && boxType <= 5)
        found = readBox(inherited(page, names[boxType - 1]), box);
    // A type outside 1 to 5, or a box that is missing or malformed, falls back to the crop box,
    // then to the media box.
    if (!found)
        found = readBox(inherited(page, "/CropBox"), box);
    if (!found && haveMedia) {
        std::copy(media, media + 4, box);
        found = true;
    }
    PdfKitPageGeometry g;
    // Clipping to the media box can leave the edges crossed when the two boxes don't overlap.
    g.Left = std::max(box[0], media[0]);
    g.Bottom = std::max(box[1], media[1]);
    g.Right = std::min(box[2], media[2]);
    g.Top = std::min(box[3], media[3]);
    PdfKitObject rot = inherited(page, "/Rotate");
    double r = rot.isNumber() ? rot.number() : 0;
    // Casting NaN or a value too large for the integer is undefined, so such angles count as 0.
    long long turn = std::isfinite(r) && std::fabs(r) < 1e9 ? (long long)(r) : 0;
    turn %= 360;
    if (turn < 0)
        turn += 360;
    // Rounds down to a quarter turn: -90 has become 270 and stays so, while 135 gives 90.
    turn = (turn / 90) * 90;
    g.Rotation = int(turn);
    return g;
}

QSize PdfKitDocument::bitmapSize(const PdfKitPageGeometry &g, double dpi)
{
    double w = g.width() == 0 ? 1 : g.width();
    double h = g.height() == 0 ? 1 : g.height();
    if (dpi == 0)
        dpi = 1;
    // The small subtraction keeps floating-point noise from adding a pixel to an exact size; 595
    // points at 100 dpi is 826.39 and gives 827.
    double wx = std::ceil(w * dpi / 72.0 - 1e-9);
    double hy = std::ceil(h * dpi / 72.0 - 1e-9);
    auto clampInt = [](double v) { return !std::isfinite(v) || v < 0 ? 0 : v > 1e9 ? 1000000000 : int(v); };
    int mx = clampInt(wx), my = clampInt(hy);
    if (g.Rotation == 90 || g.Rotation == 270)
        std::swap(mx, my);
    return QSize(mx, my);
}

} // namespace pdfkit
