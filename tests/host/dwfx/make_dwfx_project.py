"""Writes a project on a DWFx sheet set of exactly known geometry and the script of a session on it.

usage: make_dwfx_project.py OUTDIR

OUTDIR/Plans/sheets.dwfx  a DWFx package (an XPS fixed-document sequence with the DWF manifest,
                          document sequence and section descriptors beside it) of two sheets:
                          each with its border a quarter inch inside its edges;
                          sheet 1, 11 x 8.5 in: a 10 in scale bar 1 in below the top edge, a
                          4 x 3 in room whose lower left corner stands 2 in right, 1 in up, and
                          a store of 2.75 x 2.15 in (no whole number of square inches) beside it;
                          sheet 2, 17 x 11 in: a 10 in scale bar, a 5 in wall, a filled column.
OUTDIR/DWFx.svwb          the workbook: sheet 1 (with its scale named) and sheet 2 of the package
                          as two drawings.
OUTDIR/dwfx-sheet2.hostscript  a session on sheet 2: its scale set by the scale dialog's two
                          clicks on its bar, then the wall measured;
OUTDIR/dwfx-sheet1.hostscript  a session on sheet 1: the room's area and its perimeter, the store's area.
OUTDIR/dwfx-both.hostscript  one session on sheet 2, then sheet 1.
                          Every click lands a little off its corner, which the sheet's lines snap
                          to, so every quantity is exact.

Script points are the sheets' own, in inches from their lower left corner (y upwards).
"""
import io
import os
import sys
import zipfile

out = os.path.abspath(sys.argv[1])
plans = os.path.join(out, "Plans")
os.makedirs(plans, exist_ok=True)

XPS = "http://schemas.microsoft.com/xps/2005/06"
DOC = "dwf/documents/9A1C"


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def xps_point(sheet_h, p):
    """A sheet point in inches (y up) as XPS units (1/96 in, y down from the top)."""
    return "%g,%g" % (p[0] * 96, (sheet_h - p[1]) * 96)


def stroked(sheet_h, points, closed=False):
    data = "M " + " L ".join(xps_point(sheet_h, p) for p in points) + (" Z" if closed else "")
    return '<Path Data="%s" Stroke="#FF000000" StrokeThickness="2" />' % data


def filled(sheet_h, points):
    data = "M " + " L ".join(xps_point(sheet_h, p) for p in points) + " Z"
    return '<Path Data="%s" Fill="#FF808080" />' % data


SHEET1 = (11.0, 8.5)
BAR1 = ((0.5, 7.5), (10.5, 7.5))
ROOM = ((2, 1), (6, 1), (6, 4), (2, 4))
# A room of no whole number of square inches: 2.75 x 2.15 in, 5.9125 in2.
STORE = ((7, 1.25), (9.75, 1.25), (9.75, 3.4), (7, 3.4))
SHEET2 = (17.0, 11.0)
BAR2 = ((1, 10), (11, 10))
WALL = ((14, 2), (14, 7))
COLUMN = ((5, 3), (6, 3), (6, 4), (5, 4))



def frame(sheet):
    """The sheet's border, a quarter inch inside its edges."""
    w, h = sheet
    return stroked(h, ((0.25, 0.25), (w - 0.25, 0.25), (w - 0.25, h - 0.25), (0.25, h - 0.25)), closed=True)


sheets = [
    (SHEET1, frame(SHEET1) + stroked(SHEET1[1], BAR1) + stroked(SHEET1[1], ROOM, closed=True) +
     stroked(SHEET1[1], STORE, closed=True)),
    (SHEET2, frame(SHEET2) + stroked(SHEET2[1], BAR2) + stroked(SHEET2[1], WALL) + filled(SHEET2[1], COLUMN)),
]


def dwfx():
    buf = io.BytesIO()
    z = zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED)
    z.writestr("[Content_Types].xml", (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="fdseq" ContentType="application/vnd.ms-package.xps-fixeddocumentsequence+xml"/>'
        '<Default Extension="fdoc" ContentType="application/vnd.ms-package.xps-fixeddocument+xml"/>'
        '<Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>'
        '<Default Extension="dwfseq" ContentType="application/vnd.adsk-package.dwfx-dwfdocumentsequence+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/%s/manifest.xml" ContentType="application/vnd.adsk-package.dwfx-dwfdocument+xml"/>'
        '</Types>') % DOC)
    z.writestr("_rels/.rels", (
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="R1" Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" '
        'Target="/FixedDocumentSequence.fdseq"/>'
        '<Relationship Id="R2" Type="http://schemas.autodesk.com/dwfx/2007/relationships/documentsequence" '
        'Target="/DWFDocumentSequence.dwfseq"/></Relationships>'))
    z.writestr("DWFDocumentSequence.dwfseq",
               '<DWFDocumentSequence><DWFDocument Source="/%s/manifest.xml"/></DWFDocumentSequence>' % DOC)
    z.writestr("FixedDocumentSequence.fdseq",
               '<FixedDocumentSequence xmlns="%s"><DocumentReference Source="/%s/FixedDocument.fdoc"/>'
               '</FixedDocumentSequence>' % (XPS, DOC))
    pages, sections = "", ""
    for n, ((w, h), markup) in enumerate(sheets, start=1):
        section = "%s/sections/S%d" % (DOC, n)
        pages += '<PageContent Source="/%s/sheet.fpage"/>' % section
        sections += ('<Section type="com.autodesk.dwf.ePlot" name="S%d" title="Sheet %d"><Resources>'
                     '<Resource role="descriptor" href="/%s/descriptor.xml"/></Resources></Section>') % (n, n, section)
        z.writestr(section + "/descriptor.xml",
                   '<ePlot:Page xmlns:ePlot="DWF-ePlot:7.0" version="7.0" name="Sheet %d" units="in"/>' % n)
        z.writestr(section + "/sheet.fpage", '<FixedPage xmlns="%s" Width="%g" Height="%g" xml:lang="en-US">%s'
                   '</FixedPage>' % (XPS, w * 96, h * 96, markup))
    z.writestr(DOC + "/FixedDocument.fdoc", '<FixedDocument xmlns="%s">%s</FixedDocument>' % (XPS, pages))
    z.writestr(DOC + "/manifest.xml", '<dwf:Manifest xmlns:dwf="DWF-Manifest:7.0" version="7.0"><Sections>%s'
               '</Sections></dwf:Manifest>' % sections)
    z.close()
    return buf.getvalue()


