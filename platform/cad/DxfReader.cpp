#include "platform/cad/DxfReader.h"
#include "platform/cad/CadLimits.h"
#include "platform/cad/CadProxyGraphics.h"
#include "platform/cad/DxfTokenizer.h"
#include "platform/rtl/MemoryPages.h"
#include "platform/rtl/ParallelFor.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <numbers>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace cad {

namespace {

constexpr double kMaxCoordinate = 1e18;
constexpr double kFlattenTolerance = 0; // splines and hatch arcs: fixed segment counts

// One part of the entities section read on a thread of its own. It reads the drawing's tables
// but never changes them: layers, blocks and image definitions it meets first are numbered after
// the tables' ends and kept here, to be added in file order when the parts are joined.
struct EntityPart
{
    size_t begin = 0; // where its first record starts
    size_t stop = 0; // where the next part begins
    size_t layerBase = 0, blockBase = 0, imageDefBase = 0;
    QStringList newLayers;
    QHash<QString, int> newLayerByKey;
    QStringList newBlocks;
    QHash<QString, int> newBlockByKey;
    std::vector<std::string> newImageDefs; // handles
    CadContainer model, paper;
    // What it ended on: the section's end (then the offset and lines after ENDSEC) or the next
    // part's first record.
    bool sectionEnded = false;
    size_t endOffset = 0;
    size_t lines = 0;
    size_t entities = 0, points = 0;
    QHash<QString, int> skipped;
    QStringList skippedOrder; // as first met, so joining adds them in the order one reader would
    std::unordered_map<int, std::vector<CadViewport>> viewportsByBlock;
    std::exception_ptr failure;
};

// The number of a name first met after a table of `base` entries: its place among the names
// met so far, found by its key.
int NumberAfter(const QString &key, const QString &name, size_t base, QStringList &names, QHash<QString, int> &byKey)
{
    auto it = byKey.constFind(key);
    if (it != byKey.constEnd())
        return it.value();
    names << name;
    const int index = int(base + size_t(names.size()) - 1);
    byKey.insert(key, index);
    return index;
}

// What a leader's arrowhead is drawn from: the dimension styles' arrow blocks and sizes, and the
// drawing's own sizes for a style that sets none.
struct LeaderArrows
{
    struct Style
    {
        double size = -1, scale = -1; // -1: the drawing's
        std::string blockHandle; // the leader arrow's block record
        QString blockName; // old files name the block instead
    };
    std::unordered_map<std::string, Style> styles; // by upper-case name
    double size = 0.18, scale = 1;
};

struct ReaderState
{
    ReaderState(CadDrawing &drawing, DxfTokenizer &tokenizer, EntityPart *entityPart = nullptr)
        : d(drawing), tok(tokenizer), part(entityPart)
    { }

    CadDrawing &d;
    DxfTokenizer &tok;
    EntityPart *part; // set while a part of the entities section is read on its own thread
    std::vector<DxfGroup> groups;
    size_t points = 0;
    size_t entities = 0;
    int modelBlock = -1;
    int paperBlock = -1;
    std::unordered_map<std::string, QString> blockRecordName; // handle -> block name
    // Filled by the header and the tables; the parts of the entities section read it together.
    std::shared_ptr<LeaderArrows> leaderArrows = std::make_shared<LeaderArrows>();
    LeaderArrows &arrows() { return *leaderArrows; }
    std::unordered_map<std::string, int> imageDefByHandle;
    std::unordered_map<int, std::vector<CadViewport>> viewportsByBlock;
    QHash<QString, int> skipped;
    std::string lastLayerName;
    int lastLayerIndex = -1;
    bool paperCurrent = false;

    void checkPoint(const TFPoint &p)
    {
        if (!IsFinite(p) || std::fabs(p.X) > kMaxCoordinate || std::fabs(p.Y) > kMaxCoordinate ||
            std::fabs(p.Z) > kMaxCoordinate)
            throw CadLoadError(QStringLiteral("The drawing holds a coordinate out of range (%1).").arg(tok.position()));
    }
    void checkNumber(double v)
    {
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
            throw CadLoadError(QStringLiteral("The drawing holds a number out of range (%1).").arg(tok.position()));
    }
    void countPoints(size_t n)
    {
        points += n;
        if (points > DxfReader::MaxPoints)
            throw CadLoadError(QStringLiteral("The drawing holds more points than can be shown."));
    }

