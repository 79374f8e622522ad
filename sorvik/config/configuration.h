#pragma once
// Sorvik's recorder set-up and calibration: the six writers of the configuration frame (each
// sends every field, whichever changed), the MAC and clock settings, the calibration runs that
// propose zero offsets and gains from the live stream, and the sensor-sensitivity test.
// Toolkit-free; one owner of this state, on the window's thread, beside the program core.
//
// Nothing is written before a connect has read the recorder's record: until then the program
// holds placeholders, not the recorder's gains, zero offsets and name, and every writer (the
// MAC and the clock included) refuses with a message and sends nothing.
//
// Every write waits for one reply from the recorder's address and port. A write while the
// stream runs stops the stream first (the recorder's reply must not be mistaken for a stream
// packet, nor a packet for the reply): stream packets that still arrive are skipped, and the
// user is told afterwards that the stream stopped. A write the recorder does not take leaves
// the program's values as they were; values that do not fit the frame are refused before
// anything is sent.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recorder/channel_session.h"
#include "sorvik/config/config_frames.h"
#include "sorvik/config/sensor_test.h"
#include "sorvik/live/sorvik.h"

namespace sorvik::config {

// Replies and their waits.
inline constexpr long kReplyThreshold = 100;      // bytes of a taken configuration write
inline constexpr long kGainReplyThreshold = 110;  // ... of the gain writer's
inline constexpr std::size_t kConfigReplyBytes = 115;
inline constexpr int kConfigWaitMs = 1000;
inline constexpr int kMacWaitMs = 2000;
inline constexpr int kMacTries = 5;
inline constexpr int kClockWaitMs = 1000;

// Messages (title, text).
inline constexpr const char* kTitleResult = "";
inline constexpr const char* kMsgSetDone = "设置成功    ";
inline constexpr const char* kMsgSetFailed = "设置失败   ";
inline constexpr const char* kTitleMac = "MAC地址设置";
inline constexpr const char* kMsgMacDone = "  设置成功  ";
inline constexpr const char* kMsgMacFailed = "        设置失败";
inline constexpr const char* kTitleError = "错误";
inline constexpr const char* kMsgMacWriteFailed = "用户模式参数设置1失败";
inline constexpr const char* kTitleHint = "提示";
inline constexpr const char* kMsgBadIp = "IP输入错误";
inline constexpr const char* kMsgBadValue = "设置值超出范围，未发送设置！";
// A writer pressed before a connect has read the recorder's record: the program's values are
// not the recorder's, and nothing is sent.
inline constexpr const char* kMsgNotConnected = "请先连接仪器，读取仪器参数后再设置！";
// The clock dialog's status line.
inline constexpr const char* kClockBusy = "正在设置";
inline constexpr const char* kClockDone = "设置成功";
inline constexpr const char* kClockFailed = "设置失败";

// The calibration.
inline constexpr int kCalibrationTicks = 90;
inline constexpr int kCalibrationBaseMs = 100;
inline constexpr const char* kMsgNoData = "未收到实时数据，不能计算！";
inline constexpr const char* kMsgZeroGain = "增益为0的通道不能计算零点！";
inline constexpr const char* kMsgZeroMean = "均值为0的通道不能计算增益！";
inline constexpr const char* kMsgZeroReference = "参考值为0，不能计算增益！";

// The channel ring: 1..4 one channel (0..3), 5 all four.
inline constexpr int kAllChannels = 5;
bool ringTakes(int ring, std::size_t channel);

// The zero offset that makes the mean shown 0: the shown value is ((v + C) x plus + z) / k
// (z the head's zero offset, k of 0 counted as 1, as the conversion does), so
// C - mean x k / plus, whatever z is. nullopt for plus 0.
std::optional<double> zeroProposal(double C, double mean, double k, double plus);
// The gain that makes the mean shown the reference r: plus x (r k - z) / (mean k - z), which
// is plus x r / mean while z is 0. nullopt when mean k - z is 0 (no volts to scale).
std::optional<double> gainProposal(double plus, double r, double mean, double k = 1.0,
                                   double z = 0.0);
// The calibration timer's interval: its 90 ticks span at least the 3600 values of the window
// at dataRate and a second for the stream to begin, and no tick is shorter than 100 ms.
int calibrationIntervalMs(double dataRate);

class Configuration {
  public:
    explicit Configuration(Sorvik& core);
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    Sorvik& core() { return core_; }

