#pragma once
#include "platform/cad/CadDrawing.h"

#include <QByteArray>
#include <QStringList>
#include <string>
#include <unordered_map>
#include <vector>

namespace cad {

// Plays the commands of an HPGL/2 plot file into a drawing as a plotter would draw them: pen
// moves, arcs, curves, wedges, rectangles and polygons, ticks, fills (solid, shaded or hatched),
// line types, labels laid out in character cells, symbols, the input window that clips all of
// it, and pages, each
// after the first a layout of its own. Positions are plotter units until they are put into the
// drawing in millimetres. What it cannot draw it names in the load log once per command.
class HpglPlotter
{
public:
    HpglPlotter(const QByteArray &data, CadDrawing &d);
    void run(); // throws CadLoadError
    const QStringList &log() const { return m_log; }

    static constexpr int MaxPages = 1000;
    // Characters PB may reprint from the buffer in all: a plot reprints a title or a sheet
    // number a few times, never the thousands of labels a few bytes of PB could ask for.
    static constexpr size_t MaxReprintedCharacters = 32768;
    static constexpr size_t MaxLineTypes = 10000;

private:
    // The plotter's own font: 9 characters to the inch in cells one and a half characters wide,
    // 11.5 points tall, which puts its capitals 2.69 mm high.
    static constexpr double FontPitch = 9;
    static constexpr double FontPoints = 11.5;
    static constexpr double CapHeightPerPoint = 2.69 / 11.5;
    // P2 where IN and IP without numbers put it: the plotter's page, P1 at its origin.
    static constexpr double PageWidth = 10160, PageHeight = 7840;

    enum class SizeMode { Font, Absolute, Relative };
    struct Pen
    {
        int32_t rgb = 0;
        double widthMm = 0.35;
    };
    // A label's characters between two carriage moves: where each one's cell starts.
    struct LabelRun
    {
        TFPoint anchor;
        std::vector<TFPoint> at;
        QString chars;
    };
    // How labels run from the current settings, in plotter units: the characters' upright frame
    // (u, v), the direction they follow, the line feed, and the cell steps.
    struct LabelFrame
    {
        TFPoint u, v, along, feed, up;
        double width = 0, height = 0, advance = 0, lineStep = 0;
        bool vertical = false;
    };

    // Reading.
    bool skipSeparators();
    bool number(double &v);
    std::vector<double> numbers();
    QByteArray labelText();
    void skipComment();
    void terminatorCommand();
    void symbolCommand();
    void command(char a, char b);
    bool settingCommand(char a, char b, const std::vector<double> &v);
    bool labelCommand(char a, char b, const std::vector<double> &v);
    void polylineEncoded();
    bool decode(bool sevenBit, long long &out);
    void logOnce(const QString &line);

    // Coordinates.
    TFPoint toPlotter(double x, double y) const;
    TFPoint relativeStep(double dx, double dy) const;
    double userLength(double v) const;
    double userAspect() const;
    TFPoint toMm(const TFPoint &plotter) const;
    double diagonal() const;
    void updateScale();
    void reset(bool initialize);

    // Pen moves and the curves made of them.
    void moveTo(const TFPoint &plotter);
    void coordinates();
    void flush();
    void flushKeepingEnd();
    void arc(const TFPoint &centre, double sweepDeg, double chordDeg);
    void threePointArc(const TFPoint &through, const TFPoint &end, double chordDeg);
    void bezier(const TFPoint &c1, const TFPoint &c2, const TFPoint &end);
    void circle(double radius, double chordDeg);
    void wedge(double radius, double startDeg, double sweepDeg, double chordDeg, bool fill);
    void rectangle(const TFPoint &corner, bool fill);
    void polygonOut(bool fill);
    void fillType(const std::vector<double> &v);
    void lineTypeCommand(const std::vector<double> &v);
    void userLineType(const std::vector<double> &v);
    int lineType(int n, double patternMm);
    void tick(bool alongX);

