#pragma once
// The open analysis panels, free of any toolkit: the registry of panel handles by kind, the slot
// list of each kind with a channel (panel and the channel it shows), the channel marks the
// choosers offer from, the vector panel, the chooser's rules, the cursor readout texts. A panel
// is known by its handle (any positive int the window layer gives it).
//
// One panel per kind and channel: at most three panels of each of the four kinds with a channel
// and one vector panel, thirteen in all.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "corvane/analysis/analysis_kind.h"
#include "corvane/analysis/runs.h"

namespace corvane::analysis {

struct AnalysisPanelSlot {
    int panel = 0;  // 0: unused
    int channel = 0;
    bool operator==(const AnalysisPanelSlot&) const = default;
};

// A message box to show: title (possibly empty) and text.
struct Notice {
    std::string title;
    std::string text;
    bool operator==(const Notice&) const = default;
};

inline constexpr int kRegistryEntries = 24;
inline constexpr int kSlots = 4;
inline constexpr int kMaxAnalysisPanels = 4 * kAnalysisChannels + 1;

// What a chooser offers: the channels whose mark is free, in the order X, Y, Z, and the
// position selected at first.
struct ChooserOffer {
    std::vector<int> channels;
    int selected = 0;
};

class AnalysisPanels {
  public:
    using Row = std::array<int, kRegistryEntries>;
    using Slots = std::array<AnalysisPanelSlot, kSlots>;
    using Marks = std::array<int, kAnalysisChannels>;

    AnalysisPanels();

    // ---- Choosers ------------------------------------------------------------------------------
    // The channels a kind's chooser offers, with `analysisFlag` (1 X, 2 Y, 3 Z) selected when it
    // is offered; "所有通道都已选择!" (no title) when none is left. Vector sum: none.
    std::optional<ChooserOffer> chooserOffer(AnalysisKind kind, int analysisFlag,
                                             Notice& refusal) const;
    // The chooser's type check: integration takes type codes '0' and '3', differentiation '0'.
    static std::optional<Notice> admitChannel(AnalysisKind kind, char typeCode);
    // The orders an integration or differentiation panel offers for a type code: integration
    // 1, and 2 for code '3'; differentiation 1. Empty for the other kinds.
    static std::vector<int> orderChoices(AnalysisKind kind, char typeCode);

    // ---- Registry ------------------------------------------------------------------------------
    // Registers a new panel of a kind with a channel: marks the channel, takes the first free
    // registry entry and the slot beside it, keeps the handle as the last opened of its kind.
    // False (nothing changed) for a handle <= 0, a channel already shown or a full row.
    bool registerPanel(AnalysisKind kind, int panel, int channel);
    // The channel of a panel: the first slot of its kind that holds it; nullopt when it is not
    // there (the caller then ignores the panel).
    std::optional<int> channelOf(AnalysisKind kind, int panel) const;
    // Closes a panel of a kind with a channel: frees its channel's mark and removes its registry
    // entry and slot, the later ones moving up. The channel freed; nullopt when not registered.
    std::optional<int> closePanel(AnalysisKind kind, int panel);

    // The vector panel: "已经选择了矢量合成！" (no title) while one is open.
    std::optional<Notice> openVector(int panel);
    void closeVector();
    bool vectorOpen() const { return vecpanValue == 1; }

    // `CloseAnalysisWindows`: every registered panel of every kind is forgotten, every channel
    // freed; returns the panels for the window layer to discard.
    std::vector<int> CloseAnalysisWindows();

    // The open panels of a kind in the order they were opened.
    std::vector<int> openPanels(AnalysisKind kind) const;
    int openCount() const;

    const Slots& slotList(AnalysisKind kind) const;
    const Marks& marks(AnalysisKind kind) const;

    // Registry rows by AnalysisKind; an entry <= 0 is free.
    std::array<Row, kKindCount> analysisPanel{};
    Slots FFTArray{}, IntegArray{}, DifferentArray{}, FFTphaseArray{};
    // Entry ch holds ch while a panel of the kind shows channel ch, else -1.
    Marks fftselectedCH{}, integselectedCH{}, DifferentselectedCH{}, fftphaseselectedCH{};
    // The last opened panel of each kind; the vector panel and whether it is open.
    int fftpan = 0, fftphasepan = 0, integpan = 0, coeffipan = 0;
    int vecpan = 0, vecpanValue = 0;

  private:
    // The slot list, channel marks and last-opened handle of a kind (no slots or marks for the
    // vector sum).
    template <class Self>
    static auto stateOf(Self& self, AnalysisKind kind);
};

// ---- Cursor readouts ----------------------------------------------------------------------------
// The cursor text box of a new panel: "******光标值******\n", then "频  率：\n" (spectra) or
// "时  间：\n", then "幅  值：".
std::string cursorBoxText(AnalysisKind kind);

// The readout of cursor 1 at (x, y) on a graph of values in `unit` (the unit of the result the
// panel shows, runs.h resultUnit): the frequency with one decimal in Hz, or the time with four
// in S; the amplitude in the unit with three decimals, its prefix chosen by |y| (in a squared
// unit by the root of |y|) as ShownUnit::exponentOf with exactly 1 shown plainly, and none for
// a unit without prefixes ("cm/s" and what derives from it, "dB").
std::string cursorReadout(AnalysisKind kind, double x, double y, const display::ShownUnit& unit);

}  // namespace corvane::analysis
