#pragma once
// Peldrin's main window: the sample page (scatter graph of the samples with their numbers,
// the list, the Q, R and V inputs, the channel boxes, the fit with K and a), the prediction
// page (mode ring, single-point box, K and a, range fields, result list, curve and cursor
// read-out), the menu (load and save a sample list, save the prediction, the report) and
// the quit button.
//
// The window owns the program's state under its established names: the sample list, K
// (`csb`) and a (`csa`), the mode ring (`zsbl`), the calculation mode (`zsjc`), the last
// prediction table (`yv1`) and the last list-file name (`path`). Each callback reads the
// controls, calls the core and shows the result; refusals go to the prompt.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "peldrin/prediction.h"
#include "peldrin/report_preview.h"
#include "peldrin/sample_list.h"
#include "platform/qt/panel_print.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace docx {
class Opener;
}

namespace graph {
class Graph;
}

namespace peldrin::ui {

class NumberField;
class PreviewPanel;
class SettingsPanel;

// Replaces the graph's plots by the table's 1001-point curve (red).
void plotPredictionCurve(graph::Graph& graph, const PredictionTable& table);

// Shows a refusal's message box; one without text (its message was shown already, or the
// step stays silent) shows nothing.
void tell(const Refusal& refusal);

class PeldrinWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit PeldrinWindow(QWidget* parent = nullptr);
    ~PeldrinWindow() override;

    // ---- The program's state (one owner) ------------------------------------------------------
    SampleList list;   // the samples; sjzs, pindex, maxsj and minsj
    double csa = 1.0;  // a
    double csb = 1.0;  // K
    int zsbl = 0;      // mode ring: 0 charge varies, 1 distance varies
    int zsjc = 0;      // calculation mode: 0 charge, 1 distance, 2 single point
    // The last 51-row table (a range prediction or the preview's distance table), with the
    // mode it was computed in; none after a single-point prediction or before any.
    std::optional<PredictionTable> yv1;
    // The predictions made on the prediction page, whose values the report's settings take.
    PredictionHistory predictions;
    std::string path;  // the last list or prediction file chosen

    // ---- Sample page ---------------------------------------------------------------------------
    void r1cb();        // add the typed sample
    void daoru_data();  // import a waveform file
    void rsc();         // delete the selected sample
    void rxg();         // edit the selected sample
    void rqc();         // clear the list
    void choose1();     // channel box X
    void choose2();     // channel box Y
    void choose3();     // channel box Z
    void r2cb();        // fit
    // ---- Prediction page -----------------------------------------------------------------------
    void r3cb();     // predict
    void Rb();       // mode ring
    void chddcb();   // single-point box
    void graphcb();  // cursor moved on the prediction graph
    void qhcb() {}   // the page change: nothing to do
    // ---- Menu and quit -------------------------------------------------------------------------
    void drmc();    // load a list
    void bcmc();    // save the list
    void bcnhmc();  // save the prediction
    // The quit button: the program ends, after asking when samples would be lost.
    void quit();

    // ---- Report --------------------------------------------------------------------------------
    // The settings panel: the one open, or a new one with the values of the predictions made.
    void print_set();
    // The settings panel's preview button: builds a preview from it. When the samples changed
    // since the last fit, asks first whether to fit them again: no (or a refused fit) builds
    // nothing and leaves the settings panel open.
    void print_yulan(SettingsPanel* settings);
    // The preview's controls: back to the settings (the panel open, or a new one with what the
    // preview was built from), print, Word document, close.
    void printSet(PreviewPanel* preview);
    void printcallback(PreviewPanel* preview);
    void printWord(PreviewPanel* preview);
    // How printcallback asks for the printer (default: Qt's print dialog).
    void setPrinterSetup(panelprint::PrinterSetup setup) { printerSetup_ = std::move(setup); }
    // Where printWord puts its document (default: the working folder) and what opens it
    // (default: the desktop's application).
    void setDocumentFolder(const std::string& folder) { documentFolder_ = folder; }
    void setDocumentOpener(docx::Opener* opener) { opener_ = opener; }
    // The document printWord wrote last ("" when none).
    const std::string& lastDocument() const { return lastDocument_; }

