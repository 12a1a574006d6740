"""Writes the host's sample project: three drawings with dimensions known in advance, the
workbook that references them and the script of a session on them.

usage: make_sample_project.py OUTDIR

OUTDIR/Plans/plan.pdf   one ISO A3 landscape sheet (420 x 297 mm) drawn at 1:100, two layers:
                        "Walls": a room 100 x 60 mm on paper (10 m x 6 m), corners at
                        (50, 50) and (150, 110) mm from the top left, and a wall from (50, 150) to
                        (130, 150) mm (8 m); "Fixtures": 4 crosses at (200..260, 60) mm, 20 mm apart.
                        The title block reads "Scribvane Sample Plan".
OUTDIR/Plans/scan.tif   a 1-bit scan, CCITT G4, 2200 x 1700 pixels at 200 dpi (11 x 8.5 in), drawn at
                        1/4" = 1' (50 pixels a foot): a room outline from (200, 200) to (1200, 800)
                        pixels (20 ft x 12 ft, 240 sq ft), a wall from (200, 1000) to (1500, 1000)
                        pixels (26 ft) and 6 squares centred at (1400..1900, 300), 100 pixels apart.
OUTDIR/Plans/site.dxf   millimetre units, model space 1:1: on layer WALLS a room 10000 x 6000 from
                        (0, 0) to (10000, 6000) (60 m2) and a wall from (0, 8000) to (8000, 8000)
                        (8 m); on layer FIXTURES 5 circles of radius 150 at (12000..16000, 5000).
OUTDIR/Plans/section.pdf  the plan's sheet again, measured at two scales: 1:100 across and 1:50
                        up, so its room is 10 m x 3 m (30 m2).
OUTDIR/Sample Project.svwb   the workbook: the project header, the folder and the four drawing
                        lines with their scales, and a sheet with one cell per measurement.
OUTDIR/sample.hostscript     the session: a count, a length and an area on each of the first three
                        drawings, checked against the dimensions above, with pictures of the
                        takeoff window over each drawing and of the workbook in OUTDIR/Screenshots;
                        then beyond the happy path: a line whose last point is taken back with
                        Backspace (Delete Last Point), the scan's room less a store cut out with
                        Negative area (the Edit menu's command, by its key), a measured length edited
                        by adding a wall to it, and the section's room as a dual-scale cell, each
                        checked against its own quantity; then the workbook saved under a new name.
OUTDIR/sample-reopen.hostscript  a new session on the saved workbook: each takeoff measured again.
OUTDIR/sample-print.hostscript   the plan's room printed to OUTDIR/Printed/plan room.pdf.
"""
import os
import sys

import ezdxf

from g4_tiff import g4_tiff

out = os.path.abspath(sys.argv[1])
plans = os.path.join(out, "Plans")
os.makedirs(plans, exist_ok=True)

MM = 72.0 / 25.4  # points per millimetre
PAGE_W, PAGE_H = 420.0, 297.0  # millimetres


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


def pt(x_mm, y_mm):
    """A point given in millimetres from the sheet's top left, in PDF user space."""
    return "%.4f %.4f" % (x_mm * MM, (PAGE_H - y_mm) * MM)


