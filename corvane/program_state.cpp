/*
 * Carries out ProgramState's steps: the start-up reset and channel opening, taking over a
 * downloaded record, the steps after any record load, and the feature computation with its cache
 * of unfiltered features. computeFeatures relies on recordLoaded having pointed p_eigenvalue at
 * the four eigenvalue fields. Both optional members are dropped whenever the record changes.
 */
#include "corvane/program_state.h"

#include <algorithm>
#include <utility>

#include "corvane/link/recording_export.h"
#include "platform/prompt/prompt.h"

namespace corvane {

ProgramState::ProgramState(link::LinkSettings settings) : link(std::move(settings)) {}

void ProgramState::reset() {
    display = display::DisplayState{};
    waveform::WaveformRecord empty;
    // Swapping with a fresh record leaves `record` empty, and the old contents go with `empty` at
    // the end of the call.
    record.swap(empty);
    unfilteredFeatureSamples_.reset();
    keptFeatures_.reset();
    link.unusedState = 0;
    devices = handover::RecorderList{};
}

int ProgramState::openChannel() {
    status = link.createChannel(false) ? 0 : -1;
    if (status < 0) prompt::message("提示", kMsgChannelFailed);
    return status;
}

void ProgramState::adoptDownload(waveform::WaveformRecord& downloaded) {
    link::adoptDownloadedRecord(record, downloaded);
    files.binSource.reset();
    files.txtScale = {1.0, 1.0, 1.0};
}

void ProgramState::recordLoaded() {
    auto& f = features;
    // computeFeatures reads and writes the four values through these pointers, so they must be set
    // before its first call.
    f.p_eigenvalue = {&f.eigenvalueVar1, &f.eigenvalueVar2, &f.eigenvalueVar3, &f.eigenvalueVar4};
    files.filterJud = 0;
    display.workMode = 4;
    display::fillUnitHead(display.unit_head, record.file_head);
    unfilteredFeatureSamples_.reset();
    keptFeatures_.reset();
}

waveform::EigenvalueText ProgramState::computeFeatures(std::int64_t frameBytes) {
    // Example: 32000 bytes give 2000 samples, and a negative byte count gives 0.
    const std::int64_t samples = std::max<std::int64_t>(frameBytes / 16, 0);
    const bool filtered = files.filterJud == 1;
    if (!filtered && keptFeatures_ && keptFeatures_->samples == samples) {
        // The filter is off again: the unfiltered samples are back as they were.
        for (std::size_t c = 0; c < 4; ++c) {
            *features.p_eigenvalue[c] = keptFeatures_->values[c];
            features.p_eigenunit[c] = keptFeatures_->units[c];
        }
    } else {
        // This happens only on the first filtered run after an unfiltered one. The features now
        // held, with the sample count they covered, are kept aside before the filtered computation
        // overwrites them.
        if (filtered && !keptFeatures_ && unfilteredFeatureSamples_) {
            // The first features of the filtered samples replace those of the unfiltered ones.
            keptFeatures_.emplace();
            for (std::size_t c = 0; c < 4; ++c) {
                keptFeatures_->values[c] = *features.p_eigenvalue[c];
                keptFeatures_->units[c] = features.p_eigenunit[c];
            }
            keptFeatures_->samples = *unfilteredFeatureSamples_;
        }
        waveform::computeRecordFeatures(record, samples, features);
    }
    // Off, on, off at 2000 samples: the first run computes and notes 2000, the second keeps those
    // features and computes filtered ones, and the third restores them. Had the count changed to
    // 1600, the third run would compute anew.
    if (filtered) {
        unfilteredFeatureSamples_.reset();
    } else {
        unfilteredFeatureSamples_ = samples;
        keptFeatures_.reset();
    }
    return waveform::showEigenvalue(record.file_head, features,
                                    display::channelUnits(display.unit_head));
}

void ProgramState::resumeAnnouncements() {
    const std::string address = link.address();
    if (link.hasChannel() && !address.empty())
        link.ReSendBroadCast(1, link.settings().recorderPort, address);
}

}  // namespace corvane
