/*
 * Builds and drives the recorder settings dialog. SetCallback reads the recorder's settings in a
 * command run, keeps that form in opened_, builds one of two layouts and fills it. The kind ring
 * re-shows the form with the values remembered for the chosen kind. OK reads the fields back over
 * opened_, checks that frames can be built, closes the panel and applies the settings in a second
 * command run. Each run works on its own copy of the calibration memory and hands it back with its
 * result, so memory changes only in the completion callback.
 */
#include "corvane/ui/settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "corvane/link/acquisition_control.h"
#include "corvane/ui/command_runner.h"
#include "corvane/ui/folders.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "corvane/ui/recorder_panels.h"
#include "platform/prompt/prompt.h"

namespace corvane::ui {

namespace {

// The panel's messages are titled "提示 "; a refusal because the link is busy "提示".
void tell(const std::vector<std::string>& messages) {
    // Each message gets its own prompt, in order; an empty list shows nothing.
    for (const std::string& m : messages) {
        prompt::message(m == link::kMsgLinkBusy ? link::kLinkBusyTitle : link::kSettingsTitle, m);
    }
}

// A sensitivity of a velocity sensor in V per m/s reaches 10^7 before it no longer fits the
// frame; the fields hold that, and the session refuses what does not fit the other kind.
QDoubleSpinBox* numberField(QWidget* parent, const QString& name, double limit) {
    // The spin box holds values to ±limit, so readForm never yields more than the limit, and a
    // form value beyond it is clamped when showForm sets it.
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(4);
    s->setRange(-limit, limit);
    s->setMinimumWidth(120);
    return s;
}

// A session's result with the calibration memories it worked on: the worker has a copy of
// its own, which replaces the panel's when the session is over.
template <typename Result>
struct WithMemory {
    Result result;
    link::CalibrationMemory memory;
};

// Seven integer digits with the four decimals numberField shows; offsets allow five.
constexpr double kSensitivityLimit = 9999999.9999;
constexpr double kOffsetLimit = 99999.9999;

}  // namespace

// Several names map to one routine: both opening names call SetCallback, the three- and
// four-channel names of the kind ring and of cancel share SetVelocity and SetCannelFun, and
// "SetShockWave" is bound to an empty action. The window is the QObject parent, so it deletes the
// panels object.
SettingsPanels::SettingsPanels(MainWindow& window, RecorderPanels& recorder)
    : QObject(&window), window_(window), recorder_(recorder) {
    setObjectName(QStringLiteral("settingsPanels"));
    window.setCallback("InstrumentSetFun", [this] { SetCallback(); });
    window.setCallback("SetCallback", [this] { SetCallback(); });
    window.setCallback("SetFun", [this] { SetFun(); });
    window.setCallback("SetVelocity", [this] { SetVelocity(); });
    window.setCallback("SetVelocityMode23Fun", [this] { SetVelocity(); });
    window.setCallback("SetCannelFun", [this] { SetCannelFun(); });
    window.setCallback("SetMode23Cannel", [this] { SetCannelFun(); });
    window.setCallback("SetShockWave", [] {});
    window.setCallback("TestSensorFun", [this] { TestSensorFun(); });
}

// ---- The panel ----------------------------------------------------------------------------------

QDialog* SettingsPanels::buildPanel(const link::SettingsForm& form) {
    // The layout is chosen once per opening; the kind ring later repeats the same test on opened_,
    // so both agree while opened_ is the form passed here.
    const bool four = link::fourChannelPanel(form.workMode);
    QDialog* panel = popupPanel(
        &window_, four ? QStringLiteral("settingsPanel4") : QStringLiteral("settingsPanel3"),
        QStringLiteral("参数设置"));
    auto* v = new QVBoxLayout(panel);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("传感器类型："), panel));
    // Item data is the type code readForm writes back: index 0 is always kKindVelocity, index 1
    // the form's own non-velocity code, or kKindOther when the form reported velocity.
    kind_ = new QComboBox(panel);
    kind_->setObjectName(QStringLiteral("kindRing"));
    kind_->addItem(QStringLiteral("速度"), link::kKindVelocity);
    // The other kind keeps the recorder's own type code when it reported one.
    kind_->addItem(QStringLiteral("加速度"),
                   form.kind != link::kKindVelocity ? form.kind : link::kKindOther);
    kindRow->addWidget(kind_);
    kindRow->addStretch(1);
    v->addLayout(kindRow);
    // The commands are looked up once and captured by value. QComboBox::activated fires only on a
    // user's choice, not on setCurrentIndex in showForm, so filling the form does not re-enter
    // SetVelocity.
    const auto velocity4 = window_.command("SetVelocityMode23Fun");
    const auto velocity3 = window_.command("SetVelocity");
    connect(kind_, &QComboBox::activated, this, [this, velocity4, velocity3] {
        (link::fourChannelPanel(opened_.workMode) ? velocity4 : velocity3)();
    });

    auto* grid = new QGridLayout;
    sensitivityLabel_ = new QLabel(panel);
    sensitivityLabel_->setObjectName(QStringLiteral("sensitivityLabel"));
    sensitivityLabel_->setAlignment(Qt::AlignCenter);
    grid->addWidget(sensitivityLabel_, 0, 1);
    auto* offsetLabel = new QLabel(QStringLiteral("偏移量\n(V)"), panel);
    offsetLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(offsetLabel, 0, 2);
    // The four-channel layout titles channels by work mode; the three-channel one always passes 3.
    const std::array<const char*, 4> titles = link::channelTitles(four ? form.workMode : 3);
    const int sensorChannels = four ? 4 : 3;
    // All four field pairs exist in every layout, so showForm and readForm index 0 to 3 without
    // checks; in the three-channel layout the fourth pair goes to the group box below instead of
    // the grid.
    for (int c = 0; c < 4; ++c) {
        const auto i = std::size_t(c);
        sensitivity_[i] =
            numberField(panel, QStringLiteral("sensitivity%1").arg(c), kSensitivityLimit);
        offset_[i] = numberField(panel, QStringLiteral("offset%1").arg(c), kOffsetLimit);
        if (c >= sensorChannels) continue;  // the noise or shock-wave channel: below
        auto* title = new QLabel(QString::fromUtf8(titles[i]), panel);
        title->setObjectName(QStringLiteral("channelTitle%1").arg(c));
        grid->addWidget(title, c + 1, 0);
        grid->addWidget(sensitivity_[i], c + 1, 1);
        grid->addWidget(offset_[i], c + 1, 2);
        // The hidden row's fields are still filled and read back, so their values pass through
        // unchanged apart from clamping.
        if (c == 3 && link::channelThreeHidden(form.workMode)) {
            for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(sensitivity_[i]),
                               static_cast<QWidget*>(offset_[i])})
                w->hide();
        }
    }
    v->addLayout(grid);

    // Reset on every build: the four-channel layout creates no check box, and a null participate_
    // makes showForm and readForm leave form.participate as it was opened.
    participate_ = nullptr;
    if (!four) {
        const link::ChannelThreeTexts t = link::channelThreeTexts(form.workMode);
        auto* box = new QGroupBox(QString::fromUtf8(t.caption), panel);
        box->setObjectName(QStringLiteral("channelThree"));
        auto* g = new QGridLayout(box);
        auto* name = new QLabel(QString::fromUtf8(t.name), box);
        name->setObjectName(QStringLiteral("channelThreeName"));
        g->addWidget(name, 0, 0);
        auto* code = new QLabel(QStringLiteral("类型代码：%1").arg(t.code), box);
        code->setObjectName(QStringLiteral("channelThreeCode"));
        g->addWidget(code, 0, 1);
        auto* sensLabel = new QLabel(QString::fromUtf8(t.sensitivityLabel), box);
        sensLabel->setObjectName(QStringLiteral("channelThreeSensitivityLabel"));
        g->addWidget(sensLabel, 1, 0);
        g->addWidget(sensitivity_[3], 1, 1);
        g->addWidget(new QLabel(QStringLiteral("偏移量\n(V)"), box), 2, 0);
        g->addWidget(offset_[3], 2, 1);
        participate_ = new QCheckBox(QString::fromUtf8(t.participateLabel), box);
        participate_->setObjectName(QStringLiteral("participate"));
        g->addWidget(participate_, 3, 0, 1, 2);
        v->addWidget(box);
    }

    auto* triggerRow = new QHBoxLayout;
    triggerRow->addWidget(new QLabel(QStringLiteral("触发灵敏度："), panel));
    trigger_ = new QSpinBox(panel);
    trigger_->setObjectName(QStringLiteral("triggerSensitivity"));
    // Trigger sensitivity is 0 to 9; a form value outside that is clamped when shown.
    trigger_->setRange(0, 9);
    triggerRow->addWidget(trigger_);
    triggerRow->addStretch(1);
    v->addLayout(triggerRow);
    if (four) {
        auto* serial = new QLabel(qs(form.serialText).trimmed(), panel);
        serial->setObjectName(QStringLiteral("serialText"));
        v->addWidget(serial);
    }

    auto* testRow = new QHBoxLayout;
    testRow->addWidget(new QLabel(QStringLiteral("传感器编号："), panel));
    sensorText_ = new QLineEdit(panel);
    sensorText_->setObjectName(QStringLiteral("sensorTestText"));
    // The edit's length limit and the cut of the seeded sensor name use the same constant.
    sensorText_->setMaxLength(int(link::kSensorTestText));
    sensorText_->setText(qs(recorder_.state.sensorName.substr(0, link::kSensorTestText)));
    testRow->addWidget(sensorText_);
    auto* test = new QPushButton(QStringLiteral("传感器测试"), panel);
    test->setObjectName(QStringLiteral("sensorTestButton"));
    // The button runs the command registered as "TestSensorFun" in the constructor.
    window_.runOn(test, &QPushButton::clicked, "TestSensorFun", this);
    testRow->addWidget(test);
    v->addLayout(testRow);

    const OkCancel buttons = okCancelButtons(panel);
    window_.runOn(buttons.ok, &QPushButton::clicked, "SetFun", this);
    // Each layout's cancel uses its own name; both names are bound to SetCannelFun.
    window_.runOn(buttons.cancel, &QPushButton::clicked, four ? "SetMode23Cannel" : "SetCannelFun",
                  this);
    v->addWidget(buttons.box);
    return panel;
}

