/*
 * Implements the measurement report's input panel: header fields, six free texts, four channel
 * boxes with names, curve switches and the verdict choices. Only in builds with an evaluation
 * table does it also hold the standard choice, the allowed velocity, the table and the remark.
 * load fills the panel from the hand-over data and keeps a pointer to that data; fields reads the
 * panel back into MainPanelFields. The evaluation controls share evaluation_: choose_LX, choose_SD
 * and refillEvaluation recompute it from data_, and showEvaluation redraws the table. Each of
 * these does nothing before load or without the table, whose widgets are created only when
 * build_.evaluationTable is set.
 */
#include "report/ui/main_panel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/prompt/prompt.h"
#include "report/core/gb_tables.h"
#include "report/ui/report_tables.h"

namespace report::ui {

namespace {

// The captions follow the order of freeText_ and of MainPanelFields::freeText.
const char* const kFreeCaptions[6] = {"测试信息一：", "测试信息二：", "施工参数一：",
                                      "施工参数二：", "施工参数三：", "施工参数四："};

QLineEdit* lineEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Each item is converted with its explicit length, so the views need not be null-terminated.
template <std::size_t N>
QComboBox* ring(const char* name, const std::array<std::string_view, N>& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (std::string_view item : items)
        box->addItem(QString::fromUtf8(item.data(), qsizetype(item.size())));
    return box;
}

std::string text(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

MainPanel::MainPanel(const measurement::MeasurementBuild& build, QWidget* parent)
    : QWidget(parent), build_(build) {
    setObjectName("mainPanel");
    // The title is the build's program name followed by a fixed suffix.
    setWindowTitle(QString::fromUtf8(build.program.data(), qsizetype(build.program.size())) +
                   QStringLiteral(" - 测量报告"));

    // Report header.
    auto* header = new QGroupBox(QStringLiteral("报告信息"), this);
    auto* headerForm = new QFormLayout(header);
    title_ = lineEdit("title", header);
    department_ = lineEdit("department", header);
    person_ = lineEdit("person", header);
    place_ = lineEdit("place", header);
    testTime_ = lineEdit("testTime", header);
    instrument_ = lineEdit("instrument", header);
    headerForm->addRow(QStringLiteral("报告标题："), title_);
    headerForm->addRow(QStringLiteral("测试单位："), department_);
    headerForm->addRow(QStringLiteral("测试负责人："), person_);
    headerForm->addRow(QStringLiteral("测试地点："), place_);
    // These two hold their captions in their texts.
    headerForm->addRow(testTime_);
    headerForm->addRow(instrument_);
    // The four fields above are remembered in report.txt, which keeps so much of each.
    headerNote_ = new QLabel(header);
    headerNote_->setObjectName("headerNote");
    headerNote_->setWordWrap(true);
    // The note is red and stays hidden until a header field has been cut.
    headerNote_->setStyleSheet(QStringLiteral("color: #C00000;"));
    headerNote_->hide();
    headerForm->addRow(headerNote_);
    // The index k is shared by headerFields_, headerTexts_, headerCut_ and the captions in
    // showHeaderNote.
    headerFields_ = {title_, department_, person_, place_};
    for (std::size_t k = 0; k < headerFields_.size(); ++k)
        connect(headerFields_[k], &QLineEdit::textChanged, this, [this, k] { fitHeaderField(k); });

    // Free texts of the report.
    auto* free = new QGroupBox(QStringLiteral("报告内容"), this);
    auto* freeForm = new QFormLayout(free);
    const char* freeNames[6] = {"freeText1", "freeText2", "freeText3",
                                "freeText4", "freeText5", "freeText6"};
    for (std::size_t k = 0; k < 6; ++k) {
        freeText_[k] = lineEdit(freeNames[k], free);
        freeForm->addRow(QString::fromUtf8(kFreeCaptions[k]), freeText_[k]);
    }

    // Channels.
    auto* channels = new QGroupBox(QStringLiteral("通道"), this);
    auto* channelGrid = new QGridLayout(channels);
    const char* boxNames[4] = {"channel1", "channel2", "channel3", "channel4"};
    const char* nameNames[4] = {"channelName1", "channelName2", "channelName3", "channelName4"};
    for (std::size_t c = 0; c < 4; ++c) {
        channelBox_[c] = new QCheckBox(QStringLiteral("通道%1").arg(c + 1), channels);
        channelBox_[c]->setObjectName(boxNames[c]);
        // Boxes start checked. clicked fires only on user clicks, so setChannelChecked calls chCB
        // itself.
        channelBox_[c]->setChecked(true);
        channelName_[c] = lineEdit(nameNames[c], channels);
        channelGrid->addWidget(channelBox_[c], int(c), 0);
        channelGrid->addWidget(channelName_[c], int(c), 1);
        connect(channelBox_[c], &QCheckBox::clicked, this, &MainPanel::chCB);
    }
    colouredCurves_ = new QCheckBox(QStringLiteral("彩色曲线"), channels);
    colouredCurves_->setObjectName("colouredCurves");
    noCurves_ = new QCheckBox(QStringLiteral("不显示曲线"), channels);
    noCurves_->setObjectName("noCurves");
    auto* curves = new QHBoxLayout;
    curves->addWidget(colouredCurves_);
    curves->addWidget(noCurves_);
    curves->addStretch(1);
    channelGrid->addLayout(curves, 4, 0, 1, 2);

    // Evaluation switch and the choices the verdicts need.
    auto* verdicts = new QGroupBox(QStringLiteral("安全评估"), this);
    auto* verdictGrid = new QGridLayout(verdicts);
    aqpj_ = new QCheckBox(QStringLiteral("在报告中给出评估结果"), verdicts);
    aqpj_->setObjectName("aqpj");
    structureCaption_ = new QLabel(QStringLiteral("结构类型："), verdicts);
    structureCaption_->setObjectName("structureTypeCaption");
    structureType_ = ring("structureType", kVibrationLimitTable.typeName, verdicts);
    elementCaption_ = new QLabel(QStringLiteral("建筑构件："), verdicts);
    element_ = ring("element", kAirBlastDamageTable.elementName, verdicts);
    noiseCaption_ = new QLabel(QStringLiteral("声环境功能区："), verdicts);
    noiseClass_ = ring("noiseClass", kNoiseLimitTable.classText, verdicts);
    verdictGrid->addWidget(aqpj_, 0, 0, 1, 2);
    verdictGrid->addWidget(structureCaption_, 1, 0);
    verdictGrid->addWidget(structureType_, 1, 1);
    verdictGrid->addWidget(elementCaption_, 2, 0);
    verdictGrid->addWidget(element_, 2, 1);
    verdictGrid->addWidget(noiseCaption_, 3, 0);
    verdictGrid->addWidget(noiseClass_, 3, 1);
    verdictGrid->setColumnStretch(1, 1);
    // The same holds here: setEvaluationSwitch calls eigen itself, because setChecked does not
    // emit clicked.
    connect(aqpj_, &QCheckBox::clicked, this, &MainPanel::eigen);
    // activated fires only when the user picks an item; setStructureType refills the evaluation
    // itself.
    connect(structureType_, &QComboBox::activated, this, &MainPanel::refillEvaluation);

    // The evaluation table with its standard, and the remark.
    QGroupBox* table = nullptr;
    // Without the table, byType_, byVelocity_, velocity_, evaluate_, evaluationTable_ and remark_
    // stay null; every later use checks the build or the pointer first.
    if (build_.evaluationTable) {
        table = new QGroupBox(QStringLiteral("评价表"), this);
        auto* tableLayout = new QVBoxLayout(table);
        byType_ = new QRadioButton(QStringLiteral("按结构类型评价"), table);
        byType_->setObjectName("byType");
        byVelocity_ = new QRadioButton(QStringLiteral("按允许振速评价"), table);
        byVelocity_->setObjectName("byVelocity");
        // By type is the default; the button group keeps the two choices exclusive.
        byType_->setChecked(true);
        auto* group = new QButtonGroup(table);
        group->addButton(byType_);
        group->addButton(byVelocity_);
        velocity_ = lineEdit("allowedVelocity", table);
        velocity_->setPlaceholderText(QStringLiteral("允许振速"));
        velocity_->setMaximumWidth(120);
        evaluate_ = new QPushButton(QStringLiteral("评价 (cm/s)"), table);
        evaluate_->setObjectName("choose_SD");
        auto* standard = new QHBoxLayout;
        standard->addWidget(byType_);
        standard->addWidget(byVelocity_);
        standard->addWidget(velocity_);
        standard->addWidget(evaluate_);
        standard->addStretch(1);
        evaluationTable_ = makeTextTable("evaluationTable", Qt::black, table);
        remark_ = lineEdit("remark", table);
        auto* remarkRow = new QHBoxLayout;
        remarkRow->addWidget(new QLabel(QStringLiteral("备注："), table));
        remarkRow->addWidget(remark_, 1);
        tableLayout->addLayout(standard);
        tableLayout->addWidget(evaluationTable_);
        tableLayout->addLayout(remarkRow);
        connect(byType_, &QRadioButton::clicked, this, [this] { choose_PG(false); });
        connect(byVelocity_, &QRadioButton::clicked, this, [this] { choose_PG(true); });
        connect(evaluate_, &QPushButton::clicked, this, &MainPanel::choose_SD);
        connect(velocity_, &QLineEdit::returnPressed, this, &MainPanel::choose_SD);
        // The velocity typed counts from the moment the field is left, as a numeric control's
        // value does.
        connect(velocity_, &QLineEdit::editingFinished, this, &MainPanel::refillEvaluation);
        // The velocity field and its button appear only once evaluation by velocity is chosen.
        velocity_->hide();
        evaluate_->hide();
    }

    auto* preview = new QPushButton(QStringLiteral("预览"), this);
    preview->setObjectName("yulanCB");
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName("dayinquitCB");
    connect(preview, &QPushButton::clicked, this, &MainPanel::yulanCB);
    connect(quit, &QPushButton::clicked, this, &MainPanel::dayinquitCB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(preview);
    buttons->addWidget(quit);

    auto* left = new QVBoxLayout;
    left->addWidget(header);
    left->addWidget(free);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(channels);
    right->addWidget(verdicts);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    if (table) layout->addWidget(table);
    layout->addLayout(buttons);
    setMinimumWidth(880);

    // The textChanged connections already exist, so the default title goes through fitHeaderField
    // like any edit.
    title_->setText(QString::fromUtf8(measurement::kDefaultTitle));
    // The table starts with the rows for an empty WordPJ; with the switch off, eigen hides the
    // structure choice.
    showEvaluation();
    eigen();
}

void MainPanel::fitHeaderField(std::size_t k) {
    QLineEdit* edit = headerFields_[k];
    // The fit compares the new text with the field's last accepted text and returns the accepted
    // text, whether it was cut, and a cursor offset into that text.
    const measurement::FieldEdit e = measurement::fitHeaderEdit(headerTexts_[k], text(edit));
    headerTexts_[k] = e.text;
    // The field holds a cut text from its cut to its next edit that takes all it is given.
    headerCut_[k] = e.cut;
    if (e.cut) {
        {
            // Blocking signals keeps setText from running this function again.
            const QSignalBlocker quiet(edit);
            edit->setText(qs(e.text));
        }
        // e.cursor counts positions in the std::string. Converting the prefix up to it gives the
        // same position in the QLineEdit's characters.
        edit->setCursorPosition(int(qs(e.text.substr(0, e.cursor)).size()));
    }
    showHeaderNote();
}

void MainPanel::showHeaderNote() {
    static const char* const kCaptions[4] = {"报告标题", "测试单位", "测试负责人", "测试地点"};
    QStringList cut;
    // The note names every field currently cut, in field order.
    for (std::size_t k = 0; k < headerCut_.size(); ++k)
        if (headerCut_[k]) cut << QString::fromUtf8(kCaptions[k]);
    if (cut.isEmpty()) {
        headerNote_->hide();
        return;
    }
    // The character count shown is kMaxFieldBytes / 2, using integer division.
    headerNote_->setText(QStringLiteral("%1最多%2个字节（%3个汉字），多出的部分未被接受。")
                             .arg(cut.join(QStringLiteral("、")))
                             .arg(handover::ReportInfo::kMaxFieldBytes)
                             .arg(handover::ReportInfo::kMaxFieldBytes / 2));
    headerNote_->show();
}

void MainPanel::load(const handover::PrintData& data, const measurement::MainPanelFields& f,
                     const measurement::MainPanelLayout& layout) {
    // The panel keeps only a pointer, so the data must stay alive while the panel evaluates.
    data_ = &data;
    title_->setText(qs(f.header.title));
    department_->setText(qs(f.header.department));
    person_->setText(qs(f.header.person));
    place_->setText(qs(f.header.place));
    testTime_->setText(qs(f.testTime));
    instrument_->setText(qs(f.instrument));
    for (std::size_t c = 0; c < 4; ++c) {
        channelName_[c]->setText(qs(f.channelName[c]));
        // A hidden box keeps its checked state, so fields() still reports it. buildPreview then
        // drops channels the file does not hold.
        channelBox_[c]->setVisible(layout.channel[c]);
        channelName_[c]->setVisible(layout.channel[c]);
    }
    elementCaption_->setVisible(layout.elementRing);
    element_->setVisible(layout.elementRing);
    noiseCaption_->setVisible(layout.noiseClassRing);
    noiseClass_->setVisible(layout.noiseClassRing);
}

measurement::MainPanelFields MainPanel::fields() const {
    measurement::MainPanelFields f;
    f.header = {text(title_), text(department_), text(person_), text(place_)};
    f.testTime = text(testTime_);
    f.instrument = text(instrument_);
    for (std::size_t k = 0; k < 6; ++k) f.freeText[k] = text(freeText_[k]);
    for (std::size_t c = 0; c < 4; ++c) {
        f.channelBox[c] = channelBox_[c]->isChecked();
        f.channelName[c] = text(channelName_[c]);
    }
    f.evaluationSwitch = aqpj_->isChecked();
    f.structureType = structureType_->currentIndex();
    f.element = element_->currentIndex();
    f.noiseClass = noiseClass_->currentIndex();
    f.colouredCurves = colouredCurves_->isChecked();
    f.noCurves = noCurves_->isChecked();
    // Without the table, the standard, velocity and remark keep MainPanelFields' defaults.
    if (build_.evaluationTable) {
        f.standard = byVelocity_->isChecked() ? measurement::StandardChoice::ByVelocity
                                              : measurement::StandardChoice::ByType;
        f.allowedVelocity = text(velocity_);
        f.remark = text(remark_);
    }
    return f;
}

void MainPanel::chCB() {
    // A channel's name field is editable only while its box is checked.
    for (std::size_t c = 0; c < 4; ++c) channelName_[c]->setEnabled(channelBox_[c]->isChecked());
}

void MainPanel::eigen() {
    // Turning the switch off hides the structure choice but leaves evaluation_ and the table as
    // they were.
    const bool on = aqpj_->isChecked();
    structureCaption_->setVisible(on);
    structureType_->setVisible(on);
    // The table judges the type shown from the moment the evaluation is on.
    if (on) refillEvaluation();
}

void MainPanel::choose_PG(bool byVelocity) {
    if (!build_.evaluationTable) return;
    // The header cell is renamed only when the table already has that cell.
    if (auto* cell = evaluationTable_->item(0, 4)) cell->setText(QStringLiteral("标准速度"));
    // Both radio buttons are set explicitly, so a call from setStandard gives the same state as a
    // click.
    byVelocity_->setChecked(byVelocity);
    byType_->setChecked(!byVelocity);
    velocity_->setVisible(byVelocity);
    evaluate_->setVisible(byVelocity);
    // Judging by velocity hides the structure choice; judging by type hides the velocity field and
    // button.
    structureCaption_->setVisible(!byVelocity);
    structureType_->setVisible(!byVelocity);
    refillEvaluation();
}

void MainPanel::choose_LX() {
    if (!build_.evaluationTable || !data_) return;
    // Evaluation by type is recomputed for the structure type currently selected.
    evaluation_ = measurement::evaluateByType(*data_, structureType_->currentIndex());
    showEvaluation();
}

void MainPanel::choose_SD() {
    if (!build_.evaluationTable || !data_) return;
    auto e =
        measurement::evaluateByVelocity(*data_, structureType_->currentIndex(), text(velocity_));
    // When no allowed velocity can be used, the message is shown and evaluation_ keeps its
    // previous value.
    if (!e) {
        prompt::message("提示", kMsgNoAllowedVelocity);
        return;
    }
    evaluation_ = std::move(*e);
    showEvaluation();
}

void MainPanel::judgeValuesShown() {
    if (!build_.evaluationTable) return;
    // A refill happens only when a table exists or evaluation by velocity is chosen.
    if (evaluation_.table || byVelocity_->isChecked()) refillEvaluation();
}

void MainPanel::refillEvaluation() {
    if (!build_.evaluationTable || !data_) return;
    if (!byVelocity_->isChecked()) {
        choose_LX();
        return;
    }
    // Against the velocity typed; none typed yet leaves nothing to judge (and asks nothing:
    // the evaluate button asks for it).
    auto e =
        measurement::evaluateByVelocity(*data_, structureType_->currentIndex(), text(velocity_));
    // Unlike choose_SD, a velocity that cannot be used silently clears the state and shows no
    // message.
    evaluation_ = e ? std::move(*e) : measurement::EvaluationState{};
    showEvaluation();
}

void MainPanel::showEvaluation() {
    if (!evaluationTable_) return;
    // Without a table in the state, the rows of an empty WordPJ are shown, 7 columns wide.
    setTableRows(evaluationTable_,
                 measurement::evaluationTableRows(evaluation_.table ? evaluation_.table->word_PJ
                                                                    : measurement::WordPJ{}),
                 7);
}

void MainPanel::setChannelChecked(int channel, bool checked) {
    // channel must be 0 to 3, since the index is not checked.
    channelBox_[std::size_t(channel)]->setChecked(checked);
    chCB();
}

void MainPanel::setEvaluationSwitch(bool on) {
    aqpj_->setChecked(on);
    eigen();
}

void MainPanel::setStandard(measurement::StandardChoice standard) {
    choose_PG(standard == measurement::StandardChoice::ByVelocity);
}

void MainPanel::setStructureType(int type) {
    structureType_->setCurrentIndex(type);
    refillEvaluation();
}

void MainPanel::setAllowedVelocity(const std::string& velocity) {
    if (!velocity_) return;
    velocity_->setText(qs(velocity));
    // choose_SD may show the message when the text cannot be used as a velocity.
    choose_SD();
}

// Nothing is recomputed here; the element is read only through fields().
void MainPanel::setElement(int e) { element_->setCurrentIndex(e); }

// As with the element, the class takes effect only through fields().
void MainPanel::setNoiseClass(int c) { noiseClass_->setCurrentIndex(c); }

void MainPanel::setRemark(const std::string& remark) {
    if (remark_) remark_->setText(qs(remark));
}

void MainPanel::setFreeText(int index, const std::string& t) {
    // index must be 0 to 5.
    freeText_[std::size_t(index)]->setText(qs(t));
}

void MainPanel::setCurves(bool coloured, bool none) {
    // Both switches take effect only through fields() when the preview is built.
    colouredCurves_->setChecked(coloured);
    noCurves_->setChecked(none);
}

}  // namespace report::ui
