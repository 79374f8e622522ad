#pragma once
// The main panel of the measurement report: header texts, channel selection and names, the
// evaluation switch with the structure type, building element and noise class, and (in
// builds that have it) the evaluation table by structure type or against an allowed
// velocity with the remark. It reads its controls into MainPanelFields and calls the core.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QWidget>
#include <array>

#include "common/handover/print_data_file.h"
#include "report/measurement/main_panel_fields.h"
#include "report/measurement/measurement_build.h"

namespace report::ui {

class MainPanel : public QWidget {
    Q_OBJECT

  public:
    explicit MainPanel(const measurement::MeasurementBuild& build, QWidget* parent = nullptr);

    // Start-up: the fields and which controls are shown. `data` must outlive the panel.
    void load(const handover::PrintData& data, const measurement::MainPanelFields& fields,
              const measurement::MainPanelLayout& layout);

    // The controls as values.
    measurement::MainPanelFields fields() const;
    const measurement::EvaluationState& evaluation() const { return evaluation_; }

    // The controls' callbacks, as the user's actions run them.
    void chCB();  // dims the names of unticked channels
    // Shows the structure type with the evaluation switch; switched on, fills the evaluation
    // table for the choices shown.
    void eigen();
    // By structure type or against an allowed velocity; refills the evaluation table.
    void choose_PG(bool byVelocity);
    void choose_LX();  // the evaluation table by structure type
    void choose_SD();  // the evaluation table against the allowed velocity
    // The evaluation table made again from the values on screen, where there is one to make
    // (it holds verdicts, or the standard is an allowed velocity); the preview calls it before
    // it is built, so that it judges what the panel shows.
    void judgeValuesShown();

    // What a user does on the panel, each followed by its control's callback.
    void setChannelChecked(int channel, bool checked);
    void setEvaluationSwitch(bool on);
    void setStandard(measurement::StandardChoice standard);
    void setStructureType(int type);
    void setAllowedVelocity(const std::string& velocity);  // typed, then evaluated
    void setElement(int element);
    void setNoiseClass(int noiseClass);
    void setRemark(const std::string& remark);
    void setFreeText(int index, const std::string& text);  // 0 to 5
    void setCurves(bool coloured, bool none);

    QTableWidget* evaluationTable() const { return evaluationTable_; }

  signals:
    void yulanCB();      // the preview button
    void dayinquitCB();  // the quit button

  private:
    // The evaluation table for the standard and structure type shown: by the type, or against
    // the velocity typed (none typed: an empty table).
    void refillEvaluation();
    void showEvaluation();
    // A header field edited: keeps what report.txt keeps of it and says when it took less.
    void fitHeaderField(std::size_t field);
    // The note names the fields that hold a cut text; none: it is hidden.
    void showHeaderNote();

    const measurement::MeasurementBuild& build_;
    const handover::PrintData* data_ = nullptr;
    measurement::EvaluationState evaluation_;

    QLineEdit* title_;
    QLineEdit* department_;
    QLineEdit* person_;
    QLineEdit* place_;
    std::array<QLineEdit*, 4> headerFields_{};  // title, department, person, place
    std::array<std::string, 4> headerTexts_;    // what each holds
    std::array<bool, 4> headerCut_{};           // each holds the text its last edit was cut to
    QLabel* headerNote_;
    QLineEdit* testTime_;
    QLineEdit* instrument_;
    std::array<QLineEdit*, 6> freeText_{};
    std::array<QCheckBox*, 4> channelBox_{};
    std::array<QLineEdit*, 4> channelName_{};
    QCheckBox* colouredCurves_;
    QCheckBox* noCurves_;
    QCheckBox* aqpj_;
    QLabel* structureCaption_;
    QComboBox* structureType_;
    QLabel* elementCaption_;
    QComboBox* element_;
    QLabel* noiseCaption_;
    QComboBox* noiseClass_;
    QRadioButton* byType_ = nullptr;
    QRadioButton* byVelocity_ = nullptr;
    QLineEdit* velocity_ = nullptr;
    QPushButton* evaluate_ = nullptr;
    QTableWidget* evaluationTable_ = nullptr;
    QLineEdit* remark_ = nullptr;
};

}  // namespace report::ui
