#pragma once
// The sensor-sensitivity test: the peak-to-peak value of a channel under test against that of
// the reference on channel 3, at a series of test frequencies, and the table of computed
// sensitivities (one row per frequency: the frequency, then channels 0, 1, 2).
//
//   type 1: vpp x fre x para x 6.2832 / vpp0 / 9.8
//   type 2: vpp x para / vpp0
//
// The table holds 50 frequencies; a 51st is refused, as is a reference peak-to-peak of 0.
// Refusals are told through the prompt interface and change nothing.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sorvik::config {

inline constexpr int kMaxFrequencies = 50;
inline constexpr const char* kTitleSensor = "提示";
inline constexpr const char* kMsgNoReference = "参考通道峰峰值为0，不能计算灵敏度！";
inline constexpr const char* kMsgTableFull = "最多测试50个频率，请先清除表格！";

// What the calculation reads from the panel.
struct SensorReadings {
    double fre = 0.0;                 // test frequency (Hz)
    double vpp0 = 0.0;                // channel 3's peak-to-peak (the reference)
    std::array<double, 3> vpp0to2{};  // 1000 x the peak-to-peak of channels 0, 1, 2
    double para = 0.0;                // parameter
};

class SensorTest {
  public:
    // One row per test frequency: [0] the frequency, [1..3] channels 0..2.
    std::array<std::array<double, 4>, kMaxFrequencies> list{};
    int freNumber = 0;  // rows in use
    int index = 0;      // the row of the last calculation
    int add = 0;        // 1: that row is new and not yet in the table text
    double fre = 0.0, vpp0 = 0.0, vpp = 0.0, para = 0.0;
    int type = 1;                // 1 or 2
    int r1 = 0, r2 = 0, r3 = 0;  // the channel under test: 0, 1 or 2 (at most one set)

    // The channel boxes: setting one clears the other two.
    void chk(int on);
    void chk2(int on);
    void chk3(int on);

    // Computes the sensitivity of the channel under test at readings.fre and stores it in
    // that frequency's row (a new row for a frequency not in the table); the result, or
    // nullopt when refused. Without a channel set the result uses the previous vpp and is
    // stored nowhere.
    std::optional<double> caculate(const SensorReadings& readings);

    // Puts the row of the last calculation, as it is now, into the table text (inserted the
    // first time, replaced afterwards).
    void insertval();
    // The table text: the rows put in, in row order.
    std::vector<std::string> lines() const;

    // A new calculation type (1 or 2; others are ignored); the table is cleared.
    void typeCB(int newType);
    void clearCB();

    // A row as the table text shows it: "%5.1f  %15.4f  %15.4f  %15.4f".
    static std::string rowText(const std::array<double, 4>& row);

  private:
    std::array<std::string, kMaxFrequencies> text_;  // "" while a row is not in the text
};

}  // namespace sorvik::config
