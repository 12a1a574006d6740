"""Writes the estimator's workflow project: plans of exactly known size, the workbook naming
them and the scripts of two sessions on them.

usage: make_workflow_project.py OUTDIR

Script coordinates are those the viewers report: a PDF page in points (72 to the inch) from
its top left, as the open dialog's resolution of 72 gives it; a scan in its pixels from the top
left; a CAD drawing in world units with y upwards.

OUTDIR/Plans/plan.pdf       ISO A3 landscape (420 x 297 mm) drawn at 1:100, metric.
OUTDIR/Plans/plan-rot.pdf   the same page turned a quarter (/Rotate 90).
OUTDIR/Plans/scan.tif       2200 x 1700 pixels at 200 dpi drawn at 1/4" = 1' (50 pixels a foot).
OUTDIR/Plans/scan-skew.tif  the same sheet turned 2 degrees about its centre, not deskewed.
OUTDIR/Plans/site-mm.dxf    a site in millimetres; OUTDIR/Plans/site-ft.dxf the same in feet.
OUTDIR/Plans/bay.pdf        A3 at 1:100: a quarter-round bay of 1 m radius, its arc one Bezier curve.
OUTDIR/Plans/tank.dxf       a yard in feet: a tank of 6 ft radius with its centre-mark lines and label.
OUTDIR/Workflow.svwb        the workbook: the drawings, the scan, the mm site and the tank yard
                            with their named scales, the others with none yet.
OUTDIR/workflow.hostscript  the first session: scales set by the scale dialog's two-click route,
                            rooms, deductions, perimeters, a corridor, circles and arcs measured,
                            the workbook saved as Workflow measured.svwb.
OUTDIR/workflow-reopen.hostscript  a new process: every stored takeoff finished as it stands
                            measures the same; a new takeoff on each kind of drawing.
OUTDIR/expected.txt         one line per measurement: cell, drawing, object, expected quantity.
OUTDIR/screen.json          the screen the sessions run on (a 3840 x 2400 monitor).
OUTDIR/ScribvaneXL.ini      the user's settings before the first session: the takeoff window's size.
"""
import json
import math
import os
import sys

import ezdxf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "host", "sample"))
from g4_tiff import g4_tiff  # noqa: E402

out = os.path.abspath(sys.argv[1])
plans = os.path.join(out, "Plans")
os.makedirs(plans, exist_ok=True)

MM = 72.0 / 25.4
PAGE_W, PAGE_H = 420.0, 297.0


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def pdf_file(objects):
    out_bytes = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out_bytes))
        out_bytes += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out_bytes)
    out_bytes += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out_bytes += b"%010d 00000 n \n" % offset
    out_bytes += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out_bytes)


def pdf_stream(data):
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


# The plan in paper millimetres from the sheet's top left (1 mm is 0.1 m at 1:100).
SCALE_BAR = ((40, 20), (140, 20))  # 10 m
ROOM = ((50, 50), (150, 50), (150, 110), (50, 110))  # 10 m x 6 m
COLUMN = ((90, 70), (100, 70), (100, 80), (90, 80))  # 1 m x 1 m
CORRIDOR = ((50, 130), (200, 130), (200, 180))  # 15 m + 5 m
TANK_C, TANK_R = (280, 80), 25  # radius 2.5 m
ARC_C, ARC_R = (280, 180), 25  # half a circle above its centre


def pdf_point(p):
    return "%.4f %.4f" % (p[0] * MM, (PAGE_H - p[1]) * MM)