    int addLayer(const QString &name)
    {
        if (!part)
            return d.addLayer(name);
        const int known = d.layerIndex(name);
        return known >= 0 ? known
                          : NumberAfter(name.toUpper(), name, part->layerBase, part->newLayers, part->newLayerByKey);
    }
    int addBlock(const QString &name)
    {
        if (!part)
            return d.addBlock(name);
        const int known = d.blockIndex(name);
        return known >= 0 ? known
                          : NumberAfter(name.toUpper(), name, part->blockBase, part->newBlocks, part->newBlockByKey);
    }
    // The image definition of a handle (already a key), added when the file names it first here.
    int imageDef(const std::string &key)
    {
        auto it = imageDefByHandle.find(key);
        if (it != imageDefByHandle.end())
            return it->second;
        int index;
        if (part) {
            part->newImageDefs.push_back(key);
            index = int(part->imageDefBase + part->newImageDefs.size() - 1);
        } else {
            CadImageDef def;
            def.Handle = QString::fromStdString(key);
            d.ImageDefs.push_back(def);
            index = int(d.ImageDefs.size() - 1);
        }
        imageDefByHandle.emplace(key, index);
        return index;
    }
    void skip(const QString &type)
    {
        int &count = skipped[type];
        if (part && count == 0)
            part->skippedOrder << type;
        ++count;
    }
    CadContainer &content(int block)
    {
        if (part)
            return block == paperBlock ? part->paper : part->model;
        return d.Blocks[size_t(block)].Content;
    }
};

// Faults in reserved buffers from a second thread while the parser fills them: the kernel
// zeroes fresh memory, and doing that beside the parser rather than in its way takes a
// quarter off loading a large drawing. Stops as soon as it is destroyed.
class Prefaulter
{
public:
    struct Range
    {
        const void *data;
        size_t bytes;
    };
    void start(std::vector<Range> ranges)
    {
#ifdef MADV_POPULATE_WRITE
        m_thread = std::thread([this, ranges] {
            constexpr size_t chunk = 8 * 1024 * 1024;
            size_t offset = 0;
            bool more = true;
            while (more && !m_stop.load(std::memory_order_relaxed)) {
                more = false;
                for (const Range &r : ranges) {
                    if (offset >= r.bytes)
                        continue;
                    more = true;
                    rtl::FaultInPages(static_cast<const char *>(r.data) + offset,
                                      std::min(r.bytes, offset + chunk) - offset);
                }
                offset += chunk;
            }
        });
#else
        (void)ranges;
#endif
    }
    ~Prefaulter()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Gives back the pages of a buffer's unused reserve.
void ReleaseTail(const void *data, size_t usedBytes, size_t capacityBytes)
{
    rtl::ReleasePages(static_cast<const char *>(data) + usedBytes, capacityBytes - usedBytes);
}

std::string Key(std::string_view v)
{
    std::string s;
    for (char c : v)
        if (c != ' ' && c != '\r' && c != '\t')
            s.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    return s;
}

// Reads the groups of one record (up to the next code 0) into st.groups; the 0 group that
// ends it is pushed back. Returns false at the end of the data.
void ReadRecord(ReaderState &st)
{
    st.groups.clear();
    DxfGroup g;
    while (st.tok.next(g)) {
        if (g.Code == 0) {
            st.tok.pushBack();
            return;
        }
        if (st.groups.size() > 50'000'000)
            throw CadLoadError(QStringLiteral("A record of the drawing is too large."));
        st.groups.push_back(g);
    }
    throw CadLoadError(QStringLiteral("The DXF file ends early (%1).").arg(st.tok.position()));
}

// Reads the next 0 group's value; throws at the end of the data.
std::string_view NextEntityType(ReaderState &st)
{
    DxfGroup g;
    if (!st.tok.next(g))
        throw CadLoadError(QStringLiteral("The DXF file ends early (%1).").arg(st.tok.position()));
    if (g.Code != 0)
        throw CadLoadError(QStringLiteral("The DXF file is malformed near %1.").arg(st.tok.position()));
    return g.Text;
}

bool IsType(std::string_view v, const char *name)
{
    while (!v.empty() && (v.back() == ' ' || v.back() == '\r'))
        v.remove_suffix(1);
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    return v == name;
}

struct Common
{
    int layer = 0;
    int color = ColorByLayer;
    int32_t trueColor = -1;
    int lineType = -1;
    int lineWeight = LineWeightByLayer;
    bool paper = false;
    bool invisible = false;
    TFPoint extrusion{0, 0, 1};
};

int LineTypeIndex(const CadDrawing &d, const QString &name)
{
    if (name.compare(QLatin1String("BYLAYER"), Qt::CaseInsensitive) == 0)
        return -1;
    if (name.compare(QLatin1String("BYBLOCK"), Qt::CaseInsensitive) == 0)
        return -2;
    for (size_t i = 0; i < d.LineTypes.size(); ++i)
        if (d.LineTypes[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int StyleIndex(const CadDrawing &d, const DxfGroup *name)
{
    const QString n = name ? name->toString() : QStringLiteral("Standard");
    for (size_t i = 0; i < d.Styles.size(); ++i)
        if (d.Styles[i].Name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Common ReadCommon(ReaderState &st)
{
    Common c;
    std::string_view layerName("0");
    for (const DxfGroup &g : st.groups) {
        switch (g.Code) {
        case 8:
            layerName = g.Text;
            break;
        case 62:
            c.color = int(std::clamp<int64_t>(g.toInt(), -256, 257));
            break;
        case 420:
            c.trueColor = int32_t(g.toInt() & 0xFFFFFF);
            break;
        case 6:
            c.lineType = LineTypeIndex(st.d, g.toString());
            break;
        case 370:
            c.lineWeight = int(std::clamp<int64_t>(g.toInt(), -3, 211));
            break;
        case 67:
            c.paper = g.toInt() == 1;
            break;
        case 60:
            c.invisible = g.toInt() == 1;
            break;
        case 210:
            c.extrusion.X = g.toDouble();
            break;
        case 220:
            c.extrusion.Y = g.toDouble();
            break;
        case 230:
            c.extrusion.Z = g.toDouble();
            break;
        default:
            break;
        }
    }
    if (layerName.empty())
        layerName = "0";
    // Consecutive entities mostly share a layer: compare the raw name before decoding it.
    if (st.lastLayerIndex >= 0 && layerName == st.lastLayerName) {
        c.layer = st.lastLayerIndex;
    } else {
        DxfGroup named;
        named.Text = layerName;
        c.layer = st.addLayer(named.toString());
        st.lastLayerName.assign(layerName);
        st.lastLayerIndex = c.layer;
    }
    if (!IsFinite(c.extrusion) || Length(c.extrusion) < 1e-12)
        c.extrusion = {0, 0, 1};
    return c;
}

// The object coordinate system of an extrusion direction (the arbitrary axis rule).
TFMatrix OcsMatrix(const TFPoint &extrusion)
{
    const TFPoint az = extrusion * (1.0 / Length(extrusion));
    TFPoint ax;
    if (std::fabs(az.X) < 1.0 / 64 && std::fabs(az.Y) < 1.0 / 64)
        ax = Cross(TFPoint{0, 1, 0}, az);
    else
        ax = Cross(TFPoint{0, 0, 1}, az);
    ax = ax * (1.0 / Length(ax));
    TFPoint ay = Cross(az, ax);
    ay = ay * (1.0 / Length(ay));
    TFMatrix m;
    m.EX = ax;
    m.EY = ay;
    m.EZ = az;
    return m;
}

bool IsPlainExtrusion(const TFPoint &e)
{
    return std::fabs(e.X) < 1e-9 && std::fabs(e.Y) < 1e-9 && e.Z > 0;
}

class EntityBuilder
{
public:
    EntityBuilder(ReaderState &st, CadContainer &c, int blockIndex) : st(st), c(c), block(blockIndex) { }

    CadEntity &begin(CadEntityKind kind, const Common &cm)
    {
        if (++st.entities > DxfReader::MaxEntities)
            throw CadLoadError(QStringLiteral("The drawing holds more entities than can be shown."));
        CadEntity e;
        e.Kind = kind;
        e.Layer = cm.layer;
        e.Color = int16_t(cm.color);
        e.TrueColor = cm.trueColor;
        e.LineType = cm.lineType;
        e.LineWeight = int16_t(cm.lineWeight);
        if (cm.invisible)
            e.Flags |= efInvisible;
        e.First = uint32_t(c.Points.size());
        c.Entities.push_back(e);
        return c.Entities.back();
    }
    void add(CadEntity &e, const TFPoint &p, double bulge = 0)
    {
        st.checkPoint(p);
        if (!std::isfinite(bulge) || std::fabs(bulge) > 1e6)
            bulge = 0;
        st.countPoints(1);
        c.Points.push_back(p);
        c.setBulge(c.Points.size() - 1, bulge);
        ++e.Count;
    }
    CadEntityExtra &extra(CadEntity &e)
    {
        if (e.Extra < 0) {
            c.Extras.emplace_back();
            e.Extra = int32_t(c.Extras.size() - 1);
        }
        return c.Extras[size_t(e.Extra)];
    }
    // Points of an OCS entity moved to world coordinates.
    void toWorld(CadEntity &e, const TFPoint &extrusion)
    {
        if (IsPlainExtrusion(extrusion))
            return;
        const TFMatrix m = OcsMatrix(extrusion);
        for (uint32_t i = 0; i < e.Count; ++i)
            c.Points[e.First + i] = Transform(m, c.Points[e.First + i]);
        if (m.EX.X * m.EY.Y - m.EX.Y * m.EY.X < 0) // mirrored in plan: arcs run the other way
            for (uint32_t i = 0; i < e.Count; ++i)
                c.setBulge(e.First + i, -c.bulge(e, i));
    }

    ReaderState &st;
    CadContainer &c;
    int block;
};

double Get(const std::vector<DxfGroup> &gs, int code, double def = 0)
{
    for (const DxfGroup &g : gs)
        if (g.Code == code)
            return g.toDouble();
    return def;
}

int64_t GetInt(const std::vector<DxfGroup> &gs, int code, int64_t def = 0)
{
    for (const DxfGroup &g : gs)
        if (g.Code == code)
            return g.toInt();
    return def;
}

const DxfGroup *Find(const std::vector<DxfGroup> &gs, int code)
{
    for (const DxfGroup &g : gs)
        if (g.Code == code)
            return &g;
    return nullptr;
}

TFPoint GetPoint(const std::vector<DxfGroup> &gs, int code)
{
    return {Get(gs, code), Get(gs, code + 10), Get(gs, code + 20)};
}

// Evaluates a B-spline (optionally rational) into points; fit points are used as they are
// when there are no control points.
void FlattenSpline(int degree, const std::vector<double> &knots, const std::vector<TFPoint> &ctrl,
                   const std::vector<double> &weights, std::vector<TFPoint> &out)
{
    const int n = int(ctrl.size());
    if (n == 0)
        return;
    if (degree < 1 || degree > 11 || int(knots.size()) != n + degree + 1 || n <= degree) {
        out = ctrl; // control polygon as the best honest picture
        return;
    }
    for (size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1])) {
            out = ctrl;
            return;
        }
    const double t0 = knots[size_t(degree)], t1 = knots[size_t(n)];
    if (!(t1 > t0)) {
        out = ctrl;
        return;
    }
    const int samples = std::clamp(n * 8, 16, 4096);
    std::vector<TFPoint> dp(size_t(degree) + 1);
    std::vector<double> dw(size_t(degree) + 1);
    for (int s = 0; s <= samples; ++s) {
        const double t = s == samples ? t1 : t0 + (t1 - t0) * s / samples;
        int k = degree;
        while (k < n - 1 && t >= knots[size_t(k) + 1])
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const size_t idx = size_t(k - degree + j);
            const double w = weights.size() == ctrl.size() ? weights[idx] : 1.0;
            dp[size_t(j)] = ctrl[idx] * w;
            dw[size_t(j)] = w;
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const size_t i = size_t(k - degree + j);
                const double den = knots[i + size_t(degree) - size_t(r) + 1] - knots[i];
                const double a = den > 0 ? (t - knots[i]) / den : 0;
                dp[size_t(j)] = dp[size_t(j) - 1] * (1 - a) + dp[size_t(j)] * a;
                dw[size_t(j)] = dw[size_t(j) - 1] * (1 - a) + dw[size_t(j)] * a;
            }
        const double w = dw[size_t(degree)];
        out.push_back(w != 0 ? dp[size_t(degree)] * (1.0 / w) : dp[size_t(degree)]);
    }
}

// Removes MTEXT formatting: \P paragraphs, \~ spaces, {\f..;} and \H..; codes, braces.
QString PlainMTextImpl(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            continue;
        if (ch == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar k = s[i + 1];
            switch (k.unicode()) {
            case 'P':
            case 'X':
                r += QLatin1Char('\n');
                ++i;
                continue;
            case '~':
                r += QLatin1Char(' ');
                ++i;
                continue;
            case '\\':
            case '{':
            case '}':
                r += k;
                ++i;
                continue;
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k':
                ++i;
                continue;
            case 'S': { // stacked text a^b or a/b: shown as a/b
                const qsizetype end = s.indexOf(QLatin1Char(';'), i);
                if (end < 0)
                    break;
                QString st = s.mid(i + 2, end - i - 2);
                st.replace(QLatin1Char('^'), QLatin1Char('/'));
                st.replace(QLatin1Char('#'), QLatin1Char('/'));
                r += st;
                i = end;
                continue;
            }
            default: {
                if (QStringLiteral("fFHhWwQqTtACcp").contains(k)) {
                    const qsizetype end = s.indexOf(QLatin1Char(';'), i);
                    i = end < 0 ? s.size() : end;
                    continue;
                }
                break;
            }
            }
        }
        r += ch;
    }
    return r;
}

// Reads the boundary paths of a HATCH from groups[at...]; returns the loops flattened.
void ReadHatchPaths(ReaderState &st, size_t &at, int pathCount, std::vector<std::vector<TFPoint>> &loops)
{
    const auto &gs = st.groups;
    auto need = [&]() -> const DxfGroup & {
        if (at >= gs.size())
            throw CadLoadError(QStringLiteral("A hatch of the drawing is truncated (%1).").arg(st.tok.position()));
        return gs[at++];
    };
    auto expect = [&](int code) -> const DxfGroup & {
        const DxfGroup &g = need();
        if (g.Code != code)
            throw CadLoadError(
                QStringLiteral("A hatch boundary of the drawing is malformed (group %1 where %2 belongs).")
                    .arg(g.Code)
                    .arg(code));
        return g;
    };
    auto count = [&](int code, int64_t cap) {
        const int64_t n = expect(code).toInt();
        if (n < 0 || n > cap)
            throw CadLoadError(QStringLiteral("A hatch of the drawing gives an impossible count (%1).").arg(n));
        return int(n);
    };
    auto readXY = [&](int code) {
        const double x = expect(code).toDouble();
        const double y = expect(code + 10).toDouble();
        TFPoint p{x, y, 0};
        st.checkPoint(p);
        return p;
    };
    const int64_t remaining = int64_t(gs.size());
    for (int p = 0; p < pathCount; ++p) {
        const int flags = int(expect(92).toInt());
        std::vector<TFPoint> loop;
        if (flags & 2) {
            const bool hasBulge = expect(72).toInt() != 0;
            const bool closed = expect(73).toInt() != 0;
            (void)closed;
            const int n = count(93, remaining);
            std::vector<TFPoint> v;
            std::vector<double> b;
            for (int i = 0; i < n; ++i) {
                v.push_back(readXY(10));
                double bulge = 0;
                if (hasBulge && at < gs.size() && gs[at].Code == 42)
                    bulge = gs[at++].toDouble();
                b.push_back(std::isfinite(bulge) ? bulge : 0);
            }
            if (!v.empty()) {
                loop.push_back(v[0]);
                for (int i = 0; i < n; ++i)
                    AppendBulge(v[size_t(i)], v[size_t((i + 1) % n)], b[size_t(i)], kFlattenTolerance, loop);
            }
        } else {
            const int edges = count(93, remaining);
            for (int e = 0; e < edges; ++e) {
                const int type = int(expect(72).toInt());
                std::vector<TFPoint> seg;
                if (type == 1) {
                    seg.push_back(readXY(10));
                    seg.push_back(readXY(11));
                } else if (type == 2 || type == 3) {
                    const TFPoint ctr = readXY(10);
                    TFPoint maj{1, 0, 0};
                    if (type == 3)
                        maj = readXY(11);
                    const double r = expect(40).toDouble();
                    const double start = expect(50).toDouble(), end = expect(51).toDouble();
                    const bool ccw = expect(73).toInt() != 0;
                    st.checkNumber(r);
                    st.checkNumber(start);
                    st.checkNumber(end);
                    double a0 = start * std::numbers::pi / 180, a1 = end * std::numbers::pi / 180;
                    if (!ccw) { // clockwise arcs store mirrored angles
                        a0 = -a0;
                        a1 = -a1;
                    }
                    // Whole turns taken off by division: huge angles must not make a long loop.
                    constexpr double turn = 2 * std::numbers::pi;
                    double sweep = a1 - a0;
                    if (ccw && sweep <= 0)
                        sweep = std::fmod(sweep, turn) + turn;
                    else if (!ccw && sweep >= 0)
                        sweep = std::fmod(sweep, turn) - turn;
                    if (std::fabs(sweep) > 2 * std::numbers::pi)
                        sweep = std::copysign(2 * std::numbers::pi, sweep);
                    const double radius = type == 2 ? r : Length(maj);
                    const double ratio = type == 2 ? 1 : r;
                    const double rot = type == 2 ? 0 : std::atan2(maj.Y, maj.X);
                    const int n = 32;
                    for (int i = 0; i <= n; ++i) {
                        const double t = a0 + sweep * i / n;
                        const double x = radius * std::cos(t), y = radius * ratio * std::sin(t);
                        seg.push_back({ctr.X + x * std::cos(rot) - y * std::sin(rot),
                                       ctr.Y + x * std::sin(rot) + y * std::cos(rot), 0});
                    }
                } else if (type == 4) {
                    const int degree = int(expect(94).toInt());
                    const bool rational = expect(73).toInt() != 0;
                    expect(74);
                    const int nk = count(95, remaining);
                    const int nc = count(96, remaining);
                    std::vector<double> knots;
                    for (int i = 0; i < nk; ++i)
                        knots.push_back(expect(40).toDouble());
                    std::vector<TFPoint> ctrl;
                    std::vector<double> w;
                    for (int i = 0; i < nc; ++i) {
                        ctrl.push_back(readXY(10));
                        if (rational && at < gs.size() && gs[at].Code == 42)
                            w.push_back(gs[at++].toDouble());
                    }
                    if (at < gs.size() && gs[at].Code == 97) {
                        const int nf = count(97, remaining);
                        for (int i = 0; i < nf; ++i)
                            readXY(11);
                        if (at < gs.size() && gs[at].Code == 12)
                            readXY(12);
                        if (at < gs.size() && gs[at].Code == 13)
                            readXY(13);
                    }
                    FlattenSpline(degree, knots, ctrl, w, seg);
                } else {
                    throw CadLoadError(
                        QStringLiteral("A hatch edge of the drawing has an unknown type (%1).").arg(type));
                }
                if (loop.empty())
                    loop = std::move(seg);
                else
                    loop.insert(loop.end(), seg.begin() + (seg.empty() ? 0 : 1), seg.end());
            }
        }
        if (at < gs.size() && gs[at].Code == 97) {
            const int refs = count(97, remaining);
            for (int i = 0; i < refs && at < gs.size() && gs[at].Code == 330; ++i)
                ++at;
        }
        loops.push_back(std::move(loop));
    }
}

void ReadEntity(ReaderState &st, std::string_view type, int blockIndex, bool entitiesSection);

// The bytes of the 310 groups of a record: hex text in ASCII files, raw in binary ones.
QByteArray BinaryData(const std::vector<DxfGroup> &gs, int code)
{
    QByteArray out;
    for (const DxfGroup &g : gs) {
        if (g.Code != code)
            continue;
        if (g.Binary) {
            out.append(g.Text.data(), qsizetype(g.Text.size()));
        } else {
            std::string_view t = g.Text;
            while (!t.empty() && (t.back() == '\r' || t.back() == ' '))
                t.remove_suffix(1);
            out += QByteArray::fromHex(QByteArray(t.data(), qsizetype(t.size())));
        }
        if (out.size() > 64 * 1024 * 1024)
            throw CadLoadError(QStringLiteral("A proxy entity of the drawing is too large."));
    }
    return out;
}

// Reads entities until the given terminator type (ENDSEC or ENDBLK) and returns true with it
// consumed, or returns false when the next record begins at or past stop.
bool ReadEntities(ReaderState &st, int blockIndex, const char *terminator, bool entitiesSection, size_t stop = SIZE_MAX)
{
    for (;;) {
        if (st.tok.groupOffset() >= stop)
            return false;
        const std::string_view type = NextEntityType(st);
        if (IsType(type, terminator))
            return true;
        if (IsType(type, "EOF") || IsType(type, "ENDSEC") || IsType(type, "SECTION"))
            throw CadLoadError(QStringLiteral("The DXF file ends a section early (%1).").arg(st.tok.position()));
        ReadEntity(st, type, blockIndex, entitiesSection);
    }
}

// One record of an entity being read: its groups, its common properties and where it goes.
struct EntityRecord
{
    ReaderState &st;
    const Common &cm;
    EntityBuilder &b;
    int blockIndex; // the block being read
    bool entitiesSection;
    int target; // the block the entity goes to
    const std::vector<DxfGroup> &gs() const { return st.groups; }
    // The entity begun last; begin() may move the entities, so it is looked up each time.
    CadEntity &last() { return b.c.Entities.back(); }
};

using EntityReader = void (*)(EntityRecord &r);

void ReadLine(EntityRecord &r)
{
    CadEntity &e = r.b.begin(CadEntityKind::Line, r.cm);
    r.b.add(e, GetPoint(r.gs(), 10));
    r.b.add(e, GetPoint(r.gs(), 11));
}

void ReadPoint(EntityRecord &r)
{
    CadEntity &e = r.b.begin(CadEntityKind::Point, r.cm);
    r.b.add(e, GetPoint(r.gs(), 10));
}

void ReadSolid(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Solid, r.cm);
    const TFPoint p3 = GetPoint(gs, 12);
    const TFPoint p4 = Find(gs, 13) ? GetPoint(gs, 13) : p3;
    r.b.add(e, GetPoint(gs, 10));
    r.b.add(e, GetPoint(gs, 11));
    r.b.add(e, p4); // the file lists the corners in Z order; the outline goes round
    r.b.add(e, p3);
    r.b.toWorld(e, r.cm.extrusion);
}

void Read3dFace(EntityRecord &r)
{
    CadEntity &e = r.b.begin(CadEntityKind::Polyline3D, r.cm);
    for (int code = 10; code <= 13; ++code)
        r.b.add(e, GetPoint(r.gs(), code));
    e.Flags |= efClosed;
}

template <bool arc> void ReadCircleOrArc(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(arc ? CadEntityKind::Arc : CadEntityKind::Circle, r.cm);
    TFPoint c = GetPoint(gs, 10);
    e.A = Get(gs, 40);
    e.B = arc ? Get(gs, 50) : 0;
    e.C = arc ? Get(gs, 51) : 360;
    r.st.checkNumber(e.A);
    r.st.checkNumber(e.B);
    r.st.checkNumber(e.C);
    if (!IsPlainExtrusion(r.cm.extrusion)) {
        const TFMatrix m = OcsMatrix(r.cm.extrusion);
        c = Transform(m, c);
        const double a0 = std::atan2(m.EX.Y, m.EX.X) * 180 / std::numbers::pi;
        if (m.EX.X * m.EY.Y - m.EX.Y * m.EY.X < 0) {
            const double s = e.B, en = e.C;
            e.B = a0 - en;
            e.C = a0 - s;
        } else {
            e.B += a0;
            e.C += a0;
        }
    }
    r.b.add(e, c);
}

void ReadEllipse(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Ellipse, r.cm);
    r.b.add(e, GetPoint(gs, 10));
    r.b.add(e, GetPoint(gs, 11));
    e.A = Get(gs, 40, 1);
    e.B = Get(gs, 41, 0);
    e.C = Get(gs, 42, 2 * std::numbers::pi);
    r.st.checkNumber(e.A);
    r.st.checkNumber(e.B);
    r.st.checkNumber(e.C);
    if (!IsPlainExtrusion(r.cm.extrusion) && r.cm.extrusion.Z < 0) {
        // Seen from below the parameter runs clockwise; centre and axis are world points.
        const double s = e.B;
        e.B = -e.C;
        e.C = -s;
    }
}

void ReadLwPolyline(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::LwPolyline, r.cm);
    if (GetInt(gs, 70) & 1)
        e.Flags |= efClosed;
    const double elevation = Get(gs, 38);
    bool haveX = false;
    double x = 0;
    for (size_t i = 0; i < gs.size(); ++i) {
        if (gs[i].Code == 10) {
            x = gs[i].toDouble();
            haveX = true;
        } else if (gs[i].Code == 20 && haveX) {
            const double y = gs[i].toDouble();
            double bulge = 0;
            for (size_t k = i + 1; k < gs.size() && gs[k].Code != 10; ++k)
                if (gs[k].Code == 42)
                    bulge = gs[k].toDouble();
            r.b.add(e, {x, y, elevation}, bulge);
            haveX = false;
        }
    }
    r.b.toWorld(e, r.cm.extrusion);
}

