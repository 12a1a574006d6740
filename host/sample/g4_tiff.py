"""A one-bit scan as a G4-compressed TIFF, for the plans the sample and test projects generate."""

import os
import subprocess
import tempfile


def g4_tiff(bits, width, height, dpi):
    """The TIFF bytes of a min-is-white bitmap of `width` x `height` pixels, rows padded to whole
    bytes, at `dpi` both ways. An uncompressed little-endian TIFF is written first; libtiff's own
    tool compresses it to G4."""
    entries = [
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 1), (259, 3, 1, 1), (262, 3, 1, 0),
        (273, 4, 1, 0), (277, 3, 1, 1), (278, 4, 1, height), (279, 4, 1, len(bits)),
        (282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2),
    ]
    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    rational_offset = ifd_offset + ifd_size
    data_offset = rational_offset + 16
    header = bytearray(b"II*\x00" + ifd_offset.to_bytes(4, "little"))
    ifd = bytearray(len(entries).to_bytes(2, "little"))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_offset
        elif tag == 282:
            value = rational_offset
        elif tag == 283:
            value = rational_offset + 8
        ifd += tag.to_bytes(2, "little") + kind.to_bytes(2, "little") + count.to_bytes(4, "little")
        ifd += value.to_bytes(2, "little") + b"\x00\x00" if kind == 3 else value.to_bytes(4, "little")
    ifd += (0).to_bytes(4, "little")
    rationals = (dpi.to_bytes(4, "little") + (1).to_bytes(4, "little")) * 2
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.tif")
        with open(raw, "wb") as f:
            f.write(bytes(header + ifd + rationals + bits))
        g4 = os.path.join(tmp, "g4.tif")
        subprocess.run(["tiffcp", "-c", "g4", raw, g4], check=True)
        with open(g4, "rb") as f:
            return f.read()
