#pragma once
// The printable page of the measurement report's preview (the child panel): title, header
// texts, result tables, one graph per shown channel, the verdict texts and, in builds that
// have them, the remark and the evaluation table. It shows a PreviewContent and gives the
// Word document its graphs as JPEG pictures.
#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "common/handover/print_data_file.h"
#include "platform/qt/graph.h"
#include "report/measurement/measurement_build.h"
#include "report/measurement/preview_content.h"
#include "report/ui/report_page.h"

namespace report::ui {

class MeasurementPreviewPage : public PaperPage {
    Q_OBJECT

  public:
    // Height of each graph.
    static constexpr int kGraphHeight = 170;

    explicit MeasurementPreviewPage(const measurement::MeasurementBuild& build,
                                    QWidget* parent = nullptr);

    // Fills the page; the graphs plot the channels' samples of `data`.
    void showContent(const measurement::PreviewContent& content, const handover::PrintData& data);

    // Graphs 1 to 4 from the top (index 0 to 3).
    graph::Graph* graph(int index) const { return graphs_[std::size_t(index)]; }
    // The shown graphs with their labels as JPEG pictures (quality 80), top to bottom.
    std::vector<std::string> graphPictures() const;
    // Height of the first graph in pixels.
    int firstGraphHeight() const { return graphs_[0]->height(); }

  private:
    QLabel* text(const char* name, int pixelSize, bool bold = false);

    const measurement::MeasurementBuild& build_;
    QLabel* title_;
    QLabel* department_;
    QLabel* person_;
    QLabel* place_;
    QLabel* instrument_;
    QLabel* testTime_;
    QLabel* file_;
    QWidget* informationRow_;
    QTableWidget* information_;
    QTableWidget* parameters_;
    QTableWidget* result_;
    QTableWidget* fourth_;
    std::array<graph::Graph*, 4> graphs_{};
    QLabel* evaluationHeading_;
    QLabel* vibrationText_;
    QLabel* fourthText_;
    QWidget* belowVerdicts_;
    QLabel* remark_;
    QTableWidget* evaluationTable_;
    int shown_ = 0;
};

}  // namespace report::ui
