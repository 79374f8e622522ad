/*
 * Connects the acquisition and instrument-number commands of the main window to named callbacks
 * and builds their panels. Each command that talks to the recorder goes through
 * window_.commands().run with a progress text. The first lambda does the exchange and returns a
 * value, and the second takes that value to update the panels, the messages and recorder_.state.
 * Both panels are held through QPointer, so a panel that has gone reads as null, and the OK and
 * cancel callbacks return early when theirs is absent. Stopping hands over to
 * RecorderPanels::ListDeviceFun and redraws the button and menus only afterwards.
 */
#include "corvane/ui/acquisition_panels.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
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

constexpr const char* kTitle = "提示";

// One message box per text, in the order given.
void tell(const std::vector<std::string>& messages) {
    for (const std::string& m : messages) prompt::message(kTitle, m);
}

// OK and cancel buttons ("okButton", "cancelButton") running the named callbacks.
QDialogButtonBox* okCancel(QDialog* panel, MainWindow& window, const char* ok, const char* cancel) {
    // Each button's click runs the callback bound under the given name.
    const OkCancel buttons = okCancelButtons(panel);
    window.runOn(buttons.ok, &QPushButton::clicked, ok, panel);
    window.runOn(buttons.cancel, &QPushButton::clicked, cancel, panel);
    return buttons.box;
}

QDialog* popup(MainWindow& window, const char* name, const char* title) {
    return popupPanel(&window, QString::fromLatin1(name), QString::fromUtf8(title));
}

}  // namespace

void showAcquisitionState(MainWindow& window, int start_flag, bool menus) {
    const link::AcquisitionView view = link::acquisitionView(start_flag);
    // A control that is not a push button is left alone; with menus false, only the button
    // changes.
    if (auto* button = qobject_cast<QPushButton*>(window.control(Control::StartStopButton))) {
        button->setText(QString::fromUtf8(view.buttonLabel));
        button->setIcon(workingFolderPicture(view.buttonImage));
    }
    if (!menus) return;
    window.menuItem(MenuItem::StartAcquisition)->setEnabled(view.startItemEnabled);
    window.menuItem(MenuItem::StopAcquisition)->setEnabled(view.stopItemEnabled);
}

AcquisitionPanels::AcquisitionPanels(MainWindow& window, RecorderPanels& recorder)
    : QObject(&window), window_(window), recorder_(recorder) {
    setObjectName(QStringLiteral("acquisitionPanels"));
    window.setCallback("Start_StopCallback", [this] { Start_StopCallback(); });
    window.setCallback("start_caiji_control", [this] { start_caiji_control(); });
    window.setCallback("stop_caiji_control", [this] { stop_caiji_control(); });
    window.setCallback("caiji_moshi_xuanzhe", [this] { caiji_moshi_xuanzhe(); });
    window.setCallback("caiji_OK", [this] { caiji_OK(); });
    window.setCallback("caiji_quxiao", [this] { caiji_quxiao(); });
    window.setCallback("Set_number", [this] { Set_number(); });
    window.setCallback("Set_Number_OK", [this] { Set_Number_OK(); });
    window.setCallback("Set_Number_quit", [this] { Set_Number_quit(); });
}

// ---- Start and stop -----------------------------------------------------------------------------

void AcquisitionPanels::Start_StopCallback() {
    // Any nonzero start_flag counts as started.
    if (recorder_.state.start_flag) {
        stop_caiji_control();
    } else {
        start_caiji_control();
    }
}

void AcquisitionPanels::start_caiji_control() {
    struct Query {
        std::optional<link::AcquisitionParams> params;
        std::string message;
    };
    window_.commands().run(
        kTextReadingParams,
        [&link = window_.state.link] {
            Query q;
            q.params = link::queryAcquisitionParams(link, &q.message);
            return q;
        },
        [this](const Query& q) {
            // A failed query still opens the panel, after its message, with both parameters at 0.
            if (!q.params) prompt::message(kTitle, q.message);
            openAcquisitionPanel(q.params);
        });
}

void AcquisitionPanels::openAcquisitionPanel(const std::optional<link::AcquisitionParams>& params) {
    // Every opening builds new widgets and replaces mode_, first_ and second_; the earlier panel
    // is only closed.
    if (acquisitionPanel_) acquisitionPanel_->close();
    QDialog* panel = popup(window_, "acquisitionPanel", "采集设置");
    auto* form = new QFormLayout(panel);
    mode_ = new QComboBox(panel);
    mode_->setObjectName(QStringLiteral("modeRing"));
    mode_->addItem(QStringLiteral("模式A"), 0);
    mode_->addItem(QStringLiteral("模式M（设置采集参数）"), 1);
    // Any stored mode other than 1 shows mode A.
    mode_->setCurrentIndex(recorder_.state.colloct_moshi == 1 ? 1 : 0);
    form->addRow(QStringLiteral("采集模式："), mode_);
    window_.runOn(mode_, &QComboBox::activated, "caiji_moshi_xuanzhe", this);
    // The fields take more than a byte holds, so that such a value is refused, never cut.
    first_ = new QSpinBox(panel);
    first_->setObjectName(QStringLiteral("param1"));
    second_ = new QSpinBox(panel);
    second_->setObjectName(QStringLiteral("param2"));
    for (QSpinBox* s : {first_, second_}) s->setRange(0, 9999);
    first_->setValue(params ? params->first : 0);
    second_->setValue(params ? params->second : 0);
    form->addRow(QStringLiteral("采集参数1："), first_);
    form->addRow(QStringLiteral("采集参数2："), second_);
    form->addRow(okCancel(panel, window_, "caiji_OK", "caiji_quxiao"));
    acquisitionPanel_ = panel;
    // This is called after acquisitionPanel_ is set, since it returns early without a panel. It
    // dims or enables the parameters and writes the ring's mode back, so a stored mode of 2
    // becomes 0.
    caiji_moshi_xuanzhe();
    panel->open();
}

