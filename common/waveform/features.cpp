#include "common/waveform/features.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/waveform/waveform_record.h"
#include "platform/numeric/numeric.h"
#include "platform/parallel/side_by_side.h"
#include "platform/prompt/prompt.h"
#include "platform/text/text.h"

namespace waveform {

UnitPrefixExponent unitPrefixExponent(double v, UnitPrefixExponent previous) {
    double a = std::fabs(v);
    UnitPrefixExponent k = previous;
    if (a < 1.0) k = 1;
    if (a < 0.001) k = 2;
    if (a > 1.0) k = 0;
    return k;
}

namespace {

struct MainFrequency {
    double hz = 0.0;
    bool outOfMemory = false;  // the spectrum's buffers could not be had
};

// The spectral lines a main frequency is looked for in: i from 1 below n/2 with
// 5 <= i df <= 500 Hz, df = 1 / (n dt) as the amplitude spectrum gives it.
struct Band {
    std::size_t first = 0, count = 0;
    double df = 0.0;
};
Band mainFrequencyBand(std::size_t n, double rate) {
    Band b;
    b.df = 1.0 / (double(n) * (1.0 / rate));
    const std::size_t lines = n / 2;
    auto at = [&](std::size_t i) { return double(i) * b.df; };
    if (!(b.df > 0.0) || lines < 2 || at(lines - 1) < 5.0) return b;
    // A line near each edge, within the array (the quotients may lie far beyond it).
    auto near = [&](double f, std::size_t lo) {
        return std::size_t(std::clamp(f / b.df, double(lo), double(lines - 1)));
    };
    std::size_t first = near(5.0, 1);
    while (first > 1 && at(first - 1) >= 5.0) --first;
    while (at(first) < 5.0) ++first;
    if (at(first) > 500.0) return b;
    std::size_t last = near(500.0, first);
    while (last + 1 < lines && at(last + 1) <= 500.0) ++last;
    while (at(last) > 500.0) --last;
    b.first = first;
    b.count = last - first + 1;
    return b;
}

// The strongest spectral line between 5 and 500 Hz (the first of equal ones) of each record
// (all of one length), 0 Hz when no line in that band carries any amplitude. One try.
std::vector<MainFrequency> mainFrequencies(std::span<const std::span<const double>> xs,
                                           double rate) {
    std::vector<MainFrequency> out(xs.size());
    if (xs.empty() || xs[0].empty() || !(rate > 0.0) || !std::isfinite(rate)) return out;
    const Band band = mainFrequencyBand(xs[0].size(), rate);
    if (band.count == 0) return out;
    std::vector<std::vector<double>> amps;
    numeric::Err err = numeric::Err::OutOfMemory;
    try {
        err = numeric::AmpSpectrumBins(xs, 1.0 / rate, band.first, band.count, amps);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    for (std::size_t r = 0; r < xs.size(); ++r) {
        if (err == numeric::Err::OutOfMemory) {
            out[r].outOfMemory = true;
            continue;
        }
        if (err != numeric::Err::None) continue;
        double bestAmp = 0.0;
        for (std::size_t i = 0; i < amps[r].size(); ++i) {
            if (amps[r][i] > bestAmp) {
                bestAmp = amps[r][i];
                out[r].hz = double(band.first + i) * band.df;
            }
        }
    }
    return out;
}

MainFrequency mainFrequency(std::span<const double> x, double rate) {
    return mainFrequencies(std::span<const std::span<const double>>(&x, 1), rate)[0];
}

// A try that ran out of memory gets one more; when that fails too, the program ends.
double retriedMainFrequency(std::span<const double> x, double rate, MainFrequency first) {
    if (!first.outOfMemory) return first.hz;
    const MainFrequency again = mainFrequency(x, rate);
    if (again.outOfMemory) {
        prompt::message("提示", kMsgFeatureMemory);
        std::exit(-1);
    }
    return again.hz;
}

// rate / (2 (R - L) + 4), L and R the crossings of the mean around sample `top`.
double halfWaveFrequency(std::span<const double> x, std::size_t top, double mean, double rate) {
    std::size_t left = top;
    while (left > 0 && !((x[left] > mean && x[left - 1] < mean) || x[left - 1] == mean)) --left;
    std::size_t right = top;
    const std::size_t last = x.size() - 1;
    while (right < last && !((x[right] > mean && x[right + 1] < mean) || x[right + 1] == mean))
        ++right;
    return rate / (2.0 * double(right - left) + 4.0);
}

}  // namespace

namespace {

// Every feature of GetEigenvalue but the main frequency (the arguments are valid).
void timeFeatures(std::span<const double> x, int column, double rate, EigenRecord* record,
                  EigenUnitRecord* units) {
    auto set = [&](int row, double v) { record->at(row, column) = v; };
    const bool timed = rate > 0.0 && std::isfinite(rate);
    const double mean = numeric::Mean(x);
    set(kEigenMean, mean);
    numeric::MaxMin mm;
    numeric::MaxMin1D(x, mm);
    set(kEigenMin, mm.min);
    if (std::fabs(mm.min) > std::fabs(mm.max)) {
        set(kEigenPeak, std::fabs(mm.min));
        set(kEigenPeakTime, timed ? double(mm.minIndex) / rate : 0.0);
    } else {
        set(kEigenPeak, mm.max);
        set(kEigenPeakTime, timed ? double(mm.maxIndex) / rate : 0.0);
    }
    set(kEigenPeakToPeak, mm.max - mm.min);
    set(kEigenHalfWave, x.empty() ? 0.0 : halfWaveFrequency(x, mm.maxIndex, mean, rate));
    set(kEigenRms, numeric::RMS(x));

    const int rows[5] = {kEigenMean, kEigenPeak, kEigenMin, kEigenPeakToPeak, kEigenRms};
    for (int u = 0; u < 5; ++u)
        units->at(u, column) =
            unitPrefixExponent(record->at(rows[u], column), units->at(u, column));
}

}  // namespace

int GetEigenvalue(const double* samples, std::int64_t n, int column, double rate,
                  EigenRecord* record, EigenUnitRecord* units) {
    if (!record || !units || n < 0 || (n > 0 && !samples) || column < 0 ||
        column >= EigenUnitRecord::kColumns)
        return -1;
    std::span<const double> x(samples, std::size_t(n));
    record->at(kEigenMainFreq, column) = retriedMainFrequency(x, rate, mainFrequency(x, rate));
    timeFeatures(x, column, rate, record, units);
    return 0;
}

void computeRecordFeatures(const WaveformRecord& record, std::int64_t samples,
                           RecordFeatures& features) {
    // The channels are independent (each fills its own column of its own records). The
    // spectra of the channels of one length are taken together (side by side, or one after
    // another where the length needs the memory of a convolution), and beside them the other
    // features of the four channels, each on a thread of its own. A try that ran out of memory
    // is repeated here, one channel at a time, as GetEigenvalue does.
    const double rate = record.file_head.rate;
    std::array<std::span<const double>, kMaxChannels> x;
    std::array<MainFrequency, kMaxChannels> found;
    for (int c = 0; c < kMaxChannels; ++c) {
        const auto& data = record.chDoubleData[c];
        std::int64_t n = std::clamp<std::int64_t>(samples, 0, std::int64_t(data.size()));
        x[c] = std::span<const double>(data.data(), std::size_t(n));
    }
    auto spectra = [&] {
        std::array<bool, kMaxChannels> done{};
        for (int c = 0; c < kMaxChannels; ++c) {
            if (done[c]) continue;
            std::vector<std::span<const double>> group;
            std::vector<int> channels;
            for (int d = c; d < kMaxChannels; ++d)
                if (!done[d] && x[d].size() == x[c].size()) {
                    group.push_back(x[d]);
                    channels.push_back(d);
                    done[d] = true;
                }
            const std::vector<MainFrequency> f = mainFrequencies(group, rate);
            for (std::size_t i = 0; i < channels.size(); ++i) found[channels[i]] = f[i];
        }
    };
    auto work = [&](int item) {
        if (item == 0)
            spectra();
        else
            timeFeatures(x[item - 1], item - 1, rate, features.p_eigenvalue[item - 1],
                         &features.p_eigenunit[item - 1]);
    };
    const bool sideBySide = std::any_of(x.begin(), x.end(), [](std::span<const double> s) {
        return s.size() >= (std::size_t(1) << 16);
    });
    parallel::runSideBySide(1 + kMaxChannels, sideBySide, work);
    for (int c = 0; c < kMaxChannels; ++c)
        features.p_eigenvalue[c]->at(kEigenMainFreq, c) =
            retriedMainFrequency(x[c], rate, found[c]);
}

EigenvalueText showEigenvalue(const FileHead& head, const RecordFeatures& features,
                              const std::array<std::array<std::string, 3>, 4>& unitHead) {
    static const char* const kTitles[3] = {"通道X", "通道Y", "通道Z"};
    const double rate = head.rate;
    const bool timed = rate > 0.0 && std::isfinite(rate);
    EigenvalueText out;
    std::string& s = out.summary;
    s = "名称：" + text::fromGbk(fieldText(head.name)) + "\n";
    char t[14];
    for (int i = 0; i < 14; ++i) t[i] = head.name[i] != '\0' ? head.name[i] : ' ';
    s += "时间：" + text::fromGbk(text::cformat("%c%c%c%c-%c%c-%c%c %c%c:%c%c:%c%c", t[0], t[1],
                                                t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9],
                                                t[10], t[11], t[12], t[13]));
    s += "\n";
    s += "时长：" + text::formatF(timed ? double(head.samples) / rate : 0.0, 1) + "s\n\n";

