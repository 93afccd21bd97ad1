#!/usr/bin/python3
"""Reference values of Kendall's tau-b and its two-sided p-value from
scipy.stats.kendalltau(x, y) with its defaults, for the tests of the program's
own computation. Made once on a machine with Debian's python3-scipy (1.10.1);
neither the program nor its tests need scipy.

The values are single precision, written as the shortest text that reads back
as the same float, so both sides see exactly the same data and the same ties.

Usage: kendall_fixtures.py  (rewrites tests/data/kendall/scipy_kendalltau.txt)
"""
import os

import numpy as np
import scipy
from scipy.stats import kendalltau

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'tests', 'data', 'kendall', 'scipy_kendalltau.txt')


def f32(values):
    return np.asarray(values, dtype=np.float64).astype(np.float32)


def text(v):
    return np.format_float_scientific(np.float32(v), unique=True)


def sample_file():
    """X and Y (columns 1 and 2) of the bundled sample, read as floats."""
    xs, ys = [], []
    with open(os.path.join(ROOT, 'examples', 'QobrInputData.txt'), encoding='utf-8') as f:
        for k, line in enumerate(f):
            if k == 0 or not line.strip():
                continue
            fields = line.rstrip('\r\n').split('\t')
            xs.append(np.float32(fields[0]))
            ys.append(np.float32(fields[1]))
    return f32(xs), f32(ys)


def cases():
    rng = np.random.default_rng(20261215)
    out = []

    def add(name, x, y):
        out.append((name, f32(x), f32(y)))

    add('n2', [1, 2], [3, 5])
    add('n3', [1, 2, 3], [1, 3, 2])
    add('n3_tied_in_both', [1, 1, 2], [2, 2, 1])
    add('s_zero_n4', [1, 2, 3, 4], [2, 4, 1, 3])
    for n in (20, 33, 34, 500):
        x = rng.normal(size=n)
        add('continuous_%d' % n, x, 0.3 * x + rng.normal(size=n))
    x = rng.uniform(0, 100, 2000)
    add('strong_2000', x, x + rng.normal(scale=40.0, size=2000))
    add('decreasing_2000', x, -np.log(x) + rng.normal(scale=1.5, size=2000))
    add('monotone_40', np.arange(40), np.arange(40) * 2.5)
    y = np.arange(60, dtype=np.float64)
    y[[10, 11]] = y[[11, 10]]
    add('one_swap_60', np.arange(60), y)
    add('monotone_200', np.arange(200), np.sqrt(np.arange(200)))
    y = -np.arange(171, dtype=np.float64)
    y[[100, 101]] = y[[101, 100]]
    add('one_swap_decreasing_171', np.arange(171), y)
    x = rng.integers(1, 11, 300)
    add('tie_heavy_300', x, np.round(2 * (0.3 * x + rng.normal(size=300))) / 2)
    x = np.full(30, 5.0)
    x[7], x[19] = 1.0, 9.0
    add('x_tied_but_two_30', x, rng.normal(size=30))
    x = rng.integers(1, 6, 200)
    add('tied_in_both_200', x, np.clip(x + rng.integers(-1, 2, 200), 1, 4))
    add('signed_zeros', [-0.0, 0.0, -1.5, 2.0, 0.0, -0.0, 3.0, -2.0],
        [0.0, -0.0, 1.0, 1.0, -3.0, 2.0, 0.0, -0.0])
    add('y_all_tied', [1, 2, 3, 4], [7, 7, 7, 7])
    x, y = sample_file()
    add('QobrInputData', x, y)
    return out


def main():
    lines = ['# scipy %s stats.kendalltau(x, y), defaults; made by tests/tools/kendall_fixtures.py'
             % scipy.__version__]
    for name, x, y in cases():
        res = kendalltau(x.astype(np.float64), y.astype(np.float64))
        lines.append('case ' + name)
        lines.append('x ' + ' '.join(text(v) for v in x))
        lines.append('y ' + ' '.join(text(v) for v in y))
        lines.append('tau ' + repr(float(res.statistic)))
        lines.append('p ' + repr(float(res.pvalue)))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'w', encoding='ascii', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