void AcquisitionPanels::caiji_moshi_xuanzhe() {
    // mode_ and the spin boxes belong to the panel, so they are read only while it exists.
    if (!acquisitionPanel_) return;
    recorder_.state.colloct_moshi = mode_->currentData().toInt();
    const bool withParams = recorder_.state.colloct_moshi == 1;
    first_->setEnabled(withParams);
    second_->setEnabled(withParams);
}

void AcquisitionPanels::caiji_OK() {
    if (!acquisitionPanel_) return;
    struct Start {
        link::StartResult result;
        link::ConnectionState state;
    };
    // Mode and parameters are read here, from the panel, before the command starts.
    const int mode = mode_->currentData().toInt();
    const link::AcquisitionParams params{first_->value(), second_->value()};
    window_.commands().run(
        kTextStarting,
        [&link = window_.state.link, state = recorder_.state, mode, params]() mutable {
            Start s;
            s.result = link::startAcquisition(link, state, mode, params);
            s.state = std::move(state);
            return s;
        },
        [this](Start s) {
            recorder_.state = std::move(s.state);
            const link::StartResult& r = s.result;
            tell(r.messages);
            // Only a confirmed start switches the button and the menu to "started".
            if (r.outcome == link::StartOutcome::Started) {
                showAcquisitionState(window_, recorder_.state.start_flag, true);
            }
            // The panel closes unless the result asks for it to stay.
            if (!r.panelStays()) caiji_quxiao();
        });
}

void AcquisitionPanels::caiji_quxiao() {
    if (acquisitionPanel_) acquisitionPanel_->close();
    acquisitionPanel_ = nullptr;
}

void AcquisitionPanels::stop_caiji_control() {
    // The button and menus are redrawn only in the callback given to ListDeviceFun, from whatever
    // start_flag then holds.
    recorder_.ListDeviceFun(
        [this] { showAcquisitionState(window_, recorder_.state.start_flag, true); });
}

// ---- Instrument number --------------------------------------------------------------------------

void AcquisitionPanels::Set_number() {
    if (numberPanel_) numberPanel_->close();
    const link::InstrumentNumber stored =
        link::readInstrumentNumberFile(inWorkingFolder(link::kInstrumentNumberFile));
    QDialog* panel = popup(window_, "numberPanel", "仪器编号");
    auto* form = new QFormLayout(panel);
    numberText_ = new QLineEdit(qs(stored.text), panel);
    numberText_->setObjectName(QStringLiteral("numberText"));
    // Text beyond kInstrumentNumberField characters cannot be typed, and the value is bounded to 0
    // .. kNumberValueMax.
    numberText_->setMaxLength(int(link::kInstrumentNumberField));
    numberText_->setPlaceholderText(QStringLiteral("11位仪器编号"));
    form->addRow(QStringLiteral("仪器编号："), numberText_);
    numberValue_ = new QDoubleSpinBox(panel);
    numberValue_->setObjectName(QStringLiteral("numberValue"));
    numberValue_->setDecimals(2);
    numberValue_->setRange(0.0, link::kNumberValueMax);
    numberValue_->setValue(stored.value);
    form->addRow(QStringLiteral("数值(0-30)："), numberValue_);
    form->addRow(okCancel(panel, window_, "Set_Number_OK", "Set_Number_quit"));
    numberPanel_ = panel;
    panel->open();
}

void AcquisitionPanels::Set_Number_OK() {
    if (!numberPanel_) return;
    // The panel stays open either way.
    window_.commands().run(
        kTextSettingNumber,
        [&link = window_.state.link, folder = workingFolderPath(),
         text = numberText_->text().toStdString(),
         value = static_cast<float>(numberValue_->value())] {
            return link::setInstrumentNumber(link, folder, text, value);
        },
        [](const link::NumberResult& r) { tell(r.messages); });
}

void AcquisitionPanels::Set_Number_quit() {
    if (numberPanel_) numberPanel_->close();
    numberPanel_ = nullptr;
}

AcquisitionPanels* bindAcquisitionPanels(MainWindow& window, RecorderPanels& recorder) {
    // Ownership passes to the window through the QObject parent set in the constructor.
    return new AcquisitionPanels(window, recorder);
}

}  // namespace corvane::ui