// Reads the records of a sequence (the vertices of a polyline, the attributes of an insert) up to its
// SEQEND, handing each member's type to readMember before its record is read; any other record
// means the sequence was never closed, and unclosed (with the position for %1) says so.
template <typename ReadMember>
void ReadSequence(ReaderState &st, const char *memberType, const QString &unclosed, ReadMember readMember)
{
    for (;;) {
        const std::string_view type = NextEntityType(st);
        if (IsType(type, "SEQEND")) {
            ReadRecord(st);
            return;
        }
        if (!IsType(type, memberType))
            throw CadLoadError(unclosed.arg(st.tok.position()));
        readMember(type);
    }
}

// A POLYLINE record and the VERTEX records that follow it up to SEQEND.
void ReadPolyline(EntityRecord &r)
{
    ReaderState &st = r.st;
    const int flags = int(GetInt(st.groups, 70));
    const bool is3d = (flags & (8 | 16 | 64)) != 0;
    CadEntity &e0 = r.b.begin(is3d ? CadEntityKind::Polyline3D : CadEntityKind::Polyline2D, r.cm);
    if (flags & 1)
        e0.Flags |= efClosed;
    const size_t entityIndex = r.b.c.Entities.size() - 1;
    const double elevation = Get(st.groups, 30);
    ReadSequence(st, "VERTEX", QStringLiteral("A polyline of the drawing is not closed by SEQEND (%1)."),
                 [&](std::string_view) {
                     ReadRecord(st);
                     const int vflags = int(GetInt(st.groups, 70));
                     if ((vflags & 128) && !(vflags & 64))
                         return; // polyface face records hold indices, not points
                     if (vflags & 16)
                         return; // spline frame control points
                     TFPoint p = GetPoint(st.groups, 10);
                     if (!is3d && !Find(st.groups, 30))
                         p.Z = elevation;
                     r.b.add(r.b.c.Entities[entityIndex], p, Get(st.groups, 42));
                 });
    if (!is3d)
        r.b.toWorld(r.b.c.Entities[entityIndex], r.cm.extrusion);
}

