#!/usr/bin/env python3
"""Independent reference for the batch model tests: computes the results file
that vorlant-batch should write for an input file and model options, with
float32 rounding emulated through struct. Writes <name>.expected files.

Usage: make_expected.py  (rewrites every expected file listed in RUNS)
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def f(v):
    """Round a double to single precision."""
    return struct.unpack('f', struct.pack('f', v))[0]


def general(v):
    v = f(v)
    if math.isnan(v) or math.isinf(v):
        raise ValueError(v)
    if v == 0:
        return '0'
    mag = abs(v)
    digits = 7
    for p in range(1, 8):
        if f(float('%.*e' % (p - 1, mag))) == mag:
            digits = p
            break
    s = '%.*e' % (digits - 1, mag)
    mant, exp = s.split('e')
    exp = int(exp)
    ds = mant.replace('.', '').rstrip('0') or '0'
    out = '-' if v < 0 else ''
    if exp >= 7 or exp < -4:
        out += ds[0] + ('.' + ds[1:] if len(ds) > 1 else '') + 'E%s%02d' % ('-' if exp < 0 else '+', abs(exp))
    elif exp >= 0:
        if len(ds) <= exp + 1:
            out += ds + '0' * (exp + 1 - len(ds))
        else:
            out += ds[:exp + 1] + '.' + ds[exp + 1:]
    else:
        out += '0.' + '0' * (-exp - 1) + ds
    return out


def field(v):
    return ('-' if v < 0 else ' ') + general(abs(v)) + ' '


def quicksort(n, key, swap):
    """The program's quicksort on 1-based positions 1..n."""
    def mid(lo, hi):
        return round((lo + hi) / 2)  # half to even, as the program does
    stack = [(1, n)]
    while stack:
        lo, hi = stack.pop()
        if lo >= hi:
            continue
        pivot = key(mid(lo, hi))
        i, j = lo, hi
        while True:
            while key(i) < pivot:
                i += 1
            while key(j) > pivot:
                j -= 1
            if i > j:
                break
            swap(i, j)
            i += 1
            j -= 1
            if i > j:
                break
        if lo < j:
            stack.append((lo, j))
        if i < hi:
            stack.append((i, hi))


def sort_values(values):
    a = list(values)

    def sw(i, j):
        a[i - 1], a[j - 1] = a[j - 1], a[i - 1]
    quicksort(len(a), lambda i: a[i - 1], sw)
    return a


def median(sorted_values):
    n = len(sorted_values)
    k = n // 2
    if n % 2:
        return sorted_values[k], sorted_values[k], sorted_values[k]
    lo, hi = sorted_values[k - 1], sorted_values[k]
    return f((lo + hi) / 2), lo, hi


def ranks(n, m):
    sigma = math.sqrt(n * (n - 1) * (2 * n + 5) / 18)
    u = round((m + 1.96 * sigma) / 2) + 1
    large = u < m
    lower = round((m - 1.96 * sigma) / 2)
    return (u if large else m), max(lower, 1), large


def interval_name(m, large):
    if large:
        return '95th percent confidence interval of slope (large sample approximation)'
    mf = f(m)
    return '%dth percent confidence interval of slope' % round((mf - 1) / (mf + 0.2) * 100)


def kendall_theil(x, y):
    slopes, tie = [], 0
    n = len(x)
    for j in range(n - 1):
        for l in range(j + 1, n):
            if x[l] != x[j]:
                slopes.append(f((y[l] - y[j]) / (x[l] - x[j])))
            elif tie in (0, 2):
                slopes.append(1e7)
                tie = 1
            else:
                slopes.append(-1e7)
                tie = 2
    s = sorted(slopes)
    m = len(s)
    med = median(s[:m - 1] if tie == 1 else s)[0]
    up, lo, large = ranks(n, m)
    return med, s[up - 1], s[lo - 1], large


