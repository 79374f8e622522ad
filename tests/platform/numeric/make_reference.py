#!/usr/bin/python3
"""Writes reference.bin: spectra and Butterworth filter outputs computed with numpy/scipy.

Run by hand with Debian's python (/usr/bin/python3 tests/numeric/make_reference.py) after
changing the cases; the tests read the committed file and need no python.

Layout (little-endian):
  "BVNUMREF", u32 version (1), u32 case count, then per case:
  u32 kind (1 spectrum, 2 low-pass, 3 band-pass), i32 order,
  f64 a, f64 b, f64 c   (spectrum: a = dt; filters: a = fs, b = low/cut-off, c = high edge),
  u32 name length, name (ASCII),
  u32 n, i32 samples[n]   (the input; integer-valued like recorder counts),
  u32 array count, per array: u32 length, f64 values[length].
Spectrum arrays: [df], amplitude, phase (wrapped), phase (unwrapped), power.
Filter arrays: sos (rows b0 b1 b2 a0 a1 a2), output.
"""
import os
import struct

import numpy as np
from scipy import signal

KIND_SPECTRUM, KIND_LOWPASS, KIND_BANDPASS = 1, 2, 3


def test_signal(n, rate, seed, mean=0.0):
    rng = np.random.RandomState(seed)
    t = np.arange(n) / rate
    x = 800.0 * np.sin(2 * np.pi * rate * 0.0731 * t) + 250.0 * rng.standard_normal(n)
    x[n // 3:] += 400.0  # a step excites the low frequencies
    return np.round(x + mean).astype(np.int32)


def spectrum(x, dt):
    n = len(x)
    X = np.fft.rfft(x.astype(np.float64))
    bins = 1 if n == 1 else n // 2
    X = X[:bins]
    amp = np.abs(X) * np.sqrt(2.0) / n
    amp[0] = np.abs(X[0]) / n
    wrapped = np.angle(X)
    return [np.array([1.0 / (n * dt)]), amp, wrapped, np.unwrap(wrapped), amp ** 2]


def write_case(out, kind, order, a, b, c, name, x, arrays):
    out.write(struct.pack('<Ii3d', kind, order, a, b, c))
    nb = name.encode('ascii')
    out.write(struct.pack('<I', len(nb)) + nb)
    out.write(struct.pack('<I', len(x)) + np.asarray(x, '<i4').tobytes())
    out.write(struct.pack('<I', len(arrays)))
    for arr in arrays:
        arr = np.ascontiguousarray(arr, '<f8').ravel()
        out.write(struct.pack('<I', len(arr)) + arr.tobytes())


def main():
    cases = []
    spectra = [  # (n, dt, seed, mean)
        (1, 1e-3, 1, 7.0), (1, 1e-3, 2, -300.0), (2, 1e-3, 3, 0.0),
        (999, 1 / 93.75, 4, 0.0), (1000, 1e-3, 5, -600.0), (3600, 1 / 2000.0, 6, 100.0),
    ]
    for n, dt, seed, mean in spectra:
        x = test_signal(n, 1 / dt, seed, mean) if n > 2 else np.array(
            np.round(np.random.RandomState(seed).standard_normal(n) * 100 + mean), np.int32)
        cases.append((KIND_SPECTRUM, 0, dt, 0.0, 0.0, f'spectrum_n{n}_seed{seed}', x,
                      spectrum(x, dt)))

    n = 2048
    lowpass = [  # (fs, fc, order)
        (93.75, 10.0, 5), (93.75, 40.0, 2), (1000.0, 100.0, 5), (1000.0, 1.0, 5),
        (2000.0, 520.0, 5), (50000.0, 10.0, 5), (50000.0, 20000.0, 3), (10000.0, 5.0, 1),
        (500.0, 200.0, 8), (4000.0, 1000.0, 4), (2000.0, 100.0, 20),
    ]
    for i, (fs, fc, order) in enumerate(lowpass):
        x = test_signal(n if order <= 16 else 5000, fs, 100 + i)
        sos = signal.butter(order, fc, 'lowpass', fs=fs, output='sos')
        y = signal.sosfilt(sos, x.astype(np.float64))
        cases.append((KIND_LOWPASS, order, fs, fc, 0.0, f'lowpass_fs{fs:g}_fc{fc:g}_o{order}', x,
                      [sos, y]))
    bandpass = [  # (fs, fl, fh, order)
        (2000.0, 5.0, 500.0, 5), (50000.0, 5.0, 500.0, 5), (10000.0, 5.0, 500.0, 5),
        (93.75, 5.0, 40.0, 5), (1000.0, 5.0, 400.0, 5), (1000.0, 100.0, 120.0, 3),
        (2000.0, 5.0, 500.0, 1), (4000.0, 10.0, 20.0, 8), (10000.0, 5.0, 500.0, 12),
    ]
    for i, (fs, fl, fh, order) in enumerate(bandpass):
        x = test_signal(n if order <= 8 else 5000, fs, 200 + i)
        sos = signal.butter(order, [fl, fh], 'bandpass', fs=fs, output='sos')
        y = signal.sosfilt(sos, x.astype(np.float64))
        cases.append((KIND_BANDPASS, order, fs, fl, fh,
                      f'bandpass_fs{fs:g}_{fl:g}_{fh:g}_o{order}', x, [sos, y]))

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'reference.bin')
    with open(path + '.tmp', 'wb') as out:
        out.write(b'BVNUMREF' + struct.pack('<II', 1, len(cases)))
        for case in cases:
            write_case(out, *case)
    os.replace(path + '.tmp', path)
    print(f'{path}: {len(cases)} cases, {os.path.getsize(path)} bytes')


if __name__ == '__main__':
    main()