def make_pdf():
    walls = [
        "0 G 1.5 w",
        "%s m %s l %s l %s l h S" % (pt(50, 50), pt(150, 50), pt(150, 110), pt(50, 110)),
        "%s m %s l S" % (pt(50, 150), pt(130, 150)),
    ]
    fixtures = ["0 0 1 RG 0.8 w"]
    for i in range(4):
        x = 200 + 20 * i
        fixtures.append("%s m %s l S %s m %s l S" % (pt(x - 3, 60), pt(x + 3, 60), pt(x, 57), pt(x, 63)))
    title = [
        "0 G 0.8 w %s m %s l %s l %s l h S" % (pt(300, 260), pt(410, 260), pt(410, 287), pt(300, 287)),
        "BT /F1 12 Tf %s Td (Scribvane Sample Plan) Tj ET" % pt(305, 272),
        "BT /F1 8 Tf %s Td (Ground floor  -  Scale 1:100) Tj ET" % pt(305, 282),
    ]
    content = "\n".join(
        ["/OC /walls BDC"] + walls + ["EMC", "/OC /fixtures BDC"] + fixtures + ["EMC"] + title) + "\n"
    return pdf_file([
        b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] "
        b"/D << /Order [5 0 R 6 0 R] /ON [5 0 R 6 0 R] >> >> >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.4f %.4f] /Contents 4 0 R "
        b"/Resources << /Font << /F1 7 0 R >> /Properties << /walls 5 0 R /fixtures 6 0 R >> >> >>"
        % (PAGE_W * MM, PAGE_H * MM),
        pdf_stream(content.encode("ascii")),
        b"<< /Type /OCG /Name (Walls) >>",
        b"<< /Type /OCG /Name (Fixtures) >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ])


SCAN_W, SCAN_H, SCAN_DPI = 2200, 1700, 200


def make_scan(path):
    stride = (SCAN_W + 7) // 8
    bits = bytearray(stride * SCAN_H)  # 0 is white (min-is-white)

    def ink(x0, y0, x1, y1):
        for y in range(max(0, y0), min(SCAN_H, y1)):
            row = y * stride
            for x in range(max(0, x0), min(SCAN_W, x1)):
                bits[row + (x >> 3)] |= 0x80 >> (x & 7)

    half = 2  # lines 4 pixels wide, centred on the dimension lines
    ink(200 - half, 200 - half, 1200 + half, 200 + half)
    ink(200 - half, 800 - half, 1200 + half, 800 + half)
    ink(200 - half, 200 - half, 200 + half, 800 + half)
    ink(1200 - half, 200 - half, 1200 + half, 800 + half)
    ink(200 - half, 1000 - half, 1500 + half, 1000 + half)
    for i in range(6):
        cx = 1400 + 100 * i
        ink(cx - 15, 300 - 15, cx + 15, 300 + 15)

    return g4_tiff(bits, SCAN_W, SCAN_H, SCAN_DPI)


def make_dxf(path):
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 4  # millimetres
    doc.layers.add("WALLS", color=7)
    doc.layers.add("FIXTURES", color=5)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (10000, 0), (10000, 6000), (0, 6000)], close=True, dxfattribs={"layer": "WALLS"})
    msp.add_line((0, 8000), (8000, 8000), dxfattribs={"layer": "WALLS"})
    for i in range(5):
        msp.add_circle((12000 + 1000 * i, 5000), 150, dxfattribs={"layer": "FIXTURES"})
    msp.add_text("Scribvane Sample Site", dxfattribs={"layer": "WALLS", "height": 500, "insert": (0, -1500)})
    # The view the file opens with, as a CAD program saves it: the whole site, not the library's
    # default view of a metre about the origin.
    doc.set_modelspace_vport(height=11000, center=(8000, 3250))
    tmp = path + ".tmp"
    doc.saveas(tmp)
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    return data


def float_text(value):
    """A stored number: an integer without decimals, otherwise up to 15 significant digits."""
    text = "%.15g" % value
    return text.upper()


def drawing_line(name, path_index, number, dpi, width, height, units, scale, factor, viewer_type, description,
                 scale_y=None, factor_y=None):
    """A drawing information line in the control's form: the key, then values 1 to 43. A vertical
    scale and factor make the drawing dual-scale (values 33, 35 and 36)."""
    dual = scale_y is not None
    values = [
        number, dpi, dpi, width, height, 0, units, scale, float_text(factor),
        0, 0, 0, 0, 1, 4, 0, 0, 0, 3, 1, "", -1, "0", 0, 0, 1, viewer_type, "0", 0, 4, description, "",
        1 if dual else 0, "0", scale_y if dual else "", float_text(factor_y) if dual else "0", 0, 200, 280, 0, "0",
        "", 1,
    ]
    assert len(values) == 43
    # Pages count from 1 for PDF and TIFF files; a CAD drawing's is its layout, 0 for the model.
    page = 0 if name.endswith(".dxf") else 1
    return "%s,%d,%d=%s" % (name, page, path_index, ",".join(str(v) for v in values))


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


folder = plans + "/"
header = "\r\n".join([
    "//Drawing Data//", "Source=OS", "Job=Scribvane Sample Project", "Location=Sample Street 1",
    "Measurement=Ground floor", "Version=3", "Created With Version=1.0.0.0", "Updated With Version=1.0.0.0",
    "LastDrawing=0", "Last Manager Tab=0", "DualScale=0", "ProjectUnits=2", "DrawingCount=4",
    "ShowPrintTitleDialog=0", ""])
