#!/usr/bin/python3
"""Writes hand-over files for the report programs' readers, and what each reader must give.

The files are built here from the layouts, independently of the C++ writers, in the forms
other writers than Corvane's produce as well: three and four channels, a fourth channel of
air overpressure or sound level, and analysis results of one and two curves. Beside each
file X it writes X.json, the reader's expected result in the shape reportprobe prints it.

  print.txt     instrument / name / time, channel count, a unit line per channel,
                samples\\trate\\tstart, a line per sample ("%f\\t" per channel), an empty
                line, six feature tokens per channel (lines joined by "\\n\\t"), the
                channel names, an axis line per channel ("%f\\t" x 4, "%d\\t%s\\n") and a
                type line per channel ("%c\\t%f\\t%f\\n").
  anaprint.txt  title, curves, rows\\tcolumns, samples\\tx0\\tdx\\t, the values ("%.8f\\n"),
                two line ends, the table's texts, 0\\t, top label\\t, x-axis name\\t, the
                axis line, and an optional y-axis name.

Run with Debian's interpreter: /usr/bin/python3 tests/common/handover/make_reader_golden.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "readers")

NAMES = ["径向(X)", "切向(Y)", "垂向(Z)"]


def gbk(s):
    return s.encode("gbk")


def fmt_f(v):
    """C's "%f" and the double it reads back as."""
    text = "%f" % v
    return text, float(text)


def wave(c, k, n):
    """A decaying oscillation per channel, in cm/s (or kPa / dB on a fourth channel)."""
    return (c + 1) * 0.8 * math.exp(-k / n) * math.sin(2 * math.pi * (3 + 2 * c) * k / n)


# ---- print.txt ----------------------------------------------------------------------------

def velocity_features(peak, t, half, sens, rng, fft):
    return ["%.4fcm/s" % peak, "%.3fs" % t, "%.1fHz" % half, "%.3fV/m/s" % sens,
            "%.3fcm/s" % rng, "%.1fHz" % fft]


PRINT_FILES = {
    # Three velocity channels, as Corvane hands a record over.
    "print_3ch_velocity.txt": dict(
        instrument="ZQ1003207", name="20230512093015", time="20230512093015",
        rate=1000.0, start=-50, samples=400,
        units=["cm/s"] * 3,
        channels=[
            dict(peak=1.2346, t=0.112, half=12.3, fft=15.6, code="0", name=NAMES[0],
                 axis=(-0.05, 0.35, -1.5, 1.5, 0, "通道X(cm/s)")),
            dict(peak=0.6, t=0.083, half=25.5, fft=31.3, code="0", name=NAMES[1],
                 axis=(-0.05, 0.35, -2.0, 2.0, 0, "通道Y(cm/s)")),
            dict(peak=2.25, t=0.051, half=8.1, fft=9.8, code="0", name=NAMES[2],
                 axis=(-0.05, 0.35, -3.0, 3.0, 0, "通道Z(cm/s)")),
        ]),
    # Four channels, air overpressure on the fourth; the instrument number's fourth
    # character '1' asks for the air-shock table of its own.
    "print_4ch_air.txt": dict(
        instrument="ZQ1104512", name="20240315141020", time="20240315141020",
        rate=2000.0, start=0, samples=300,
        units=["cm/s", "cm/s", "cm/s", "KPa"],
        channels=[
            dict(peak=0.8123, t=0.021, half=18.0, fft=19.5, code="0", name=NAMES[0],
                 axis=(0.0, 0.15, -1.0, 1.0, 0, "通道X(cm/s)")),
            dict(peak=1.6, t=0.034, half=42.5, fft=40.0, code="0", name=NAMES[1],
                 axis=(0.0, 0.15, -2.0, 2.0, 0, "通道Y(cm/s)")),
            dict(peak=2.75, t=0.047, half=55.0, fft=61.0, code="0", name=NAMES[2],
                 axis=(0.0, 0.15, -3.0, 3.0, 0, "通道Z(cm/s)")),
            dict(peak=12.5, t=0.012, half=4.5, fft=5.0, code="4", name="超压(P)",
                 axis=(0.0, 0.15, -4.0, 4.0, -3, "通道P(KPa)"),
                 features=["12.500KPa", "0.012s", "0.060s", "4.5Hz", "2000KPa", "0.250V/KPa"]),
        ]),
    # Four channels, sound level on the fourth, recorded at night; the fourth character
    # '0' asks for the noise table of its own.
    "print_4ch_noise.txt": dict(
        instrument="ZQ1007788", name="20240401223000", time="20240401223000",
        rate=500.0, start=-25, samples=200,
        units=["cm/s", "cm/s", "cm/s", "dB"],
        channels=[
            dict(peak=0.1, t=0.05, half=9.9, fft=10.2, code="0", name=NAMES[0],
                 axis=(-0.05, 0.35, -1.0, 1.0, 0, "通道X(cm/s)")),
            dict(peak=0.2, t=0.06, half=10.0, fft=11.0, code="0", name=NAMES[1],
                 axis=(-0.05, 0.35, -2.0, 2.0, 0, "通道Y(cm/s)")),
            dict(peak=0.3, t=0.07, half=50.0, fft=52.0, code="0", name=NAMES[2],
                 axis=(-0.05, 0.35, -3.0, 3.0, 0, "通道Z(cm/s)")),
            dict(peak=62.3, t=0.1, half=0.0, fft=0.0, code="9", name="声级(L)",
                 axis=(-0.05, 0.35, -5.0, 5.0, 0, "通道L(dB)"),
                 features=["62.3dB", "55.1dB", "48.2dB", "40.0dB", "130dB", "50.0mV/Pa"]),
        ]),
    # Four channels whose instrument number asks for no table of its own ('7'): one table
    # of four rows; air overpressure on the fourth.
    "print_4ch_single.txt": dict(
        instrument="ZQ1702001", name="20240520080000", time="20240520080000",
        rate=1000.0, start=0, samples=100,
        units=["cm/s", "cm/s", "cm/s", "KPa"],
        channels=[
            dict(peak=0.5, t=0.01, half=20.0, fft=21.0, code="0", name=NAMES[0],
                 axis=(0.0, 0.1, -1.0, 1.0, 0, "通道X(cm/s)")),
            dict(peak=0.5, t=0.02, half=20.0, fft=21.0, code="0", name=NAMES[1],
                 axis=(0.0, 0.1, -1.0, 1.0, 0, "通道Y(cm/s)")),
            dict(peak=0.5, t=0.03, half=20.0, fft=21.0, code="0", name=NAMES[2],
                 axis=(0.0, 0.1, -1.0, 1.0, 0, "通道Z(cm/s)")),
            dict(peak=1.99, t=0.04, half=3.0, fft=3.0, code="4", name="超压(P)",
                 axis=(0.0, 0.1, -2.0, 2.0, 0, "通道P(KPa)"),
                 features=["1.990KPa", "0.040s", "0.080s", "3.0Hz", "2000KPa", "0.250V/KPa"]),
        ]),
}