void ReadSpline(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Spline, r.cm);
    if (GetInt(gs, 70) & 1)
        e.Flags |= efClosed;
    const int degree = int(GetInt(gs, 71, 3));
    std::vector<double> knots, weights;
    std::vector<TFPoint> ctrl, fit;
    for (size_t i = 0; i < gs.size(); ++i) {
        const int code = gs[i].Code;
        if (code == 40)
            knots.push_back(gs[i].toDouble());
        else if (code == 41)
            weights.push_back(gs[i].toDouble());
        else if (code == 10 || code == 11) {
            TFPoint p{gs[i].toDouble(), 0, 0};
            if (i + 1 < gs.size() && gs[i + 1].Code == code + 10)
                p.Y = gs[++i].toDouble();
            if (i + 1 < gs.size() && gs[i + 1].Code == code + 20)
                p.Z = gs[++i].toDouble();
            r.st.checkPoint(p);
            (code == 10 ? ctrl : fit).push_back(p);
        }
        if (ctrl.size() + fit.size() + knots.size() > DxfReader::MaxPoints)
            throw CadLoadError(QStringLiteral("A spline of the drawing is too large."));
    }
    std::vector<TFPoint> flat;
    if (!ctrl.empty())
        FlattenSpline(degree, knots, ctrl, weights, flat);
    else
        flat = fit;
    for (const TFPoint &p : flat)
        r.b.add(r.last(), p);
}

// An INSERT record and the ATTRIB records that follow it up to SEQEND.
void ReadInsert(EntityRecord &r)
{
    ReaderState &st = r.st;
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Insert, r.cm);
    r.b.add(e, GetPoint(gs, 10));
    CadEntityExtra &x = r.b.extra(r.last());
    const DxfGroup *name = Find(gs, 2);
    x.Block = name ? st.addBlock(name->toString()) : -1;
    x.Scale = {Get(gs, 41, 1), Get(gs, 42, 1), Get(gs, 43, 1)};
    x.Columns = int(std::clamp<int64_t>(GetInt(gs, 70, 1), 1, 1000));
    x.Rows = int(std::clamp<int64_t>(GetInt(gs, 71, 1), 1, 1000));
    x.ColumnSpacing = Get(gs, 44);
    x.RowSpacing = Get(gs, 45);
    CadEntity &ins = r.last();
    ins.A = Get(gs, 50);
    for (double v : {x.Scale.X, x.Scale.Y, x.Scale.Z, x.ColumnSpacing, x.RowSpacing, ins.A})
        st.checkNumber(v);
    if (!IsPlainExtrusion(r.cm.extrusion)) {
        // An insert seen from below mirrors X.
        const TFMatrix m = OcsMatrix(r.cm.extrusion);
        r.b.c.Points[ins.First] = Transform(m, r.b.c.Points[ins.First]);
        if (m.EX.X * m.EY.Y - m.EX.Y * m.EY.X < 0) {
            x.Scale.X = -x.Scale.X;
            ins.A = 180 - ins.A;
        }
    }
    if (GetInt(gs, 66) == 1) // attributes follow: they are texts of the layout
        ReadSequence(st, "ATTRIB", QStringLiteral("An insert's attributes are not closed by SEQEND (%1)."),
                     [&](std::string_view type) { ReadEntity(st, type, r.blockIndex, r.entitiesSection); });
}

template <bool attribute> void ReadTextOrAttribute(EntityRecord &r)
{
    const auto &gs = r.gs();
    if (attribute && (GetInt(gs, 70) & 1))
        return; // invisible attribute
    CadEntity &e = r.b.begin(CadEntityKind::Text, r.cm);
    const int h = int(GetInt(gs, 72));
    const int v = int(GetInt(gs, attribute ? 74 : 73));
    // Aligned text stands at its alignment point.
    r.b.add(e, (h != 0 || v != 0) && Find(gs, 11) ? GetPoint(gs, 11) : GetPoint(gs, 10));
    CadEntity &te = r.last();
    te.A = Get(gs, 40, 1);
    te.B = Get(gs, 50);
    te.C = Get(gs, 41, 1);
    r.st.checkNumber(te.A);
    r.st.checkNumber(te.B);
    r.st.checkNumber(te.C);
    CadEntityExtra &x = r.b.extra(te);
    const DxfGroup *text = Find(gs, 1);
    x.Text = text ? text->toString() : QString();
    x.HAlign = h;
    x.Style = StyleIndex(r.st.d, Find(gs, 7));
    x.VAlign = v;
    r.b.toWorld(te, r.cm.extrusion);
}

void ReadMText(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::MText, r.cm);
    r.b.add(e, GetPoint(gs, 10));
    CadEntity &te = r.last();
    te.A = Get(gs, 40, 1);
    te.C = Get(gs, 41, 0);
    te.B = Get(gs, 50);
    if (Find(gs, 11)) {
        const TFPoint dir = GetPoint(gs, 11);
        te.B = std::atan2(dir.Y, dir.X) * 180 / std::numbers::pi;
    }
    r.st.checkNumber(te.A);
    r.st.checkNumber(te.B);
    r.st.checkNumber(te.C);
    QString raw;
    for (const DxfGroup &g : gs)
        if (g.Code == 3)
            raw += g.toString();
    if (const DxfGroup *last = Find(gs, 1))
        raw += last->toString();
    CadEntityExtra &x = r.b.extra(te);
    x.Text = PlainMTextImpl(raw);
    x.HAlign = int(std::clamp<int64_t>(GetInt(gs, 71, 1), 1, 9));
    x.Style = StyleIndex(r.st.d, Find(gs, 7));
}

void ReadHatch(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Hatch, r.cm);
    if (GetInt(gs, 70) == 1)
        e.Flags |= efSolidFill;
    std::vector<std::vector<TFPoint>> loops;
    double elevation = 0;
    for (size_t i = 0; i < gs.size(); ++i) {
        if (gs[i].Code == 30 && loops.empty())
            elevation = gs[i].toDouble();
        if (gs[i].Code == 91) {
            const int64_t n = gs[i].toInt();
            if (n < 0 || n > int64_t(gs.size()))
                throw CadLoadError(QStringLiteral("A hatch of the drawing gives an impossible count (%1).").arg(n));
            size_t at = i + 1;
            ReadHatchPaths(r.st, at, int(n), loops);
            break;
        }
    }
    CadEntityExtra &x = r.b.extra(r.last());
    if (const DxfGroup *pat = Find(gs, 2))
        x.Pattern = pat->toString();
    for (auto &loop : loops) {
        x.LoopSizes.push_back(uint32_t(loop.size()));
        for (TFPoint p : loop) {
            p.Z = elevation;
            r.b.add(r.last(), p);
        }
    }
    r.b.toWorld(r.last(), r.cm.extrusion);
}

void ReadDimension(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Dimension, r.cm);
    r.b.add(e, GetPoint(gs, 10));
    CadEntity &de = r.last();
    de.A = Get(gs, 42);
    CadEntityExtra &x = r.b.extra(de);
    const DxfGroup *name = Find(gs, 2);
    x.Block = name && !name->toString().isEmpty() ? r.st.addBlock(name->toString()) : -1;
    if (const DxfGroup *text = Find(gs, 1))
        x.Text = text->toString();
}

void ReadImage(EntityRecord &r)
{
    ReaderState &st = r.st;
    const auto &gs = r.gs();
    CadEntity &e = r.b.begin(CadEntityKind::Image, r.cm);
    r.b.add(e, GetPoint(gs, 10));
    r.b.add(r.last(), GetPoint(gs, 11));
    r.b.add(r.last(), GetPoint(gs, 12));
    CadEntityExtra &x = r.b.extra(r.last());
    x.PixelsU = Get(gs, 13);
    x.PixelsV = Get(gs, 23);
    st.checkNumber(x.PixelsU);
    st.checkNumber(x.PixelsV);
    if (const DxfGroup *def = Find(gs, 340))
        x.ImageDef = st.imageDef(Key(def->Text));
}

