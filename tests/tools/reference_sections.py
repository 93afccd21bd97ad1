#!/usr/bin/env python3
"""An independent computation of the results file that vorlant-batch writes for a
valid input file: variable lines, all-data section, error-information section and
one-line model section (the three header lines are left out: they hold the date).

Written from the description of the method, not from the C++ code, and used to
produce the expected files under tests/data/batch/. Float32 rounding is emulated
with struct.

usage: reference_sections.py INPUT [--x-column N] [--y-column N] [--header|--data]
"""
import math
import struct
import sys


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def general(v):
    if v == 0:
        return '0'
    a = abs(v)
    for p in range(1, 8):
        s = '%.*e' % (p - 1, a)
        if f32(float(s)) == a:
            break
    else:
        s = '%.6e' % a
    mant, exp = s.split('e')
    digits = mant.replace('.', '').rstrip('0') or '0'
    e = int(exp)
    sign = '-' if v < 0 else ''
    if e >= 7 or e < -4:
        body = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '')
        return '%s%sE%s%02d' % (sign, body, '-' if e < 0 else '+', abs(e))
    if e >= 0:
        if len(digits) <= e + 1:
            return sign + digits + '0' * (e + 1 - len(digits))
        return sign + digits[:e + 1] + '.' + digits[e + 1:]
    return sign + '0.' + '0' * (-e - 1) + digits


def field(v):
    return ('-' if v < 0 else ' ') + general(abs(v)) + ' '


def count_field(n):
    return ' %d ' % n


def round_half_even(x):
    return int(round(x))  # Python rounds halves to even


def quicksort(keys, swap, lo, hi):
    # 1-based, middle rounded half to even, strict comparisons.
    stack = [(lo, hi)]
    while stack:
        lo, hi = stack.pop()
        if lo >= hi:
            continue
        mid = round_half_even((lo + hi) / 2)
        pivot = keys[mid - 1]
        i, j = lo, hi
        while True:
            while keys[i - 1] < pivot:
                i += 1
            while keys[j - 1] > pivot:
                j -= 1
            if i > j:
                break
            swap(i - 1, j - 1)
            i += 1
            j -= 1
            if i > j:
                break
        stack.append((lo, j))
        stack.append((i, hi))


def sort_values(v):
    def swap(a, b):
        v[a], v[b] = v[b], v[a]
    quicksort(v, swap, 1, len(v))


def median(s):
    n = len(s)
    k = n // 2
    if n % 2:
        return s[k]
    return f32((s[k - 1] + s[k]) / 2)


