/*
 * Builds the dim and undim lists the main window applies for each window state, and derives the
 * starting dimming from them. windowStateChanges turns a state number into control, menu-item,
 * tab-page and panel entries; initialDimming reuses the lists of states 0 and 1 with every entry
 * set to dimmed, so whatever those states undim starts out dimmed.
 */
#include "corvane/display/window_state.h"

#include "corvane/display/window_ids.h"

namespace corvane::display {

namespace {

using T = DimChange::Target;

// Each overload tags its ids with the matching target, so equal numbers stay apart: Control 10
// (PrintButton) and MenuItem 10 (SetClock) give two different entries.
void add(std::vector<DimChange>& out, std::initializer_list<Control> ids, bool dimmed) {
    for (Control id : ids) out.push_back({T::Control, int(id), dimmed});
}
void add(std::vector<DimChange>& out, std::initializer_list<MenuItem> ids, bool dimmed) {
    for (MenuItem id : ids) out.push_back({T::MenuItem, int(id), dimmed});
}

using C = Control;
using M = MenuItem;

// Menu items a recorder-file worker dims while it runs.
constexpr std::initializer_list<MenuItem> kWorkerMenuItems = {
    M::FileOpen,     M::RecordingList,  M::ViewMenu, M::Connect,
    M::AnalysisMenu, M::EvaluationMenu, M::ExportAll};

}  // namespace

std::vector<DimChange> windowStateChanges(int state) {
    std::vector<DimChange> out;
    switch (state) {
        case 0:
            add(out, {C::RestoreDisplayButton, C::SaveButton, C::PrintButton}, false);
            add(out, {M::AnalysisMenu, M::EvaluationMenu, M::FilePrint, M::FileSave}, false);
            break;
        case 1:
            add(out, {C::StartStopButton, C::SettingsButton}, false);
            // The export of the recorder's recordings needs a connection too.
            add(out,
                {M::RecordingList, M::FormatMemory, M::StartAcquisition, M::AddressSettings,
                 M::RealTime, M::SetClock, M::SystemInfo, M::RecorderSettings, M::InstrumentNumber,
                 M::ExportAll},
                false);
            break;
        case 2:
        // States 2 and 3 share one list: 2 dims it and 3 undims the same entries, so a worker's
        // end undoes exactly what its start dimmed.
        case 3: {
            const bool dim = state == 2;
            add(out, kWorkerMenuItems, dim);
            out.push_back({T::TabPageControl, int(PageControl::Tree), dim});
            out.push_back({T::Panel, 0, dim});
            break;
        }
        default:
            break;
    }
    return out;
}

std::vector<DimChange> initialDimming() {
    std::vector<DimChange> out;
    // Only states 0 and 1 are flipped; the worker states 2 and 3 are no part of the starting
    // dimming.
    for (int state : {0, 1})
        for (DimChange c : windowStateChanges(state)) {
            c.dimmed = true;
            out.push_back(c);
        }
    // StopAcquisition is in no state's list, so it is added here by hand.
    out.push_back({T::MenuItem, int(M::StopAcquisition), true});
    return out;
}

}  // namespace corvane::display