// A proxy of many pieces is split into entities of their own, which snap, highlight and count
// like any other; a small one, or one with a shape the kit makes no entity of, stays and draws
// its lines, circles and arcs itself.
void ReadProxy(EntityRecord &r)
{
    const std::vector<ProxySubEntity> subs = DecodeProxyGraphics(BinaryData(r.gs(), 310), DxfReader::MaxPoints);
    const ProxyExplosion split = ExplodeProxy(subs);
    for (const ProxyPiece &piece : split.pieces) {
        const ProxySubEntity &s = piece.shape;
        switch (piece.kind) {
        case ProxyPiece::Kind::Polyline: {
            r.b.begin(CadEntityKind::Polyline3D, r.cm);
            for (const TFPoint &p : piece.points)
                r.b.add(r.last(), p);
            break;
        }
        case ProxyPiece::Kind::Circle:
        case ProxyPiece::Kind::Arc: {
            r.b.begin(piece.kind == ProxyPiece::Kind::Circle ? CadEntityKind::Circle : CadEntityKind::Arc, r.cm);
            r.b.add(r.last(), s.centre);
            CadEntity &e = r.last();
            e.A = s.radius;
            e.B = s.startDeg;
            e.C = s.endDeg;
            break;
        }
        case ProxyPiece::Kind::Text: {
            r.b.begin(CadEntityKind::Text, r.cm);
            r.b.add(r.last(), s.centre);
            CadEntity &e = r.last();
            e.A = s.height > 0 ? s.height : 1;
            e.B = s.rotationDeg;
            e.C = s.widthFactor;
            CadEntityExtra &x = r.b.extra(r.last());
            x.Text = s.text;
            x.Oblique = s.obliqueDeg;
            break;
        }
        }
    }
    if (!split.keepProxy)
        return;
    const std::vector<std::vector<TFPoint>> shapes = ProxyOutlines(subs);
    r.b.begin(CadEntityKind::Proxy, r.cm);
    CadEntityExtra &x = r.b.extra(r.last());
    x.Text = QStringLiteral("ACAD_PROXY_ENTITY");
    std::vector<uint32_t> sizes;
    for (const auto &shape : shapes) {
        sizes.push_back(uint32_t(shape.size()));
        for (const TFPoint &p : shape)
            r.b.add(r.last(), p);
    }
    r.b.c.Extras[size_t(r.last().Extra)].LoopSizes = std::move(sizes);
}

// A leader's own overrides of its dimension style, kept in its extended data as pairs of a
// variable's group code and its value: the arrow's size (41), its scale (40) and its block (341).
void LeaderOverrides(const std::vector<DxfGroup> &gs, LeaderArrows::Style &style)
{
    size_t at = 0;
    while (at < gs.size() && !(gs[at].Code == 1000 && gs[at].toString() == QLatin1String("DSTYLE")))
        ++at;
    for (at += 1; at + 1 < gs.size() && gs[at].Code != 1001; ++at) {
        if (gs[at].Code != 1070)
            continue;
        const int64_t variable = gs[at].toInt();
        const DxfGroup &value = gs[at + 1];
        if ((variable == 41 || variable == 40) && value.Code == 1040) {
            const double v = value.toDouble();
            if (std::isfinite(v) && v >= 0 && v < kMaxCoordinate)
                (variable == 41 ? style.size : style.scale) = v;
        } else if (variable == 341 && value.Code == 1005) {
            style.blockHandle = Key(value.Text);
        }
    }
}

// A leader's arrowhead at its first point, pointing along its first segment: the block its
// dimension style names for leader arrows, scaled to the arrow size, or the closed filled arrow.
void LeaderArrowhead(EntityRecord &r, const TFPoint &tip, const TFPoint &from)
{
    const auto &gs = r.gs();
    const LeaderArrows &arrows = *r.st.leaderArrows;
    LeaderArrows::Style style;
    if (const DxfGroup *name = Find(gs, 3)) {
        const auto it = arrows.styles.find(name->toString().toUpper().toStdString());
        if (it != arrows.styles.end())
            style = it->second;
    }
    LeaderOverrides(gs, style);
    const double size = (style.size >= 0 ? style.size : arrows.size) *
        (style.scale > 0        ? style.scale
             : arrows.scale > 0 ? arrows.scale
                                : 1);
    const double dx = tip.X - from.X, dy = tip.Y - from.Y, length = std::hypot(dx, dy);
    // An arrow beyond the drawing's range is no arrow anyone sees: the leader stands without it.
    if (!(size > 0 && size < kMaxCoordinate / 4) || !(length > 0) ||
        std::max(std::fabs(tip.X), std::fabs(tip.Y)) > kMaxCoordinate / 2)
        return;
    QString blockName = style.blockName;
    if (!style.blockHandle.empty()) {
        const auto it = r.st.blockRecordName.find(style.blockHandle);
        if (it != r.st.blockRecordName.end())
            blockName = it->second;
    }
    if (blockName.compare(QLatin1String("_None"), Qt::CaseInsensitive) == 0)
        return;
    const int block = blockName.isEmpty() ? -1 : r.st.d.blockIndex(blockName);
    // An arrow block that holds the leader itself would insert itself: it gets the plain arrow.
    if (block >= 0 && block != r.target && !r.st.d.Blocks[size_t(block)].Content.Entities.empty()) {
        // Arrow blocks are drawn one unit long, their tip at the origin and pointing along X.
        CadEntity &e = r.b.begin(CadEntityKind::Insert, r.cm);
        r.b.add(e, tip);
        CadEntityExtra &x = r.b.extra(r.last());
        x.Block = block;
        x.Scale = {size, size, size};
        r.last().A = std::atan2(dy, dx) * 180 / std::numbers::pi;
        return;
    }
    const TFPoint along{dx / length, dy / length, 0}, across{-along.Y, along.X, 0};
    const TFPoint base = tip - along * size;
    CadEntity &e = r.b.begin(CadEntityKind::Solid, r.cm);
    r.b.add(e, tip);
    r.b.add(r.last(), base + across * (size / 6));
    r.b.add(r.last(), base - across * (size / 6));
    r.b.add(r.last(), base - across * (size / 6));
}

void ReadLeader(EntityRecord &r)
{
    const auto &gs = r.gs();
    r.b.begin(CadEntityKind::Polyline3D, r.cm);
    for (size_t i = 0; i + 1 < gs.size(); ++i)
        if (gs[i].Code == 10 && gs[i + 1].Code == 20)
            r.b.add(r.last(), {gs[i].toDouble(), gs[i + 1].toDouble(), 0});
    const CadEntity &leader = r.last();
    if (leader.Count < 2 || GetInt(gs, 71, 1) == 0)
        return;
    const TFPoint tip = r.b.c.Points[leader.First], from = r.b.c.Points[leader.First + 1];
    LeaderArrowhead(r, tip, from);
}

// Paper-space viewports are kept with their layout, not drawn as entities.
void ReadViewport(EntityRecord &r)
{
    const auto &gs = r.gs();
    CadViewport vp;
    vp.Center = GetPoint(gs, 10);
    vp.Width = Get(gs, 40);
    vp.Height = Get(gs, 41);
    vp.ViewCenter = GetPoint(gs, 12);
    vp.ViewHeight = Get(gs, 45);
    vp.Twist = Get(gs, 51);
    vp.Id = int(GetInt(gs, 69));
    // Viewport 1 is the paper sheet itself.
    if (vp.Id != 1)
        r.st.viewportsByBlock[r.target].push_back(vp);
}

struct EntityReaderEntry
{
    std::string_view Type;
    EntityReader Read;
};

// The reader of each entity type, the common kinds first: a type is found by a short scan that
// compares lengths before letters.
constexpr EntityReaderEntry kEntityReaders[] = {
    {"LINE", ReadLine},
    {"LWPOLYLINE", ReadLwPolyline},
    {"ARC", ReadCircleOrArc<true>},
    {"CIRCLE", ReadCircleOrArc<false>},
    {"TEXT", ReadTextOrAttribute<false>},
    {"INSERT", ReadInsert},
    {"POLYLINE", ReadPolyline},
    {"MTEXT", ReadMText},
    {"HATCH", ReadHatch},
    {"SPLINE", ReadSpline},
    {"ELLIPSE", ReadEllipse},
    {"POINT", ReadPoint},
    {"SOLID", ReadSolid},
    {"TRACE", ReadSolid},
    {"3DFACE", Read3dFace},
    {"ATTRIB", ReadTextOrAttribute<true>},
    {"DIMENSION", ReadDimension},
    {"LEADER", ReadLeader},
    {"IMAGE", ReadImage},
    {"ACAD_PROXY_ENTITY", ReadProxy},
    {"VIEWPORT", ReadViewport},
};

EntityReader FindEntityReader(std::string_view type)
{
    while (!type.empty() && (type.back() == ' ' || type.back() == '\r'))
        type.remove_suffix(1);
    while (!type.empty() && type.front() == ' ')
        type.remove_prefix(1);
    for (const EntityReaderEntry &entry : kEntityReaders)
        if (entry.Type == type)
            return entry.Read;
    return nullptr;
}

void ReadEntity(ReaderState &st, std::string_view typeView, int blockIndex, bool entitiesSection)
{
    const std::string type(typeView.substr(0, std::min<size_t>(typeView.size(), 64)));
    ReadRecord(st);
    const Common cm = ReadCommon(st);
    int target = blockIndex;
    if (entitiesSection)
        target = cm.paper ? st.paperBlock : st.modelBlock;
    const EntityReader read = FindEntityReader(type);
    if (!read) {
        st.skip(QString::fromLatin1(type.data(), qsizetype(type.size())));
        return;
    }
    EntityBuilder b(st, st.content(target), target);
    EntityRecord record{st, cm, b, blockIndex, entitiesSection, target};
    read(record);
}