void SettingsPanels::showForm(const link::SettingsForm& form) {
    // Any non-velocity code selects the second item, whose data was fixed when the panel was
    // built.
    kind_->setCurrentIndex(form.kind == link::kKindVelocity ? 0 : 1);
    sensitivityLabel_->setText(QString::fromUtf8(link::sensitivityLabel(form.kind)));
    for (std::size_t c = 0; c < 4; ++c) {
        sensitivity_[c]->setValue(form.sensitivities[c]);
        offset_[c]->setValue(form.offsets[c]);
    }
    trigger_->setValue(form.sensitivity);
    // Only a value of exactly 1 checks the box.
    if (participate_) participate_->setChecked(form.participate == 1);
}

link::SettingsForm SettingsPanels::readForm() const {
    // Starting from opened_ sends back the fields the panel does not show, such as the work mode
    // and serial text, as they were read; the kind comes from the ring's item data, not its index.
    link::SettingsForm f = opened_;
    f.kind = kind_->currentData().toInt();
    for (std::size_t c = 0; c < 4; ++c) {
        f.sensitivities[c] = sensitivity_[c]->value();
        f.offsets[c] = offset_[c]->value();
    }
    f.sensitivity = trigger_->value();
    // Without the group box, participate keeps its opened value; with it, the box maps to 1 or 0.
    if (participate_) f.participate = participate_->isChecked() ? 1 : 0;
    return f;
}

