#pragma once
#include "platform/cad/CadPoint.h"
#include "platform/rtl/RtlException.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace cad {

// A drawing that could not be read; the message says why, in words for the user.
RTL_DECLARE_EXCEPTION(CadLoadError, rtl::Exception)

enum class CadEntityKind : uint8_t {
    Point,
    Line,
    Solid,
    Circle,
    Arc,
    Ellipse,
    LwPolyline,
    Polyline2D,
    Polyline3D,
    Spline,
    Insert,
    Text,
    MText,
    Hatch,
    Dimension,
    Image,
    Proxy
};
constexpr int CadEntityKindCount = 17;
QString EntityKindName(CadEntityKind kind);

// Colour numbers of the drawing's colour index; true colours are kept apart.
constexpr int ColorByBlock = 0;
constexpr int ColorByLayer = 256;
constexpr int LineWeightByLayer = -1;
constexpr int LineWeightByBlock = -2;
constexpr int LineWeightDefault = -3;

uint32_t AciToRgb(int aci); // 0xRRGGBB

enum CadEntityFlag : uint8_t {
    efClosed = 1, // polylines, splines
    efSolidFill = 2, // hatches
    efInvisible = 4,
};

// MTEXT lines stand 1.66 text heights apart; a block of n lines is MTextBlockHeight(n) text
// heights tall. Its attachment point (1 to 9: top, middle and bottom rows of left, centre and
// right) says which point of the block stands at the insertion point: MTextLeftShare is the share
// of the width left of it (0, 1/2, 1), MTextDropShare the share of the height below it (1, 1/2, 0).
constexpr double MTextLineSpacing = 1.66;
double MTextBlockHeight(int lines);
double MTextLeftShare(int attachment);
double MTextDropShare(int attachment);

// One entity. Geometry points live in the owning container's pool (First, Count); the meaning
// of the numbers depends on the kind:
//   Point: P0.  Line: P0 P1.  Solid: four corners in outline order.
//   Circle: P0 centre, A radius.  Arc: P0 centre, A radius, B start and C end angle (degrees, CCW).
//   Ellipse: P0 centre, P1 major axis (relative), A ratio, B start and C end parameter (radians).
//   LwPolyline, Polyline2D, Polyline3D: pool points, bulges parallel; efClosed.
//   Spline: pool holds the flattened curve (control or fit points evaluated at load).
//   Insert: P0 insertion, Extra holds block, scale, rotation (A, degrees), columns and rows.
//   Text, MText: P0 insertion, A height, B rotation (degrees), C width factor (Text) or box width
//     (MText); Extra holds the string and alignment.
//   Hatch: pool holds the boundary loops flattened, Extra the loop sizes and any pattern lines;
//     efSolidFill.
//   Dimension: P0 definition point, Extra holds the picture block and the measurement text.
//   Image: P0 insertion, P1 U vector (one pixel), P2 V vector, Extra the definition and pixel size.
//   Proxy: a proxy left whole (too few pieces, or a shape the kit makes no entity of): Extra
//     holds the class name and the loop sizes of its lines, circles and arcs, flattened into the
//     pool. A larger proxy is read as entities of its own and leaves no Proxy.
struct CadEntity
{
    CadEntityKind Kind = CadEntityKind::Point;
    uint8_t Flags = 0;
    int16_t Color = ColorByLayer;
    int16_t LineWeight = LineWeightByLayer;
    int32_t TrueColor = -1; // 0xRRGGBB, or -1 when the index colour applies
    int32_t Layer = 0;
    int32_t LineType = -1; // -1 ByLayer, -2 ByBlock, else index into the line types
    uint32_t First = 0;
    uint32_t Count = 0;
    int32_t Extra = -1;
    double A = 0, B = 0, C = 0;
    TFBox Box; // in the coordinates of the owning container
};

struct CadHatchLoops
{
    std::vector<uint32_t> Sizes; // points per loop, consecutive in the pool
};

// One family of parallel hatch lines: one passes through Origin at Angle (degrees), the others
// follow Spacing apart.
struct CadHatchLines
{
    TFPoint Origin;
    double Angle = 0;
    double Spacing = 0;
};

struct CadEntityExtra
{
    QString Text; // text contents, proxy class name, dimension text
    int Block = -1; // inserts and dimensions: index into the drawing's blocks
    TFPoint Scale{1, 1, 1};
    int Columns = 1, Rows = 1;
    double ColumnSpacing = 0, RowSpacing = 0;
    int HAlign = 0, VAlign = 0; // text alignment; mtext attachment 1..9 in HAlign
    std::vector<uint32_t> LoopSizes; // hatch loops
    int ImageDef = -1;
    double PixelsU = 0, PixelsV = 0;
    QString Pattern; // hatch pattern name
    int Style = -1; // text style, index into the drawing's styles
    // A hatch without solid fill that has pattern lines shows those lines inside its loops.
    std::vector<CadHatchLines> PatternLines;
    double Oblique = 0; // text: how far the characters lean to the right, in degrees
    // Text in the built-in font: from one character to the next, in text heights; 0 keeps the
    // font's own spacing.
    double CharAdvance = 0;
};

