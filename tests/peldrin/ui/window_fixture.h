#pragma once
// Offscreen tests of Peldrin's windows: a fresh folder per test, a recording prompt, the
// window, and helpers that press its controls by name.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "peldrin/ui/number_field.h"
#include "peldrin/ui/peldrin_window.h"
#include "peldrin/ui/report_panels.h"
#include "platform/qt/graph.h"
#include "tests/peldrin/peldrin_test.h"

namespace peldrin::testing {

class WindowTest : public PeldrinTest {
  protected:
    // Presses the push button `name` of `panel` (the main window by default).
    void press(const char* name, QWidget* panel = nullptr) {
        QWidget* w = panel ? panel : &window;
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    void menu(const char* name) {
        QAction* a = window.menuAction(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    void typeSample(double Q, double R, double V = 0.0) {
        window.sampleQ()->setValue(Q);
        window.sampleR()->setValue(R);
        window.sampleV()->setValue(V);
    }
    void chooseFile(const std::string& file, prompt::FileChoice::Kind kind) {
        prompt_.queueFile({kind, file});
    }
    // The sample list's rows, cell by cell, and the choice of a row.
    std::vector<std::vector<std::string>> sampleRows() const {
        std::vector<std::vector<std::string>> out;
        QTreeWidget* list = window.sampleListBox();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            out.emplace_back();
            for (int c = 0; c < list->columnCount(); ++c)
                out.back().push_back(list->topLevelItem(i)->text(c).toStdString());
        }
        return out;
    }
    void selectSample(int row) {
        window.sampleListBox()->setCurrentItem(window.sampleListBox()->topLevelItem(row));
    }
    std::vector<std::string> rows(QListWidget* list) const {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    std::string lastMessage() const {
        const auto m = messages();
        return m.empty() ? std::string() : m.back();
    }
    std::string lastTitle() const {
        const auto calls = prompt_.calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == prompt::RecordingPrompt::Call::Kind::Message) return it->title;
        return {};
    }
    // The twelve samples of the published list, loaded through the menu.
    void loadPublished() {
        chooseFile(fixture("published.txt"), prompt::FileChoice::Kind::Existing);
        menu("loadList");
        ASSERT_EQ(window.list.size(), 12u);
    }

    ui::PeldrinWindow window;
};

}  // namespace peldrin::testing
