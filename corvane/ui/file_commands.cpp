/*
 * Opens, saves and filters the window's record on named callbacks, leaving the rules to the
 * display functions. An open goes from the file dialog through openWaveformFile, which checks the
 * extension, head and .txt factors before the progress popup and the load. A save asks for a name,
 * lets checkSave refuse it, then writes and reports. The filter button flips on filterJud, and
 * both ways end in showFilteredOrNot. The filter dialog is built once on demand, and its controls
 * are kept by id in filterControls_, which is emptied whenever the dialog goes.
 */
#include "corvane/ui/file_commands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvane/ui/folders.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/panel_parts.h"
#include "platform/prompt/prompt.h"

namespace corvane::ui {

namespace {

// The .txt scale factors of channels 0, 1, 2.
constexpr Control kScaleControls[3] = {Control::ScaleX, Control::ScaleY, Control::ScaleZ};

// Filter dialog controls.
constexpr int kFilterType = 2;
// The loop in loadFilterPanel stores field i under kCutOff1 + i, so these two ids must stay
// consecutive.
constexpr int kCutOff1 = 3;
constexpr int kCutOff2 = 4;

// Shows the progress popup and lets it paint before the long step that follows (the user's
// input waits until the step is over).
void showProgressNow(MainWindow& window, const char* text) {
    window.showProgress(QString::fromUtf8(text));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Only a choice of an existing entry that is a regular file passes; a folder, or a file gone since
// it was chosen, does not.
bool isExistingFile(const prompt::FileChoice& choice) {
    return choice.kind == prompt::FileChoice::Kind::Existing && QFileInfo(qs(choice.path)).isFile();
}

}  // namespace

FileCommands::FileCommands(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("fileCommands"));
}

std::string FileCommands::projectDir() { return workingFolderPath(); }

int FileCommands::OpenFileCallback() {
    const prompt::FileChoice choice = prompt::chooseFile(display::openRequest(projectDir()));
    if (!choice) return -1;
    // The path is stored before the existence check, so a refused choice still replaces
    // files.path.
    window_.state.files.path = choice.path;
    if (!isExistingFile(choice)) return -1;
    return openWaveformFile(choice.path);
}

int FileCommands::openWaveformFile(const std::string& path) {
    display::RecordFiles& files = window_.state.files;
    files.path = path;
    const display::WaveformKind kind = display::waveformKind(files.path);
    // An unknown extension only shows the message and returns 0, before any byte is read.
    if (kind == display::WaveformKind::Other) {
        prompt::message(waveform::kMessageTitle, display::kMsgOpenType);
        return 0;
    }
    // The head, and a .txt file's factors, are checked before anything is shown or replaced.
    if (display::readWaveformHead(kind, files.path) != 0) return -1;
    // Each factor defaults to 1.0 and keeps it when its control is missing or is not a spin box;
    // every kind passes them to the load, but only .txt checks them first.
    std::array<double, 3> scale{1.0, 1.0, 1.0};
    for (int c = 0; c < 3; ++c)
        if (auto* s = qobject_cast<QDoubleSpinBox*>(window_.control(kScaleControls[c])))
            scale[std::size_t(c)] = s->value();
    if (kind == display::WaveformKind::Txt && !display::acceptTxtScale(scale)) return -1;
    // The popup comes only after every check has passed, so a refused file never shows it.
    showProgressNow(window_, display::kProgressOpen);
    if (display::loadWaveformFile(kind, files.path, window_.state.record, files, scale) != 0) {
        window_.FileProFun();  // the display stays as it was
        return -1;
    }
    window_.showLoadedRecord(display::recordNameFromPath(files.path));
    return 0;
}

int FileCommands::SaveFileCallback() {
    ProgramState& state = window_.state;
    // An existing file is replaced only when the user says so; a name the save refuses
    // anyway is not asked about.
    const prompt::FileChoice choice = prompt::chooseFileToWrite(
        display::saveRequest(projectDir(), state.record.file_head), false,
        [](const std::string& path) {
            return display::waveformKind(path) != display::WaveformKind::Other;
        });
    // Cancel is the only case that returns -1; a refused or failed save returns 0.
    if (!choice) return -1;
    state.files.path = choice.path;
    if (display::checkSave(state.files.path, state.record, state.files) != display::SaveCheck::Ok)
        return 0;
    showProgressNow(window_, display::kProgressSave);
    const int written = display::writeWaveformFile(state.files.path, state.record, state.files);
    // Runs whether or not the write succeeded; the saved-to message follows only a writer result
    // of 0.
    window_.FileProFun();
    if (written == 0)
        prompt::message(waveform::kMessageTitle, prompt::kMsgSavedTo + state.files.path);
    return 0;
}

void FileCommands::fileterCB() {
    ProgramState& state = window_.state;
    // filterJud 0 means the filter is off; switching it on goes through filterOkCB, so the window
    // is refreshed only when the filter was applied.
    if (state.files.filterJud == 0) {
        filterOkCB();
        return;
    }
    display::removeBandPass(state.record, state.files);
    showFilteredOrNot();
}

void FileCommands::filterOkCB() {
    ProgramState& state = window_.state;
    if (display::applyBandPass(state.record, state.files) != display::FilterResult::Applied) return;
    showFilteredOrNot();
}

void FileCommands::showFilteredOrNot() {
    window_.showFilterState();
    // The features, their texts and the peak markers describe the curves shown.
    window_.showFeatures(std::int64_t(std::max(window_.state.record.file_head.samples, 0)) * 16);
    window_.ShowSelect();
}

QDialog* FileCommands::loadFilterPanel() {
    // filterPanel_ is a QPointer, so it reads null once the dialog has been destroyed, and a new
    // dialog is built then.
    if (filterPanel_) return filterPanel_;
    QDialog* panel = popupPanel(&window_, QStringLiteral("filterPanel"), QStringLiteral("滤波"));
    auto* form = new QFormLayout(panel);
    auto* type = new QComboBox(panel);
    type->setObjectName(QStringLiteral("filterType"));
    type->addItems({QStringLiteral("低通"), QStringLiteral("高通"), QStringLiteral("带通"),
                    QStringLiteral("带阻")});
    // Band-pass is preselected, the type under which both cut-off fields show; TYPECB is not run
    // here, so both fields start visible.
    type->setCurrentIndex(2);
    form->addRow(QStringLiteral("类型"), type);
    const double defaults[2] = {display::kFilterLow, display::kFilterHigh};
    for (int i = 0; i < 2; ++i) {
        auto* field = new QDoubleSpinBox(panel);
        field->setObjectName(QStringLiteral("cutOff%1").arg(i + 1));
        field->setRange(0.0, 1e6);
        field->setValue(defaults[i]);
        field->setSuffix(QStringLiteral(" Hz"));
        form->addRow(QStringLiteral("截止频率%1").arg(i + 1), field);
        filterControls_[kCutOff1 + i] = field;
    }
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setObjectName(QStringLiteral("filterOk"));
    auto* quit = new QPushButton(QStringLiteral("退出"), panel);
    quit->setObjectName(QStringLiteral("filterQuit"));
    row->addWidget(ok);
    row->addWidget(quit);
    form->addRow(row);
    filterControls_[kFilterType] = type;
    // activated is emitted only on the user's choice, not by setCurrentIndex, so TYPECB never runs
    // while the dialog is being built.
    window_.runOn(type, &QComboBox::activated, "TYPECB", this);
    window_.runOn(ok, &QPushButton::clicked, "filterOkCB", this);
    window_.runOn(quit, &QPushButton::clicked, "filtQuitCB", this);
    connect(panel, &QObject::destroyed, this, [this] { filterControls_.clear(); });
    filterPanel_ = panel;
    return panel;
}

QWidget* FileCommands::filterPanelControl(int id) const {
    const auto it = filterControls_.find(id);
    return filterPanel_ && it != filterControls_.end() ? it->second : nullptr;
}

void FileCommands::TYPECB() {
    auto* type = qobject_cast<QComboBox*>(filterPanelControl(kFilterType));
    if (!type) return;
    const int t = type->currentIndex();
    // The cut-off fields are stored together with the ring, so once the ring is found these
    // lookups succeed; index 1 (high-pass), for example, shows field 3 only.
    filterControls_[kCutOff1]->setVisible(true);
    filterControls_[kCutOff2]->setVisible(t == 2 || t == 3);
}

void FileCommands::filtQuitCB() {
    if (!filterPanel_) return;
    filterPanel_->hide();
    // The deletion waits for the event loop because this runs from the quit button's own click;
    // the pointer and the map are cleared at once.
    filterPanel_->deleteLater();
    filterPanel_ = nullptr;
    filterControls_.clear();
}

FileCommands* bindFileCommands(MainWindow& window) {
    // The commands are a child of the window, so the captured pointer lives as long as the
    // callbacks; each pair of names runs one command, and its result is dropped.
    auto* commands = new FileCommands(window);
    window.setCallback("OpenFileCallback", [commands] { commands->OpenFileCallback(); });
    window.setCallback("FileOpenFun", [commands] { commands->OpenFileCallback(); });
    window.setCallback("SaveFileCallback", [commands] { commands->SaveFileCallback(); });
    window.setCallback("fileSaveFun", [commands] { commands->SaveFileCallback(); });
    window.setCallback("SaveAllFileFun", [] {});
    window.setCallback("fileterCB", [commands] { commands->fileterCB(); });
    window.setCallback("filterOkCB", [commands] { commands->filterOkCB(); });
    window.setCallback("TYPECB", [commands] { commands->TYPECB(); });
    window.setCallback("filtQuitCB", [commands] { commands->filtQuitCB(); });
    return commands;
}

}  // namespace corvane::ui