    // Labels and symbols.
    double labelAngle() const; // radians
    LabelFrame labelFrame() const;
    void label(const QByteArray &text);
    void reprintBuffer();
    void characterPlot(const std::vector<double> &v);
    void symbolAt(const TFPoint &plotter);
    void labelRun(const LabelRun &run, const TFPoint &shift, const LabelFrame &f);
    void text(const TFPoint &atMm, const QString &chars, double heightMm, double angleDeg, double widthFactor,
              double advance);
    void characterSet(bool alternate, const std::vector<double> &v);

    // Output: entities on the current page, clipped to the input window.
    CadEntity styled(CadEntityKind kind);
    void add(CadEntity e, const std::vector<TFPoint> &points, CadEntityExtra *extra = nullptr);
    // Counts entities (a text by its characters) against what the plot's size allows; refuses
    // the plot beyond it.
    void spend(size_t entities);
    void refuseBeyondBudget(size_t entities) const;
    bool startPendingPage();
    void path(const std::vector<TFPoint> &mm, bool closed);
    void dot(const TFPoint &mm);
    void fill(std::vector<std::vector<TFPoint>> loops);

    const QByteArray &m_data;
    CadDrawing &m_d;
    QStringList m_log;
    qsizetype m_pos = 0;
    int m_block = 0;
    int m_pages = 1;
    bool m_pageBreak = false, m_pagesFull = false;
    size_t m_pointCap = 0;
    size_t m_commands = 0, m_known = 0, m_garbage = 0, m_entities = 0, m_points = 0;
    size_t m_labelBudget = 0; // characters a label may still lay out
    size_t m_reprinted = 0; // characters PB reprinted
    size_t m_entityBudget = 0;
    Pen m_pens[256];
    int m_penLayer[256];
    int m_pen = 1;
    int m_lineType = -1;
    bool m_dotsOnly = false; // LT 0: a dot at each vector's ends, no line between them
    bool m_solidStrokes = false; // while a label's strokes or a tick are drawn: no line type
    // UL: the dashes and gaps of line types 1 to 8 in percent of the pattern; empty for the
    // plotter's own.
    std::vector<double> m_userPatterns[8];
    // The line types made so far by their key: the type's number and its dashes' bytes.
    std::unordered_map<std::string, int> m_lineTypes;
    double m_tickPlus = 0.5, m_tickMinus = 0.5; // TL: percent of the P1-P2 distance
    bool m_widthRelative = false;
    double m_colourRange[6] = {0, 255, 0, 255, 0, 255};

    bool m_down = false, m_relative = false, m_dot = false;
    TFPoint m_at;
    std::vector<TFPoint> m_run;
    bool m_polygonMode = false, m_polygonNewLoop = false;
    std::vector<std::vector<TFPoint>> m_polygon;

    bool m_scaled = false;
    int m_scaleType = 0;
    double m_p1x = 0, m_p1y = 0, m_p2x = PageWidth, m_p2y = PageHeight;
    double m_sx0 = 0, m_sx1 = 1, m_sy0 = 0, m_sy1 = 1, m_kx = 1, m_ky = 1;
    int m_rotation = 0;
    bool m_clipping = false;
    TFBox m_window; // millimetres
    double m_pageWidth = PageWidth, m_pageHeight = PageHeight; // the hard-clip limits, as PS sets them

    int m_fillType = 1;
    double m_hatchSpacing = 0; // plotter units; 0 for 1% of the P1-P2 diagonal
    double m_hatchAngle = 0;
    double m_shading = 100;
    TFPoint m_anchor;

    char m_terminator = 3;
    bool m_terminatorPrinted = false;
    SizeMode m_sizeMode = SizeMode::Font;
    double m_fontWidthMm = 0, m_fontHeightMm = 0, m_sizeWidth = 0, m_sizeHeight = 0; // sizes: mm or percent
    double m_extraSpaces = 0, m_extraLines = 0;
    int m_labelOrigin = 1;
    double m_directionRun = 1, m_directionRise = 0;
    bool m_directionRelative = false;
    int m_path = 0;
    bool m_lineFeedReversed = false;
    double m_slant = 0; // tangent
    char m_symbol = 0;
    int m_standardSet = 0, m_alternateSet = 0; // CS and CA
    bool m_alternate = false; // labels drawn in the alternate set (SA, or SO in a label)
    TFPoint m_carriageReturn;
    QByteArray m_buffer;
};

} // namespace cad
