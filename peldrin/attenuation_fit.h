#pragma once
// The attenuation law V = K (Q^(1/3) / R)^a fitted to the samples by least squares on the
// logarithms: ln V = a ln(Q^(1/3)/R) + ln K.
#include <array>
#include <optional>
#include <span>

#include "peldrin/outcome.h"
#include "peldrin/sample_list.h"

namespace peldrin {

// Refusals of the fit (title kTitleNotice).
inline constexpr const char* kMsgChooseChannel = "您需要选择一个通道   ";
inline constexpr const char* kMsgTooFewSamples = "您最少需要输入3组数据   ";
inline constexpr const char* kMsgNotConverging = "您输入的数据不收敛\n请检查数据   ";

inline constexpr int kFitCurvePoints = 101;

struct AttenuationFit {
    double K = 1.0;
    double a = 1.0;
    // The fitted law at 101 points log-spaced in Q^(1/3)/R over the samples' range: from the
    // smallest to the largest Q^(1/3)/R of the samples fitted.
    std::array<PlotPoint, kFitCurvePoints> curve{};
};

// The fit of the law to the samples' Q, R and V. Refused with kMsgTooFewSamples below 3
// samples, and with kMsgNotConverging when a Q, R or V is not a finite number above 0,
// when all samples lie at one Q^(1/3)/R (no line through them), or when the line gives
// a <= 1e-05 or ln K <= 0.0001.
Outcome<AttenuationFit> fitAttenuation(std::span<const SampleValues> samples);

// The fit command on the sample page: `channel` is the channel box that is set (0 X,
// 1 Y, 2 Z; none: kMsgChooseChannel). V of every imported sample becomes its peak on that
// channel, then the list is fitted; a fit made is marked on the list (SampleList::markFitted).
Outcome<AttenuationFit> fitSampleList(SampleList& list, std::optional<int> channel);

}  // namespace peldrin
