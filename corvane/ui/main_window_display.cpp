// The main window's waveform display: work mode, graph layout, plots of the channels with
// their peak markers and zero lines, the overlay, the automatic time window and the scroll
// bar, and the steps every record loader takes to show a new record.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "corvane/display/cursor_readouts.h"
#include "corvane/display/record_io.h"
#include "corvane/display/view_operations.h"
#include "corvane/ui/direct_commands.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "platform/qt/graph.h"
#include "platform/qt/ui_thread.h"

namespace corvane::ui {

namespace {

QColor toColor(display::Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

int MainWindow::SetWorkMode(int mode) {
    if (mode == 4) {
        // The names follow the record shown (its channel's unit with the prefix the graph's
        // ticks are in), also when a connection lays the graphs out again over it.
        const auto units = display::channelUnits(state.display.unit_head);
        for (int g = 1; g <= 3; ++g) {
            graphRows_[std::size_t(g - 1)]->setVisible(true);
            const int k = -graph(g)->axisExponent(graph::Axis::Y) / 3;
            graph(g)->setAxisName(graph::Axis::Y,
                                  qs(display::mainAxisName(g, units[std::size_t(g - 1)], k)));
        }
    }
    Set_Graph();
    return 0;
}

void MainWindow::Set_Graph() {
    auto& display = state.display;
    const auto& codes = state.record.file_head.typeCodes;
    const auto units = display::channelUnits(display.unit_head);
    for (int g : display::graphsToRelabel(display.next)) {
        graph::Graph* gr = graph(g);
        const graph::AxisRange y = gr->axisRange(graph::Axis::Y);
        const std::size_t c = std::size_t(g - 1);
        display.graph_unit =
            display::mainGraphExponent(y.min, y.max, display.graph_unit, codes[0], codes[c]);
        gr->setAxisExponent(graph::Axis::Y, -3 * display.graph_unit);
        gr->setAxisName(graph::Axis::Y, qs(display::mainAxisName(g, units[c], display.graph_unit)));
    }
}

std::array<bool, 3> MainWindow::checkedBoxes() const {
    return {channelBox_[0]->isChecked(), channelBox_[1]->isChecked(), channelBox_[2]->isChecked()};
}

void MainWindow::DrawAllGraph() {
    qtui::runOnUiThread(this, [this] {
        const std::array<bool, 3> boxes = checkedBoxes();
        const display::GraphStack stack = display::stackGraphs(boxes[0], boxes[1], boxes[2]);
        // The rows share the height equally in the order X, Y, Z; hidden rows take none.
        for (int g = 0; g < 3; ++g) {
            const bool shown = stack.slot[std::size_t(g)] >= 0;
            graphRows_[std::size_t(g)]->setVisible(shown);
            featureLabel_[std::size_t(g)]->setVisible(shown);
        }
    });
}

void MainWindow::DrawOneGraph(int g) {
    for (int i = 1; i <= 3; ++i) graphRows_[std::size_t(i - 1)]->setVisible(i == g);
}

// ---- Plots --------------------------------------------------------------------------------------

void MainWindow::clearGraphs() {
    for (graph::Graph* g : graphs_) g->deleteAllPlots();
}

void MainWindow::plotChannel(int g, int channel) {
    const auto& head = state.record.file_head;
    const auto base = display::timeBase(head.start, head.rate);
    if (!base) return;
    const auto& data = state.record.chDoubleData[std::size_t(channel)];
    const std::size_t n =
        std::min<std::size_t>(std::size_t(std::max(head.samples, 0)), data.size());
    graph(g)->plotWaveform(std::span<const double>(data.data(), n), base->x0, base->dx,
                           toColor(display::kChannelColor[channel]));
}

void MainWindow::plotZeroLine(int g) {
    const auto& head = state.record.file_head;
    if (const auto z = display::zeroLine(head.start, head.samples, head.rate))
        graph(g)->plotLine((*z)[0].x, 0.0, (*z)[1].x, 0.0, toColor(display::kZeroLineColor));
}

void MainWindow::plotPeakFromSamples(int g, int channel) {
    const auto& head = state.record.file_head;
    const auto& data = state.record.chDoubleData[std::size_t(channel)];
    const std::size_t n =
        std::min<std::size_t>(std::size_t(std::max(head.samples, 0)), data.size());
    if (const auto p = display::peakMarkerOfSamples(std::span<const double>(data.data(), n),
                                                    head.start, head.rate))
        graph(g)->plotPoint(p->x, p->y, graph::PointStyle::SolidCircle,
                            toColor(display::kPeakColor));
}

void MainWindow::plotPeakFromFeatures(int g, int channel) {
    const auto& head = state.record.file_head;
    const waveform::EigenRecord& e = *state.features.p_eigenvalue[std::size_t(channel)];
    if (const auto p = display::peakMarkerOfFeatures(
            e.at(waveform::kEigenPeak, channel), e.at(waveform::kEigenMin, channel),
            e.at(waveform::kEigenPeakTime, channel), head.start, head.rate))
        graph(g)->plotPoint(p->x, p->y, graph::PointStyle::SolidCircle,
                            toColor(display::kPeakColor));
}

void MainWindow::showFeatures(std::int64_t frameBytes) {
    const waveform::EigenvalueText text = state.computeFeatures(frameBytes);
    for (TabPage page : {TabPage::RecorderFiles, TabPage::Features})
        pageText(page)->setPlainText(qs(text.summary));
    int labelWidth = 160;
    for (int c = 0; c < 3; ++c) {
        featureLabel_[std::size_t(c)]->setText(qs(text.labels[std::size_t(c)]));
        featureLabel_[std::size_t(c)]->setVisible(true);
        labelWidth = std::max(labelWidth, featureLabel_[std::size_t(c)]->sizeHint().width());
    }
    // One width for the three labels, so the stacked plot areas end at the same x.
    for (auto* label : featureLabel_) label->setMinimumWidth(labelWidth);
}

void MainWindow::show(std::int64_t frameBytes) {
    qtui::runOnUiThread(this, [this, frameBytes] {
        clearGraphs();  // the old plots' samples go before the spectra take their room
        showFeatures(frameBytes);
        for (int c = 0; c < 3; ++c) plotChannel(c + 1, c);
        for (int c = 0; c < 3; ++c) plotPeakFromFeatures(c + 1, c);
        for (int g = 1; g <= 3; ++g) plotZeroLine(g);
    });
}

// ---- Channel boxes and overlay ------------------------------------------------------------------

void MainWindow::ShowSelect() {
    auto& display = state.display;
    display.show_select = overlaySwitch_->isChecked() ? 1 : 0;
    const std::array<bool, 3> boxes = checkedBoxes();
    if (display.show_select != 1) {
        for (QWidget* row : graphRows_) row->setVisible(true);
        DrawAllGraph();
        clearGraphs();
        for (int c = 0; c < 3; ++c)
            if (boxes[std::size_t(c)]) plotChannel(c + 1, c);
        for (int c = 0; c < 3; ++c) plotPeakFromSamples(c + 1, c);
        for (int g = 1; g <= 3; ++g) plotZeroLine(g);
        for (graph::Graph* g : graphs_) {
            g->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
            g->setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
        }
        for (int n = 1; n <= 3; ++n) {
            display.next = n;
            restoreGraph();
        }
        display.next = display.analysisFlag = display::topmostChecked(boxes, display.next);
        return;
    }
    graphRows_[0]->setVisible(true);
    DrawOneGraph(1);
    graphs_[0]->deleteAllPlots();
    for (int c = 0; c < 3; ++c)
        if (boxes[std::size_t(c)]) plotChannel(1, c);
    // Channel 0 marks its peak on graph X; channels 1 and 2 mark theirs on their own
    // (hidden) graphs, so the overlay shows only channel 0's marker.
    graphs_[1]->deleteAllPlots();
    graphs_[2]->deleteAllPlots();
    for (int c = 0; c < 3; ++c) plotPeakFromSamples(c + 1, c);
    for (int g = 1; g <= 3; ++g) plotZeroLine(g);
    graphs_[0]->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
    graphs_[0]->setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
    // The automatic amplitude range ends at the largest value, which puts channel 0's peak
    // marker on the plot's edge: the restore's range keeps it inside.
    const graph::AxisRange y = graphs_[0]->axisRange(graph::Axis::Y);
    const display::Span inside = display::mainRestoreRange(y.min, y.max);
    graphs_[0]->setAxisRange(graph::Axis::Y, graph::ScaleMode::Manual, inside.min, inside.max);
    display.next = 1;
    Set_Graph();
}

void MainWindow::restoreGraph() {
    // Until the view operations bind RestoreFun, its relabelling step still runs.
    if (hasCallback(direct::RestoreFun))
        runCallback(direct::RestoreFun);
    else
        Set_Graph();
}

void MainWindow::channelBoxClicked(int channel) {
    const std::array<bool, 3> boxes = display::keepOneChecked(checkedBoxes(), channel);
    channelBox_[std::size_t(channel)]->setChecked(boxes[std::size_t(channel)]);
    if (state.display.doubleCursors.sgbsx == 1) runCallback(direct::sgb);
    runCallback(direct::Restore);
    ShowSelect();
}

// ---- Time window --------------------------------------------------------------------------------

void MainWindow::replay_true_data(int channel) {
    qtui::runOnUiThread(this, [this, channel] {
        if (channel < 0 || channel >= waveform::kMaxChannels) return;
        const auto& head = state.record.file_head;
        const auto w = display::autoWindow(state.record.chDoubleData[std::size_t(channel)],
                                           head.samples, head.start, head.rate);
        if (!w) return;
        for (graph::Graph* g : graphs_)
            g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, w->xmin, w->xmax);
        timeScroll_->setMinimum(w->scrollMin);
        const graph::AxisRange x = graphs_[0]->axisRange(graph::Axis::X);
        state.display.replay_wave_number = display::visibleSamples(x.min, x.max, head.rate);
        timeScroll_->setMaximum(
            int(std::int64_t(head.samples) + head.start - state.display.replay_wave_number));
        timeScroll_->setValue(w->scrollValue);
    });
}

void MainWindow::Set_X_Time() {
    const auto& head = state.record.file_head;
    const graph::AxisRange x = graphs_[0]->axisRange(graph::Axis::X);
    state.display.replay_wave_number = display::visibleSamples(x.min, x.max, head.rate);
    const auto window = display::scrollWindow(timeScroll_->sliderPosition(),
                                              state.display.replay_wave_number, head.rate);
    if (!window) return;
    for (graph::Graph* g : graphs_)
        g->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, (*window)[0], (*window)[1]);
}

// ---- A new record -------------------------------------------------------------------------------

void MainWindow::showLoadedRecord(const std::string& name) {
    setLabelText(Control::FileNameLabel, display::recordNameLabel(name));
    setLabelText(Control::InstrumentNameLabel, display::kInstrumentName);
    setLabelText(Control::InstrumentNumberLabel, display::instrumentLabel(state.record.file_head));
    runCallback(direct::CloseAnalysisWindows);
    displayLoadedRecord();
}

void MainWindow::displayLoadedRecord() {
    runCallback(direct::endViewModes);  // a new record ends band zoom, drag and double cursors
    // Filter off, work mode 4, unit rows.
    state.recordLoaded();
    showFilterState();
    // The readouts of a cursor on the record before go with it (and double-cursor widths
    // with the double cursors).
    for (Control id : {Control::ChannelReadout, Control::TimeReadout, Control::AmplitudeReadout}) {
        setLabelText(id, "");
        control(id)->setFixedWidth(display::kSingleReadoutWidth);
    }
    const std::string note = display::scaleNote(state.files.txtScale);
    scaleNote_->setText(qs(note));
    scaleNote_->setVisible(!note.empty());
    SetWorkMode(4);
    for (QCheckBox* box : channelBox_) box->setChecked(true);
    DrawAllGraph();
    control(Control::FilterButton)->setEnabled(true);
    menuItem(MenuItem::AnalysisMenu)->setEnabled(true);
    // One measuring cursor per graph, snapping to the samples.
    for (int g = 1; g <= 3; ++g) {
        graph::Graph* gr = graph(g);
        gr->setCursorCount(1);
        gr->setCursorMode(1, graph::CursorMode::SnapToPoint);
        gr->setCursorPointStyle(1, graph::PointStyle::EmptyCircle);
        gr->setCursorCrossHair(1, graph::CrossHair::Short);
        if (g > 1) gr->setCursorColor(1, QColor(0x80, 0x80, 0x00));
    }
    for (QCheckBox* box : channelBox_) box->setEnabled(true);
    for (graph::Graph* g : graphs_) {
        g->setAxisRange(graph::Axis::X, graph::ScaleMode::Auto);
        g->setAxisRange(graph::Axis::Y, graph::ScaleMode::Auto);
    }
    show(std::int64_t(std::max(state.record.file_head.samples, 0)) * 16);
    for (int n = 1; n <= 4; ++n) {
        state.display.next = n;
        restoreGraph();
    }
    state.display.next = 0;
    tabs_->setCurrentIndex(int(TabPage::RecorderFiles));
    FileProFun();
    for (int c = 0; c < 3; ++c) replay_true_data(c);
    // The snapping cursors go onto the samples now drawn, inside the time window shown: a
    // cursor outside it would be drawn at the window's edge with a time the axis does not show.
    for (graph::Graph* g : graphs_) {
        const QPointF p = g->cursorPosition(1);
        const graph::AxisRange x = g->axisRange(graph::Axis::X);
        g->setCursorPosition(1, std::clamp(p.x(), x.min, x.max), p.y());
    }
    state_machine(0);
}

void MainWindow::showFilterState() {
    auto* b = qobject_cast<QPushButton*>(control(Control::FilterButton));
    if (!b) return;
    const bool filtered = state.files.filterJud == 1;
    b->setText(QString::fromUtf8(filtered ? display::kFilterOffLabel : display::kFilterOnLabel));
    b->setIcon(
        workingFolderPicture(filtered ? display::kFilterOffPicture : display::kFilterOnPicture));
}

}  // namespace corvane::ui
