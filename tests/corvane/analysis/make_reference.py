#!/usr/bin/python3
"""Writes two small waveform records and the results of Corvane's analyses on them, computed
here with numpy from the definitions (not from the program):

  velocity.dat      4 channels of type code '0' (cm/s), 700 samples at 1000/s from sample -200
  acceleration.dat  channels of type codes '3', '3', '3', '4' (m/s^2, KPa), 600 samples at 2000/s
  mixed.dat         channels of type codes '3', '0', '0', '4' (X in m/s^2, Y and Z in cm/s), 600
                    samples at 1000/s from sample -100
  reference.txt     one block per analysis run:
                      case NAME KIND FILE
                      option KEY VALUE        (channel, channels, from, to, order, db, normalise)
                      scalar KEY VALUE        (x0, dx, bins, df, main_frequency and the features)
                      values N v0 v1 ...
                      end

Run by hand with Debian's python after changing a case:
  /usr/bin/python3 tests/corvane/analysis/make_reference.py
The tests read the committed files and need no python.

Definitions used:
- time window [a, b] of the main graph: count = trunc((b - a) rate), first = trunc(a rate) - start,
  cut to the record;
- amplitude spectrum of n samples: bin 0 = |X0| / n, bin k = sqrt(2) |Xk| / n, n // 2 bins,
  df = 1 / (n dt); power = amplitude^2; dB = 20 log10; normalised = samples / full scale;
- main frequency of a spectrum: the first largest bin among bins 1 .. B - 1, times df;
- integration: the mean removed, y[i] = y[i-1] + dt/6 (x[i-1] + 4 x[i] + x[i+1]), x[-1] = x[n] = 0,
  order 2 twice; differentiation: numpy.gradient (central differences, one-sided ones at the two
  ends), order 2 twice;
- vector sum: v = sqrt(v^2 + x_c^2) over the ticked channels in order, from 0;
- time axis of whole channels: x0 = start / rate, dx = 1 / rate;
- features of a result r (at the record's rate): mean, peak = max or |min| when larger (in dB: the
  max), its time, minimum, peak-to-peak, RMS (in dB: 10 log10 of the mean of 10^(r/10), the RMS
  of the bins the curve shows), half-wave frequency around the maximum, main
  frequency = the strongest spectral line of r in 5 .. 500 Hz (0 when none carries amplitude).
"""
import importlib.util
import math
import os
import struct

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "fixtures", "waveform", "make_fixtures.py")
_spec = importlib.util.spec_from_file_location("make_fixtures", FIXTURES)
fixtures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(fixtures)


def record(rate, samples, start, types, scale, seed):
    rng = np.random.RandomState(seed)
    t = (start + np.arange(samples)) / rate
    burst = np.where(t >= 0, np.exp(-4.0 * np.clip(t, 0, None)), 0.0)
    freqs = [35.0, 62.5, 18.0, 90.0]
    channels = []
    for c in range(4):
        x = (0.8 * (c + 1) * burst * np.sin(2 * np.pi * freqs[c] * t)
             + 0.05 * np.sin(2 * np.pi * 47.0 * t) + 0.01 * rng.standard_normal(samples)
             + 0.1 * (c + 1))
        channels.append(scale[c] * x)
    h = fixtures.head(samples, 4, types)
    h["rate"] = rate
    h["start"] = start
    return h, channels


def write_dat(name, h, channels):
    data = b"".join(struct.pack("<%dd" % len(x), *x) for x in channels)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(fixtures.binary_file(h, data))


def window(a, b, rate, start, n):
    count = math.trunc((b - a) * rate)
    first = math.trunc(a * rate) - start
    lo, hi = max(first, 0), min(first + count, n)
    return (lo, max(hi - lo, 0))