void ReadHeader(ReaderState &st)
{
    DxfGroup g;
    QString var;
    bool strayEnd = false;
    for (;;) {
        if (!st.tok.next(g))
            throw CadLoadError(QStringLiteral("The DXF file ends inside its header."));
        if (g.Code == 0) {
            if (!IsType(g.Text, "ENDSEC"))
                throw CadLoadError(
                    QStringLiteral("The header of the DXF file is malformed (%1).").arg(st.tok.position()));
            // Some writers end the header early and go on with more variables: an ENDSEC that a
            // variable name follows does not end the section.
            DxfGroup after;
            if (!st.tok.next(after))
                return;
            st.tok.pushBack();
            if (after.Code != 9)
                return;
            if (!strayEnd)
                st.d.LoadLog << QStringLiteral(
                    "The header of the drawing holds a stray ENDSEC; the variables after it were read as well.");
            strayEnd = true;
            continue;
        }
        if (g.Code == 9) {
            var = g.toString();
        } else if (var == QLatin1String("$ACADVER") && g.Code == 1) {
            st.d.Version = g.toString();
        } else if (var == QLatin1String("$INSUNITS") && g.Code == 70) {
            st.d.Units = int(g.toInt());
        } else if (var == QLatin1String("$TILEMODE") && g.Code == 70) {
            st.paperCurrent = g.toInt() == 0;
        } else if ((var == QLatin1String("$DIMASZ") || var == QLatin1String("$DIMSCALE")) && g.Code == 40) {
            const double v = g.toDouble();
            if (std::isfinite(v) && v >= 0 && v < kMaxCoordinate)
                (var == QLatin1String("$DIMASZ") ? st.arrows().size : st.arrows().scale) = v;
        }
    }
}

void ReadTables(ReaderState &st)
{
    for (;;) {
        const std::string_view type = NextEntityType(st);
        if (IsType(type, "ENDSEC"))
            return;
        if (IsType(type, "EOF"))
            throw CadLoadError(QStringLiteral("The DXF file ends inside its tables."));
        const std::string entry(type.substr(0, 32));
        ReadRecord(st);
        const auto &gs = st.groups;
        if (IsType(entry, "LAYER")) {
            const DxfGroup *name = Find(gs, 2);
            if (!name)
                continue;
            const int i = st.d.addLayer(name->toString());
            CadLayer &l = st.d.Layers[size_t(i)];
            const int color = int(std::clamp<int64_t>(GetInt(gs, 62, 7), -255, 255));
            l.Visible = color >= 0;
            l.Color = color == 0 ? 7 : std::abs(color);
            l.Frozen = (GetInt(gs, 70) & 1) != 0;
            if (const DxfGroup *tc = Find(gs, 420))
                l.TrueColor = int32_t(tc->toInt() & 0xFFFFFF);
            if (const DxfGroup *lt = Find(gs, 6))
                l.LineType = LineTypeIndex(st.d, lt->toString());
            l.LineWeight = int(std::clamp<int64_t>(GetInt(gs, 370, LineWeightDefault), -3, 211));
        } else if (IsType(entry, "LTYPE")) {
            CadLineType lt;
            if (const DxfGroup *name = Find(gs, 2))
                lt.Name = name->toString();
            if (const DxfGroup *desc = Find(gs, 3))
                lt.Description = desc->toString();
            for (const DxfGroup &g : gs)
                if (g.Code == 49 && lt.Dashes.size() < 64) {
                    const double v = g.toDouble();
                    lt.Dashes.push_back(std::isfinite(v) ? v : 0);
                }
            st.d.LineTypes.push_back(lt);
        } else if (IsType(entry, "STYLE")) {
            CadStyle s;
            if (const DxfGroup *name = Find(gs, 2))
                s.Name = name->toString();
            if (const DxfGroup *font = Find(gs, 3))
                s.Font = font->toString();
            st.d.Styles.push_back(s);
        } else if (IsType(entry, "VPORT")) {
            const DxfGroup *name = Find(gs, 2);
            if (name && name->toString().compare(QLatin1String("*ACTIVE"), Qt::CaseInsensitive) == 0 &&
                !st.d.ActiveViewport.Present) {
                CadActiveViewport &vp = st.d.ActiveViewport;
                vp.Present = true;
                vp.Center = {Get(gs, 12), Get(gs, 22), 0};
                vp.Height = Get(gs, 40, 1);
                vp.AspectRatio = Get(gs, 41, 1);
                if (!IsFinite(vp.Center) || !std::isfinite(vp.Height) || !std::isfinite(vp.AspectRatio) ||
                    vp.Height <= 0 || vp.AspectRatio <= 0)
                    vp.Present = false;
            }
        } else if (IsType(entry, "DIMSTYLE")) {
            const DxfGroup *name = Find(gs, 2);
            if (!name)
                continue;
            LeaderArrows::Style style;
            for (const DxfGroup &g : gs) {
                if (g.Code == 41 || g.Code == 40) {
                    const double v = g.toDouble();
                    if (std::isfinite(v) && v >= 0 && v < kMaxCoordinate)
                        (g.Code == 41 ? style.size : style.scale) = v;
                } else if (g.Code == 341) {
                    style.blockHandle = Key(g.Text);
                } else if (g.Code == 5 && !Find(gs, 105)) { // before handles: the arrow block's name
                    style.blockName = g.toString();
                }
            }
            st.arrows().styles[name->toString().toUpper().toStdString()] = std::move(style);
        } else if (IsType(entry, "BLOCK_RECORD")) {
            const DxfGroup *handle = Find(gs, 5);
            const DxfGroup *name = Find(gs, 2);
            if (handle && name)
                st.blockRecordName[Key(handle->Text)] = name->toString();
        }
    }
}

void ReadBlocks(ReaderState &st)
{
    for (;;) {
        const std::string_view type = NextEntityType(st);
        if (IsType(type, "ENDSEC"))
            return;
        if (!IsType(type, "BLOCK"))
            throw CadLoadError(
                QStringLiteral("The blocks section of the DXF file is malformed (%1).").arg(st.tok.position()));
        ReadRecord(st);
        const DxfGroup *name = Find(st.groups, 2);
        QString blockName = name ? name->toString() : QString();
        if (blockName.isEmpty())
            throw CadLoadError(QStringLiteral("A block of the drawing has no name (%1).").arg(st.tok.position()));
        // Release 12 names the layout blocks with a dollar sign.
        if (blockName.compare(QLatin1String("$MODEL_SPACE"), Qt::CaseInsensitive) == 0)
            blockName = QStringLiteral("*Model_Space");
        else if (blockName.compare(QLatin1String("$PAPER_SPACE"), Qt::CaseInsensitive) == 0)
            blockName = QStringLiteral("*Paper_Space");
        const int bi = st.d.addBlock(blockName);
        CadBlock &blk = st.d.Blocks[size_t(bi)];
        blk.Name = blockName;
        blk.Base = GetPoint(st.groups, 10);
        st.checkPoint(blk.Base);
        blk.Flags = int(GetInt(st.groups, 70));
        if (blk.Flags & 4)
            if (const DxfGroup *path = Find(st.groups, 1))
                blk.XRefPath = path->toString();
        ReadEntities(st, bi, "ENDBLK", false);
        ReadRecord(st); // the ENDBLK record
    }
}

void ReadObjects(ReaderState &st, std::vector<std::pair<CadLayout, std::string>> &layouts)
{
    for (;;) {
        const std::string_view type = NextEntityType(st);
        if (IsType(type, "ENDSEC"))
            return;
        if (IsType(type, "EOF"))
            throw CadLoadError(QStringLiteral("The DXF file ends inside its objects."));
        const bool layout = IsType(type, "LAYOUT");
        const bool imageDef = IsType(type, "IMAGEDEF");
        ReadRecord(st);
        if (layout) {
            CadLayout l;
            bool inLayout = false;
            std::string record;
            for (const DxfGroup &g : st.groups) {
                if (g.Code == 100)
                    inLayout = IsType(g.Text, "AcDbLayout");
                else if (inLayout && g.Code == 1)
                    l.Name = g.toString();
                else if (inLayout && g.Code == 71)
                    l.TabOrder = int(g.toInt());
                else if (g.Code == 330 && inLayout)
                    record = Key(g.Text);
                else if (g.Code == 340 && inLayout)
                    record = Key(g.Text);
            }
            layouts.emplace_back(l, record);
        } else if (imageDef) {
            const DxfGroup *handle = Find(st.groups, 5);
            const std::string key = handle ? Key(handle->Text) : std::string();
            auto it = st.imageDefByHandle.find(key);
            int index;
            if (it == st.imageDefByHandle.end()) {
                st.d.ImageDefs.push_back({});
                index = int(st.d.ImageDefs.size() - 1);
                st.imageDefByHandle.emplace(key, index);
            } else {
                index = it->second;
            }
            CadImageDef &def = st.d.ImageDefs[size_t(index)];
            def.Handle = QString::fromStdString(key);
            if (const DxfGroup *f = Find(st.groups, 1))
                def.FileName = f->toString();
            def.PixelsU = Get(st.groups, 10);
            def.PixelsV = Get(st.groups, 20);
        }
    }
}

void SkipSection(ReaderState &st)
{
    DxfGroup g;
    while (st.tok.next(g))
        if (g.Code == 0 && IsType(g.Text, "ENDSEC"))
            return;
    throw CadLoadError(QStringLiteral("The DXF file ends inside a section."));
}

// Parts of the entities section read at once that do not meet record to record, or one that
// fails: the file is then read again in one piece, which finds the same drawing or the error
// one reader meets first.
struct PartsDisagree
{ };

// Entities section bytes below which one reader is quicker than starting threads, and the least
// a part is worth.
constexpr size_t kMinPartedSectionBytes = 8 * 1024 * 1024;
constexpr size_t kMinPartBytes = 1024 * 1024;

