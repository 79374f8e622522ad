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
    record.swap(empty);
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
    f.p_eigenvalue = {&f.eigenvalueVar1, &f.eigenvalueVar2, &f.eigenvalueVar3, &f.eigenvalueVar4};
    files.filterJud = 0;
    display.workMode = 4;
    display::fillUnitHead(display.unit_head, record.file_head);
}

waveform::EigenvalueText ProgramState::computeFeatures(std::int64_t frameBytes) {
    waveform::computeRecordFeatures(record, std::max<std::int64_t>(frameBytes / 16, 0), features);
    return waveform::showEigenvalue(record.file_head, features,
                                    display::channelUnits(display.unit_head));
}

void ProgramState::resumeAnnouncements() {
    const std::string address = link.address();
    if (link.hasChannel() && !address.empty())
        link.ReSendBroadCast(1, link.settings().recorderPort, address);
}

}  // namespace corvane