def make_pdf(rotate):
    ops = ["0 G 0.5 w"]
    for a, b in [SCALE_BAR]:
        ops.append("%s m %s l S" % (pdf_point(a), pdf_point(b)))
    for poly in (ROOM, COLUMN):
        ops.append(" ".join(["%s m" % pdf_point(poly[0])] + ["%s l" % pdf_point(p) for p in poly[1:]]) + " h S")
    ops.append(" ".join(["%s m" % pdf_point(CORRIDOR[0])] + ["%s l" % pdf_point(p) for p in CORRIDOR[1:]]) + " S")
    # Circles as 72-sided polygons: their vertices lie on the circle.
    for (cx, cy), r, sweep in ((TANK_C, TANK_R, 360), (ARC_C, ARC_R, 180)):
        pts = [(cx + r * math.cos(math.radians(-a)), cy + r * math.sin(math.radians(-a)))
               for a in range(0, sweep + 1, 5)]
        ops.append(" ".join(["%s m" % pdf_point(pts[0])] + ["%s l" % pdf_point(p) for p in pts[1:]]) + " S")
    content = ("\n".join(ops) + "\n").encode("ascii")
    page = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.4f %.4f] /Contents 4 0 R" % (PAGE_W * MM, PAGE_H * MM)
    if rotate:
        page += b" /Rotate 90"
    page += b" >>"
    return pdf_file([b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                     pdf_stream(content)])


# A quarter-round bay: two radii and the arc between them, drawn as one cubic curve whose middle
# lies on the circle. Its ends are close enough on screen for the reach of snapping to points.
BAY_C, BAY_R = (300, 150), 10  # radius 1 m
BAY_E, BAY_N = (BAY_C[0] + BAY_R, BAY_C[1]), (BAY_C[0], BAY_C[1] - BAY_R)
BAY_MID = (BAY_C[0] + BAY_R * math.cos(math.pi / 4), BAY_C[1] - BAY_R * math.sin(math.pi / 4))


def make_bay_pdf():
    k = 4 * (math.sqrt(2) - 1) / 3
    c1 = (BAY_E[0], BAY_E[1] - k * BAY_R)
    c2 = (BAY_N[0] + k * BAY_R, BAY_N[1])
    ops = ["0 G 0.5 w",
           "%s m %s l S" % (pdf_point(SCALE_BAR[0]), pdf_point(SCALE_BAR[1])),
           "%s m %s l %s %s %s c h S" % (pdf_point(BAY_C), pdf_point(BAY_E), pdf_point(c1), pdf_point(c2),
                                         pdf_point(BAY_N))]
    content = ("\n".join(ops) + "\n").encode("ascii")
    page = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.4f %.4f] /Contents 4 0 R >>" % (PAGE_W * MM, PAGE_H * MM)
    return pdf_file([b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                     pdf_stream(content)])


def pdf_px(p, rotate=False):
    """A paper point as the viewer reports it: points from the shown page's top left."""
    x, y = p[0] * MM, p[1] * MM
    if rotate:  # a quarter turn clockwise: the page's left edge becomes its top
        x, y = PAGE_H * MM - y, x
    return "%.3f %.3f" % (x, y)


SCAN_W, SCAN_H, SCAN_DPI = 2200, 1700, 200
FT = 50  # pixels a foot at 1/4" = 1' and 200 dpi
S_WALL = ((200, 1000), (1500, 1000))  # 26 ft
S_ROOM = ((200, 200), (1200, 200), (1200, 800), (200, 800))  # 20 ft x 12 ft
S_COLUMN = ((600, 400), (700, 400), (700, 500), (600, 500))  # 2 ft x 2 ft
S_CORRIDOR = ((1400, 200), (1900, 200), (1900, 700))  # 10 ft + 10 ft
SKEW = math.radians(2.0)
CENTRE = (SCAN_W / 2, SCAN_H / 2)


def skewed(p):
    dx, dy = p[0] - CENTRE[0], p[1] - CENTRE[1]
    c, s = math.cos(SKEW), math.sin(SKEW)
    return (CENTRE[0] + c * dx - s * dy, CENTRE[1] + s * dx + c * dy)