std::string_view TrimmedLine(const char *begin, const char *end)
{
    std::string_view s(begin, size_t(end - begin));
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The first line at or after `from` where a part of the entities section may begin: a 0 group
// naming an entity that no sequence before it owns. A "0" value line is followed by a code line,
// which holds a number, so a "0" line followed by a name is a group code in any readable file.
// One after a blank line is passed over: the blank line may be a separator or an empty value, and
// only the reading knows which. Returns size when there is none.
size_t NextPartStart(const char *data, size_t size, size_t from)
{
    if (from == 0 || from >= size)
        return size;
    // Back to the start of the line before the one at or after `from`.
    size_t at = from - 1;
    while (at > 0 && data[at - 1] != '\n')
        --at;
    bool afterBlank = true;
    while (at < size) {
        const char *nl = static_cast<const char *>(std::memchr(data + at, '\n', size - at));
        if (!nl)
            return size;
        const size_t next = size_t(nl - data) + 1;
        const std::string_view line = TrimmedLine(data + at, nl);
        if (at >= from && !afterBlank && line == "0" && next < size) {
            const char *valueEnd = static_cast<const char *>(std::memchr(data + next, '\n', size - next));
            const std::string_view value = TrimmedLine(data + next, valueEnd ? valueEnd : data + size);
            if (!value.empty() && std::isalpha(static_cast<unsigned char>(value.front())) && value != "VERTEX" &&
                value != "SEQEND" && value != "ATTRIB")
                return at;
        }
        afterBlank = line.empty();
        at = next;
    }
    return size;
}

void ReserveEntities(CadContainer &c, size_t bytes)
{
    // Worst-case short entities: untouched reserve costs address space only, and growing a
    // vector of a million entities would copy it twenty times.
    const size_t guess = std::min<size_t>(bytes / 90, 16'000'000);
    c.Entities.reserve(guess);
    c.Points.reserve(2 * guess);
    rtl::AdviseHugePages(c.Entities.data(), c.Entities.capacity() * sizeof(CadEntity));
    rtl::AdviseHugePages(c.Points.data(), c.Points.capacity() * sizeof(TFPoint));
}

// What every part starts from: the reader's state where the section begins, taken before any
// part runs, since the joining changes the reader's own while later parts are still read.
struct PartStart
{
    int modelBlock, paperBlock;
    size_t entities, points;
    std::unordered_map<std::string, int> imageDefByHandle;
    std::shared_ptr<LeaderArrows> leaderArrows;
    std::unordered_map<std::string, QString> blockRecordName;
};

void ReadEntityPart(CadDrawing &d, const PartStart &start, EntityPart &part, const char *data, size_t size)
{
    try {
        DxfTokenizer tok(data, size);
        tok.seek(part.begin, 0);
        ReaderState st(d, tok, &part);
        st.modelBlock = start.modelBlock;
        st.paperBlock = start.paperBlock;
        st.imageDefByHandle = start.imageDefByHandle;
        st.leaderArrows = start.leaderArrows;
        st.blockRecordName = start.blockRecordName;
        st.entities = start.entities;
        st.points = start.points;
        ReserveEntities(part.model, std::min(part.stop, size) - part.begin);
        part.sectionEnded = ReadEntities(st, st.modelBlock, "ENDSEC", true, part.stop);
        part.endOffset = tok.groupOffset();
        part.lines = tok.groupLine();
        part.entities = st.entities - start.entities;
        part.points = st.points - start.points;
        part.skipped = std::move(st.skipped);
        part.viewportsByBlock = std::move(st.viewportsByBlock);
    } catch (...) {
        part.failure = std::current_exception();
    }
}

// How each part's own numbers of new layers, blocks and image definitions map to the drawing's.
struct PartNumbering
{
    std::vector<int> layers, blocks, imageDefs;
};

// What the parts add to the drawing's tables, numbered from the tables' ends in file order; the
// drawing's tables themselves change only once every part has been read, since the parts still
// reading look names up in them.
class PendingTables
{
public:
    explicit PendingTables(const EntityPart &first)
        : m_layerBase(first.layerBase), m_blockBase(first.blockBase), m_imageDefBase(first.imageDefBase)
    { }

    // The drawing's numbers of one part's new layers, blocks and image definitions.
    PartNumbering number(const EntityPart &part)
    {
        PartNumbering n;
        for (const QString &name : part.newLayers)
            n.layers.push_back(NumberAfter(name.toUpper(), name, m_layerBase, m_layers, m_layerByKey));
        for (const QString &name : part.newBlocks)
            n.blocks.push_back(NumberAfter(name.toUpper(), name, m_blockBase, m_blocks, m_blockByKey));
        for (const std::string &key : part.newImageDefs) {
            const QString handle = QString::fromStdString(key);
            n.imageDefs.push_back(NumberAfter(handle, handle, m_imageDefBase, m_imageDefs, m_imageDefByKey));
        }
        return n;
    }

    // Adds them to the drawing, where they take the numbers number() gave.
    void apply(ReaderState &st) const
    {
        for (const QString &name : m_layers)
            st.d.addLayer(name);
        for (const QString &name : m_blocks)
            st.d.addBlock(name);
        for (const QString &handle : m_imageDefs)
            st.imageDef(handle.toStdString());
    }

private:
    size_t m_layerBase, m_blockBase, m_imageDefBase;
    QStringList m_layers, m_blocks, m_imageDefs;
    QHash<QString, int> m_layerByKey, m_blockByKey, m_imageDefByKey;
};

int Renumber(int index, size_t base, const std::vector<int> &map)
{
    return index >= 0 && size_t(index) >= base ? map[size_t(index) - base] : index;
}

// Gives back the pages of a vector's items at once, ahead of freeing it: memory the allocator
// keeps for later would otherwise still count while the next part is copied.
template <typename T> void ReleaseItems(std::vector<T> &v)
{
    ReleaseTail(v.data(), 0, v.size() * sizeof(T));
    std::vector<T>().swap(v);
}

// Appends a part's entities of one container (model or paper space) to the drawing's, with their
// points, extras and numbers moved to where they land, and frees the part's at once.
void AppendPart(CadContainer &to, CadContainer &c, const EntityPart &part, const PartNumbering &n)
{
    const uint32_t pointOffset = uint32_t(to.Points.size());
    const int32_t extraOffset = int32_t(to.Extras.size());
    for (const CadEntity &e : c.Entities) {
        CadEntity &out = to.Entities.emplace_back(e);
        out.First += pointOffset;
        if (e.Extra >= 0)
            out.Extra += extraOffset;
        out.Layer = Renumber(e.Layer, part.layerBase, n.layers);
    }
    if (!c.Bulges.empty()) {
        to.Bulges.resize(pointOffset, 0.0);
        to.Bulges.insert(to.Bulges.end(), c.Bulges.begin(), c.Bulges.end());
    }
    to.Points.insert(to.Points.end(), c.Points.begin(), c.Points.end());
    for (CadEntityExtra &x : c.Extras) {
        CadEntityExtra &out = to.Extras.emplace_back(std::move(x));
        out.Block = Renumber(out.Block, part.blockBase, n.blocks);
        out.ImageDef = Renumber(out.ImageDef, part.imageDefBase, n.imageDefs);
    }
    ReleaseItems(c.Entities);
    ReleaseItems(c.Points);
    c = CadContainer();
}

// Which parts have been read, for the thread that joins them while later parts are still read.
class PartsDone
{
public:
    explicit PartsDone(size_t count) : m_done(count, false) { }
    void set(size_t part)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done[part] = true;
        }
        m_changed.notify_all();
    }
    void wait(size_t part)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return bool(m_done[part]); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_done;
};

