#!/usr/bin/python3
"""Runs bench_numeric and the same operations in numpy/scipy on the same data, in one run,
and prints each time and the ratio ours / theirs (below 1: ours is faster) with its verdict.

    /usr/bin/python3 bench/numeric/compare_numpy.py [path/to/bench_numeric] [repetitions]

Builds nothing: build the benchmark first (cmake --build build/release --target bench_numeric).
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import signal

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_BINARY = os.path.join(ROOT, 'build', 'release', 'bench', 'numeric', 'bench_numeric')
RATE = 10000.0
MASK = np.uint64(0xFFFFFFFFFFFFFFFF)


def test_signal(n, rate):
    """bench_numeric.cpp's testSignal: a 37.5 Hz sine plus splitmix64 noise."""
    with np.errstate(over='ignore'):
        z = np.arange(n, dtype=np.uint64) + np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    u = (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53
    i = np.arange(n, dtype=np.float64)
    return 1000.0 * np.sin(2 * np.pi * 37.5 * i / rate) + 200.0 * (u - 0.5)


def amp_phase(x):
    n = len(x)
    X = np.fft.rfft(x)
    bins = 1 if n == 1 else n // 2
    X = X[:bins]
    amp = np.abs(X) * (np.sqrt(2.0) / n)
    amp[0] = np.abs(X[0]) / n
    return amp, np.unwrap(np.angle(X))


def best_time(fn, repetitions):
    fn()  # warm-up
    times = []
    for _ in range(repetitions):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def run_ours(binary, repetitions):
    # The program prints its table and its own goals; the runs are read from its JSON file.
    with tempfile.TemporaryDirectory() as folder:
        out_path = os.path.join(folder, 'runs.json')
        subprocess.run([binary, f'--benchmark_out={out_path}', '--benchmark_out_format=json',
                        f'--benchmark_repetitions={repetitions}',
                        '--benchmark_report_aggregates_only=false'],
                       check=True, capture_output=True, text=True)
        with open(out_path, encoding='utf-8') as f:
            out = f.read()
    best = {}
    for b in json.loads(out)['benchmarks']:
        if b.get('run_type') != 'iteration':
            continue
        scale = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[b['time_unit']]
        name = b['run_name'] if 'run_name' in b else b['name']
        t = b['real_time'] * scale
        best[name] = min(best.get(name, t), t)
    return best


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_BINARY
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not os.access(binary, os.X_OK):
        sys.exit(f'{binary}: not found; build the bench_numeric target first')
    ours = run_ours(binary, repetitions)

    sos = signal.butter(5, [5.0, 500.0], 'bandpass', fs=RATE, output='sos')
    theirs = {}
    for n in (3600, 1000000, 6500000):
        x = test_signal(n, RATE)
        theirs[f'BM_AmpPhaseSpectrum/{n}'] = best_time(lambda: amp_phase(x), repetitions)
    x = test_signal(6500000, RATE)
    theirs['BM_Bw_BPF/6500000'] = best_time(lambda: signal.sosfilt(sos, x), repetitions)

    print(f'numpy {np.__version__}, scipy {__import__("scipy").__version__}; '
          f'best of {repetitions} runs each')
    # The goal of each line: ours no slower than numpy/scipy on the same data in the same run.
    # They are what anyone checking this system's spectra and filter would reach for, and the
    # same transforms and sections are what both compute.
    print(f'{"benchmark":<28}{"ours (ms)":>12}{"numpy (ms)":>12}{"ours/theirs":>13}  goal <= 1')
    for name, t in theirs.items():
        if name not in ours:
            print(f'{name:<28}{"missing":>12}{t * 1e3:12.3f}{"":>13}  NOT MET')
            continue
        ratio = ours[name] / t
        verdict = 'MET' if ratio <= 1.0 else 'NOT MET'
        print(f'{name:<28}{ours[name] * 1e3:12.3f}{t * 1e3:12.3f}{ratio:13.3f}  {verdict}')


if __name__ == '__main__':
    main()