def make_scan(path, turn):
    stride = (SCAN_W + 7) // 8
    bits = bytearray(stride * SCAN_H)
    half = 2.0

    def segment(a, b):
        a, b = turn(a), turn(b)
        x0, x1 = int(min(a[0], b[0]) - 3), int(max(a[0], b[0]) + 4)
        y0, y1 = int(min(a[1], b[1]) - 3), int(max(a[1], b[1]) + 4)
        vx, vy = b[0] - a[0], b[1] - a[1]
        length2 = vx * vx + vy * vy
        for y in range(max(0, y0), min(SCAN_H, y1)):
            row = y * stride
            for x in range(max(0, x0), min(SCAN_W, x1)):
                px, py = x + 0.5 - a[0], y + 0.5 - a[1]
                t = max(0.0, min(1.0, (px * vx + py * vy) / length2))
                if (px - t * vx) ** 2 + (py - t * vy) ** 2 <= half * half:
                    bits[row + (x >> 3)] |= 0x80 >> (x & 7)

    for a, b in [S_WALL]:
        segment(a, b)
    for poly in (S_ROOM, S_COLUMN):
        for i in range(len(poly)):
            segment(poly[i], poly[(i + 1) % len(poly)])
    for i in range(len(S_CORRIDOR) - 1):
        segment(S_CORRIDOR[i], S_CORRIDOR[i + 1])

    return g4_tiff(bits, SCAN_W, SCAN_H, SCAN_DPI)


# The site in world units of its file: millimetres, or feet for the twin.
D_WALL = ((0, 8000), (8000, 8000))  # 8 m
D_ROOM = ((0, 0), (10000, 0), (10000, 6000), (0, 6000))  # 10 m x 6 m
D_COLUMN = ((4000, 2000), (5000, 2000), (5000, 3000), (4000, 3000))  # 1 m x 1 m
D_CORRIDOR = ((12000, 0), (12000, 6000), (16000, 6000))  # 6 m + 4 m
D_TANK_C, D_TANK_R = (20000, 3000), 2000  # radius 2 m


def make_dxf(path, units, k):
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = units
    msp = doc.modelspace()
    sc = lambda pts: [(x * k, y * k) for x, y in pts]
    msp.add_line(*sc(D_WALL))
    msp.add_lwpolyline(sc(D_ROOM), close=True)
    msp.add_lwpolyline(sc(D_COLUMN), close=True)
    msp.add_lwpolyline(sc(D_CORRIDOR))
    msp.add_circle((D_TANK_C[0] * k, D_TANK_C[1] * k), D_TANK_R * k)
    # The whole site in view, the tank at its right included: a person clicks only what is shown.
    doc.set_modelspace_vport(height=17000 * k, center=(11000 * k, 3500 * k))
    return saved_dxf(doc)


# A yard in feet with a tank of 6 ft radius: short centre-mark lines and a label inside it, whose
# ends and insertion point lie within the reach of snapping from every point of the tank's circle.
Y_YARD = ((0, 0), (200, 0), (200, 140), (0, 140))
Y_TANK_C, Y_TANK_R = (120, 70), 6


def make_tank_dxf():
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 2
    msp = doc.modelspace()
    msp.add_lwpolyline(Y_YARD, close=True)
    cx, cy = Y_TANK_C
    msp.add_circle(Y_TANK_C, Y_TANK_R)
    msp.add_line((cx - 3, cy), (cx + 3, cy))
    msp.add_line((cx, cy - 3), (cx, cy + 3))
    msp.add_text("TANK T-1", dxfattribs={"height": 1.2, "insert": (cx - 2.5, cy - 2.5)})
    doc.set_modelspace_vport(height=160, center=(100, 70))
    return saved_dxf(doc)


def saved_dxf(doc):
    tmp = os.path.join(plans, "saving.dxf.tmp")
    doc.saveas(tmp)
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    return data


def float_text(value):
    return ("%.15g" % value).upper()


def drawing_line(name, number, dpi, width, height, units, scale, factor, viewer_type, description):
    values = [
        number, dpi, dpi, width, height, 0, units, scale, float_text(factor),
        0, 0, 0, 0, 1, 4, 0, 0, 0, 3, 1, "", -1, "0", 0, 0, 1, viewer_type, "0", 0, 4, description, "",
        0, "0", "", "0", 0, 200, 280, 0, "0", "", 1,
    ]
    page = 0 if name.endswith(".dxf") else 1
    return "%s,%d,0=%s" % (name, page, ",".join(str(v) for v in values))


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


