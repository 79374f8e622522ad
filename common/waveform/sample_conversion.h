#pragma once
// The conversion of raw recorder samples into engineering units with the coefficients of a
// head: the one conversion of the files' readers and of Sorvik's live view, so that a frame
// reads the same live, in a recording and in the file opened later.
//
//   value = ((r x fullScale / 2^23 + offset) x gain + zeroOffset) / sensitivity
//
// for the 24-bit sample r of channel c (a sensitivity of 0 leaves the value undivided).
// r x fullScale / 2^23 is exact in double, so the scale is taken first; every value goes
// through operator(), so all users get the same bits.
#include <cstdint>

#include "common/waveform/file_head.h"

namespace waveform {

class SampleConversion {
  public:
    explicit SampleConversion(const FileHead& head) {
        for (int c = 0; c < kMaxChannels; ++c) {
            scale_[c] = double(head.fullScale[c]) / 8388608.0;
            offset_[c] = head.offset[c];
            gain_[c] = head.gain[c];
            zero_[c] = head.zeroOffset[c];
            sens_[c] = head.sensitivity[c] != 0.0f ? double(head.sensitivity[c]) : 1.0;
        }
    }
    // The value of the 24-bit sample r of channel c (0 to 3).
    double operator()(std::int32_t r, int c) const {
        return ((r * scale_[c] + offset_[c]) * gain_[c] + zero_[c]) / sens_[c];
    }
    // The value of a 4-byte sample slot of channel c (slot points at its 4 bytes).
    double operator()(const unsigned char* slot, int c) const {
        return (*this)(slotSample(slot), c);
    }

  private:
    double scale_[kMaxChannels], offset_[kMaxChannels], gain_[kMaxChannels], zero_[kMaxChannels],
        sens_[kMaxChannels];
};

}  // namespace waveform
