#pragma once
// The prediction report's two panels: the settings panel, where the user types the report's
// texts and the values of the two curves and the single point, and the preview panel that
// shows the report as it will be printed, with its print, Word, back and close controls.
// Their callbacks are Peldrin's main window's (print_yulan, printSet, printcallback,
// printWord); closing either panel discards it (quit_set, printQuit, quitPrintcb).
#include <QWidget>
#include <array>

#include "peldrin/report_preview.h"
#include "platform/docx/document.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace graph {
class Graph;
}

namespace peldrin::ui {

class NumberField;
class PeldrinWindow;

class SettingsPanel : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsPanel(PeldrinWindow& window);

    // wordBUF[0..7] and dayin_data as typed.
    ReportSettings settings() const;
    // Fills the panel (for tests and the screenshot hook).
    void setSettings(const ReportSettings& settings);

    void quit_set();  // discards the panel

    // Title, lines 1 and 2, test information 1 to 4, single-point heading.
    QLineEdit* text(int index) const { return texts_[std::size_t(index)]; }
    // dayin_data[index].
    NumberField* number(int index) const { return numbers_[std::size_t(index)]; }

  private:
    std::array<QLineEdit*, 8> texts_{};
    std::array<NumberField*, 8> numbers_{};
};

// The attenuation law drawn as a formula: the picture the report shows beside its fit.
class FormulaPicture : public QWidget {
    Q_OBJECT

  public:
    explicit FormulaPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The preview's content: what is printed and what the Word document is made from.
class PreviewContent : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewContent(QWidget* parent = nullptr);

    // Shows what the preview holds; the curves when their tables are there.
    void showPreview(const ReportPreview& preview);

    QLabel* title() const { return title_; }
    QLabel* line1() const { return line1_; }
    QLabel* line2() const { return line2_; }
    QTableWidget* infoTable() const { return infoTable_; }
    QTableWidget* sampleTable() const { return sampleTable_; }
    graph::Graph* chargeGraph() const { return chargeGraph_; }
    graph::Graph* distanceGraph() const { return distanceGraph_; }
    FormulaPicture* formula() const { return formula_; }
    QLabel* resultText() const { return resultText_; }
    QLabel* distanceCaption() const { return distanceCaption_; }
    QLabel* chargeCaption() const { return chargeCaption_; }
    QLabel* pointText() const { return pointText_; }

  private:
    QLabel *title_ = nullptr, *line1_ = nullptr, *line2_ = nullptr;
    QTableWidget *infoTable_ = nullptr, *sampleTable_ = nullptr;
    QLabel* samplesHeading_ = nullptr;
    graph::Graph *chargeGraph_ = nullptr, *distanceGraph_ = nullptr;
    FormulaPicture* formula_ = nullptr;
    QLabel *resultText_ = nullptr, *distanceCaption_ = nullptr, *chargeCaption_ = nullptr;
    QLabel* pointText_ = nullptr;
};

class PreviewPanel : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewPanel(PeldrinWindow& window);

    PreviewContent* content() const { return content_; }
    // What the preview was built from, for the Word document and the way back to the
    // settings, and how many predictions those settings had seen.
    ReportSettings settings;
    int predictionsSeen = 0;
    ReportPreview preview;

    void printQuit();  // discards the panel

    QPushButton* control(const char* objectName) const;

  private:
    QScrollArea* scroll_ = nullptr;
    PreviewContent* content_ = nullptr;
};

// The PredictionReport of a preview, its pictures taken from the preview's controls.
docx::Document reportDocument(PreviewPanel& preview);

}  // namespace peldrin::ui