def main():
    args = sys.argv[1:]
    path = args[0]
    xcol, ycol, header = 1, 2, None
    i = 1
    while i < len(args):
        if args[i] == '--x-column':
            xcol = int(args[i + 1]); i += 2
        elif args[i] == '--y-column':
            ycol = int(args[i + 1]); i += 2
        elif args[i] == '--header':
            header = True; i += 1
        elif args[i] == '--data':
            header = False; i += 1
        else:
            raise SystemExit('bad argument ' + args[i])
    raw = open(path, 'rb').read().decode('utf-8')
    lines = raw.replace('\r\n', '\n').replace('\r', '\n').split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    first = lines[0].split('\t')
    ncols = len(first)
    if header is None:
        fields = first[:2] if ncols == 2 else first[:3]
        header = not all(_is_number(f) for f in fields)
    out = []
    out.append('Independent Variable (X): ' + first[xcol - 1])
    out.append('Dependent Variable (Y): ' + first[ycol - 1])
    data = lines[1:] if header else lines
    xs, ys = [], []
    for line in data:
        f = line.split('\t')
        xs.append(f32(float(f[xcol - 1])))
        ys.append(f32(float(f[ycol - 1])))
    n = len(xs)
    X, Y = xs[:], ys[:]

    def swap_rows(a, b):
        X[a], X[b] = X[b], X[a]
        Y[a], Y[b] = Y[b], Y[a]
    quicksort(X, swap_rows, 1, n)
    ysorted = ys[:]
    sort_values(ysorted)
    ties = sum(1 for j in range(1, n) if X[j] == X[j - 1])
    mx, my = median(X), median(ysorted)
    slopes, tie_state = [], 0
    for j in range(n - 1):
        for l in range(j + 1, n):
            if X[l] != X[j]:
                slopes.append(f32((Y[l] - Y[j]) / (X[l] - X[j])))
            elif tie_state in (0, 2):
                slopes.append(f32(1e7)); tie_state = 1
            else:
                slopes.append(-f32(1e7)); tie_state = 2
    m = len(slopes)
    slopes.sort()
    b = median(slopes[:m - 1]) if tie_state == 1 else median(slopes)
    sigma = math.sqrt(n * (n - 1) * (2 * n + 5) / 18)
    u = round_half_even((m + 1.96 * sigma) / 2) + 1
    large = u < m
    upper_rank = u if large else m
    low = round_half_even((m - 1.96 * sigma) / 2)
    lower_rank = low if low >= 1 else 1
    if large:
        label = '95th percent confidence interval of slope (large sample approximation)'
    else:
        mf = f32(m)
        label = '%dth percent confidence interval of slope' % round_half_even((mf - 1) / (mf + 0.2) * 100)
    a = f32(my - mx * b)
    up, lo = slopes[upper_rank - 1], slopes[lower_rank - 1]
    out += ['******************** ', 'Linear model all data: ',
            ' Number of points: %d Number of pairs: %d' % (n, m),
            ' Number of ties in X: ' + count_field(ties),
            ' Minimum X: ' + field(X[0]), ' Maximum X: ' + field(X[-1]),
            ' Minimum Y: ' + field(ysorted[0]), ' Maximum Y: ' + field(ysorted[-1]),
            " Median of X's: " + general(mx), " Median of Y's: " + general(my),
            ' Median of Slopes: ' + general(b),
            '  Upper ' + label + ': ' + general(up), '  Lower ' + label + ': ' + general(lo),
            ' Linear intercept: ' + general(a),
            ' Kendall-Theil Line for all linear data: Y = ' + general(a) + ' + ' + general(b) + ' * X']
    # Residual statistics of the all-data line.
    ssx = 0.0
    for x in X:
        ssx = f32(ssx + (x - mx) ** 2)
    inv_n = f32(1.0 / n)
    rss = press = 0.0
    res = []
    for x, y in zip(X, Y):
        p = f32(b * x + a)
        e = f32(y - p)
        res.append(e)
        rss = f32(rss + e * e)
        h = (x - mx) ** 2 / ssx + inv_n
        if n > 2 and 1 - h != 0:
            press = f32(press + (e / (1 - h)) ** 2)
    sres = res[:]
    sort_values(sres)
    med_err = median(sres)
    bcf = 0.0
    for e in res:
        bcf = f32(bcf + e)
    bcf = f32(bcf / n)
    absres = [abs(e) for e in res]
    sort_values(absres)
    mad = median(absres)
    rmse = f32(math.sqrt(rss / (n - 2 if n >= 3 else n)))
    stats = [' Median Deviation (error): ' + field(med_err),
             ' Median Absolute Deviation (error) (MAD): ' + field(mad),
             ' Root Mean Square Error (RMSE): ' + field(rmse),
             ' NonParametric PRediction Error Sum of Squares (NPPRESS): ' + field(press),
             ' Bias Correction Factor (BCF): ' + field(bcf)]
    out += ['Information on independent random errors (deviations from line):'] + stats + [
        'Note: This is a Duan (1983) smearing estimator.', '******************** ']
    out += ['*********************', 'Model all data with: X & Y with one line',
            ' Number of points: %d Number of pairs: %d' % (n, m),
            ' Number of ties in X: ' + count_field(ties),
            ' Median of X: ' + general(mx), ' Median of Y: ' + general(my),
            ' Median of Slopes: ' + general(b),
            '  Upper ' + label + ': ' + general(up), '  Lower ' + label + ': ' + general(lo),
            ' Linear intercept: ' + general(a),
            ' Kendall-Theil Line for all data: Y = ' + general(a) + ' + ' + general(b) + ' * X',
            'Information on independent random errors (deviations from line):'] + stats + [
            ' Note: This is a Duan (1983) smearing estimator.', '**********************',
            ' Tab Delimited information for Export: ',
            '  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points',
            '  Y\tX\t1\t1\t%s\t%s\t%s\t%s\t%d' % (general(a), general(b), general(mad), general(X[-1]), n),
            '**********************']
    sys.stdout.buffer.write(''.join(line + '\r\n' for line in out).encode('utf-8'))


def _is_number(text):
    t = text.strip(' ')
    if not t or t[0] not in '+-.0123456789':
        return False
    try:
        v = float(t)
    except ValueError:
        return False
    try:
        f32(v)
    except OverflowError:
        return False
    return math.isfinite(v)


if __name__ == '__main__':
    main()