    // ---- State -----------------------------------------------------------------------------
    ChannelValues Ca{};  // zero values per channel (V) as last proposed or sent
    int ring = kAllChannels;
    std::string maca;       // the MAC text (7 characters at most)
    int linkclose = 0;      // 1 once the clock dialog may close
    long status = 0;        // bytes of the last reply, negative when none came
    std::string clockText;  // the clock dialog's status line
    // The last write stopped a running stream.
    bool stoppedStream() const { return stoppedStream_; }
    // True when the recorder's record has been read; otherwise shows kMsgNotConnected and
    // returns false (the window asks before it opens a writer's dialog).
    bool mayWrite() const;

    // ---- The configuration writers: true when the recorder took the frame ----------------------
    // The zero values (mV) of the channels the ring chooses become Ca and C (V).
    bool zeroCB(const ChannelValues& zeroMv);
    // The gains of the channels the ring chooses.
    bool plusCB(const ChannelValues& gains);
    // The device name (the recorder's bytes; 11 at most are kept).
    bool setName(std::string_view name);
    bool rangeOk(const std::array<int, 4>& ranges);
    bool initialpc();   // every gain 1.0
    bool initialpc1();  // every zero offset 0.0

    // ---- MAC and clock ------------------------------------------------------------------------
    // Sends the MAC frame of text's first six bytes to address:port on cha; 1 when the
    // recorder answered. Mode 1 or 2 sends, 3 does nothing and returns 1, others return 0.
    // The address is written with three digits an octet (fifteen characters); a text that
    // is no address is refused.
    int SetMACAddr(int mode, recorder::ChannelSession& cha, std::uint16_t port,
                   const std::string& address, std::string_view text);
    // The MAC dialog's OK: its text (7 characters at most) to the program's recorder.
    bool MACchangeOK(std::string_view text);
    // Sets the recorder's clock to the local time (core().clock); clockText tells the outcome.
    bool timeSynchronizationCB();
    bool linkOK() const { return linkclose == 1; }

    // ---- Calibration ---------------------------------------------------------------------------
    int set = 0;   // ticks of the current run
    int set1 = 0;  // 1 during a zero run
    int set2 = 0;  // 1 during a gain run
    bool calibrating() const { return set1 == 1 || set2 == 1; }
    // Start a zero or gain run: (re)starts the stream and returns its axes; nullopt (nothing
    // started) before a connect. A run started while one goes on adds its proposal to it and
    // ends with it.
    std::optional<AxisPlan> startcc();
    std::optional<AxisPlan> startpp();
    int calibrationInterval() const { return calibrationIntervalMs(core_.state.dataRate); }

    struct Proposals {
        bool ended = false;  // the run ended at this tick (the stream is off)
        bool zero = false;   // zero proposals were made: Ca
        bool gain = false;   // gain proposals were made: gains
        ChannelValues means{};
        ChannelValues gains{};
        std::array<bool, 4> zeroOk{};  // a channel's proposal could be made
        std::array<bool, 4> gainOk{};
    };
    // The calibration timer's tick; `reference` is the value the gains aim at. At the 90th
    // tick the stream stops and the proposals are made from the mean of the window. A run whose
    // stream went off before (it stopped coming) ends at the next tick with no proposal.
    Proposals time3(double reference);
    // Gains from typed means.
    Proposals riseok(double reference, const ChannelValues& means);

    // ---- Sensor-sensitivity test ----------------------------------------------------------------
    SensorTest sensor;

  private:
    // Sends the frame of `next`; the program takes its values when the reply has `threshold`
    // bytes or more.
    bool writeConfig(const ChannelConfig& next, long threshold);
    ChannelConfig current() const;
    void take(const ChannelConfig& next);
    // Stops a running stream before a write; true when one ran.
    bool stopStreamFirst();
    void gainsFrom(double reference, Proposals& p);

    Sorvik& core_;
    bool stoppedStream_ = false;
};

}  // namespace sorvik::config
