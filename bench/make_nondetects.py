#!/usr/bin/env python3
"""Writes two tab-delimited input files of N points with the same numbers:
one with nondetects written <v, one with each limit written as its value.

X uniform on [0, 1000) (continuous), Y = 0.3 X + normal noise (sd 40) + 200,
six decimals; about 30 % of the points are nondetects: Y below 245 (X < 500)
or 390 (X >= 500) is reported as <245 or <390.
Usage: make_nondetects.py N CENSORED_FILE PLAIN_FILE
"""
import random
import sys


def main():
    n, censored, plain = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    rng = random.Random(n * 7 + 1)
    with open(censored, "w") as fc, open(plain, "w") as fp:
        fc.write("X\tY\n")
        fp.write("X\tY\n")
        lc, lp = [], []
        for _ in range(n):
            x = 1000.0 * rng.random()
            y = 0.3 * x + 40.0 * rng.gauss(0, 1) + 200.0
            limit = 245 if x < 500 else 390
            if y < limit:
                lc.append("%.6f\t<%d\n" % (x, limit))
                lp.append("%.6f\t%d\n" % (x, limit))
            else:
                lc.append("%.6f\t%.6f\n" % (x, y))
                lp.append("%.6f\t%.6f\n" % (x, y))
            if len(lc) >= 100000:
                fc.write("".join(lc))
                fp.write("".join(lp))
                lc, lp = [], []
        fc.write("".join(lc))
        fp.write("".join(lp))


main()