// The entities of one block or layout, with their point pool.
struct CadContainer
{
    std::vector<CadEntity> Entities;
    std::vector<TFPoint> Points;
    // Arc bulges of polyline vertices, parallel to Points up to the last point that has one;
    // drawings of lines only keep it empty.
    std::vector<double> Bulges;
    std::vector<CadEntityExtra> Extras;
    TFBox Box; // all entities, block coordinates

    TFPoint point(const CadEntity &e, uint32_t i) const { return Points[e.First + i]; }
    double bulge(const CadEntity &e, uint32_t i) const
    {
        const size_t at = size_t(e.First) + i;
        return at < Bulges.size() ? Bulges[at] : 0.0;
    }
    void setBulge(size_t at, double value)
    {
        if (value == 0 && at >= Bulges.size())
            return;
        if (Bulges.size() <= at)
            Bulges.resize(at + 1, 0.0);
        Bulges[at] = value;
    }
    const CadEntityExtra *extra(const CadEntity &e) const
    {
        return e.Extra >= 0 && size_t(e.Extra) < Extras.size() ? &Extras[size_t(e.Extra)] : nullptr;
    }
};

struct CadLayer
{
    QString Name;
    int Color = 7; // index colour, positive (negative in the file means off)
    int32_t TrueColor = -1;
    bool Visible = true;
    bool Frozen = false;
    bool Used = false; // some entity lies on it
    int LineType = -1;
    int LineWeight = LineWeightDefault;
};

struct CadLineType
{
    QString Name;
    QString Description;
    std::vector<double> Dashes; // positive dash, negative gap, 0 dot, in drawing units
    double totalLength() const;
};

struct CadBlock
{
    QString Name;
    TFPoint Base;
    int Flags = 0; // 4 external reference, 1 anonymous
    QString XRefPath; // recorded path of an external reference
    QString XRefLoadedPath; // the file it was loaded from
    bool XRefLoaded = false;
    CadContainer Content;
    bool isXRef() const { return (Flags & 4) != 0 || !XRefPath.isEmpty(); }
};

struct CadViewport
{
    TFPoint Center; // paper space
    double Width = 0, Height = 0;
    TFPoint ViewCenter; // model space point shown at the centre
    double ViewHeight = 0;
    double Twist = 0; // degrees
    int Id = 0;
};

// The active model-space viewport (VPORT table entry "*ACTIVE").
struct CadActiveViewport
{
    bool Present = false;
    TFPoint Center;
    double Height = 0;
    double AspectRatio = 1;
};

struct CadLayout
{
    QString Name;
    int TabOrder = 0;
    bool IsModel = false;
    int Block = -1; // the container block (*Model_Space, *Paper_Space...)
    std::vector<CadViewport> Viewports;
    TFBox Extents; // of what it shows
};

struct CadImageDef
{
    QString FileName;
    double PixelsU = 0, PixelsV = 0;
    QString Handle;
};

struct CadStyle
{
    QString Name;
    QString Font; // font file of the style
    bool isShx() const { return !Font.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive); }
};

class CadSpatialIndex;

// Answers where a font or an external drawing named in the file is; false when unknown.
using CadFontResolver = std::function<bool(const QString &fontName, QString &resolvedPath)>;
using CadXRefResolver = std::function<bool(const QString &recordedPath, QString &resolvedPath)>;

// A loaded drawing: tables, blocks, layouts and the spatial index of each layout. It is built
// by a reader and not changed afterwards except for layer visibility, so several views may
// draw it at once.
class CadDrawing
{
public:
    CadDrawing();
    ~CadDrawing();
    CadDrawing(const CadDrawing &) = delete;
    CadDrawing &operator=(const CadDrawing &) = delete;

    QString FileName;
    QString Version; // $ACADVER, or "HPGL/2"
    int Units = 0; // $INSUNITS
    std::vector<CadLayer> Layers; // in table order
    std::vector<CadLineType> LineTypes;
    std::vector<CadStyle> Styles;
    std::deque<CadBlock> Blocks; // a deque: readers add blocks while filling others
    std::vector<CadLayout> Layouts; // in tab order, model first
    int CurrentLayout = 0; // the layout the file was saved showing
    std::vector<CadImageDef> ImageDefs;
    CadActiveViewport ActiveViewport;
    QStringList XRefSearchFolders;
    // Shape fonts are never resolved here: text falls back to the built-in font, and the
    // resolver is asked only for the record.
    CadFontResolver FontResolver;
    CadXRefResolver XRefResolver;
    QStringList LoadLog; // what the reader skipped or could not resolve

    int layerIndex(const QString &name) const; // -1 when absent
    int blockIndex(const QString &name) const; // -1 when absent
    int addLayer(const QString &name); // finds or appends
    int addBlock(const QString &name); // finds or appends

    // Index of the model-space layout, or -1.
    int modelLayout() const;
    // The layouts worth showing: model space and the paper spaces that hold entities.
    std::vector<int> nonEmptyLayouts() const;