def amplitude(x, dt):
    n = len(x)
    X = np.fft.rfft(x)[: n // 2]
    amp = np.abs(X) * math.sqrt(2.0) / n
    amp[0] = abs(X[0]) / n
    return amp, 1.0 / (n * dt)


def main_frequency(bins, df):
    if len(bins) < 2:
        return 0.0
    return (1 + int(np.argmax(bins[1:]))) * df


def integrate(x, dt):
    before = np.concatenate(([0.0], x[:-1]))
    after = np.concatenate((x[1:], [0.0]))
    y = np.empty_like(x)
    s = 0.0
    h = dt / 6.0
    for i in range(len(x)):
        s = s + h * (before[i] + 4.0 * x[i] + after[i])
        y[i] = s
    return y


def difference(x, dt):
    return np.gradient(x, dt)


def features(r, rate, db=False):
    n = len(r)
    mean = float(np.mean(r))
    imax, imin = int(np.argmax(r)), int(np.argmin(r))
    mx, mn = float(r[imax]), float(r[imin])
    if abs(mn) > abs(mx) and not db:
        peak, peak_time = abs(mn), imin / rate
    else:
        peak, peak_time = mx, imax / rate
    left = imax
    while left > 0 and not ((r[left] > mean and r[left - 1] < mean) or r[left - 1] == mean):
        left -= 1
    right = imax
    while right < n - 1 and not ((r[right] > mean and r[right + 1] < mean) or r[right + 1] == mean):
        right += 1
    amp, df = amplitude(r, 1.0 / rate)
    best, best_amp = 0.0, 0.0
    for i in range(1, len(amp)):
        f = i * df
        if 5.0 <= f <= 500.0 and amp[i] > best_amp:
            best, best_amp = f, amp[i]
    if db:
        rms = 10.0 * math.log10(float(np.mean(np.power(10.0, r / 10.0))))
    else:
        rms = math.sqrt(float(np.mean(r * r)))
    return {
        "mean": mean, "peak": peak, "peak_time": peak_time, "minimum": mn,
        "peak_to_peak": mx - mn, "rms": rms,
        "half_wave_frequency": rate / (2.0 * (right - left) + 4.0),
        "feature_main_frequency": best,
    }


def fmt(v):
    return repr(float(v))


class Writer:
    def __init__(self):
        self.lines = []

    def case(self, name, kind, file, options, scalars, values):
        self.lines.append("case %s %s %s" % (name, kind, file))
        for k, v in options.items():
            self.lines.append("option %s %s" % (k, v))
        for k, v in scalars.items():
            self.lines.append("scalar %s %s" % (k, fmt(v)))
        self.lines.append("values %d %s" % (len(values), " ".join(fmt(v) for v in values)))
        self.lines.append("end")


def spectrum_case(w, name, kind, file, rec, ch, a, b, db=False, normalise=False):
    h, chans = rec
    rate = float(np.float32(h["rate"]))
    first, count = window(a, b, rate, h["start"], h["samples"])
    x = chans[ch][first:first + count]
    if normalise:
        x = x / float(np.float32(h["fs"][ch]))
    amp, df = amplitude(x, 1.0 / rate)
    values = amp ** 2 if kind == "power" else amp
    if db:
        values = 20.0 * np.log10(values)
    scalars = {"x0": 0.0, "dx": df, "bins": len(values), "df": df,
               "main_frequency": main_frequency(values, df), "window_first": first,
               "window_count": count}
    f = features(values, rate, db)
    scalars.update(f)
    w.case(name, kind, file, {"channel": ch, "from": repr(a), "to": repr(b), "db": int(db),
                              "normalise": int(normalise)}, scalars, values)


def time_scalars(h, values):
    rate = float(np.float32(h["rate"]))
    f = features(values, rate)
    s = {"x0": h["start"] / rate, "dx": 1.0 / rate, "main_frequency": f["feature_main_frequency"]}
    s.update(f)
    return s


def whole_case(w, name, kind, file, rec, ch, order):
    h, chans = rec
    dt = 1.0 / float(np.float32(h["rate"]))
    x = chans[ch]
    if kind == "integral":
        y = integrate(x - np.mean(x), dt)
        if order == 2:
            y = integrate(y, dt)
    else:
        y = difference(x, dt)
        if order == 2:
            y = difference(y, dt)
    w.case(name, kind, file, {"channel": ch, "order": order}, time_scalars(h, y), y)


def vector_case(w, name, file, rec, boxes):
    h, chans = rec
    v = np.zeros(h["samples"])
    for c in boxes:
        v = np.sqrt(v * v + chans[c] * chans[c])
    w.case(name, "vector", file, {"channels": ",".join(str(c) for c in boxes)},
           time_scalars(h, v), v)


def main():
    vel = record(1000.0, 700, -200, b"0000", [1.0, 1.0, 1.0, 1.0], 11)
    acc = record(2000.0, 600, -150, b"3334", [0.02, 0.03, 0.015, 0.4], 12)
    write_dat("velocity.dat", *vel)
    write_dat("acceleration.dat", *acc)
    mixed = record(1000.0, 600, -100, b"3004", [0.02, 1.0, 1.0, 0.4], 13)
    write_dat("mixed.dat", *mixed)

    w = Writer()
    # Windows reaching before the record's first sample and past its last are cut.
    spectrum_case(w, "amp_x", "amplitude", "velocity.dat", vel, 0, -0.25, 0.4)
    spectrum_case(w, "amp_y_db_normalised", "amplitude", "velocity.dat", vel, 1, 0.0, 0.3,
                  db=True, normalise=True)
    spectrum_case(w, "amp_z_tail", "amplitude", "velocity.dat", vel, 2, 0.2, 0.9)
    spectrum_case(w, "power_z", "power", "velocity.dat", vel, 2, -0.1, 0.25)
    spectrum_case(w, "power_x_db", "power", "velocity.dat", vel, 0, -0.2, 0.3, db=True)
    spectrum_case(w, "amp_acc_y_odd", "amplitude", "acceleration.dat", acc, 1, -0.05, 0.1005)
    whole_case(w, "integral_x", "integral", "velocity.dat", vel, 0, 1)
    whole_case(w, "integral_acc_z_twice", "integral", "acceleration.dat", acc, 2, 2)
    whole_case(w, "integral_acc_x", "integral", "acceleration.dat", acc, 0, 1)
    whole_case(w, "derivative_y", "derivative", "velocity.dat", vel, 1, 1)
    whole_case(w, "derivative_z_twice", "derivative", "velocity.dat", vel, 2, 2)
    vector_case(w, "vector_xyz", "velocity.dat", vel, [0, 1, 2])
    vector_case(w, "vector_x_fourth", "velocity.dat", vel, [0, 3])
    vector_case(w, "vector_acc_y", "acceleration.dat", acc, [1])
    # Channel Y in cm/s beside channel X in m/s^2.
    spectrum_case(w, "amp_mixed_y", "amplitude", "mixed.dat", mixed, 1, 0.0, 0.4)
    whole_case(w, "integral_mixed_y", "integral", "mixed.dat", mixed, 1, 1)
    whole_case(w, "derivative_mixed_y", "derivative", "mixed.dat", mixed, 1, 1)
    whole_case(w, "integral_mixed_x_twice", "integral", "mixed.dat", mixed, 0, 2)
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("\n".join(w.lines) + "\n")


if __name__ == "__main__":
    main()