    // A record whose channel X is a velocity in cm/s shows every peak as it is, with two
    // decimals; so does any channel in cm/s, which is never rescaled.
    const bool velocityRecord = unitHead[0][0] == "cm/s";
    for (int c = 0; c < 3; ++c) {
        const EigenRecord& r = *features.p_eigenvalue[c];
        const double peak = r.at(kEigenPeak, c);
        std::string line = std::string(kTitles[c]) + "    最大值：";
        if (velocityRecord || unitHead[c][0] == "cm/s") {
            line += text::formatF(peak, 2) + unitHead[c][0];
        } else {
            const int k =
                takesPrefix(unitHead[c]) ? std::clamp(features.p_eigenunit[c].at(1, c), 0, 2) : 0;
            line += text::formatF(peak * std::pow(1000.0, k), 4) + unitHead[c][std::size_t(k)];
        }
        line += "\n            主振频：" + text::formatF(r.at(kEigenHalfWave, c), 1) + " Hz\n";
        double when = r.at(kEigenPeakTime, c) + (timed ? head.start / rate : 0.0);
        line += "            时   刻：" + text::formatF(when, 4) + " S";
        if (c > 0) s += "\n";
        s += line;
        out.labels[std::size_t(c)] = line;
    }
    return out;
}

}  // namespace waveform