# Viewer kinds: 2 the PDF viewer, 1 the raster viewer, 3 the CAD viewer. Units: 2 metric, 1
# architectural. The factors are those of the standard scale tables: real length per unit of
# paper length (1:100 is 100, 1/4" = 1' is 48 inches to the inch). A CAD drawing is measured at
# 100 drawing units to the inch, so the site model's millimetres take 10 / 2.54.
drawings = [
    drawing_line("plan.pdf", 0, 0, 72, round(PAGE_W * MM), round(PAGE_H * MM), 2, "1:100", 100.0,
                 2, "Ground floor plan"),
    drawing_line("scan.tif", 0, 1, SCAN_DPI, SCAN_W, SCAN_H, 1, '1/4" = 1\'', 48.0, 1, "Scanned sheet"),
    drawing_line("site.dxf", 0, 2, 0, 0, 0, 2, "1:1", 10 / 2.54, 3, "Site model"),
    drawing_line("section.pdf", 0, 3, 72, round(PAGE_W * MM), round(PAGE_H * MM), 2, "1:100", 100.0,
                 2, "Section at two scales", "1:50", 50.0),
]
cells = [
    ("B2", "Plan: light fittings"), ("B3", "Plan: wall"), ("B4", "Plan: room"),
    ("B5", "Scan: columns"), ("B6", "Scan: wall"), ("B7", "Scan: room"),
    ("B8", "Site: manholes"), ("B9", "Site: wall"), ("B10", "Site: room"),
    ("B11", "Plan: wall, last point taken back"), ("B12", "Scan: room less the store"),
    ("B13", "Scan: walls, edited"), ("B14", "Section: room at two scales"),
]
lines = ["Scribvane Host Workbook", "Version\t1", "Header\t" + escaped(header), "Folders\t" + escaped(folder + "\r\n")]
lines += ["Drawing\t" + escaped(d) for d in drawings]
lines += ["Sheet\tTakeoff"]
lines += ["Cell\t%s\t%s\t\t" % (ref, escaped(text)) for ref, text in cells]
lines += ["End"]
workbook = ("\n".join(lines) + "\n").encode("utf-8")


def px(x_mm, y_mm):
    """A sheet point in the PDF viewer's drawing coordinates (points from the top left at 72 dpi)."""
    return "%.3f %.3f" % (x_mm * MM, y_mm * MM)


def measure(cell, drawing, command, points, quantity, tolerance, picture=None):
    taken = ["click " + p for p in points]
    if picture:
        taken.append('window-screenshot "Screenshots/%s"' % picture)
    # An area is closed with Enter; End then finishes the takeoff as OK does.
    finish = ["key Return", "key End"] if command == "area" else ["key End"]
    return ["", "select Takeoff!%s" % cell, "put VisibleDrawingIndex %d" % drawing] + taken + finish + [
        command, "expect result 1", "expect quantity %s %s" % (quantity, tolerance)]


script = ["# A session on the sample project without a person: on each drawing a count, a length",
          "# and an area, checked against the dimensions the drawings were made with.",
          'open "Sample Project.svwb"']
script += measure("B2", 0, "count", [px(200 + 20 * i, 60) for i in range(4)], 4, 0)
# A click lands on the screen pixel nearest its point, so lengths and areas carry up to a pixel's
# worth of drawing at the fitted zoom at each end (a few centimetres on these sheets).
LENGTH_TOLERANCE, AREA_TOLERANCE = 0.05, 0.5
# On the vector PDF sheets a click snaps to the drawn corner beside it, so lengths and areas there
# are the drawing's own to the rounding of its coordinates, whatever pixel the click landed on.
SNAPPED_TOLERANCE = 0.001
script += measure("B3", 0, "sectional-length", [px(50, 150), px(130, 150)], 8, SNAPPED_TOLERANCE)
script += measure("B4", 0, "area", [px(50, 50), px(150, 50), px(150, 110), px(50, 110)], 60, SNAPPED_TOLERANCE,
                  "plan takeoff.png")
script += measure("B5", 1, "count", ["%d 300" % (1400 + 100 * i) for i in range(6)], 6, 0)
script += measure("B6", 1, "sectional-length", ["200 1000", "1500 1000"], 26, LENGTH_TOLERANCE)
script += measure("B7", 1, "area", ["200 200", "1200 200", "1200 800", "200 800"], 240, AREA_TOLERANCE,
                  "scan takeoff.png")
script += measure("B8", 2, "count", ["%d 5000" % (12000 + 1000 * i) for i in range(5)], 5, 0)
script += measure("B9", 2, "sectional-length", ["0 8000", "8000 8000"], 8, LENGTH_TOLERANCE)
script += measure("B10", 2, "area", ["0 0", "10000 0", "10000 6000", "0 6000"], 60, AREA_TOLERANCE,
                  "site takeoff.png")

# Beyond the happy path. A delete: the plan's wall taken as a continuous line with a leg too many,
# the leg taken back with Backspace (Delete Last Point) before the line is ended: 8 m.
script += ["", "select Takeoff!B11", "put VisibleDrawingIndex 0",
           "click " + px(50, 150), "click " + px(130, 150), "click " + px(130, 200), "key Backspace",
           "key Return", "key End", "continuous-length", "expect result 1",
           "expect quantity 8 %s" % SNAPPED_TOLERANCE]