DRAWINGS = [
    # name, dpi, width, height, units, scale, factor, viewer, description
    ("plan.pdf", 72, round(PAGE_W * MM), round(PAGE_H * MM), 2, "", 0, 2, "Plan"),
    ("plan-rot.pdf", 72, round(PAGE_H * MM), round(PAGE_W * MM), 2, "", 0, 2, "Plan turned"),
    ("scan.tif", SCAN_DPI, SCAN_W, SCAN_H, 1, '1/4" = 1\'', 48.0, 1, "Scan"),
    ("scan-skew.tif", SCAN_DPI, SCAN_W, SCAN_H, 1, "", 0, 1, "Scan skewed"),
    ("site-mm.dxf", 0, 0, 0, 2, "1:1", 10 / 2.54, 3, "Site in mm"),
    ("site-ft.dxf", 0, 0, 0, 1, "", 0, 3, "Site in feet"),
    ("bay.pdf", 72, round(PAGE_W * MM), round(PAGE_H * MM), 2, "", 0, 2, "Bay"),
    ("tank.dxf", 0, 0, 0, 2, "1:1", 1200, 3, "Tank yard in feet"),
]
header = "\r\n".join([
    "//Drawing Data//", "Source=OS", "Job=Workflow", "Version=3", "Created With Version=1.0.0.0",
    "Updated With Version=1.0.0.0", "LastDrawing=0", "Last Manager Tab=0", "DualScale=0", "ProjectUnits=2",
    "DrawingCount=%d" % len(DRAWINGS), "ShowPrintTitleDialog=0", ""])
lines = ["Scribvane Host Workbook", "Version\t1", "Header\t" + escaped(header),
         "Folders\t" + escaped(plans + "/\r\n")]
lines += ["Drawing\t" + escaped(drawing_line(d[0], i, *d[1:])) for i, d in enumerate(DRAWINGS)]
lines += ["Sheet\tTakeoff", "End"]

for name, turn in (("scan.tif", lambda p: p), ("scan-skew.tif", skewed)):
    path = os.path.join(plans, name)
    write(path, make_scan(path, turn))
write(os.path.join(plans, "plan.pdf"), make_pdf(False))
write(os.path.join(plans, "plan-rot.pdf"), make_pdf(True))
K_FT = 1 / 304.8
for name, units, k in (("site-mm.dxf", 4, 1.0), ("site-ft.dxf", 2, K_FT)):
    path = os.path.join(plans, name)
    write(path, make_dxf(path, units, k))
write(os.path.join(plans, "bay.pdf"), make_bay_pdf())
write(os.path.join(plans, "tank.dxf"), make_tank_dxf())
write(os.path.join(out, "Workflow.svwb"), ("\n".join(lines) + "\n").encode("utf-8"))

# How each drawing's points are written in the script.
PX = {
    0: lambda p: pdf_px(p),
    1: lambda p: pdf_px(p, rotate=True),
    2: lambda p: "%.3f %.3f" % p,
    3: lambda p: "%.3f %.3f" % skewed(p),
    4: lambda p: "%.3f %.3f" % p,
    5: lambda p: "%.6f %.6f" % (p[0] * K_FT, p[1] * K_FT),
    6: lambda p: pdf_px(p),
    7: lambda p: "%.6f %.6f" % p,
}
# Relative tolerances. On a PDF page and a CAD drawing a click snaps to the drawing's own points,
# so the plan's figures come out as drawn (a tenth of a percent). A scan has nothing to snap to:
# its clicks land on whole screen pixels of the fitted view, and a circle through three points
# magnifies their error.
TOL = {0: 0.001, 1: 0.001, 2: 0.01, 3: 0.01, 4: 0.001, 5: 0.001, 6: 0.001, 7: 0.001}
SQFT, FOOT = 0.3048 ** 2, 0.3048


def typed(number):
    return ["key " + c for c in number]


# PDF pages and scans carry no scale of their own: the scale command first says so, in a notice
# with no default button, so its OK is reached by the keyboard (Cancel comes first).
SCALE_NOTICE = {0: True, 1: True, 2: True, 3: True, 4: False, 5: False, 6: True, 7: False}
NOTICE_OK = ["key Tab", "key Tab", "key Space"]


