#pragma once
// The preview window of the report programs (Tosmure, zi, Quillam): the printable page in
// a scroll area under a row of the preview's controls. The controls' callbacks are the
// same in every report program:
//   printcallback  prints the page through the print dialog ("print to file" gives a PDF)
//   printCB        does nothing
//   printWord      asks for the Word document (wordRequested)
//   printSet       back to the main panel (backRequested)
//   printQuit      ends the program (quitRequested)
//   quitPrintcb    the close box: like printQuit
// The program decides what backRequested and quitRequested do; the frame is discarded
// either way.
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

namespace report::ui {

class PreviewFrame : public QWidget {
    Q_OBJECT

  public:
    // Takes `page` (the child panel) as its scrolled content.
    explicit PreviewFrame(QWidget* page, const QString& title, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }

    void printcallback();
    void printCB() {}

    // The controls, by role (for tests and screenshots).
    QPushButton* printButton() const { return print_; }
    QPushButton* wordButton() const { return word_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* quitButton() const { return quit_; }

  signals:
    void wordRequested();
    void backRequested();
    void quitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* page_;
    QScrollArea* scroll_;
    QPushButton* print_;
    QPushButton* word_;
    QPushButton* back_;
    QPushButton* quit_;
};

}  // namespace report::ui
