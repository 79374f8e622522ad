#include "corvane/ui/file_commands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvane/ui/main_window.h"
#include "platform/prompt/prompt.h"

namespace corvane::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Main-panel controls of the file commands.
constexpr int kFilterButton = 15;
constexpr int kFileNameLabel = 43;
constexpr int kInstrumentLabel = 44;
constexpr int kInstrumentNameLabel = 48;
constexpr int kScaleControls[3] = {38, 37, 36};  // .txt scale of channels 0, 1, 2

// Filter dialog controls.
constexpr int kFilterType = 2;
constexpr int kCutOff1 = 3;
constexpr int kCutOff2 = 4;

// Shows the progress popup and lets it paint before the long step that follows (the user's
// input waits until the step is over).
void showProgressNow(MainWindow& window, const char* text) {
    window.showProgress(QString::fromUtf8(text));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool isExistingFile(const prompt::FileChoice& choice) {
    return choice.kind == prompt::FileChoice::Kind::Existing && QFileInfo(qs(choice.path)).isFile();
}

}  // namespace

FileCommands::FileCommands(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("fileCommands"));
}

std::string FileCommands::projectDir() { return QDir::currentPath().toStdString(); }

int FileCommands::OpenFileCallback() {
    const prompt::FileChoice choice = prompt::chooseFile(display::openRequest(projectDir()));
    if (!choice) return -1;
    files.path = choice.path;
    if (!isExistingFile(choice)) return -1;
    return openWaveformFile(choice.path);
}

int FileCommands::openWaveformFile(const std::string& path) {
    auto& f = window_.features;
    f.p_eigenvalue = {&f.eigenvalueVar1, &f.eigenvalueVar2, &f.eigenvalueVar3, &f.eigenvalueVar4};
    files.path = path;
    const display::WaveformKind kind = display::waveformKind(files.path);
    if (kind == display::WaveformKind::Other) {
        prompt::message(waveform::kMessageTitle, display::kMsgOpenType);
        return 0;
    }
    // The head is checked before anything is shown or replaced.
    if (display::readWaveformHead(kind, files.path) != 0) return -1;
    showProgressNow(window_, display::kProgressOpen);
    std::array<double, 3> scale{1.0, 1.0, 1.0};
    for (int c = 0; c < 3; ++c)
        if (auto* s = qobject_cast<QDoubleSpinBox*>(window_.control(kScaleControls[c])))
            scale[std::size_t(c)] = s->value();
    if (display::loadWaveformFile(kind, files.path, window_.record, files, scale) != 0) {
        window_.FileProFun();  // the display stays as it was
        return -1;
    }
    showLoadedRecord();
    return 0;
}

void FileCommands::showLoadedRecord() {
    if (auto* l = qobject_cast<QLabel*>(window_.control(kFileNameLabel)))
        l->setText(qs(display::fileNameLabel(files.path)));
    if (auto* l = qobject_cast<QLabel*>(window_.control(kInstrumentNameLabel)))
        l->setText(QString::fromUtf8(display::kInstrumentName));
    if (auto* l = qobject_cast<QLabel*>(window_.control(kInstrumentLabel)))
        l->setText(qs(display::instrumentLabel(window_.record.file_head)));
    window_.runCallback("CloseAnalysisWindows");
    setFilterButton(false);
    // Work mode, boxes, cursors, unit rows, features, plots, RestoreFun, the automatic
    // window, the popup closed and window state 0.
    window_.displayLoadedRecord();
}

int FileCommands::SaveFileCallback() {
    const prompt::FileChoice choice =
        prompt::chooseFile(display::saveRequest(projectDir(), window_.record.file_head));
    if (!choice) return -1;
    files.path = choice.path;
    if (display::checkSave(files.path, window_.record, files) != display::SaveCheck::Ok) return 0;
    showProgressNow(window_, display::kProgressSave);
    display::writeWaveformFile(files.path, window_.record, files);
    window_.FileProFun();
    return 0;
}

void FileCommands::fileterCB() {
    if (files.filterJud == 0) {
        filterOkCB();
        return;
    }
    display::removeBandPass(window_.record, files);
    setFilterButton(false);
    window_.ShowSelect();
}

void FileCommands::filterOkCB() {
    if (display::applyBandPass(window_.record, files) != display::FilterResult::Applied) return;
    setFilterButton(true);
    window_.ShowSelect();
}

void FileCommands::setFilterButton(bool filtered) {
    auto* b = qobject_cast<QPushButton*>(window_.control(kFilterButton));
    if (!b) return;
    b->setText(QString::fromUtf8(filtered ? display::kFilterOffLabel : display::kFilterOnLabel));
    const QString picture = QDir::current().filePath(
        QString::fromUtf8(filtered ? display::kFilterOffPicture : display::kFilterOnPicture));
    b->setIcon(QFileInfo(picture).isFile() ? QIcon(picture) : QIcon());
}

QDialog* FileCommands::loadFilterPanel() {
    if (filterPanel_) return filterPanel_;
    auto* panel = new QDialog(&window_);
    panel->setObjectName(QStringLiteral("filterPanel"));
    panel->setWindowTitle(QStringLiteral("滤波"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(panel);
    auto* type = new QComboBox(panel);
    type->setObjectName(QStringLiteral("filterType"));
    type->addItems({QStringLiteral("低通"), QStringLiteral("高通"), QStringLiteral("带通"),
                    QStringLiteral("带阻")});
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
    connect(type, &QComboBox::activated, this, [this] { window_.runCallback("TYPECB"); });
    connect(ok, &QPushButton::clicked, this, [this] { window_.runCallback("filterOkCB"); });
    connect(quit, &QPushButton::clicked, this, [this] { window_.runCallback("filtQuitCB"); });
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
    filterControls_[kCutOff1]->setVisible(true);
    filterControls_[kCutOff2]->setVisible(t == 2 || t == 3);
}

void FileCommands::filtQuitCB() {
    if (!filterPanel_) return;
    filterPanel_->hide();
    filterPanel_->deleteLater();
    filterPanel_ = nullptr;
    filterControls_.clear();
}

FileCommands* bindFileCommands(MainWindow& window) {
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
