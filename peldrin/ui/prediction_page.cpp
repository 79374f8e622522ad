// The prediction page's callbacks of Peldrin's main window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "peldrin/ui/number_field.h"
#include "peldrin/ui/peldrin_window.h"
#include "platform/qt/graph.h"

namespace peldrin::ui {

// Sets zsbl to 1 when modeRing_ is at index 1 and to 0 otherwise, then copies it into zsjc. The
// ring is disabled while zsjc is 2, so through the control this only happens outside point mode.
void PeldrinWindow::Rb() {
    zsbl = modeRing_->currentIndex() == 1 ? 1 : 0;
    zsjc = zsbl;
    applyModeControls();
}

void PeldrinWindow::chddcb() {
    // Checking the box sets zsjc to 2. Unchecking it falls back to the ring's mode in zsbl, so the
    // earlier range mode comes back.
    zsjc = pointBox_->isChecked() ? 2 : zsbl;
    applyModeControls();
}

void PeldrinWindow::applyModeControls() {
    const bool point = zsjc == 2;
    // In range mode only the fixed quantity can be edited. With zsbl 1 the curve runs over
    // distance, so Q is fixed; with zsbl 0 it runs over charge, so R is fixed. A point prediction
    // needs both.
    predictQ_->setEnabled(point || zsbl == 1);
    predictR_->setEnabled(point || zsbl == 0);
    pointResult_->setEnabled(point);
    modeRing_->setEnabled(!point);
    rangeMin_->setEnabled(!point);
    rangeMax_->setEnabled(!point);
    rangeCaption_->setEnabled(!point);
    predictionGraph_->setAxisName(
        graph::Axis::X, zsbl == 0 ? QStringLiteral("药量Q（kg）") : QStringLiteral("距离R（m）"));
}

void PeldrinWindow::r3cb() {
    csa = predictA_->value();
    csb = predictK_->value();
    // predictPoint and predictRange both take K (csb) before a (csa).
    if (zsjc == 2) {
        auto V = predictPoint(csb, csa, predictQ_->value(), predictR_->value());
        if (!V) {
            tell(V.refusal());
            return;
        }
        pointResult_->setText(QString::fromStdString(pointResultText(V.value())));
        // After a point prediction, yv1 no longer holds a table.
        yv1.reset();
        predictions.madePoint(predictQ_->value(), predictR_->value());
        madePrediction();
        return;
    }
    // Outside point mode, zsjc equals zsbl, so it is 0 or 1 here.
    const RangeMode mode = zsjc == 1 ? RangeMode::Distance : RangeMode::Charge;
    const double typed = rangeMin_->value();
    const double minimum = rangeMinimum(typed);
    // The field is rewritten only when rangeMinimum changed the typed value, so it shows the
    // minimum actually used.
    if (minimum != typed) rangeMin_->setValue(minimum);
    const double fixed = mode == RangeMode::Charge ? predictR_->value() : predictQ_->value();
    auto table = predictRange(mode, csb, csa, fixed, minimum, rangeMax_->value());
    if (!table) {
        // On refusal, yv1, the list, the graph and the predictions record stay as they were.
        tell(table.refusal());
        return;
    }
    yv1 = table.value();
    showTable(*yv1);
    plotPredictionCurve(*predictionGraph_, *yv1);
    predictions.madeRange(*yv1);
    // This comes after recording the prediction, so an open settings panel takes it over as the
    // newest one, count() - 1.
    madePrediction();
}

void PeldrinWindow::showTable(const PredictionTable& table) {
    resultList_->clear();
    resultList_->addItem(QString::fromStdString(tableHeaderText(table.mode)));
    for (int i = 0; i < kTableRows; ++i)
        resultList_->addItem(QString::fromStdString(tableRowText(table, i)));
}

void plotPredictionCurve(graph::Graph& graph, const PredictionTable& table) {
    graph.deleteAllPlots();
    // Earlier curves are removed first. The samples are spaced curveStep() apart, starting at
    // table.minimum.
    graph.plotWaveform(table.curve, table.minimum, table.curveStep(), Qt::red);
}

void PeldrinWindow::graphcb() {
    const QPointF at = predictionGraph_->cursorPosition(1);
    // The readout's mode follows the ring (zsbl), even when a point prediction is shown.
    cursorReadout_->setText(QString::fromStdString(
        cursorReadoutText(zsbl == 1 ? RangeMode::Distance : RangeMode::Charge, at.x(), at.y())));
}

}  // namespace peldrin::ui