def drawing_line(number, page, description, scale="", factor=0):
    values = [
        number, 0, 0, 0, 0, 0, 1, scale, factor,
        0, 0, 0, 0, 1, 4, 0, 0, 0, 3, 1, "", -1, "0", 0, 0, 1, 3, "0", 0, 4, description, "",
        0, "0", "", "0", 0, 200, 280, 0, "0", "", 1,
    ]
    return "sheets.dwfx,%d,0=%s" % (page, ",".join(str(v) for v in values))


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


# Sheet 1 comes with its scale named: an inch of the sheet is a foot, as the scale dialog sets it
# from the 10 in bar taken as 10 ft.
NAMED_SCALE, NAMED_FACTOR = '1/96"', 1200
header = "\r\n".join([
    "//Drawing Data//", "Source=OS", "Job=DWFx", "Version=3", "Created With Version=1.0.0.0",
    "Updated With Version=1.0.0.0", "LastDrawing=0", "Last Manager Tab=0", "DualScale=0", "ProjectUnits=1",
    "DrawingCount=2", "ShowPrintTitleDialog=0", ""])
lines = ["Scribvane Host Workbook", "Version\t1", "Header\t" + escaped(header),
         "Folders\t" + escaped(plans + "/\r\n"),
         "Drawing\t" + escaped(drawing_line(0, 1, "Sheet 1", NAMED_SCALE, NAMED_FACTOR)),
         "Drawing\t" + escaped(drawing_line(1, 2, "Sheet 2")),
         "Sheet\tTakeoff", "End"]
write(os.path.join(plans, "sheets.dwfx"), dwfx())
write(os.path.join(out, "DWFx.svwb"), ("\n".join(lines) + "\n").encode("utf-8"))

# Clicks a little off the points: about a screen pixel in the fitted view, within snapping reach.
OFF = 0.03


def near(p, dx, dy):
    return "click %.3f %.3f" % (p[0] + dx * OFF, p[1] + dy * OFF)


def scale(cell, drawing, bar):
    """The notice that a DWF sheet's own scales cannot be trusted accepted (it has no default
    button: its OK is reached by the keyboard, Cancel coming first), the scale dialog's AutoScale,
    its prompt answered, the bar's two ends, its length typed and accepted, then the scale
    dialog's OK."""
    return ["", 'select Takeoff!%s "scale by the bar"' % cell, "put VisibleDrawingIndex %d" % drawing,
            "key Tab", "key Tab", "key Space", "key Alt+A", "key Return", near(bar[0], 1, -1), near(bar[1], -1, 1),
            "key 1", "key 0", "key Return", "key Return", "scale", "expect result 1"]


def measure(cell, drawing, what, command, clicks, quantity):
    return ["", 'select Takeoff!%s "%s"' % (cell, what), "put VisibleDrawingIndex %d" % drawing] + clicks + [
        "key End", command, "expect result 1", "expect quantity %.6f 0.000001" % quantity]


# One session a sheet: each opens the workbook, and the sheet's layout is chosen by its page.
sheet2 = ["# Sheet 2 of a DWFx sheet set: its scale by the bar, then the wall snapped to exactly.",
          'open "DWFx.svwb"']
sheet2 += scale("B2", 1, BAR2)
sheet2 += measure("B3", 1, "wall on sheet 2", "continuous-length", [near(WALL[0], 1, 1), near(WALL[1], -1, -1)], 5)
sheet1 = ["# Sheet 1 of a DWFx sheet set at its named scale: the room's area and perimeter snapped to exactly.",
          'open "DWFx.svwb"']
room_clicks = [near(p, dx, dy) for p, (dx, dy) in zip(ROOM, ((1, 1), (-1, 1), (-1, -1), (1, -1)))]
sheet1 += measure("B5", 0, "room on sheet 1", "area", room_clicks + ["key Return"], 12)
sheet1 += measure("B6", 0, "room perimeter on sheet 1", "continuous-length", room_clicks + [room_clicks[0]], 14)
store_clicks = [near(p, dx, dy) for p, (dx, dy) in zip(STORE, ((1, 1), (-1, 1), (-1, -1), (1, -1)))]
sheet1 += measure("B7", 0, "store on sheet 1", "area", store_clicks + ["key Return"], 2.75 * 2.15)
# Both sheets in one session: the second sheet's takeoffs after the first's on the same package.
both = ["# Both sheets of a DWFx sheet set in one session: sheet 2, then sheet 1 of the same package.",
        'open "DWFx.svwb"'] + sheet2[2:] + sheet1[2:]
write(os.path.join(out, "dwfx-both.hostscript"), "\n".join(both + [""]).encode("utf-8"))
write(os.path.join(out, "dwfx-sheet2.hostscript"), "\n".join(sheet2 + [""]).encode("utf-8"))
write(os.path.join(out, "dwfx-sheet1.hostscript"), "\n".join(sheet1 + [""]).encode("utf-8"))
