/*
 * Keeps the records of the open analysis panels and answers the panels' channel choosers, with no
 * toolkit involved. Each kind has a registry row of handles in `analysisPanel`. Each of the four
 * channel kinds also has a slot list pairing each handle with its channel, and a mark array of the
 * channels in use. `stateOf` maps a kind to these members so that every method reaches them the
 * same way. `registerPanel` and `closePanel` keep a row and its slots packed in step. The cursor
 * readout helpers build the text of a panel's cursor box.
 */
#include "corvane/analysis/analysis_panels.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text.h"

namespace corvane::analysis {

namespace {

// The kinds that have slots and marks; the constructor and `CloseAnalysisWindows` dereference
// `stateOf`'s pointers only for these, since the vector kind gets null ones.
constexpr AnalysisKind kChannelKinds[4] = {AnalysisKind::AmplitudeSpectrum,
                                           AnalysisKind::Integration, AnalysisKind::Differentiation,
                                           AnalysisKind::PowerSpectrum};

// Removes entry i of a packed array: the later entries move one place toward 0 and the last
// used one becomes `free`.
template <class T, std::size_t N>
void removePacked(std::array<T, N>& a, std::size_t i, const T& free, bool (*used)(const T&)) {
    // Only the unbroken run of used entries after i is shifted. For a = {5, 7, 9, -1} and i = 1,
    // last becomes 2 and a ends as {5, 9, -1, -1}.
    std::size_t last = i;
    while (last + 1 < N && used(a[last + 1])) ++last;
    for (std::size_t j = i; j < last; ++j) a[j] = a[j + 1];
    a[last] = free;
}

// Registry entries count as used when positive, matching the `e <= 0` free test in
// `registerPanel`.
bool usedEntry(const int& e) { return e > 0; }
// A slot is used while its handle is non-zero; `AnalysisPanelSlot{}` has panel 0.
bool usedSlot(const AnalysisPanelSlot& s) { return s.panel != 0; }

}  // namespace

// One template serves const and non-const callers: the pointer types come from `decltype` on
// `self`'s members, so a const `self` yields pointers to const.
template <class Self>
auto AnalysisPanels::stateOf(Self& self, AnalysisKind kind) {
    // A vector-synthesis `State` keeps null slots and marks, and callers test `slots` before using
    // either.
    struct State {
        decltype(&self.FFTArray) slots = nullptr;
        decltype(&self.fftselectedCH) marks = nullptr;
        decltype(&self.fftpan) lastOpened = nullptr;
    };
    switch (kind) {
        case AnalysisKind::AmplitudeSpectrum:
            return State{&self.FFTArray, &self.fftselectedCH, &self.fftpan};
        case AnalysisKind::Integration:
            return State{&self.IntegArray, &self.integselectedCH, &self.integpan};
        case AnalysisKind::Differentiation:
            // Differentiation keeps its last opened handle in `coeffipan`.
            return State{&self.DifferentArray, &self.DifferentselectedCH, &self.coeffipan};
        case AnalysisKind::PowerSpectrum:
            return State{&self.FFTphaseArray, &self.fftphaseselectedCH, &self.fftphasepan};
        case AnalysisKind::VectorSynthesis:
            break;
    }
    // The vector kind reaches here with no slots or marks, only its handle in `vecpan`.
    return State{nullptr, nullptr, &self.vecpan};
}

// The power-spectrum row starts at 0 and the others at -1; both values count as free, since only
// entries above 0 are panels.
AnalysisPanels::AnalysisPanels() {
    for (int row = 0; row < kKindCount; ++row)
        analysisPanel[std::size_t(row)].fill(row == kindIndex(AnalysisKind::PowerSpectrum) ? 0
                                                                                           : -1);
    for (AnalysisKind kind : kChannelKinds) stateOf(*this, kind).marks->fill(-1);
}

// Kinds without slots get a shared static list whose slots all hold panel 0, so callers can
// iterate it without a null check.
const AnalysisPanels::Slots& AnalysisPanels::slotList(AnalysisKind kind) const {
    static const Slots kNone{};
    const auto* s = stateOf(*this, kind).slots;
    return s ? *s : kNone;
}

// Kinds without marks read all channels as free.
const AnalysisPanels::Marks& AnalysisPanels::marks(AnalysisKind kind) const {
    static const Marks kNone{-1, -1, -1};
    const auto* m = stateOf(*this, kind).marks;
    return m ? *m : kNone;
}

// Offers the channels whose mark is -1, in index order. `selected` is the position of channel
// `analysisFlag - 1` in that list, or stays 0 when that channel is taken. For marks {0, -1, -1}
// and `analysisFlag` 3, the offer is {1, 2} with selected 1. `refusal` is written only when the
// list is empty.
std::optional<ChooserOffer> AnalysisPanels::chooserOffer(AnalysisKind kind, int analysisFlag,
                                                         Notice& refusal) const {
    if (!hasChannel(kind)) return std::nullopt;
    ChooserOffer offer;
    const Marks& m = marks(kind);
    for (int c = 0; c < kAnalysisChannels; ++c) {
        if (m[std::size_t(c)] != -1) continue;
        if (c == analysisFlag - 1) offer.selected = int(offer.channels.size());
        offer.channels.push_back(c);
    }
    if (offer.channels.empty()) {
        refusal = {kNoTitle, kMsgAllChosen};
        return std::nullopt;
    }
    return offer;
}

// Every other kind passes any type code.
std::optional<Notice> AnalysisPanels::admitChannel(AnalysisKind kind, char typeCode) {
    if (kind == AnalysisKind::Integration && typeCode != '0' && typeCode != '3')
        return Notice{kTitle, kMsgNoIntegration};
    if (kind == AnalysisKind::Differentiation && typeCode != '0')
        return Notice{kTitle, kMsgNoDifferentiation};
    return std::nullopt;
}

std::vector<int> AnalysisPanels::orderChoices(AnalysisKind kind, char typeCode) {
    if (kind == AnalysisKind::Integration)
        return typeCode == '3' ? std::vector{1, 2} : std::vector{1};
    if (kind == AnalysisKind::Differentiation) return {1};
    return {};
}

// All checks come before any write, so a false return leaves every member as it was. The slot
// index follows the first free registry entry, so the 24-entry row can take a panel only while
// that entry lies within the four slots. Example: with row {11, -1, ...}, registering 12 on
// channel 2 uses entry 1 and slot 1.
bool AnalysisPanels::registerPanel(AnalysisKind kind, int panel, int channel) {
    const auto state = stateOf(*this, kind);
    Slots* s = state.slots;
    Marks* m = state.marks;
    if (!s || panel <= 0 || channel < 0 || channel >= kAnalysisChannels ||
        (*m)[std::size_t(channel)] != -1)
        return false;
    Row& row = analysisPanel[std::size_t(kindIndex(kind))];
    const auto free = std::find_if(row.begin(), row.end(), [](int e) { return e <= 0; });
    const std::size_t i = std::size_t(free - row.begin());
    if (free == row.end() || i >= s->size()) return false;
    (*m)[std::size_t(channel)] = channel;
    *free = panel;
    (*s)[i] = {panel, channel};
    *state.lastOpened = panel;
    return true;
}

std::optional<int> AnalysisPanels::channelOf(AnalysisKind kind, int panel) const {
    // Unused slots hold panel 0, so looking up 0 would match an empty slot and report channel 0.
    if (panel == 0) return std::nullopt;
    for (const AnalysisPanelSlot& slot : slotList(kind))
        if (slot.panel == panel) return slot.channel;
    return std::nullopt;
}

// Rejects panel 0 for the same reason as `channelOf`. Both the row and the slot list are packed by
// `removePacked`, so the next registration's first free index lines up with the slot list again. A
// handle missing from the row is tolerated, and the slot is removed anyway.
std::optional<int> AnalysisPanels::closePanel(AnalysisKind kind, int panel) {
    const auto state = stateOf(*this, kind);
    Slots* s = state.slots;
    if (!s || panel == 0) return std::nullopt;
    const auto slot = std::find_if(s->begin(), s->end(),
                                   [&](const AnalysisPanelSlot& e) { return e.panel == panel; });
    if (slot == s->end()) return std::nullopt;
    // The channel comes from the slot, not from the panel's title.
    const int channel = slot->channel;
    (*state.marks)[std::size_t(channel)] = -1;
    Row& row = analysisPanel[std::size_t(kindIndex(kind))];
    const auto entry = std::find(row.begin(), row.end(), panel);
    if (entry != row.end()) removePacked(row, std::size_t(entry - row.begin()), -1, usedEntry);
    removePacked(*s, std::size_t(slot - s->begin()), AnalysisPanelSlot{}, usedSlot);
    return channel;
}

// Only one vector panel at a time: a second open is refused while `vecpanValue` is 1, and nothing
// is changed.
std::optional<Notice> AnalysisPanels::openVector(int panel) {
    if (vecpanValue == 1) return Notice{kNoTitle, kMsgVectorOpen};
    vecpan = panel;
    vecpanValue = 1;
    analysisPanel[std::size_t(kindIndex(AnalysisKind::VectorSynthesis))][0] = panel;
    return std::nullopt;
}

// Clears the registry entry and the open flag; `vecpan` keeps the last handle.
void AnalysisPanels::closeVector() {
    analysisPanel[std::size_t(kindIndex(AnalysisKind::VectorSynthesis))][0] = -1;
    vecpanValue = 0;
}

// Handles are gathered row by row in kind order, then the slots and marks of the channel kinds are
// cleared. The last-opened handles are not touched.
std::vector<int> AnalysisPanels::CloseAnalysisWindows() {
    std::vector<int> discarded;
    for (Row& row : analysisPanel) {
        for (int& e : row) {
            if (e > 0) {
                discarded.push_back(e);
                e = -1;
            }
        }
    }
    for (AnalysisKind kind : kChannelKinds) {
        stateOf(*this, kind).marks->fill(-1);
        stateOf(*this, kind).slots->fill(AnalysisPanelSlot{});
    }
    vecpanValue = 0;
    return discarded;
}

std::vector<int> AnalysisPanels::openPanels(AnalysisKind kind) const {
    std::vector<int> open;
    // The row stays packed in the order panels were registered, so the positive entries come out
    // in opening order.
    for (int e : analysisPanel[std::size_t(kindIndex(kind))])
        if (e > 0) open.push_back(e);
    return open;
}

int AnalysisPanels::openCount() const {
    int n = 0;
    // Sums each row's positive entries, the vector row included.
    for (int row = 0; row < kKindCount; ++row) n += int(openPanels(*kindOfRow(row)).size());
    return n;
}

// ---- Cursor readouts ----------------------------------------------------------------------------

std::string cursorBoxText(AnalysisKind kind) {
    return std::string("******光标值******\n") + (isSpectrum(kind) ? "频  率：\n" : "时  间：\n") +
           "幅  值：";
}

// The prefix exponent comes from y alone; the amplitude is scaled and labelled with that same
// exponent, so the number and its unit always agree.
std::string cursorReadout(AnalysisKind kind, double x, double y, const display::ShownUnit& unit) {
    const int k = unit.exponentOf(y, 0);
    std::string s = "******光标值******\n";
    s += isSpectrum(kind) ? "频  率：" + text::formatF(x, 1) + "(Hz)\n"
                          : "时  间：" + text::formatF(x, 4) + "(S)\n";
    s += "幅  值：" + text::formatF(y * unit.scale(k), 3) + unit.label(k);
    return s;
}

}  // namespace corvane::analysis