# A menu command: the scan's room (240 sq ft) with a store of 10 ft x 6 ft cut out by the Edit
# menu's "Negative area or line", given by its key (keypad minus): 180 sq ft.
store = ["200 200", "700 200", "700 500", "200 500"]
script += ["", "select Takeoff!B12", "put VisibleDrawingIndex 1"]
script += ["click " + p for p in ["200 200", "1200 200", "1200 800", "200 800"]] + ["key Return", "key Num+-"]
script += ["click " + p for p in store] + ["key Return", "key End", "area", "expect result 1",
                                          "expect quantity 180 %s" % (2 * AREA_TOLERANCE)]
# An edit: a length measured (the room's top wall, 20 ft), then the same cell taken up again and
# the bottom wall added to it: 40 ft.
script += measure("B13", 1, "sectional-length", ["200 200", "1200 200"], 20, LENGTH_TOLERANCE)
script += ["", "select Takeoff!B13", "put VisibleDrawingIndex 1", "click 200 800", "click 1200 800", "key End",
           "sectional-length", "expect result 1", "expect quantity 40 %s" % (2 * LENGTH_TOLERANCE)]
# A dual-scale cell: the section's room, 100 mm across at 1:100 and 60 mm up at 1:50: 30 m2.
script += measure("B14", 3, "area", [px(50, 50), px(150, 50), px(150, 110), px(50, 110)], 30, SNAPPED_TOLERANCE)

script += ["", 'screenshot "Screenshots/workbook.png"', 'save "Sample Project measured.svwb"', ""]

# The saved workbook opened by a new session: every cell's takeoff shows again in the window and,
# finished as it stands, measures what it measured before.
reopen = ["# The measured workbook in a new session: each takeoff shows again and measures the same.",
          'open "Sample Project measured.svwb"']
for cell, drawing, command, quantity, tolerance in [
        ("B2", 0, "count", 4, 0), ("B3", 0, "sectional-length", 8, SNAPPED_TOLERANCE),
        ("B4", 0, "area", 60, SNAPPED_TOLERANCE), ("B5", 1, "count", 6, 0),
        ("B6", 1, "sectional-length", 26, LENGTH_TOLERANCE), ("B7", 1, "area", 240, AREA_TOLERANCE),
        ("B8", 2, "count", 5, 0), ("B9", 2, "sectional-length", 8, LENGTH_TOLERANCE),
        ("B10", 2, "area", 60, AREA_TOLERANCE), ("B11", 0, "continuous-length", 8, SNAPPED_TOLERANCE),
        ("B12", 1, "area", 180, 2 * AREA_TOLERANCE), ("B13", 1, "sectional-length", 40, 2 * LENGTH_TOLERANCE),
        ("B14", 3, "area", 30, SNAPPED_TOLERANCE)]:
    reopen += ["", "select Takeoff!%s" % cell, "put VisibleDrawingIndex %d" % drawing, "key End", command,
               "expect result 1", "expect quantity %s %s" % (quantity, tolerance)]
reopen += [""]

write(os.path.join(plans, "plan.pdf"), make_pdf())
write(os.path.join(plans, "section.pdf"), make_pdf())
write(os.path.join(plans, "scan.tif"), make_scan(os.path.join(plans, "scan.tif")))
write(os.path.join(plans, "site.dxf"), make_dxf(os.path.join(plans, "site.dxf")))
write(os.path.join(out, "Sample Project.svwb"), workbook)
write(os.path.join(out, "sample.hostscript"), "\n".join(script).encode("utf-8"))
write(os.path.join(out, "sample-reopen.hostscript"), "\n".join(reopen).encode("utf-8"))


def typed(text):
    """The keys that type text into a field, one script line each."""
    names = {"/": "/", ".": ".", "-": "-", "_": "_", " ": "Space", ":": "Shift+:", "+": "Shift++"}
    keys = []
    for ch in text:
        if ch.isalpha():
            keys.append("key Shift+" + ch if ch.isupper() else "key " + ch.upper())
        elif ch.isdigit():
            keys.append("key " + ch)
        else:
            keys.append("key " + names.get(ch, ch))
    return keys


# Printing the plan's room to PDF from the measured workbook: the preview's PDF button (the one
# after the first, reached with Tab), the file name typed into the save dialog, the preview closed.
# The PDF of an earlier run is removed first, so the save dialog never asks to replace it.
printed = os.path.join(out, "Printed", "plan room.pdf")
os.makedirs(os.path.dirname(printed), exist_ok=True)
print_script = ["# The plan's room printed to PDF through the print preview.",
                'remove "Printed/plan room.pdf"',
                'open "Sample Project measured.svwb"', "select Takeoff!B4", "put VisibleDrawingIndex 0",
                'window-screenshot "Screenshots/print-preview.png"',
                "key Tab", "key Space"] + typed(printed) + ["key Return", "key Escape", "print", "expect result 1", ""]
write(os.path.join(out, "sample-print.hostscript"), "\n".join(print_script).encode("utf-8"))
