/*
 * Maps registry rows to analysis kinds and channel numbers to their chooser labels, and builds
 * panel titles from the two.
 */
#include "corvane/analysis/analysis_kind.h"

namespace corvane::analysis {

std::optional<AnalysisKind> kindOfRow(int row) {
    // Rows match the enum values 0 to 4, so a row in range casts straight to its kind.
    if (row < 0 || row >= kKindCount) return std::nullopt;
    return static_cast<AnalysisKind>(row);
}

std::string channelName(int channel) {
    static constexpr const char* kNames[kAnalysisChannels] = {"径向(X)", "切向(Y)", "垂向(Z)"};
    return channel >= 0 && channel < kAnalysisChannels ? kNames[channel] : "";
}

std::optional<int> channelOfName(const std::string& name) {
    // Whole labels are compared as channelName gives them, so any other text, "" included, gives
    // nullopt.
    for (int c = 0; c < kAnalysisChannels; ++c)
        if (name == channelName(c)) return c;
    return std::nullopt;
}

std::string panelTitle(AnalysisKind kind, int channel) {
    const char* prefix = nullptr;
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            prefix = "频谱分析(";
            break;
        case AnalysisKind::PowerSpectrum:
            prefix = "功率谱分析(";
            break;
        case AnalysisKind::Integration:
            prefix = "积分分析(";
            break;
        case AnalysisKind::Differentiation:
            prefix = "微分分析(";
            break;
        case AnalysisKind::VectorSynthesis:
            return kVectorPanelTitle;
    }
    const std::string name = channelName(channel);
    // A kind with a channel gets an empty title, not a bare prefix, when the channel is outside 0
    // to 2.
    return name.empty() ? std::string() : prefix + name + ")";
}

}  // namespace corvane::analysis