    // Computes block and layout extents, marks used layers and builds the spatial indexes.
    // Throws CadLoadError for a block that inserts itself, nesting beyond MaxNesting, or a layout
    // whose block references (arrays included) draw more than MaxDrawnEntities entities.
    void finish();

    // How many entities a layout may draw once its block references are expanded. Readers lower
    // it with the size of the file, so a few bytes of array inserts cannot make millions.
    size_t MaxDrawnEntities = 20'000'000;

    const CadContainer &layoutContent(int layout) const;
    const CadSpatialIndex *spatialIndex(int layout) const;
    // Extents of a layout: its entities (pure extents are the same without paper-space
    // viewport frames, which this model does not draw).
    TFBox extents(int layout) const;

    // Loads the drawings that external-reference blocks name into those blocks (one level:
    // references inside them stay unresolved). The resolver is asked first, then the recorded
    // path, the drawing's folder and the search folders. Returns how many were loaded; what
    // could not be found or read goes to LoadLog.
    int resolveExternalReferences();

    // The total number of entities in all containers.
    size_t entityCount() const;

    static constexpr int MaxNesting = 64;
    // External references a drawing may list: each one found is a whole drawing to load.
    static constexpr int MaxExternalReferences = 256;

private:
    void computeBlockBox(int block, std::vector<uint8_t> &state, int depth);
    // Entities each block draws with its references expanded, saturating; filled by finish().
    std::vector<uint64_t> m_drawnCount;
    QHash<QString, int> m_layerByName;
    QHash<QString, int> m_blockByName;
    std::vector<std::unique_ptr<CadSpatialIndex>> m_indexes;
};

// One entity met by a walk over a layout, with where it lies.
struct CadEntityVisit
{
    const CadEntity &Entity;
    const CadContainer &Container;
    const TFMatrix &Matrix; // into the layout's coordinates
    int Layer; // the layer it is drawn on (entities on layer 0 in a block take the insert's)
    const CadEntity *Insert; // the innermost insert it came through, or null
};

// Walks the entities of a layout in drawing order. With expandInserts the entities inside
// inserts (and dimension pictures) are visited too, through each instance of an array;
// otherwise the inserts themselves. The callback answers false to stop. Depth and the number
// of visits are capped so a hostile drawing cannot make the walk endless.
void ForEachEntity(const CadDrawing &d, int layout, bool expandInserts,
                   const std::function<bool(const CadEntityVisit &)> &visit);

// The transform an insert applies to its block's coordinates (without array offsets).
TFMatrix InsertMatrix(const CadDrawing &d, const CadContainer &c, const CadEntity &insert);

// Bounds of an entity in its container's coordinates (inserts use the block extents).
TFBox EntityBox(const CadDrawing &d, const CadContainer &c, const CadEntity &e);

// Outline of an entity as polylines in the coordinates of its container: lines and arcs
// flattened to segments no longer than the chord tolerance allows.
void EntityOutline(const CadContainer &c, const CadEntity &e, double tolerance, std::vector<std::vector<TFPoint>> &out);

// Appends the points of an arc with the given bulge from a to b (excluding a, including b).
void AppendBulge(const TFPoint &a, const TFPoint &b, double bulge, double tolerance, std::vector<TFPoint> &out);

// Grid index over the entities of one container: which entities may meet a rectangle. The grid
// of a large container is built on a thread of its own, so a drawing is shown whole before it is
// done; the first query over part of the drawing waits for it. The container must not change
// while the index lives.
class CadSpatialIndex
{
public:
    CadSpatialIndex() = default;
    ~CadSpatialIndex();
    CadSpatialIndex(const CadSpatialIndex &) = delete;
    CadSpatialIndex &operator=(const CadSpatialIndex &) = delete;
    void build(const CadContainer &c);
    // Entity indices whose boxes meet the query box, in drawing order.
    void query(const TFBox &box, std::vector<uint32_t> &out) const;
    const TFBox &bounds() const { return m_bounds; }

private:
    void buildGrid(const CadContainer &c);
    // Returns once the grid is built; false when it could not be.
    bool gridReady() const;
    void stopBuilding();

    mutable std::mutex m_builderMutex;
    mutable std::thread m_builder;
    std::atomic<bool> m_stopBuilding{false};
    bool m_gridFailed = false; // written by the builder, read after it is joined
    TFBox m_bounds;
    int m_cols = 0, m_rows = 0;
    double m_cellW = 1, m_cellH = 1;
    std::vector<uint32_t> m_cellStart; // CSR layout: cell i holds m_items[start[i]..start[i+1])
    std::vector<uint32_t> m_items;
    std::vector<uint32_t> m_large; // entities spanning many cells, checked one by one
    const CadContainer *m_container = nullptr;
    mutable std::vector<uint32_t> m_stamp;
    mutable uint32_t m_stampValue = 0;
    mutable std::vector<uint8_t> m_hit;
    mutable std::vector<uint32_t> m_sortScratch;
    mutable std::vector<std::vector<uint32_t>> m_partFinds; // a pass over the drawing in parts
};

} // namespace cad