def scale_by_two_clicks(cell, drawing, a, b, distance):
    """The notice that the drawing's own scales cannot be trusted accepted, the scale dialog's
    AutoScale, its prompt answered, the two ends of a known distance, the distance typed and
    accepted, then the scale dialog's OK."""
    return ["", "select Takeoff!%s \"scale by two clicks\"" % cell, "put VisibleDrawingIndex %d" % drawing] + (
        NOTICE_OK if SCALE_NOTICE[drawing] else []) + [
            "key Alt+A", "key Return", "click " + PX[drawing](a), "click " + PX[drawing](b)] + typed(distance) + [
            "key Return", "key Return", "scale", "expect result 1"]


expected = []
commands = {}


def measure(cell, drawing, what, command, keys, quantity):
    expected.append("%s\t%d\t%s\t%.6f\t%g" % (cell, drawing, what, quantity, TOL[drawing]))
    commands[cell] = command
    return ["", "select Takeoff!%s \"%s\"" % (cell, what), "put VisibleDrawingIndex %d" % drawing] + keys + [
        "key End", command, "expect result 1", "expect quantity %.6f %.6f" % (quantity, quantity * TOL[drawing])]


def clicks(drawing, pts):
    return ["click " + PX[drawing](p) for p in pts]


def area_with_deduction(drawing, room, column):
    return clicks(drawing, room) + ["key Return", "key Num+-"] + clicks(drawing, column) + ["key Return"]


def circle(drawing, c, r):
    pts = [(c[0] + r, c[1]), (c[0], c[1] - r), (c[0] - r, c[1])]
    return ["key Alt+C"] + clicks(drawing, pts)


def arc(drawing, c, r):
    return clicks(drawing, [(c[0] - r, c[1])]) + ["key Alt+A"] + clicks(drawing, [(c[0], c[1] - r), (c[0] + r, c[1])])


def closed(drawing, poly):
    return clicks(drawing, list(poly) + [poly[0]])


first = ["# The estimator's workflow on plans of known size: scales, takeoffs, the workbook saved.",
         'open "Workflow.svwb"']
reopen = ["# The saved workbook in a new process: stored takeoffs measure the same, new ones work.",
          'open "Workflow measured.svwb"']
pi = math.pi
for drawing, cell0 in ((0, 2), (1, 10)):
    c = lambda n: "B%d" % (cell0 + n)
    first += scale_by_two_clicks(c(0), drawing, *SCALE_BAR, "10")
    first += measure(c(1), drawing, "room less column", "area", area_with_deduction(drawing, ROOM, COLUMN), 59)
    first += measure(c(2), drawing, "room perimeter", "continuous-length", closed(drawing, ROOM), 32)
    first += measure(c(3), drawing, "corridor", "continuous-length", clicks(drawing, CORRIDOR), 20)
    first += measure(c(4), drawing, "tank by three points", "area", circle(drawing, TANK_C, TANK_R), pi * 2.5 ** 2)
    first += measure(c(5), drawing, "arc by three points", "continuous-length", arc(drawing, ARC_C, ARC_R), pi * 2.5)
first += measure("B20", 2, "room less column", "area", area_with_deduction(2, S_ROOM, S_COLUMN), 236)
first += measure("B21", 2, "room perimeter", "continuous-length", closed(2, S_ROOM), 64)
first += measure("B22", 2, "corridor", "continuous-length", clicks(2, S_CORRIDOR), 20)
first += scale_by_two_clicks("B30", 3, *S_WALL, "7.9248")
first += measure("B31", 3, "room less column", "area", area_with_deduction(3, S_ROOM, S_COLUMN), 236 * SQFT)
first += measure("B32", 3, "corridor", "continuous-length", clicks(3, S_CORRIDOR), 20 * FOOT)
first += measure("B40", 4, "room less column", "area", area_with_deduction(4, D_ROOM, D_COLUMN), 59)
first += measure("B41", 4, "room perimeter", "continuous-length", closed(4, D_ROOM), 32)
first += measure("B42", 4, "corridor", "continuous-length", clicks(4, D_CORRIDOR), 10)
first += measure("B43", 4, "tank by three points", "area", circle(4, D_TANK_C, D_TANK_R), pi * 4)
first += scale_by_two_clicks("B50", 5, *D_WALL, "8")
first += measure("B51", 5, "room less column", "area", area_with_deduction(5, D_ROOM, D_COLUMN), 59)
first += measure("B52", 5, "corridor", "continuous-length", clicks(5, D_CORRIDOR), 10)
# Curves taken by clicks exactly on what is drawn: each click means the curve it is on, not the
# marks or ends that lie within the reach of snapping.
first += scale_by_two_clicks("B60", 6, *SCALE_BAR, "10")
first += measure("B61", 6, "bay arc by three points", "continuous-length",
                 clicks(6, [BAY_E]) + ["key Alt+A"] + clicks(6, [BAY_MID, BAY_N]), pi / 2)
