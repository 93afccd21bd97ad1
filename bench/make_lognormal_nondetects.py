#!/usr/bin/env python3
"""Writes two tab-delimited input files of N points with the same numbers:
one with nondetects written <v, one with each limit written as its value.

Concentration-like data: X uniform on [0, 1000) (continuous), Y lognormal
with a trend, log Y = 1 + 0.0008 X + normal noise (sd 0.9). From the seed: a
target share of nondetects between 10 and 55 %, and 1 to 5 reporting limits,
each used on its own stretch of X (in random order), set at quantiles of Y
spread around the target. Values below the limit of their stretch are
nondetects. Prints the seed, the number of limits, the limits and the share
of nondetects.
SHARE, when given, replaces the drawn target share (0.3 for 30 %).
Usage: make_lognormal_nondetects.py N SEED CENSORED_FILE PLAIN_FILE [SHARE]
"""
import math
import random
import sys


def main():
    n, seed, censored, plain = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rng = random.Random(seed * 1000003 + n)
    target = rng.uniform(0.10, 0.55)
    if len(sys.argv) > 5:
        target = float(sys.argv[5])
    k = rng.randint(1, 5)
    xs = [1000.0 * rng.random() for _ in range(n)]
    ys = [math.exp(1.0 + 0.0008 * x + 0.9 * rng.gauss(0, 1)) for x in xs]
    order = sorted(ys)
    limits = []
    for _ in range(k):
        q = min(0.95, max(0.02, target * rng.uniform(0.6, 1.4)))
        limits.append(float("%.3g" % order[int(q * n)]))
    rng.shuffle(limits)
    nd = 0
    with open(censored, "w") as fc, open(plain, "w") as fp:
        fc.write("X\tY\n")
        fp.write("X\tY\n")
        lc, lp = [], []
        for x, y in zip(xs, ys):
            limit = limits[min(k - 1, int(x / 1000.0 * k))]
            if y < limit:
                nd += 1
                lc.append("%.6f\t<%.3g\n" % (x, limit))
                lp.append("%.6f\t%.3g\n" % (x, limit))
            else:
                lc.append("%.6f\t%.6g\n" % (x, y))
                lp.append("%.6f\t%.6g\n" % (x, y))
            if len(lc) >= 100000:
                fc.write("".join(lc))
                fp.write("".join(lp))
                lc, lp = [], []
        fc.write("".join(lc))
        fp.write("".join(lp))
    print("seed %d: %d limits %s, %.1f %% nondetects" % (seed, k, " ".join("%.3g" % v for v in limits),
                                                       100.0 * nd / n))


main()
