#!/usr/bin/python3
"""Runs anaprobe for every case of the analysis references and compares its JSON with them, then
runs it again with --export and reads the "anaprint.txt" it wrote back against that JSON.

  anaprobe_check.py ANAPROBE REFERENCE_FOLDER

REFERENCE_FOLDER holds reference.txt and the records it names (tests/corvane/analysis, written by
make_reference.py). Exit 0 when every case matches, 1 otherwise (the differences are printed).
"""
import json
import os
import subprocess
import sys
import tempfile

CHANNELS = ["径向(X)", "切向(Y)", "垂向(Z)"]
KINDS = {  # title after the channel, name, top label, x-axis name
    "amplitude": ("FFT分析波形", "FFT分析", "FFT分析", "频率（Hz）"),
    "power": ("功率谱分析波形", "功率谱分析", "功率谱分析", "频率（Hz）"),
    "integral": ("积分分析波形", "积分分析", "积分分析", "时间（s）"),
    "derivative": ("微分分析波形", "微分分析", "微分分析", "时间（s）"),
    "vector": ("矢量合成波形", "矢量合成", "矢量合成波形", "时间（s）"),
}


def read_cases(path):
    cases, case = [], None
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            tag = parts[0]
            if tag == "case":
                case = {"name": parts[1], "kind": parts[2], "file": parts[3], "options": {},
                        "scalars": {}}
                cases.append(case)
            elif tag == "option":
                case["options"][parts[1]] = parts[2]
            elif tag == "scalar":
                case["scalars"][parts[1]] = float(parts[2])
            elif tag == "values":
                case["values"] = [float(v) for v in parts[2:]]
    return cases


def command(probe, folder, case):
    o = case["options"]
    cmd = [probe, case["kind"], folder + "/" + case["file"]]
    if case["kind"] == "vector":
        return cmd + ["--channels", o["channels"]]
    cmd += ["--channel", o["channel"]]
    if case["kind"] in ("amplitude", "power"):
        cmd += ["--from", o["from"], "--to", o["to"]]
        if o["db"] == "1":
            cmd.append("--db")
        if o["normalise"] == "1":
            cmd.append("--normalise")
        return cmd
    return cmd + ["--order", o["order"]]


def close(a, b, scale):
    return a is not None and abs(a - b) <= 1e-9 * max(scale, 1e-300)


def check(probe, folder, case, errors):
    out = subprocess.run(command(probe, folder, case), capture_output=True, text=True)
    if out.returncode != 0:
        errors.append("%s: exit %d: %s%s" % (case["name"], out.returncode, out.stdout, out.stderr))
        return None
    got = json.loads(out.stdout)
    ref = case["values"]
    scale = max(abs(v) for v in ref)
    if len(got["values"]) != len(ref):
        errors.append("%s: %d values, expected %d" % (case["name"], len(got["values"]), len(ref)))
    elif not all(close(a, b, scale) for a, b in zip(got["values"], ref)):
        errors.append("%s: values differ" % case["name"])
    s = case["scalars"]
    expected = {"x0": s["x0"], "dx": s["dx"], "main_frequency": s["main_frequency"]}
    if case["kind"] in ("amplitude", "power"):
        expected["bins"] = s["bins"]
        expected["df"] = s["df"]
    for key, value in expected.items():
        if not close(got.get(key), value, abs(value)):
            errors.append("%s: %s %r, expected %r" % (case["name"], key, got.get(key), value))
    features = {"mean": s["mean"], "peak": s["peak"], "peak_time": s["peak_time"],
                "minimum": s["minimum"], "peak_to_peak": s["peak_to_peak"], "rms": s["rms"],
                "half_wave_frequency": s["half_wave_frequency"],
                "main_frequency": s["feature_main_frequency"]}
    for key, value in features.items():
        if not close(got["features"].get(key), value, max(scale, abs(value))):
            errors.append("%s: feature %s %r, expected %r"
                          % (case["name"], key, got["features"].get(key), value))
    if len(got["table"]) != 4 or not got["text"].startswith("****"):
        errors.append("%s: table or text missing" % case["name"])
    check_export(probe, folder, case, got, errors)
    return got


def check_export(probe, folder, case, got, errors):
    """The file of --export, token by token as the report program reads it, against the JSON."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "anaprint.txt")
        out = subprocess.run(command(probe, folder, case) + ["--export", path],
                             capture_output=True, text=True)
        if out.returncode != 0 or json.loads(out.stdout) != got:
            errors.append("%s: --export changed the run: %s" % (case["name"], out.stdout[:200]))
            return
        with open(path, "rb") as f:
            tokens = f.read().decode("gbk").split()
    kind = KINDS[case["kind"]]
    n = len(got["values"])
    channel = "" if case["kind"] == "vector" else CHANNELS[int(case["options"]["channel"])]
    head = [channel + kind[0], "1", "2", "5", str(n)]
    problems = []
    if tokens[:5] != head:
        problems.append("head %r" % tokens[:5])
    if float(tokens[5]) != got["x0"] or float(tokens[6]) != got["dx"]:
        problems.append("x0 / dx %r" % tokens[5:7])
    if [float(v) for v in tokens[7:7 + n]] != got["values"]:
        problems.append("values")
    table = tokens[7 + n:17 + n]
    if table[:6] != ["分析名", "最大值", "峰峰值", "平均值", "均方根值", kind[1]]:
        problems.append("table head %r" % table[:6])
    for text, cell in zip(got["table"], table[6:]):
        if len(cell.encode("gbk")) > 19 or (len(text.encode("gbk")) <= 19 and cell != text):
            problems.append("table text %r for %r" % (cell, text))
    tail = tokens[17 + n:]
    if len(tail) != 9 or tail[:3] != ["0", kind[2], kind[3]]:
        problems.append("tail %r" % tail)
    else:
        xmin, xmax, ymin, ymax = (float(v) for v in tail[3:7])
        if xmin >= xmax or ymin > ymax or not tail[8]:
            problems.append("axis line %r" % tail[3:])
    for p in problems:
        errors.append("%s: export: %s" % (case["name"], p))


def main():
    probe, folder = sys.argv[1], sys.argv[2]
    errors = []
    means = {}
    for case in read_cases(folder + "/reference.txt"):
        got = check(probe, folder, case, errors)
        if got is None:
            continue
        # No run changes the record: its means are the same after every run on one file.
        means.setdefault(case["file"], got["record_means"])
        if got["record_means"] != means[case["file"]]:
            errors.append("%s: the record changed: %r" % (case["name"], got["record_means"]))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
