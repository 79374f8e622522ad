#!/usr/bin/python3
"""Writes the expected "anaprint.txt" of the fixed results used by export_test.cpp, one per
analysis kind, into golden/ beside this script.

The bytes are built here from the file layout, independently of the C++ writer:
  title "\\n", 1 "\\n", "2\\t5\\n", n "\\t" x0 "\\t" dx "\\t", every value and "\\n",
  "\\n\\n", the header row "分析名  最大值  峰峰值  平均值   均方根值\\n",
  name "\\t" and the four table texts each followed by "\\t", "\\n",
  "0\\t" top label "\\t" x-axis name "\\t", x10 "\\t" x20 "\\t" y10 "\\t" y20 "\\t" mid "\\t"
  y name "\\n"; GBK.
Every number is written as the shortest text that reads back as the same double, in fixed or
exponent form, whichever is shorter (fixed on a tie; exponents with at least two digits).
Run with Debian's interpreter: /usr/bin/python3 tests/corvane/analysis/make_anaprint_golden.py
"""
import decimal
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "golden")
HEADER = "分析名  最大值  峰峰值  平均值   均方根值\n"


def number(v):
    v = float(v)
    if v == 0.0:
        return "-0" if str(v).startswith("-") else "0"
    d = decimal.Decimal(repr(v)).normalize()
    sign = "-" if d < 0 else ""
    d = abs(d)
    fixed = format(d, "f")
    digits = "".join(str(x) for x in d.as_tuple().digits)
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    e = d.adjusted()
    sci = "%se%s%02d" % (mantissa, "-" if e < 0 else "+", abs(e))
    return sign + (fixed if len(fixed) <= len(sci) else sci)


# Each case: file name, title, name, top label, x-axis name, x0, dx, values, the four table
# texts as the file holds them, x10, x20, y10, y20, mid, y name.
CASES = [
    ("anaprint_amplitude.txt", "径向(X)FFT分析波形", "FFT分析", "FFT分析", "频率（Hz）",
     0.0, 2.0, [0.0, 0.25, 1.5, 0.125, 3.0517578125e-05, 2.0],
     ["2.0000cm/s", "2.0000cm/s", "0.6459cm/s", "0.9818cm/s"],
     0.0, 500.0, 0.0, 2.2, 0, "cm/s"),
    # Bins far below 1e-8 keep their digits; the first table text is shortened to 19 bytes.
    ("anaprint_power.txt", "切向(Y)功率谱分析波形", "功率谱分析", "功率谱分析", "频率（Hz）",
     0.0, 1000.0 / 7.0, [1e-12, 2.5e-09, 3e-10, 0.0, 7.25e-11],
     ["-123456789.12cm/s^2", "2.5000e-09g", "0.5620mg", "1.1500mg"],
     0.0, 500.0, -2.75e-09, 2.75e-09, -6, "ug"),
    # A record of 5000 samples from -1 s at 1000 per second: x0 -1, step 0.001.
    ("anaprint_integration.txt", "垂向(Z)积分分析波形", "积分分析", "积分分析", "时间（s）",
     -1.0, 0.001, [0.0, -0.0015, 0.0042, 1.0 / 3.0, -2.0],
     ["2.0000cm", "2.3333cm", "-0.3329cm", "0.9063cm"],
     -1.0, 3.999, -2.2, 2.2, 0, "cm"),
    # A step of 1/9375 s keeps all its digits.
    ("anaprint_differentiation.txt", "径向(X)微分分析波形", "微分分析", "微分分析", "时间（s）",
     0.0, 1.0 / 9375.0, [12.5, -7.75, 0.001, 431.538],
     ["431.5380cm/s^2", "439.2880cm/s^2", "109.0660cm/s^2", "216.2222cm/s^2"],
     0.0, 0.00032, -474.6918, 474.6918, 0, "cm/s^2"),
    ("anaprint_vector.txt", "矢量合成波形", "矢量合成", "矢量合成波形", "时间（s）",
     0.0, 0.0005, [0.0, 1.25, 2.4192, 0.5],
     ["2.4192cm/s", "2.4192cm/s", "1.0423cm/s", "1.3698cm/s"],
     -0.125, 1.875, 0.0, 2.66112, 0, "cm/s"),
]


def build(case):
    (_, title, name, top, xname, x0, dx, values, table, x10, x20, y10, y20, mid, yname) = case
    s = title + "\n" + "1\n" + "2\t5\n"
    s += "%d\t%s\t%s\t" % (len(values), number(x0), number(dx))
    s += "".join(number(v) + "\n" for v in values)
    s += "\n\n" + HEADER
    s += name + "\t" + "".join(t + "\t" for t in table) + "\n"
    s += "0\t" + top + "\t" + xname + "\t"
    s += "".join(number(v) + "\t" for v in (x10, x20, y10, y20))
    s += "%d\t%s\n" % (mid, yname)
    return s.encode("gbk")


def main():
    os.makedirs(OUT, exist_ok=True)
    for case in CASES:
        with open(os.path.join(OUT, case[0]), "wb") as f:
            f.write(build(case))


if __name__ == "__main__":
    main()