// ---- Commands -----------------------------------------------------------------------------------

void SettingsPanels::SetCallback() {
    // Does nothing while another command runs; an open panel is closed first, so reopening
    // replaces it with a freshly built one.
    if (window_.commands().busy()) return;
    if (panel_) panel_->close();
    // The work lambda gets copies of memory, the working folder, work mode 1 and sensor name plus
    // a reference to the link; the second lambda receives its result.
    window_.commands().run(
        kTextReadingSettings,
        [&link = window_.state.link, memory = memory, folder = workingFolderPath(),
         workMode1 = recorder_.state.workMode1, sensorName = recorder_.state.sensorName]() mutable {
            // (A braced list is evaluated in order: the memory after the session.)
            return WithMemory<link::SettingsOpening>{
                link::openSettings(link, memory, folder, workMode1, sensorName), memory};
        },
        [this](const WithMemory<link::SettingsOpening>& o) {
            // The session's memory replaces the panel's whether or not the panel opened.
            memory = o.memory;
            const link::SettingsOpening& r = o.result;
            // Messages come before the check, so the reason for a refusal is still shown.
            tell(r.messages);
            if (!r.opened) return;
            opened_ = r.form;
            panel_ = buildPanel(r.form);
            showForm(r.form);
            // open() returns at once; OK, cancel and the kind ring then arrive as commands.
            panel_->open();
        });
}