def smearing(res, code):
    def term(e):
        if code == 0:
            return -(-e) ** (1 / 3) if e < 0 else e ** (1 / 3)
        if code == 1:
            return -math.sqrt(-e) if e < 0 else math.sqrt(e)
        if code == 2:
            return e
        if code == 3:
            return e * e
        if code == 4:
            return e * e * e
        if code == 5:
            return math.exp(e)
        if code == 6:
            return 10.0 ** e
        return 100000.0 if abs(f(e)) < f(0.00001) else 1 / e
    total = 0.0
    for e in res:
        total = f(total + term(e))
    return f(total / f(len(res)))


def one_line_stats(x, y, mx, slope, intercept, code, inverse_single):
    n = len(x)
    ssx = 0.0
    for v in x:
        ssx = f(ssx + (v - mx) ** 2)
    inv = f(1 / n) if inverse_single else 1 / n
    rss = press = 0.0
    pred, res = [], []
    for xi, yi in zip(x, y):
        p = f(slope * xi + intercept)
        e = f(yi - p)
        pred.append(p)
        res.append(e)
        rss = f(rss + e * e)
        h = (xi - mx) ** 2 / ssx + inv
        if n > 2 and 1 - h != 0:
            press = f(press + (e / (1 - h)) ** 2)
    st = {}
    st['MedianError'] = median(sorted(res))[0]
    st['MAD'] = median(sorted(abs(e) for e in res))[0]
    q = rss / (n - 2 if n >= 3 else n)
    st['RMSE'] = 0.0 if q < 0 else f(math.sqrt(q))
    st['NPPRESS'] = press
    st['BCF'] = smearing(res, code)
    return st


LABELS = [('X^3', 'Y^3'), ('X^2', 'Y^2'), ('X', 'Y'), ('X^(1/2)', 'Y^(1/2)'), ('X^(1/3)', 'Y^(1/3)'),
          ('LN(X)', 'LN(Y)'), ('Log10(X)', 'Log10(Y)'), ('(1/X)', '(1/Y)')]
NAMES = ['cube', 'square', 'none', 'sqrt', 'cbrt', 'ln', 'log10', 'reciprocal']


def tf(index, v):
    if index == 0:
        return v * v * v
    if index == 1:
        return v * v
    if index == 2:
        return v
    if index == 3:
        return v ** 0.5
    if index == 4:
        return v ** (1 / 3)
    if index == 5:
        return math.log(v)
    if index == 6:
        return math.log(v) / math.log(10)
    return 1 / v


