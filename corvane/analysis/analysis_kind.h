#pragma once
// The five analyses of Corvane, their channel names, panel titles and messages.
#include <array>
#include <optional>
#include <string>

namespace corvane::analysis {

// Numbered as the rows of the panel registry.
enum class AnalysisKind {
    AmplitudeSpectrum = 0,
    Integration = 1,
    Differentiation = 2,
    VectorSynthesis = 3,
    PowerSpectrum = 4,
};
inline constexpr int kKindCount = 5;

inline constexpr int kindIndex(AnalysisKind kind) { return static_cast<int>(kind); }
// The kind of registry row `row` (0 to 4); nullopt outside.
std::optional<AnalysisKind> kindOfRow(int row);

// Whether the kind works on one channel (all but the vector sum) and is a spectrum.
inline constexpr bool hasChannel(AnalysisKind kind) {
    return kind != AnalysisKind::VectorSynthesis;
}
inline constexpr bool isSpectrum(AnalysisKind kind) {
    return kind == AnalysisKind::AmplitudeSpectrum || kind == AnalysisKind::PowerSpectrum;
}

// Channels the analyses with a channel work on: 0 X, 1 Y, 2 Z.
inline constexpr int kAnalysisChannels = 3;
// The fourth channel of a record (only the vector sum reads it).
inline constexpr int kFourthChannel = 3;

// "径向(X)", "切向(Y)", "垂向(Z)" for channels 0, 1, 2 ("" otherwise): the chooser's labels,
// also used in titles and result texts.
std::string channelName(int channel);
// The channel of a chooser label by its letter (byte 5 of the GBK label): 'X' 0, 'Y' 1, 'Z' 2;
// nullopt for another label.
std::optional<int> channelOfName(const std::string& name);

// Title of an analysis panel of a kind with a channel, e.g. "频谱分析(径向(X))"; the vector
// panel keeps the title of its panel file (kVectorPanelTitle).
std::string panelTitle(AnalysisKind kind, int channel);
inline constexpr const char* kVectorPanelTitle = "矢量合成";

// Message boxes. An empty title where the analysis warnings have none.
inline constexpr const char* kTitle = "提示";
inline constexpr const char* kNoTitle = "";
inline constexpr const char* kMsgAllChosen = "所有通道都已选择!";                 // no title
inline constexpr const char* kMsgVectorOpen = "已经选择了矢量合成！";             // no title
inline constexpr const char* kMsgNoIntegration = "该通道不能进行积分分析！";      // 提示
inline constexpr const char* kMsgNoDifferentiation = "该通道不能进行微分分析！";  // 提示
inline constexpr const char* kMsgMinFrequency = "最小频率设置太小,请重新设置！";
inline constexpr const char* kMsgMaxBelowMinFrequency = "最大频率小于最小频率,请重新设置！";
inline constexpr const char* kMsgMaxFrequency = "最大频率不能超过500Hz,请重新设置！";
inline constexpr const char* kMsgMaxBelowMinTime = "最大时间小于最小时间,请重新设置！";
inline constexpr const char* kMsgFourthChannelType = "第4通道与其余通道是不同的测量量 ";
inline constexpr const char* kMsgVectorUnits = "所选通道的单位不同，不能进行矢量合成！";
inline constexpr const char* kMsgMemory = "内存操作失败，请检查内存使用情况，点击确定关闭软件!";
// Refusals of a run that has nothing sound to work on.
inline constexpr const char* kMsgNoRecord = "没有波形数据，不能进行分析！";
inline constexpr const char* kMsgEmptyWindow = "所选时间范围内没有足够的数据，不能进行频谱分析！";
inline constexpr const char* kMsgZeroFullScale = "该通道的满量程值为0，不能进行归一化！";
inline constexpr const char* kMsgNoSecondIntegration = "该通道不能进行二次积分分析！";

// The highest frequency (Hz) a spectrum panel shows and its range fields accept.
inline constexpr double kMaxFrequency = 500.0;

}  // namespace corvane::analysis