def features_of(ch, rate):
    if "features" in ch:
        return ch["features"]
    return velocity_features(ch["peak"], ch["t"], ch["half"], 28.0, 35.714, ch["fft"])


def print_txt(p):
    n = len(p["channels"])
    out = [gbk("%s\n%s\n%s\n" % (p["instrument"], p["name"], p["time"])), b"%d\n" % n]
    out += [gbk(u + "\n") for u in p["units"]]
    out.append(b"%d\t%s\t%d\n" % (p["samples"], fmt_f(p["rate"])[0].encode(), p["start"]))
    y = [[] for _ in range(n)]
    for k in range(p["samples"]):
        line = b""
        for c in range(n):
            text, value = fmt_f(wave(c, k, p["samples"]))
            y[c].append(value)
            line += text.encode() + b"\t"
        out.append(line + b"\n")
    out.append(b"\n")
    lines = ["".join(f + "\t" for f in features_of(ch, p["rate"])) for ch in p["channels"]]
    out.append(gbk("".join(line + "\n\t" for line in lines) + "\n"))
    out.append(gbk("  ".join(ch["name"] for ch in p["channels"]) + " \n"))
    for ch in p["channels"]:
        x0, x1, y0, y1, e, label = ch["axis"]
        out.append(gbk("%f\t%f\t%f\t%f\t%d\t%s\n" % (x0, x1, y0, y1, e, label)))
    for ch in p["channels"]:
        out.append(gbk("%s\t%f\t%f\n" % (ch["code"], ch["peak"], ch["half"])))

    test_type = 4 if n == 3 else ord(p["instrument"][3]) - ord("0")
    table = [[""] * 8 for _ in range(9)]
    table1 = [[""] * 7 for _ in range(2)]
    for i, ch in enumerate(p["channels"]):
        row = table1[1] if (i == n - 1 and test_type in (0, 1)) else table[1 + i]
        row[1:7] = features_of(ch, p["rate"])
    pad = lambda values, fill: list(values) + [fill] * (4 - len(values))
    axis = [ch["axis"] for ch in p["channels"]]
    expected = {
        "instrumentName": p["instrument"], "fileName": p["name"], "acquisitionTime": p["time"],
        "number": n, "sensitivityCoefficien": p["units"], "sampleLength": p["samples"],
        "samplingRate": p["rate"], "delayPoint": p["start"], "y": y, "testType": test_type,
        "tableItem": table, "tableItem1": table1,
        "CHName": pad([ch["name"] for ch in p["channels"]], ""),
        "xmin": pad([fmt_f(a[0])[1] for a in axis], 0.0),
        "xmax": pad([fmt_f(a[1])[1] for a in axis], 0.0),
        "ymin": pad([fmt_f(a[2])[1] for a in axis], 0.0),
        "ymax": pad([fmt_f(a[3])[1] for a in axis], 0.0),
        "yunits": pad([a[4] for a in axis], 0),
        "ylabel": pad([a[5] for a in axis], ""),
        "unit1": pad([ch["code"] for ch in p["channels"]], ""),
        "maxabs": pad([fmt_f(ch["peak"])[1] for ch in p["channels"]], 0.0),
        "frehalf": pad([fmt_f(ch["half"])[1] for ch in p["channels"]], 0.0),
    }
    return b"".join(out), expected