class Run:
    def __init__(self, text):
        lines = text.split('\n')
        head = lines[0].split('\t')
        self.xname, self.yname = head[0], head[1]
        rows = [l.split('\t') for l in lines[1:] if l]
        x = [f(float(r[0])) for r in rows]
        y = [f(float(r[1])) for r in rows]
        n = self.n = len(x)
        def swap_rows(i, j):
            _swap(x, i, j)
            _swap(y, i, j)
        quicksort(n, lambda i: x[i - 1], swap_rows)
        self.x, self.y = x, y
        self.ydata = sort_values(y)
        self.ties = sum(1 for i in range(1, n) if x[i] == x[i - 1])
        self.mx, *self.xmid = median(x)
        self.my, *self.ymid = median(self.ydata)
        self.pairs = n * (n - 1) // 2
        slope, up, lo, large = kendall_theil(x, y)
        self.slope, self.up, self.lo = slope, up, lo
        self.cilabel = interval_name(self.pairs, large)
        self.intercept = f(self.my - self.mx * slope)
        self.out = []

    def all_data(self):
        o = self.out
        o += ['Independent Variable (X): ' + self.xname, 'Dependent Variable (Y): ' + self.yname]
        o += ['******************** ', 'Linear model all data: ',
              ' Number of points: %d Number of pairs: %d' % (self.n, self.pairs),
              ' Number of ties in X:  %d ' % self.ties,
              ' Minimum X: ' + field(self.x[0]), ' Maximum X: ' + field(self.x[-1]),
              ' Minimum Y: ' + field(self.ydata[0]), ' Maximum Y: ' + field(self.ydata[-1]),
              " Median of X's: " + general(self.mx), " Median of Y's: " + general(self.my),
              ' Median of Slopes: ' + general(self.slope),
              '  Upper ' + self.cilabel + ': ' + general(self.up),
              '  Lower ' + self.cilabel + ': ' + general(self.lo),
              ' Linear intercept: ' + general(self.intercept),
              ' Kendall-Theil Line for all linear data: Y = ' + general(self.intercept) + ' + ' +
              general(self.slope) + ' * X']
        st = one_line_stats(self.x, self.y, self.mx, self.slope, self.intercept, 2, True)
        o += ['Information on independent random errors (deviations from line):',
              ' Median Deviation (error): ' + field(st['MedianError']),
              ' Median Absolute Deviation (error) (MAD): ' + field(st['MAD']),
              ' Root Mean Square Error (RMSE): ' + field(st['RMSE']),
              ' NonParametric PRediction Error Sum of Squares (NPPRESS): ' + field(st['NPPRESS']),
              ' Bias Correction Factor (BCF): ' + field(st['BCF']),
              'Note: This is a Duan (1983) smearing estimator.', '******************** ']
        self.wx, self.wy = list(self.x), list(self.y)
        self.wmx, self.wmy = self.mx, self.my
        self.xl, self.yl = 'X', 'Y'
        self.ycode = 2
        self.one_line(self.slope, self.intercept, self.up, self.lo, self.cilabel, st)

    def one_line(self, slope, intercept, up, lo, label, st):
        xl, yl = self.xl, self.yl
        self.out += ['*********************', 'Model all data with: %s & %s with one line' % (xl, yl),
                     ' Number of points: %d Number of pairs: %d' % (self.n, self.pairs),
                     ' Number of ties in X:  %d ' % self.ties,
                     ' Median of %s: %s' % (xl, general(self.wmx)),
                     ' Median of %s: %s' % (yl, general(self.wmy)),
                     ' Median of Slopes: ' + general(slope),
                     '  Upper ' + label + ': ' + general(up), '  Lower ' + label + ': ' + general(lo),
                     ' Linear intercept: ' + general(intercept),
                     ' Kendall-Theil Line for all data: %s = %s + %s * %s' % (yl, general(intercept),
                                                                               general(slope), xl),
                     'Information on independent random errors (deviations from line):',
                     ' Median Deviation (error): ' + field(st['MedianError']),
                     ' Median Absolute Deviation (error) (MAD): ' + field(st['MAD']),
                     ' Root Mean Square Error (RMSE): ' + field(st['RMSE']),
                     ' NonParametric PRediction Error Sum of Squares (NPPRESS): ' + field(st['NPPRESS']),
                     ' Bias Correction Factor (BCF): ' + field(st['BCF']),
                     ' Note: This is a Duan (1983) smearing estimator.', '**********************',
                     ' Tab Delimited information for Export: ',
                     '  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points',
                     '  %s\t%s\t1\t1\t%s\t%s\t%s\t%s\t%d' % (yl, xl, general(intercept), general(slope),
                                                           general(st['MAD']), general(self.wx[-1]), self.n),
                     '**********************']

    def transform(self, xi, yi):
        if xi != 2:
            self.wx = [f(tf(xi, v)) for v in self.x]
            self.wmx = f((tf(xi, self.xmid[0]) + tf(xi, self.xmid[1])) / 2)
            self.xl = LABELS[xi][0]
        if yi != 2:
            self.wy = [f(tf(yi, v)) for v in self.y]
            self.wmy = f((tf(yi, self.ymid[0]) + tf(yi, self.ymid[1])) / 2)
            self.yl = LABELS[yi][1]
            self.ycode = yi
        slope, up, lo, _ = kendall_theil(self.wx, self.wy)
        intercept = f(self.wmy - slope * self.wmx)
        st = one_line_stats(self.wx, self.wy, self.wmx, slope, intercept, self.ycode, False)
        self.one_line(slope, intercept, up, lo, self.cilabel, st)

    def snap(self, v, start):
        r = 1
        for i in range(start, self.n + 1):
            if self.wx[i - 1] > v:
                r = i - 1
                break
        return r if r >= 2 else None

    def segments(self, k, breaks=None):
        n, x, y = self.n, self.wx, self.wy
        if breaks is None:
            size = round(n / k)
            d = (n % k) // 2
            start, end, r = [0] * k, [0] * k, 0
            for s in range(k, 0, -1):
                if s == k:
                    end[s - 1], r = n, n - size
                else:
                    end[s - 1], r = r + 1, r - size
                start[s - 1] = 1 if s == 1 else max(end[s - 1] - size - 2 - d, 1)
        else:
            start, end = [0] * k, [0] * k
            start[0] = 1
            end[0] = self.snap(breaks[0], 2) or n
            for a in range(2, k):
                end[a - 1] = self.snap(breaks[a - 1], end[a - 2] - 1) or n - 1
                start[a - 1] = end[a - 2] - 1
            start[k - 1], end[k - 1] = end[k - 2] - 1, n
        reg = [e - s + 1 for s, e in zip(start, end)]
        segs = []
        for j in range(k):
            xs, ys = x[start[j] - 1:end[j]], y[start[j] - 1:end[j]]
            ties = sum(1 for i in range(1, len(xs)) if xs[i] == xs[i - 1])
            my = median(sort_values(ys))[0]
            mx = median(sort_values(xs))[0]
            slope, up, lo, _ = kendall_theil(xs, ys)
            segs.append(dict(ties=ties, mx=mx, my=my, slope=slope, up=up, lo=lo, icpt=f(my - slope * mx)))
        for j in range(k - 1, -1, -1):
            if j == k - 1:
                segs[j]['maxx'] = x[n - 1]
            elif segs[j]['slope'] == segs[j + 1]['slope']:
                segs[j]['maxx'] = segs[j + 1]['maxx']
            else:
                segs[j]['maxx'] = f((segs[j + 1]['icpt'] - segs[j]['icpt']) / (segs[j]['slope'] - segs[j + 1]['slope']))
        ssx = 0.0
        for v in x:
            ssx = f(ssx + (v - self.wmx) ** 2)
        m = 0
        resid = [[] for _ in range(k)]
        allres = []
        rss = press = 0.0
        for i in range(n):
            if x[i] > segs[m]['maxx'] and m < k - 1:
                m += 1
            p = f(x[i] * segs[m]['slope'] + segs[m]['icpt'])
            e = f(y[i] - p)
            resid[m].append(e)
            allres.append(e)
            rss = f(rss + e * e)
            h = 1 / n + (x[i] - self.wmx) ** 2 / ssx
            press = f(press + (e / (1 - h)) ** 2)
        mad = median(sorted(abs(e) for e in allres))[0]
        med = median(sorted(allres))[0]
        ms = f(rss / (n - 2 if n > 2 else n))
        rmse = 0.0 if ms < 0 else f(math.sqrt(ms))
        t = ['  *********************', '  Model all data with: %s & %s with %d segment(s)' % (self.xl, self.yl, k)]
        for j, s in enumerate(segs):
            s['count'] = len(resid[j])
            s['mad'] = median(sorted(abs(e) for e in resid[j]))[0] if resid[j] else -1
            s['bcf'] = smearing(resid[j], self.ycode) if resid[j] else -1
            label = interval_name(reg[j] * (reg[j] - 1) // 2, reg[j] > 8)
            t += ['  ***', '  Segment: %d of %d' % (j + 1, k),
                  '  Number of points in calculated interval (used for regression coefficients): %d' % reg[j],
                  '  Number of ties in X: %d' % s['ties'],
                  '  Specified minimum X value of interval: ' + general(x[start[j] - 1]),
                  '  Specified maximum X value of interval: ' + general(x[end[j] - 1]),
                  '  Calculated maximum X value of interval (based on intersection of regression lines): ' +
                  general(s['maxx']),
                  '  Number of points in calculated interval (used for residual statistics): %d' % s['count']]
            if s['maxx'] < x[start[j] - 1]:
                t += ['  **', '  Note this line has a discontinuity', '  **']
            t += ['  Median of %s: %s' % (self.xl, general(s['mx'])), '  Median of %s: %s' % (self.yl, general(s['my'])),
                  '  Median of Slopes: ' + general(s['slope']), '  Upper %s: %s' % (label, general(s['up'])),
                  '  Lower %s: %s' % (label, general(s['lo'])), '  Linear intercept: ' + general(s['icpt']), '',
                  '  Kendall-Theil Line for data: %s = %s + %s * %s' % (self.yl, general(s['icpt']),
                                                                         general(s['slope']), self.xl), '',
                  '  Information on independent random errors (deviations from line):',
                  '  Median Absolute Deviation (error) (MAD): ' + general(s['mad']),
                  '  Bias Correction Factor (BCF): ' + general(s['bcf']),
                  '  Note: This is a Duan (1983) smearing estimator.', '  ***']
        t += ['  Total Model Fit Information:', '  Median Deviation (error): ' + general(med),
              '  Root Mean Square Error (RMSE): ' + general(rmse),
              '  NonParametric PRediction Error Sum of Squares (NPPRESS): ' + general(press),
              '  **********************', '', '  Tab Delimited information for Export: ', '',
              '  Yvar\tXVar\tSegments\tLine\tIntercept\tSlope\tMAD\tMaxX\tNumber of Points']
        for j, s in enumerate(segs):
            t.append('  %s\t%s\t%d\t%d\t%s\t%s\t%s\t%s\t%d' % (self.yl, self.xl, k, j + 1, general(s['icpt']),
                                                               general(s['slope']), general(s['mad']),
                                                               general(s['maxx']), s['count']))
        t += ['  *********************', '']
        # The report ends in CR LF and is saved with one more CR LF.
        self.out += t + ['']


def _swap(a, i, j):
    a[i - 1], a[j - 1] = a[j - 1], a[i - 1]
    return a


def expected(input_name, xt=2, yt=2, segments=None, breaks=None, stop_after_untransformed=False):
    text = open(os.path.join(HERE, input_name)).read()
    run = Run(text)
    run.out = ['Rivovev-Ivoda Vadizo Dodi (Vorlant--version 1.0) Output', 'Analysis done on: @DATE@',
               'Input File Name: @INPUT@']
    run.all_data()
    if not stop_after_untransformed:
        if xt != 2 or yt != 2:
            run.transform(xt, yt)
        if segments:
            run.segments(segments, breaks)
    return ''.join(line + '\r\n' for line in run.out)


RUNS = {
    'flow_load_log_even2.expected': dict(input_name='flow_load.txt', xt=6, yt=5, segments=2),
    'flow_load_breaks3.expected': dict(input_name='flow_load.txt', segments=3, breaks=[14.5, 31]),
    'flow_load_sqrt_y.expected': dict(input_name='flow_load.txt', yt=3),
    'flow_load_breaks36.expected': dict(input_name='flow_load.txt', segments=2, breaks=[36]),
    'flow_load_reciprocal_even2.expected': dict(input_name='flow_load.txt', xt=7, segments=2),
    'flow_load_untransformed.expected': dict(input_name='flow_load.txt', stop_after_untransformed=True),
    'zero_flow_untransformed.expected': dict(input_name='zero_flow.txt', stop_after_untransformed=True),
}

if __name__ == '__main__':
    for name, args in RUNS.items():
        with open(os.path.join(HERE, name), 'w', newline='') as out:
            out.write(expected(**args))
        print('wrote', name)
