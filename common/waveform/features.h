#pragma once
// Features of one channel of a waveform record (mean, peak with its time, minimum,
// peak-to-peak, RMS, half-wave frequency, spectral main frequency), the unit prefix
// exponent of each, and the feature text of the main window.
#include <array>
#include <cstdint>
#include <string>

#include "common/waveform/file_head.h"

namespace waveform {

class WaveformRecord;

// k in 0..2: a value v is shown as v x 1000^k with the unit prefixed by "", "m" or "u".
using UnitPrefixExponent = int;

// The exponent rule of the features: |v| < 0.001 gives 2, |v| < 1.0 gives 1, |v| > 1.0
// gives 0; |v| exactly 1.0 (or NaN) keeps `previous`.
UnitPrefixExponent unitPrefixExponent(double v, UnitPrefixExponent previous);

enum EigenRow {
    kEigenMean = 0,
    kEigenPeak = 1,      // the maximum, or |minimum| when that is larger
    kEigenPeakTime = 2,  // index of the peak's sample / rate, seconds from the first sample
    kEigenMin = 3,
    kEigenPeakToPeak = 4,
    kEigenRms = 5,
    kEigenHalfWave = 6,  // half-wave frequency, Hz
    kEigenMainFreq = 7,  // strongest spectral line in 5..500 Hz, 0 when none
};

// Nine rows of 1024 columns; one computation fills one column.
struct EigenRecord {
    static constexpr int kRows = 9;
    static constexpr int kColumns = 1024;
    std::array<double, kRows * kColumns> value{};
    double& at(int row, int column) { return value[std::size_t(row * kColumns + column)]; }
    double at(int row, int column) const { return value[std::size_t(row * kColumns + column)]; }
};

// Five rows of 256 exponents: 0 mean, 1 peak, 2 minimum, 3 peak-to-peak, 4 RMS.
struct EigenUnitRecord {
    static constexpr int kRows = 5;
    static constexpr int kColumns = 256;
    std::array<int, kRows * kColumns> value{};
    int& at(int row, int column) { return value[std::size_t(row * kColumns + column)]; }
    int at(int row, int column) const { return value[std::size_t(row * kColumns + column)]; }
};

// Fills column `column` (0..255) of rows 0 to 7 of `record` and rows 0 to 4 of `units`
// from the first n samples at `rate` samples per second. Result 0; -1 (nothing written)
// for a null pointer, n < 0 or a column out of range. n == 0 gives zero features; a
// rate that is not positive gives no time-based values (peak time and main frequency 0).
int GetEigenvalue(const double* samples, std::int64_t n, int column, double rate,
                  EigenRecord* record, EigenUnitRecord* units);

// The main window's feature records: one per channel (channel c in column c).
struct RecordFeatures {
    EigenRecord eigenvalueVar1, eigenvalueVar2, eigenvalueVar3, eigenvalueVar4;
    std::array<EigenRecord*, 4> p_eigenvalue{&eigenvalueVar1, &eigenvalueVar2, &eigenvalueVar3,
                                             &eigenvalueVar4};
    std::array<EigenUnitRecord, 4> p_eigenunit{};

    RecordFeatures() = default;
    RecordFeatures(const RecordFeatures&) = delete;
    RecordFeatures& operator=(const RecordFeatures&) = delete;
};

// GetEigenvalue for channels 0 to 3 of `record` over `samples` samples (at most what each
// array holds) at file_head's rate.
void computeRecordFeatures(const WaveformRecord& record, std::int64_t samples,
                           RecordFeatures& features);

// The feature text of channels 0 to 2: `summary` for the two text boxes, `labels` for the
// labels beside graphs X, Y, Z. unitHead[c] holds channel c's labels for k = 0, 1, 2.
struct EigenvalueText {
    std::string summary;
    std::array<std::string, 3> labels;
};
EigenvalueText showEigenvalue(const FileHead& head, const RecordFeatures& features,
                              const std::array<std::array<std::string, 3>, 4>& unitHead);

// Shown when the spectrum buffers cannot be obtained twice; the program then ends.
inline constexpr const char* kMsgFeatureMemory =
    "内存操作失败，请检查内存使用情况，点击确定关闭软件!";

}  // namespace waveform
