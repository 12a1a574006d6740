"""Writes the blank sheets the takeoff window shows in place of a drawing that cannot be found:
white one-bit sheets, CCITT G4, at 200 dpi, one for each sheet size the window chooses between.

usage: make_blank_sheets.py OUTDIR

OUTDIR/blank_b.tif   17 x 11 in    (3400 x 2200 pixels)
OUTDIR/blank_c.tif   22 x 17 in    (4400 x 3400 pixels)
OUTDIR/blank_d.tif   34 x 22 in    (6800 x 4400 pixels)
OUTDIR/blank_e.tif   44 x 34 in    (8800 x 6800 pixels)
OUTDIR/blank_f.tif   60 x 42 in    (12000 x 8400 pixels), for anything larger

Each sheet is landscape; a drawing's points fall on it whichever way the drawing is turned, as
long as its longer side fits the sheet's.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host", "sample"))
from g4_tiff import g4_tiff  # noqa: E402

DPI = 200
SHEETS = {"b": (17, 11), "c": (22, 17), "d": (34, 22), "e": (44, 34), "f": (60, 42)}

out = os.path.abspath(sys.argv[1])
os.makedirs(out, exist_ok=True)
for name, (w, h) in SHEETS.items():
    width, height = w * DPI, h * DPI
    # Min-is-white: a sheet of zero bits is white.
    bits = bytes(((width + 7) // 8) * height)
    path = os.path.join(out, "blank_%s.tif" % name)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(g4_tiff(bits, width, height, DPI))
    os.replace(tmp, path)
