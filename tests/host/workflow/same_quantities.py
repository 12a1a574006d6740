"""Checks that the reopened session measured every stored takeoff exactly as the first one did.

usage: same_quantities.py FIRST.out REOPEN.out
"""
import re
import sys

pattern = re.compile(r"^line \d+: .* (Takeoff![A-Z]+\d+) -> result 1, quantity (\S+)$")


def quantities(path):
    with open(path, encoding="utf-8") as f:
        return dict(m.groups() for m in map(pattern.match, f.read().splitlines()) if m)


first, reopened = quantities(sys.argv[1]), quantities(sys.argv[2])
stored = [cell for cell in first if cell in reopened]
different = ["%s: %s then %s" % (cell, first[cell], reopened[cell]) for cell in stored if first[cell] != reopened[cell]]
print("%d stored takeoffs compared" % len(stored))
if not stored or different:
    print("\n".join(different) or "no stored takeoff was measured again")
    sys.exit(1)
