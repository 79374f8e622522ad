#pragma once
// The main window's file commands: opening a waveform file (.txt, .dat, .bin) into the
// record and showing it, saving the shown record, and switching the fixed 5-500 Hz
// band-pass filter on and off; with the filter dialog (type ring and two cut-off fields),
// which the filter button does not show.
//
// The rules (extensions, loads, saves, filter) live in corvane/display/record_io.h, the
// file state (path, filterJud, the .bin source) in the window's program state; this side
// reads the controls, shows the progress popup and brings the window up to date.
#include <QObject>
#include <QPointer>
#include <map>

#include "corvane/display/record_io.h"

class QDialog;
class QWidget;

namespace corvane::ui {

class MainWindow;

class FileCommands : public QObject {
    Q_OBJECT

  public:
    explicit FileCommands(MainWindow& window);

    // Opens a waveform file chosen in the open dialog and shows it: -1 when nothing was
    // opened (cancelled, a missing file, a refused or short file), 0 otherwise.
    int OpenFileCallback();
    // The same for a file chosen otherwise (e.g. named at start-up): from the extension
    // check on. -1 when nothing was opened, 0 otherwise.
    int openWaveformFile(const std::string& path);
    // Saves the shown record under a name chosen in the save dialog (an existing file is
    // replaced only when the user says so) and says where it went: -1 when cancelled, 0
    // otherwise (refusals and writer failures have shown their message).
    int SaveFileCallback();
    // The filter button: filter on when off, off when on. The features and their texts
    // follow the samples shown.
    void fileterCB();
    // Applies the band-pass filter; the button changes only when the filter was applied.
    void filterOkCB();

    // The filter dialog (resource 3): ring 2 (0 low-pass, 1 high-pass, 2 band-pass,
    // 3 band-stop), cut-off fields 3 and 4. Loaded on demand; nothing in the window shows it.
    QDialog* loadFilterPanel();
    QDialog* filterPanelHandle() const { return filterPanel_; }
    QWidget* filterPanelControl(int id) const;
    void TYPECB();      // field 3 visible, field 4 only for band-pass and band-stop
    void filtQuitCB();  // discards the dialog

    // The folder whose "data" subfolder the dialogs open in: the working folder.
    static std::string projectDir();

  private:
    // The window after the filter was switched: the button, the features and the graphs.
    void showFilteredOrNot();

    MainWindow& window_;
    QPointer<QDialog> filterPanel_;
    std::map<int, QWidget*> filterControls_;
};

// Creates the file commands of `window` (owned by it) and binds "FileOpenFun",
// "OpenFileCallback", "fileSaveFun", "SaveFileCallback", "SaveAllFileFun" (does nothing),
// "fileterCB", "filterOkCB", "TYPECB" and "filtQuitCB". A load closes the analysis panels
// through the callback "CloseAnalysisWindows" (nothing until the analysis panels bind it).
FileCommands* bindFileCommands(MainWindow& window);

}  // namespace corvane::ui