// Reads the entities section in parts on several threads when it is large enough (or when
// `requested` asks for parts), each part into containers of its own, and joins them in file
// order, so the drawing is the one a single reader makes: the calling thread joins each part as
// soon as it and those before it are read, while the others read on. Returns false without reading
// when the section is read in one piece. Throws PartsDisagree when the parts do not make one
// reading.
bool ReadEntitiesInParts(ReaderState &st, const char *data, size_t size, size_t requested, size_t *partsJoined)
{
    if (st.tok.isBinary() || requested == 1)
        return false;
    const size_t from = st.tok.groupOffset();
    const size_t bytes = size - std::min(from, size);
    // Twice as many parts as threads: a thread the machine holds back leaves its parts to the
    // others, while each part costs a little memory to set up and join.
    const size_t wanted = requested
        ? requested
        : std::min(rtl::ParallelParts(bytes, kMinPartedSectionBytes, 64) * 2, bytes / kMinPartBytes);
    if (wanted <= 1)
        return false;
    std::vector<size_t> begins{from};
    for (size_t i = 1; i < wanted; ++i) {
        const size_t next = NextPartStart(data, size, std::max(from + bytes / wanted * i, begins.back() + 1));
        if (next >= size)
            break;
        begins.push_back(next);
    }
    if (begins.size() <= 1)
        return false;

    CadDrawing &d = st.d;
    std::vector<EntityPart> parts(begins.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i].begin = begins[i];
        parts[i].stop = i + 1 < begins.size() ? begins[i + 1] : SIZE_MAX;
        parts[i].layerBase = d.Layers.size();
        parts[i].blockBase = d.Blocks.size();
        parts[i].imageDefBase = d.ImageDefs.size();
    }
    CadContainer &model = d.Blocks[size_t(st.modelBlock)].Content;
    CadContainer &paper = d.Blocks[size_t(st.paperBlock)].Content;
    ReserveEntities(model, bytes);
    const PartStart start{st.modelBlock,       st.paperBlock,   st.entities,       st.points,
                          st.imageDefByHandle, st.leaderArrows, st.blockRecordName};
    PartsDone done(parts.size());
    std::thread readers;
    try {
        readers = std::thread([&] {
            try {
                rtl::ParallelForKept(parts.size(), parts.size(), [&](size_t i, size_t, size_t) {
                    ReadEntityPart(d, start, parts[i], data, size);
                    done.set(i);
                });
            } catch (...) {
                // No part runs any more: those never read end nowhere, which the joining refuses.
                for (size_t i = 0; i < parts.size(); ++i)
                    done.set(i);
            }
        });
    } catch (const std::system_error &) {
        return false; // no thread to be had: one reader reads the section
    }
    // The readers must end before the parts they fill go, however the joining ends.
    struct JoinReaders
    {
        std::thread &t;
        ~JoinReaders()
        {
            if (t.joinable())
                t.join();
        }
    } joinReaders{readers};

    // The parts that make the section: each up to the next part's first record, the last one up
    // to ENDSEC. Parts after it lie beyond the section and are dropped.
    PendingTables pending(parts.front());
    size_t used = 0;
    size_t lines = st.tok.groupLine();
    for (bool ended = false; !ended;) {
        if (used == parts.size())
            throw PartsDisagree();
        done.wait(used);
        EntityPart &p = parts[used++];
        if (p.failure || (!p.sectionEnded && p.endOffset != p.stop))
            throw PartsDisagree();
        lines += p.lines;
        ended = p.sectionEnded;
        st.entities += p.entities;
        st.points += p.points;
        if (st.entities > DxfReader::MaxEntities || st.points > DxfReader::MaxPoints)
            throw PartsDisagree();
        const PartNumbering n = pending.number(p);
        AppendPart(model, p.model, p, n);
        AppendPart(paper, p.paper, p, n);
        for (const QString &type : std::as_const(p.skippedOrder))
            st.skipped[type] += p.skipped.value(type);
        for (auto &[block, viewports] : p.viewportsByBlock) {
            std::vector<CadViewport> &to = st.viewportsByBlock[block];
            to.insert(to.end(), viewports.begin(), viewports.end());
        }
    }
    const size_t resumeAt = parts[used - 1].endOffset;
    readers.join();
    pending.apply(st);
    ReleaseTail(model.Entities.data(), model.Entities.size() * sizeof(CadEntity),
                model.Entities.capacity() * sizeof(CadEntity));
    ReleaseTail(model.Points.data(), model.Points.size() * sizeof(TFPoint), model.Points.capacity() * sizeof(TFPoint));
    st.tok.seek(resumeAt, lines);
    if (partsJoined)
        *partsJoined = used;
    return true;
}

void ReadEntitiesSection(ReaderState &st, size_t size)
{
    CadContainer &msp = st.d.Blocks[size_t(st.modelBlock)].Content;
    ReserveEntities(msp, size);
    {
        Prefaulter prefault;
        if (size > 16 * 1024 * 1024)
            prefault.start({{msp.Entities.data(), msp.Entities.capacity() * sizeof(CadEntity)},
                            {msp.Points.data(), msp.Points.capacity() * sizeof(TFPoint)}});
        ReadEntities(st, st.modelBlock, "ENDSEC", true);
    }
    ReleaseTail(msp.Entities.data(), msp.Entities.size() * sizeof(CadEntity),
                msp.Entities.capacity() * sizeof(CadEntity));
    ReleaseTail(msp.Points.data(), msp.Points.size() * sizeof(TFPoint), msp.Points.capacity() * sizeof(TFPoint));
}

std::unique_ptr<CadDrawing> Parse(const char *data, size_t size, const QString &fileName, size_t entityParts,
                                  size_t *partsJoined)
{
    auto drawing = std::make_unique<CadDrawing>();
    drawing->FileName = fileName;
    DxfTokenizer tok(data, size);
    ReaderState st(*drawing, tok);
    st.d.addLayer(QStringLiteral("0"));
    st.modelBlock = st.d.addBlock(QStringLiteral("*Model_Space"));
    st.paperBlock = st.d.addBlock(QStringLiteral("*Paper_Space"));
    std::vector<std::pair<CadLayout, std::string>> layouts;
    bool sawSection = false, sawEof = false;
    DxfGroup g;
    while (tok.next(g)) {
        if (g.Code == 999)
            continue;
        if (g.Code != 0)
            throw CadLoadError(QStringLiteral("The file is not a DXF drawing (%1).").arg(tok.position()));
        if (IsType(g.Text, "EOF")) {
            sawEof = true;
            break;
        }
        if (!IsType(g.Text, "SECTION"))
            throw CadLoadError(QStringLiteral("The file is not a DXF drawing (%1).").arg(tok.position()));
        DxfGroup nameGroup;
        if (!tok.next(nameGroup) || nameGroup.Code != 2)
            throw CadLoadError(QStringLiteral("A section of the DXF file has no name (%1).").arg(tok.position()));
        sawSection = true;
        if (IsType(nameGroup.Text, "HEADER"))
            ReadHeader(st);
        else if (IsType(nameGroup.Text, "TABLES"))
            ReadTables(st);
        else if (IsType(nameGroup.Text, "BLOCKS"))
            ReadBlocks(st);
        else if (IsType(nameGroup.Text, "ENTITIES")) {
            if (!ReadEntitiesInParts(st, data, size, entityParts, partsJoined))
                ReadEntitiesSection(st, size);
        } else if (IsType(nameGroup.Text, "OBJECTS"))
            ReadObjects(st, layouts);
        else
            SkipSection(st);
    }
    if (!sawSection)
        throw CadLoadError(QStringLiteral("The file is not a DXF drawing."));
    (void)sawEof; // a missing EOF after complete sections loses nothing

    CadDrawing &d = *drawing;
    if (layouts.empty()) {
        // Release 12 files know one model and one paper space.
        CadLayout model;
        model.Name = QStringLiteral("Model");
        model.IsModel = true;
        model.Block = st.modelBlock;
        d.Layouts.push_back(model);
        CadLayout paper;
        paper.Name = QStringLiteral("Layout1");
        paper.TabOrder = 1;
        paper.Block = st.paperBlock;
        d.Layouts.push_back(paper);
    } else {
        for (auto &[layout, record] : layouts) {
            auto it = st.blockRecordName.find(record);
            if (it != st.blockRecordName.end())
                layout.Block = d.blockIndex(it->second);
            if (layout.Block < 0)
                continue;
            layout.IsModel = layout.Block == st.modelBlock;
            d.Layouts.push_back(layout);
        }
        std::stable_sort(d.Layouts.begin(), d.Layouts.end(), [](const CadLayout &a, const CadLayout &b) {
            if (a.IsModel != b.IsModel)
                return a.IsModel;
            return a.TabOrder < b.TabOrder;
        });
        if (d.modelLayout() < 0) {
            CadLayout model;
            model.Name = QStringLiteral("Model");
            model.IsModel = true;
            model.Block = st.modelBlock;
            d.Layouts.insert(d.Layouts.begin(), model);
        }
    }
    for (CadLayout &l : d.Layouts) {
        auto it = st.viewportsByBlock.find(l.Block);
        if (it != st.viewportsByBlock.end())
            l.Viewports = it->second;
    }
    int references = 0;
    for (CadBlock &b : d.Blocks)
        if (b.isXRef()) {
            b.XRefLoaded = false;
            ++references;
        }
    if (references > CadDrawing::MaxExternalReferences)
        throw CadLoadError(QStringLiteral("The drawing lists more than %1 external references.")
                               .arg(CadDrawing::MaxExternalReferences));
    // The file was saved showing the model, or the paper space whose block is *Paper_Space.
    d.CurrentLayout = std::max(0, d.modelLayout());
    if (st.paperCurrent)
        for (size_t i = 0; i < d.Layouts.size(); ++i)
            if (d.Layouts[i].Block == st.paperBlock)
                d.CurrentLayout = int(i);
    for (auto it = st.skipped.constBegin(); it != st.skipped.constEnd(); ++it)
        d.LoadLog << QStringLiteral("%1 entities of type %2 are not shown.").arg(it.value()).arg(it.key());
    d.MaxDrawnEntities = DrawnEntityLimit(size, DxfReader::MaxEntities);
    d.finish();
    return drawing;
}

} // namespace

QString PlainMText(const QString &raw)
{
    return PlainMTextImpl(raw);
}

QStringList DxfReader::entityTypes()
{
    QStringList types;
    for (const EntityReaderEntry &entry : kEntityReaders)
        types << QString::fromLatin1(entry.Type.data(), qsizetype(entry.Type.size()));
    return types;
}

std::unique_ptr<CadDrawing> DxfReader::readData(const char *data, size_t size, const QString &fileName)
{
    return readData(data, size, fileName, 0);
}

std::unique_ptr<CadDrawing> DxfReader::readData(const char *data, size_t size, const QString &fileName,
                                                size_t entityParts, size_t *partsJoined)
{
    if (partsJoined)
        *partsJoined = 1;
    try {
        try {
            return Parse(data, size, fileName, entityParts, partsJoined);
        } catch (const PartsDisagree &) {
            if (partsJoined)
                *partsJoined = 1;
            return Parse(data, size, fileName, 1, nullptr);
        }
    } catch (const std::bad_alloc &) {
        throw CadLoadError(QStringLiteral("The drawing is too large to load."));
    } catch (const std::length_error &) {
        throw CadLoadError(QStringLiteral("The drawing is too large to load."));
    }
}

std::unique_ptr<CadDrawing> DxfReader::readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw CadLoadError(QStringLiteral("The drawing \"%1\" cannot be opened: %2").arg(fileName, f.errorString()));
    const qint64 size = f.size();
    if (size <= 0)
        throw CadLoadError(QStringLiteral("The drawing \"%1\" is empty.").arg(fileName));
    if (size > MaxFileSize)
        throw CadLoadError(QStringLiteral("The drawing \"%1\" is too large.").arg(fileName));
    const uchar *mapped = f.map(0, size);
    if (mapped)
        return readData(reinterpret_cast<const char *>(mapped), size_t(size), fileName);
    const QByteArray all = f.readAll();
    return readData(all.constData(), size_t(all.size()), fileName);
}

} // namespace cad