void SettingsPanels::SetVelocity() {
    // Only while a panel exists. showKind takes the fields as edited plus the newly chosen kind
    // and returns the form to show, drawing on memory, which holds each kind's remembered values.
    if (!panel_) return;
    const link::SettingsForm f = link::showKind(memory, readForm(), kind_->currentData().toInt());
    showForm(f);
}

void SettingsPanels::SetFun() {
    // With no panel or a running command it returns, so a second OK cannot start a second session.
    if (!panel_ || window_.commands().busy()) return;
    const link::SettingsForm form = readForm();
    // A value that does not fit its frame field is refused with the panel still open.
    if (!link::buildSettingsFrames(form, window_.state.link.systemInfo)) {
        tell({link::kMsgSettingsInvalid});
        return;
    }
    // Dropping the panel before the session makes kind-ring, test and OK commands return early
    // until the panel is opened again.
    panel_->close();
    panel_ = nullptr;
    window_.commands().run(
        link::kTextSetting,
        [&link = window_.state.link, memory = memory, form,
         folder = workingFolderPath()](CommandProgress& popup) mutable {
            // The popup shows the texts of the exchange and goes with " 设置成功", before the
            // record is read again.
            link::SettingsProgress progress;
            // The exchange's texts go to the command's popup, which the session can also close.
            progress.show = [&popup](std::string_view text) { popup.setText(text); };
            progress.close = [&popup] { popup.close(); };
            return WithMemory<link::SettingsApplied>{
                link::applySettings(link, memory, form, folder, progress), memory};
        },
        [this](const WithMemory<link::SettingsApplied>& a) {
            memory = a.memory;
            const link::SettingsApplied& r = a.result;
            // Only Unconfirmed keeps a popup up: the failure text stays in the window's progress
            // panel, and a close button is added so the user can dismiss it.
            if (r.outcome == link::SettingsOutcome::Unconfirmed) {
                // The popup stays with its text until the user closes it.
                window_.showProgress(QString::fromUtf8(link::kTextSetFailed));
                if (QDialog* popup = window_.progressPanelHandle()) {
                    popup->setWindowFlag(Qt::WindowCloseButtonHint, true);
                    popup->show();
                }
            }
            // Done and NotReread both call recorder_.xinxi(); the other outcomes do not.
            if (r.outcome == link::SettingsOutcome::Done ||
                r.outcome == link::SettingsOutcome::NotReread)
                recorder_.xinxi();
            // Messages come last, after any popup is shown.
            tell(r.messages);
        });
}

void SettingsPanels::SetCannelFun() {
    // Closes without applying anything; with no panel it only clears the pointer.
    if (panel_) panel_->close();
    panel_ = nullptr;
}

void SettingsPanels::TestSensorFun() {
    // sensorText_ keeps its value after the panel is dropped, so panel_ decides whether a panel is
    // open.
    if (!sensorText_ || !panel_) return;
    window_.commands().run(
        kTextSensorTest,
        [&link = window_.state.link, text = sensorText_->text().toStdString()] {
            return link::sendSensorTest(link, text);
        },
        [](link::CommandOutcome outcome) {
            // The result goes nowhere but a refusal because the link is busy.
            if (outcome == link::CommandOutcome::Busy)
                prompt::message(link::kLinkBusyTitle, link::kMsgLinkBusy);
        });
}

// The window is the QObject parent, so callers need not keep or delete the result.
SettingsPanels* bindSettingsPanels(MainWindow& window, RecorderPanels& recorder) {
    return new SettingsPanels(window, recorder);
}

}  // namespace corvane::ui