first += measure("B62", 6, "bay area by its arc", "area",
                 clicks(6, [BAY_C, BAY_E]) + ["key Alt+A"] + clicks(6, [BAY_MID, BAY_N]) + ["key Return"], pi / 4)


def on_tank(*degrees):
    return [(Y_TANK_C[0] + Y_TANK_R * math.cos(math.radians(a)), Y_TANK_C[1] + Y_TANK_R * math.sin(math.radians(a)))
            for a in degrees]


first += measure("B71", 7, "tank by three points on it", "area", ["key Alt+C"] + clicks(7, on_tank(20, 140, 260)),
                 pi * (Y_TANK_R * FOOT) ** 2)
first += measure("B72", 7, "tank circumference by three points on it", "continuous-length",
                 ["key Alt+C"] + clicks(7, on_tank(50, 170, 290)), 2 * pi * Y_TANK_R * FOOT)
# The session's last window is a scale measurement's: what it saves is what the next session reads.
first += scale_by_two_clicks("B53", 5, *D_WALL, "8")
first += ["", 'save "Workflow measured.svwb"', ""]

# Stored takeoffs finished as they stand; then a new takeoff on each kind of drawing.
stored = [e.split("\t") for e in expected]
for cell, drawing, what, quantity, tol in stored:
    command = commands[cell]
    reopen += ["", "select Takeoff!%s" % cell, "put VisibleDrawingIndex %s" % drawing, "key End", command,
               "expect result 1", "expect quantity %s %.6f" % (quantity, float(quantity) * float(tol))]
# A drawing reopens as it was last seen, zoomed in perhaps: as a person would, each new takeoff
# first restores the whole drawing (Alt+F), so every point it clicks is in view.
WHOLE = ["key Alt+F"]
reopen += measure("C2", 0, "new room less column", "area", WHOLE + area_with_deduction(0, ROOM, COLUMN), 59)
reopen += measure("C3", 2, "new room less column", "area", WHOLE + area_with_deduction(2, S_ROOM, S_COLUMN), 236)
reopen += measure("C4", 3, "new corridor", "continuous-length", WHOLE + clicks(3, S_CORRIDOR), 20 * FOOT)
reopen += measure("C5", 4, "new room less column", "area", WHOLE + area_with_deduction(4, D_ROOM, D_COLUMN), 59)
reopen += [""]

# The estimator works on a large monitor and left the takeoff window at 1900 x 1400 last time: a
# fitted ARCH D sheet then gets about three times the pixels of the window's first size, so a
# click lands within about an inch of the sheet's true point.
write(os.path.join(out, "screen.json"), json.dumps({
    "synchronousWindowSystemEvents": False, "windowFrameMargins": False,
    "screens": [{"name": "monitor", "x": 0, "y": 0, "width": 3840, "height": 2400,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}).encode("utf-8"))
write(os.path.join(out, "ScribvaneXL.ini"),
      b"[Main]\nTop=0\nLeft=0\nWidth=1900\nHeight=1400\nWindowState=0\n")
write(os.path.join(out, "workflow.hostscript"), "\n".join(first).encode("utf-8"))
write(os.path.join(out, "workflow-reopen.hostscript"), "\n".join(reopen).encode("utf-8"))
write(os.path.join(out, "expected.txt"), ("\n".join(expected) + "\n").encode("utf-8"))
