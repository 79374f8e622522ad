#pragma once
// The window of one analysis (amplitude or power spectrum, integration, differentiation,
// vector sum) and the channel chooser that opens the first four.
//
// A panel shows its result in a graph with cursor 1, the result text, the cursor readout, the
// option controls of its kind (dB and full-scale normalisation switches, order list, channel
// boxes), the two x-range fields, a print and a close button, and a view menu that also pops
// up over the graph. Every control and menu entry runs a callback by name (onCallback); the
// analysis windows (analysis_windows.h) bind the names. The panel holds no analysis state.
#include <QDialog>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "corvane/analysis/analysis_kind.h"

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextEdit;

namespace graph {
class Graph;
}

namespace corvane::ui {

// A numeric field that keeps the exact value the program wrote, and takes the user's text
// only once it was edited. The user's commit (Return, or leaving an edited field) runs
// `committed`; the program's own writes do not. The program writes the value with the given
// decimals; a text wider than the field shows its beginning.
class RangeField : public QLineEdit {
    Q_OBJECT
  public:
    explicit RangeField(QWidget* parent = nullptr);
    double value() const;
    void setValue(double v, int decimals);
    std::function<void()> committed;

  private:
    double value_ = 0.0;
};

// The callback names of one kind's controls and view menu.
struct PanelCallbacks {
    const char* graph;        // cursor placed / right click on the graph
    const char* rangeCheck;   // a range field committed
    const char* rerun;        // an option changed (dB switch, order, channel box)
    const char* closeItem;    // view menu: close
    const char* closeButton;  // close button
    const char* printItem;    // view menu: print
    const char* printButton;  // print button
    // View menu: x zoom in, x zoom out, y zoom in, y zoom out, band zoom, drag, restore.
    std::array<const char*, 7> view;
};
const PanelCallbacks& panelCallbacks(analysis::AnalysisKind kind);

class AnalysisPanel : public QWidget {
    Q_OBJECT

  public:
    AnalysisPanel(analysis::AnalysisKind kind, int handle, QWidget* parent);

    analysis::AnalysisKind kind() const { return kind_; }
    int handle() const { return handle_; }

    graph::Graph* graph() const { return graph_; }
    QTextEdit* resultBox() const { return result_; }
    QTextEdit* cursorBox() const { return cursor_; }
    RangeField* minimumField() const { return min_; }
    RangeField* maximumField() const { return max_; }
    // Both fields, with the decimals the range needs (range_checks.h).
    void setFields(double minimum, double maximum);
    // Spectra.
    QCheckBox* dBSwitch() const { return dB_; }
    QCheckBox* normaliseSwitch() const { return normalise_; }
    bool dB() const;
    // Integration and differentiation: the order list and the order selected (1 without one).
    QComboBox* orderList() const { return order_; }
    void setOrders(const std::vector<int>& orders);
    int order() const;
    // Vector sum: the boxes of X, Y, Z and the fourth channel.
    const std::array<QCheckBox*, 4>& vectorBoxes() const { return boxes_; }
    std::array<bool, 4> ticked() const;
    // The vector box the user clicked last (0 to 3), -1 before any click.
    int lastClickedBox() const { return lastBox_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMenu* viewMenu() const { return viewMenu_; }
    // The view-menu entry bound to a callback name; nullptr when the menu has none.
    QAction* action(const std::string& callback) const;

    // Runs a callback of this panel by name (bound by the analysis windows).
    std::function<void(const std::string&)> onCallback;

  protected:
    // The window's close box closes the panel as its close button does.
    void closeEvent(class QCloseEvent* event) override;

  private:
    void run(const char* callback);
    QWidget* buildOptions();
    void buildMenu();

    analysis::AnalysisKind kind_;
    int handle_;
    graph::Graph* graph_ = nullptr;
    QTextEdit* result_ = nullptr;
    QTextEdit* cursor_ = nullptr;
    RangeField* min_ = nullptr;
    RangeField* max_ = nullptr;
    QCheckBox* dB_ = nullptr;
    QCheckBox* normalise_ = nullptr;
    QComboBox* order_ = nullptr;
    std::array<QCheckBox*, 4> boxes_{};
    int lastBox_ = -1;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    std::map<std::string, QAction*> actions_;
};

// The channel chooser of a kind: the list of channels offered (each item's value is its
// position), OK and Cancel, which run the kind's chooser callbacks by name.
class ChannelChooser : public QDialog {
    Q_OBJECT
  public:
    ChannelChooser(analysis::AnalysisKind kind, const std::vector<int>& channels, int selected,
                   QWidget* parent);
    analysis::AnalysisKind kind() const { return kind_; }
    QListWidget* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The label of the item selected ("" when none).
    std::string selectedLabel() const;
    std::function<void(const std::string&)> onCallback;

  private:
    analysis::AnalysisKind kind_;
    QListWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The chooser callbacks of a kind: OK and Cancel.
struct ChooserCallbacks {
    const char* ok;
    const char* cancel;
};
ChooserCallbacks chooserCallbacks(analysis::AnalysisKind kind);

}  // namespace corvane::ui