# ---- anaprint.txt -------------------------------------------------------------------------

ANAPRINT_FILES = {
    # An amplitude spectrum of channel X: 1 curve, a 2 x 5 table, x from 0 in steps of df.
    "anaprint_fft.txt": dict(
        title="径向(X)FFT分析波形", samples=256, x0=0.0, dx=1.953125,
        table=[["分析名", "最大值", "峰峰值", "平均值", "均方根值"],
               ["FFT分析", "0.1234cm/s", "0.1234cm/s", "0.0101cm/s", "0.0222cm/s"]],
        table_lines=["分析名  最大值  峰峰值  平均值   均方根值\n",
                     "FFT分析\t0.1234cm/s\t0.1234cm/s\t0.0101cm/s\t0.0222cm/s\t\n"],
        top="FFT分析", bottom="频率（Hz）",
        axis=(0.0, 500.0, 0.0, 0.15, 0, "cm/s"), axis_format="%f", y_left=None,
        values=lambda k: [abs(math.sin(k / 9.0)) * 0.1234 / (1 + k / 64.0)]),
    # An integration of channel Z with a pre-trigger: x from -1 s, the axis line in eight
    # decimals.
    "anaprint_integration.txt": dict(
        title="垂向(Z)积分分析波形", samples=500, x0=-1.0, dx=0.001,
        table=[["分析名", "最大值", "峰峰值", "平均值", "均方根值"],
               ["积分分析", "12.3456mm", "20.1000mm", "-0.0200mm", "4.5678mm"]],
        table_lines=["分析名  最大值  峰峰值  平均值   均方根值\n",
                     "积分分析\t12.3456mm\t20.1000mm\t-0.0200mm\t4.5678mm\t\n"],
        top="积分分析", bottom="时间（s）",
        axis=(-1.0, -0.5, -0.0123, 0.0124, -3, "mm"), axis_format="%.8f", y_left=None,
        values=lambda k: [0.0123 * math.cos(k / 25.0)]),
    # Two curves, a 3 x 4 table and the optional y-axis name at the end.
    "anaprint_two_curves.txt": dict(
        title="矢量合成波形", samples=64, x0=0.5, dx=0.25,
        table=[["a", "b", "c", "d"], ["1", "2", "3", "4"], ["五", "六", "七", "八"]],
        table_lines=["a b c d\n", "1\t2\t3\t4\n", "五 六 七 八\n"],
        top="矢量合成波形", bottom="时间（s）",
        axis=(0.5, 16.25, -2.0, 2.0, 0, "cm/s"), axis_format="%f", y_left="速度(cm/s)",
        values=lambda k: [math.sin(k / 5.0), -0.5 * math.cos(k / 7.0)]),
}


def anaprint_txt(a):
    curves = len(a["values"](0))
    out = [gbk(a["title"] + "\n"), b"%d\n" % curves,
           b"%d\t%d\n" % (len(a["table"]), len(a["table"][0])),
           b"%d\t%s\t%s\t" % (a["samples"], fmt_f(a["x0"])[0].encode(), fmt_f(a["dx"])[0].encode())]
    y = [[] for _ in range(curves)]
    for k in range(a["samples"]):
        for c, v in enumerate(a["values"](k)):
            text = "%.8f" % v
            y[c].append(float(text))
            out.append(text.encode() + b"\n")
    out.append(b"\n\n")
    out += [gbk(line) for line in a["table_lines"]]
    out.append(gbk("0\t%s\t%s\t" % (a["top"], a["bottom"])))
    f = a["axis_format"]
    x0, x1, y0, y1, e, label = a["axis"]
    line = (f + "\t" + f + "\t" + f + "\t" + f + "\t%d\t%s\n") % (x0, x1, y0, y1, e, label)
    out.append(gbk(line))
    if a["y_left"]:
        out.append(gbk(a["y_left"] + "\n"))
    table = [[""] * 8 for _ in range(9)]
    for r, row in enumerate(a["table"]):
        table[r][:len(row)] = row
    parse = lambda v: float(f % v)
    flat = [v for curve in y for v in curve]
    expected = {
        "title": a["title"], "number": curves, "hang": len(a["table"]),
        "lie": len(a["table"][0]), "sampleLength": a["samples"],
        "xInitial": fmt_f(a["x0"])[1], "xStep": fmt_f(a["dx"])[1], "y": flat,
        "tableItem": table, "yRise": 0, "xTop": a["top"], "xBottom": a["bottom"],
        "xmin": parse(x0), "xmax": parse(x1), "ymin": parse(y0), "ymax": parse(y1),
        "yunits": e, "ylabel": label, "yLeft": a["y_left"] or "",
    }
    return b"".join(out), expected


def write(name, data, expected):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, p in PRINT_FILES.items():
        write(name, *print_txt(p))
    for name, a in ANAPRINT_FILES.items():
        write(name, *anaprint_txt(a))