    // ---- Widgets (for the report panels, the screenshot hook and tests) -----------------------
    QTabWidget* tabs() const { return tabs_; }
    QWidget* samplePage() const { return samplePage_; }
    QWidget* predictionPage() const { return predictionPage_; }
    graph::Graph* sampleGraph() const { return sampleGraph_; }
    graph::Graph* predictionGraph() const { return predictionGraph_; }
    QTreeWidget* sampleListBox() const { return sampleListBox_; }
    QListWidget* resultList() const { return resultList_; }
    NumberField* sampleR() const { return sampleR_; }
    NumberField* sampleQ() const { return sampleQ_; }
    NumberField* sampleV() const { return sampleV_; }
    NumberField* sampleK() const { return sampleK_; }
    NumberField* sampleA() const { return sampleA_; }
    QCheckBox* channelBox(int channel) const { return channelBoxes_[std::size_t(channel)]; }
    NumberField* predictR() const { return predictR_; }
    NumberField* predictQ() const { return predictQ_; }
    QLabel* pointResult() const { return pointResult_; }
    NumberField* predictK() const { return predictK_; }
    NumberField* predictA() const { return predictA_; }
    QComboBox* modeRing() const { return modeRing_; }
    QCheckBox* pointBox() const { return pointBox_; }
    NumberField* rangeMax() const { return rangeMax_; }
    NumberField* rangeMin() const { return rangeMin_; }
    QLabel* rangeCaption() const { return rangeCaption_; }
    QLabel* cursorReadout() const { return cursorReadout_; }
    QAction* menuAction(const char* objectName) const;
    // The settings panel (one at a time) and the preview opened last (null when closed).
    SettingsPanel* settingsPanel() const;
    PreviewPanel* previewPanel() const;
    // The channel whose peaks the report's sample table stands for (0 X, 1 Y, 2 Z): that of
    // the last fit, else the channel box that is set, else the vertical Z.
    int reportChannel() const;
    // The plots standing for the samples and their labels (0: not drawn), row by row.
    const std::vector<int>& samplePoints() const { return ghpoint_; }
    const std::vector<int>& sampleLabels() const { return labels_; }
    int fitCurve() const { return ghh_; }

  signals:
    // The quit button or the window's close box: the event loop ends.
    void quitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* buildSamplePage();
    QWidget* buildPredictionPage();
    void buildMenu();
    // After a new sample was appended to the list: the fitted curve goes, its row and its
    // point with its number are shown.
    void showAppendedSample();
    // The list row of a sample shown anew, or appended.
    void showSampleRow(std::size_t row);
    void plotSample(std::size_t row);
    void setSampleRange();
    void removeFitCurve();
    void clearSampleGraph();
    // The whole list shown again (after loading a list).
    void showLoadedList();
    int selectedRow() const;
    std::optional<int> chosenChannel() const;
    void choose(int channel);
    void showFit(double K, double a);
    // Shows a new settings panel filled with `settings`.
    void openSettings(const ReportSettings& settings);
    // After a prediction: the settings panel that is open takes its values.
    void madePrediction();
    // Single-point mode on or off: which inputs are dimmed.
    void applyModeControls();
    void showTable(const PredictionTable& table);

    QTabWidget* tabs_ = nullptr;
    QWidget* samplePage_ = nullptr;
    QWidget* predictionPage_ = nullptr;
    graph::Graph* sampleGraph_ = nullptr;
    QTreeWidget* sampleListBox_ = nullptr;
    NumberField *sampleR_ = nullptr, *sampleQ_ = nullptr, *sampleV_ = nullptr;
    NumberField *sampleK_ = nullptr, *sampleA_ = nullptr;
    std::array<QCheckBox*, 3> channelBoxes_{};
    graph::Graph* predictionGraph_ = nullptr;
    NumberField *predictR_ = nullptr, *predictQ_ = nullptr;
    QLabel* pointResult_ = nullptr;
    NumberField *predictK_ = nullptr, *predictA_ = nullptr;
    QComboBox* modeRing_ = nullptr;
    QCheckBox* pointBox_ = nullptr;
    QListWidget* resultList_ = nullptr;
    NumberField *rangeMax_ = nullptr, *rangeMin_ = nullptr;
    QLabel* rangeCaption_ = nullptr;
    QLabel* cursorReadout_ = nullptr;
    QPushButton* quitButton_ = nullptr;

    std::vector<int> ghpoint_;       // plot of each sample's point
    std::vector<int> labels_;        // annotation of each sample's number
    int ghh_ = 0;                    // the fitted curve
    std::optional<int> fitChannel_;  // the channel of the last fit

    QPointer<SettingsPanel> settingsPanel_;
    QPointer<PreviewPanel> previewPanel_;
    panelprint::PrinterSetup printerSetup_ = panelprint::dialogSetup;
    std::string documentFolder_;
    docx::Opener* opener_ = nullptr;
    std::string lastDocument_;
    bool quitting_ = false;
};

}  // namespace peldrin::ui
