#include "corvane/display/window_state.h"

namespace corvane::display {

namespace {

using T = DimChange::Target;

void add(std::vector<DimChange>& out, T target, std::initializer_list<int> ids, bool dimmed) {
    for (int id : ids) out.push_back({target, id, dimmed});
}

// Menu items a recorder-file worker dims while it runs.
constexpr std::initializer_list<int> kWorkerMenuItems = {2, 14, 7, 11, 21, 27, 32};

}  // namespace

std::vector<DimChange> windowStateChanges(int state) {
    std::vector<DimChange> out;
    switch (state) {
        case 0:
            add(out, T::Control, {16, 9, 10}, false);
            add(out, T::MenuItem, {21, 27, 5, 4}, false);
            break;
        case 1:
            add(out, T::Control, {12, 13}, false);
            add(out, T::MenuItem, {14, 15, 12, 16, 19, 10, 9, 17, 18}, false);
            break;
        case 2:
        case 3: {
            const bool dim = state == 2;
            add(out, T::MenuItem, kWorkerMenuItems, dim);
            add(out, T::TabPageControl, {4}, dim);
            add(out, T::Panel, {0}, dim);
            break;
        }
        default:
            break;
    }
    return out;
}

std::vector<DimChange> initialDimming() {
    std::vector<DimChange> out;
    for (int state : {0, 1})
        for (DimChange c : windowStateChanges(state)) {
            c.dimmed = true;
            out.push_back(c);
        }
    out.push_back({T::MenuItem, 13, true});
    return out;
}

}  // namespace corvane::display
