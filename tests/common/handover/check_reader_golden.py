#!/usr/bin/python3
"""Runs `reportprobe print|anaprint FILE` on each reader golden file and compares its JSON
with the expected result written beside the file by make_reader_golden.py.

Usage: check_reader_golden.py REPORTPROBE READERS_FOLDER
"""
import json
import os
import subprocess
import sys


def differences(actual, expected, path="$"):
    if isinstance(expected, dict):
        if not isinstance(actual, dict) or set(actual) != set(expected):
            return [f"{path}: keys {sorted(actual) if isinstance(actual, dict) else actual!r}"
                    f", expected {sorted(expected)}"]
        return [d for k in expected for d in differences(actual[k], expected[k], f"{path}.{k}")]
    if isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            return [f"{path}: {actual!r:.200}, expected {len(expected)} items"]
        return [d for i, (a, e) in enumerate(zip(actual, expected))
                for d in differences(a, e, f"{path}[{i}]")]
    if actual != expected or isinstance(actual, str) != isinstance(expected, str):
        return [f"{path}: {actual!r}, expected {expected!r}"]
    return []


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    probe, folder = argv[1], argv[2]
    failures, checked = [], 0
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        command = "print" if name.startswith("print") else "anaprint"
        out = subprocess.run([probe, command, os.path.join(folder, name)],
                             capture_output=True, check=False)
        if out.returncode != 0:
            failures.append(f"{name}: exit {out.returncode}: {out.stdout!r:.300}")
            continue
        with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
            expected = json.load(f)
        failures += [f"{name}: {d}" for d in differences(json.loads(out.stdout), expected)]
        checked += 1
    for f in failures[:40]:
        print("FAILED:", f)
    if not failures:
        print(f"{checked} files read as their generator wrote them")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
