#!/usr/bin/python3
"""Writes the expected hand-over files of the fixed states used by handover_files_test.cpp.

The bytes are built here from the file layouts, independently of the C++ writers:
  print.txt  instrument / name / time text, channel count 3, three "cm/s" lines,
             samples\trate\tstart, one line per sample ("%f\t" x 3), an empty line,
             the feature block (six tokens per channel, lines joined by "\n\t", then
             "\n"), the channel names, one line per main graph, and per channel
             type code, peak and half-wave frequency.
  noise.ini  Murrent: "%f\t%f\n" per channel; Nalvise: time text, "\n", "%f".
  IP.ZQ      the address and "\n".
Header fields are float32 in the record; their arithmetic is done in float32 here too.
Run with Debian's interpreter: /usr/bin/python3 tests/common/handover/make_golden.py
"""
import os
import numpy as np

f32 = np.float32
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "golden")


def gbk(s):
    return s.encode("gbk")


# ---- State A: a velocity record (type codes '0') with a pre-trigger, graph X zoomed ----
A = dict(
    instrument="ZQ1003207", name="20230512093015", time="20230512093015",
    rate=1000.0, start=-500, samples=8, codes="0004",
    sensitivity=[0.28, 0.281, 0.2795], full_scale=[5.0, 5.0, 4.5],
    peak=[1.2345678, 0.5, 2.25], peak_time=[0.752, 0.6, 0.9],
    half_wave=[12.345, 25.5, 8.125], main_freq=[15.625, 31.25, 9.765625],
    views=[(-0.25, 1.5, -1.2, 1.3, 0, "通道X(cm/s)"),
           (-0.5, 7.5, -2.0, 2.0, 0, "通道Y(cm/s)"),
           (-0.5, 7.5, -3.0, 3.5, 0, "通道Z(cm/s)")],
)

# ---- State B: an acceleration / temperature record, empty instrument number ----
B = dict(
    instrument="", name="20240101120000", time="20240101120000",
    rate=500.0, start=0, samples=4, codes="3354",
    sensitivity=[0.01, 0.02, 0.5], full_scale=[2.5, 2.5, 10.0],
    peak=[0.0123, 0.5, 3.0], peak_time=[0.004, 0.002, 0.006],
    half_wave=[40.125, 80.0, 1.5], main_freq=[39.0625, 78.125, 0.0],
    peak_exponent=[1, 1, 0],
    views=[(0.0, 0.008, -0.02, 0.02, -3, "通道X(cm/s)"),
           (0.0, 0.008, -0.6, 0.6, -3, "通道Y(cm/s)"),
           (0.0, 0.008, -4.0, 4.0, 0, "通道Z(cm/s)")],
)
UNITS = {"0": "cm/s", "3": "m/s^2", "5": "℃"}


def sample(c, j):
    # exact binary fractions, the same expression as the C++ fixture
    return (j - 3) * 0.125 * (c + 1) + c * 0.0625


def token(field):
    return field if field else "-"


def print_txt(s):
    out = []
    out.append(gbk(token(s["instrument"]) + "\n"))
    out.append(gbk(token(s["name"]) + "\n"))
    out.append(gbk(token(s["time"]) + "\n"))
    out.append(b"3\n")
    out.append(b"cm/s\n" * 3)
    out.append(b"%d\t%f\t%d\n" % (s["samples"], float(f32(s["rate"])), s["start"]))
    for j in range(s["samples"]):
        out.append(b"".join(b"%f\t" % sample(c, j) for c in range(3)) + b"\n")
    out.append(b"\n")
    start_s = float(f32(s["start"]) / f32(s["rate"]))
    velocity = s["codes"][0] == "0"
    lines = []
    for c in range(3):
        sens = f32(s["sensitivity"][c])
        fs = f32(s["full_scale"][c])
        t = s["peak_time"][c] + start_s
        if velocity:
            fields = ["%.4fcm/s" % s["peak"][c], "%.3fs" % t, "%.1fHz" % s["half_wave"][c],
                      "%.3fV/m/s" % float(f32(100) * sens), "%.3fcm/s" % float(fs / sens),
                      "%.1fHz" % s["main_freq"][c]]
        else:
            k = s["peak_exponent"][c]
            unit = UNITS[s["codes"][c]]
            label = ["", "m", "u"][k] + unit
            fields = ["%.4f%s" % (1000.0 ** k * s["peak"][c], label), "%.3fs" % t,
                      "%.2fHz" % s["half_wave"][c], "%.4fV/g" % float(sens),
                      "%.4fV" % float(fs), "%.2fHz" % s["main_freq"][c]]
        lines.append("".join(f + "\t" for f in fields))
    out.append(gbk("".join(line + "\n\t" for line in lines) + "\n"))
    out.append(gbk("径向(X)  切向(Y)  垂向(Z) \n"))
    for (x0, x1, y0, y1, e, name) in s["views"]:
        out.append(gbk("%f\t%f\t%f\t%f\t%d\t%s\n" % (x0, x1, y0, y1, e, name)))
    for c in range(3):
        out.append(gbk("%s\t%f\t%f\n" % (s["codes"][c], s["peak"][c], s["half_wave"][c])))
    return b"".join(out)


def murrent(s):
    return b"".join(b"%f\t%f\n" % (s["peak"][c], s["half_wave"][c]) for c in range(3))


def nalvise(s):
    return gbk(s["time"] + "\n") + b"%f" % 0.0


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("print_velocity.txt", print_txt(A))
    write("print_other.txt", print_txt(B))
    write("noise_murrent.ini", murrent(A))
    write("noise_nalvise.ini", nalvise(A))
    write("IP.ZQ", b"192.168.16.161\n")
