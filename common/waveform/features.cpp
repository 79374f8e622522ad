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
#include "platform/parallel/large_array.h"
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

// The spectrum's work buffer for n samples, huge-page backed: first touches of a hundred
// megabytes of fresh 4 KiB pages cost more than the transform itself.
std::vector<double> spectrumBuffer(std::size_t n) {
    std::vector<double> v;
    parallel::reserveLarge(v, numeric::ampSpectrumWorkLength(n));
    return v;
}

struct MainFrequency {
    double hz = 0.0;
    bool outOfMemory = false;  // the spectrum's buffers could not be had
};

// The strongest spectral line between 5 and 500 Hz (the first of equal ones), 0 Hz when
// no line in that band carries any amplitude. One try.
MainFrequency mainFrequency(std::span<const double> x, double rate) {
    if (x.empty() || !(rate > 0.0) || !std::isfinite(rate)) return {};
    std::vector<double> amp;
    double df = 0.0;
    numeric::Err err = numeric::Err::OutOfMemory;
    try {
        amp = spectrumBuffer(x.size());
        err = numeric::AmpSpectrum(x, 1.0 / rate, amp, df);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    if (err == numeric::Err::OutOfMemory) return {0.0, true};
    if (err != numeric::Err::None) return {};
    double best = 0.0, bestAmp = 0.0;
    const std::size_t lines = std::min(amp.size(), x.size() / 2);
    for (std::size_t i = 1; i < lines; ++i) {
        double f = double(i) * df;
        if (f < 5.0) continue;
        if (f > 500.0) break;
        if (amp[i] > bestAmp) {
            bestAmp = amp[i];
            best = f;
        }
    }
    return {best, false};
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
    // The channels are independent (each fills its own column of its own records), so long
    // ones are worked on side by side: the four spectra, which take longest, and beside them
    // the other features of the four channels, each on a thread of its own. A try that ran out
    // of memory is repeated here, one channel at a time, as GetEigenvalue does.
    const double rate = record.file_head.rate;
    std::array<std::span<const double>, kMaxChannels> x;
    std::array<MainFrequency, kMaxChannels> found;
    for (int c = 0; c < kMaxChannels; ++c) {
        const auto& data = record.chDoubleData[c];
        std::int64_t n = std::clamp<std::int64_t>(samples, 0, std::int64_t(data.size()));
        x[c] = std::span<const double>(data.data(), std::size_t(n));
    }
    auto work = [&](int item) {
        const int c = item % kMaxChannels;
        if (item < kMaxChannels)
            found[c] = mainFrequency(x[c], rate);
        else
            timeFeatures(x[c], c, rate, features.p_eigenvalue[c], &features.p_eigenunit[c]);
    };
    const bool sideBySide = std::any_of(x.begin(), x.end(), [](std::span<const double> s) {
        return s.size() >= (std::size_t(1) << 16);
    });
    parallel::runSideBySide(2 * kMaxChannels, sideBySide, work);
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
