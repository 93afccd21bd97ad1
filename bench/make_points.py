#!/usr/bin/env python3
"""Writes a tab-delimited input file of N points with a header line.

continuous: X uniform on [0, 1000), Y = 0.3 X + normal noise (sd 40), six decimals.
tied: integer X on 0..999, Y = 0.02 X + normal noise (sd 5) rounded to 0.1.
Usage: make_points.py N continuous|tied FILE
"""
import random
import sys


def main():
    n, kind, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    if kind not in ("continuous", "tied"):
        sys.exit("kind must be continuous or tied")
    rng = random.Random(n * 2 + (kind == "tied"))
    with open(out, "w") as f:
        f.write("X\tY\n")
        lines = []
        for _ in range(n):
            if kind == "tied":
                x = rng.randrange(1000)
                lines.append("%d\t%.1f\n" % (x, round(0.02 * x + 5.0 * rng.gauss(0, 1), 1)))
            else:
                x = 1000.0 * rng.random()
                lines.append("%.6f\t%.6f\n" % (x, 0.3 * x + 40.0 * rng.gauss(0, 1)))
            if len(lines) >= 100000:
                f.write("".join(lines))
                lines = []
        f.write("".join(lines))


main()
