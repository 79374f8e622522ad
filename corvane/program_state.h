#pragma once
// The state of the Corvane program, one owner for all of it: the waveform record with its
// features, the display state, the file state of the open and filter commands, the
// recorder link, the device list and the status of the start-up channel. The main window
// holds it (MainWindow::state) and every module of the window reads and changes it there;
// the user-interface thread owns it, and workers reach it only through the window's
// queued calls (the link guards its own exchanges).
//
// What follows a change of the record independent of any window is done here: the steps
// of every record loader, the features and their text, start-up and the farewell to the
// recorder.
#include <array>
#include <cstdint>
#include <optional>

#include "common/handover/recorder_list_file.h"
#include "common/waveform/features.h"
#include "common/waveform/waveform_record.h"
#include "corvane/display/display_state.h"
#include "corvane/display/record_io.h"
#include "corvane/link/recorder_link.h"

namespace corvane {

inline constexpr const char* kMsgChannelFailed = "打开端口失败！";

class ProgramState {
  public:
    explicit ProgramState(link::LinkSettings settings);

    waveform::WaveformRecord record;
    waveform::RecordFeatures features;
    display::DisplayState display;
    display::RecordFiles files;  // path, filterJud, the .bin file of the shown record
    link::RecorderLink link;
    handover::RecorderList devices;  // zw_number, colloct_moshi_zw, device_*_middle, IP_middle
    int status = 0;                  // result of the start-up channel creation

    // Start-up: an empty record, fresh display state, no device list.
    void reset();
    // Opens the recorder channel on the local port without callback; shows
    // "打开端口失败！" on failure. Returns the channel status (0 or -1).
    int openChannel();

    // A downloaded record replaces the shown one (the raw frames of the last .bin file
    // stay); the shown record now comes from no .bin file and no .txt file's factors.
    void adoptDownload(waveform::WaveformRecord& downloaded);
    // The state steps every record loader takes once `record` holds a new record: the
    // filter off, work mode 4, the unit rows of its channels, the feature records pointed
    // at their storage.
    void recordLoaded();
    // The features of the four channels over frameBytes / 16 samples, and their text. While
    // the filter is on, the features of the unfiltered samples are kept aside; once it is off
    // again they are taken back as they were instead of being computed anew (the samples they
    // describe are back unchanged). A record loaded drops them.
    waveform::EigenvalueText computeFeatures(std::int64_t frameBytes);

    // On leaving: the recorder of the current connection resumes its announcements;
    // without a connection there is nobody to tell and nothing is sent.
    void resumeAnnouncements();

  private:
    // Features with the number of samples of each channel they cover.
    struct KeptFeatures {
        std::array<waveform::EigenRecord, 4> values;
        std::array<waveform::EigenUnitRecord, 4> units;
        std::int64_t samples = 0;
    };
    // The samples `features` cover when they are those of the unfiltered samples of this record.
    std::optional<std::int64_t> unfilteredFeatureSamples_;
    // The features of the unfiltered samples while the filtered ones are shown.
    std::optional<KeptFeatures> keptFeatures_;
};

}  // namespace corvane
