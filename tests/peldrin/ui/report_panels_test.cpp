// Peldrin's report offscreen: the settings panel from the menu, the preview built from it
// (and its refusals), back to the settings, printing to PDF, the Word document.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QTableWidget>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>

#include "peldrin/attenuation_fit.h"
#include "peldrin/prediction_report.h"
#include "platform/docx/save.h"
#include "platform/text/text.h"
#include "tests/peldrin/ui/window_fixture.h"

namespace peldrin::testing {
namespace {

class ReportPanelsTest : public WindowTest {
  protected:
    // Nine typed samples (no peaks), K 150 and a 1.5, and a settings panel filled in.
    ui::SettingsPanel& openSettings(std::array<double, 8> dayin = {10, 110, 64, 0, 100, 50, 20,
                                                                   8}) {
        for (int i = 0; i < 9; ++i) {
            typeSample(8.0 * (i + 1), 20.0 + i, 1.0 + i);
            press("add");
        }
        window.csb = 150;
        window.csa = 1.5;
        menu("report");
        ui::SettingsPanel* panel = window.settingsPanel();
        EXPECT_NE(panel, nullptr);
        ReportSettings s;
        s.wordBUF = {"标题", "文字一", "文字二", "信息一", "信息二", "信息三", "信息四", "单点"};
        s.dayin_data = dayin;
        panel->setSettings(s);
        return *panel;
    }
    ui::PreviewPanel& preview(ui::SettingsPanel& settings) {
        press("preview", &settings);
        ui::PreviewPanel* p = window.previewPanel();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static std::string cell(QTableWidget* t, int row, int column) {
        const QTableWidgetItem* item = t->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
    // Lets the panels closed with WA_DeleteOnClose go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(ReportPanelsTest, SettingsAreReadAsTyped) {
    ui::SettingsPanel& panel = openSettings();
    panel.text(0)->setText(QStringLiteral("新标题"));
    panel.number(3)->setValue(2.5);
    const ReportSettings s = panel.settings();
    EXPECT_EQ(s.wordBUF[0], "新标题");
    EXPECT_EQ(s.wordBUF[7], "单点");
    EXPECT_EQ(s.dayin_data[3], 2.5);
    EXPECT_EQ(s.dayin_data[1], 110.0);
    // Another press shows the same one; the close button discards it, and the next press
    // opens a new one.
    menu("report");
    EXPECT_EQ(window.settingsPanel(), &panel);
    press("quit_set", &panel);
    settle();
    EXPECT_EQ(window.settingsPanel(), nullptr);
    menu("report");
    EXPECT_NE(window.settingsPanel(), nullptr);
}

TEST_F(ReportPanelsTest, PreviewShowsSamplesResultCurvesAndPoint) {
    ui::SettingsPanel& settings = openSettings();
    ui::PreviewPanel& p = preview(settings);
    settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(window.settingsPanel(), nullptr);  // discarded after a complete preview
    ui::PreviewContent& c = *p.content();
    EXPECT_EQ(c.title()->text(), QStringLiteral("标题"));
    EXPECT_EQ(cell(c.infoTable(), 3, 0), "信息四");
    ASSERT_EQ(c.sampleTable()->rowCount(), 10);  // headings and all nine samples
    EXPECT_EQ(cell(c.sampleTable(), 0, 1), "单响装药kg");
    EXPECT_EQ(cell(c.sampleTable(), 9, 0), "9");
    EXPECT_EQ(cell(c.sampleTable(), 9, 1), "72.00");
    // Typed: no peaks of its own; without a fit or a channel box its V counts as vertical.
    EXPECT_EQ(cell(c.sampleTable(), 9, 3), "");
    EXPECT_EQ(cell(c.sampleTable(), 9, 4), "");
    EXPECT_EQ(cell(c.sampleTable(), 9, 5), "9.00");
    // Every row is in sight, for the screen and the printer alike.
    QTableWidget* t = c.sampleTable();
    for (int r = 0; r < t->rowCount(); ++r)
        EXPECT_LE(t->rowViewportPosition(r) + t->rowHeight(r), t->viewport()->height()) << r;
    EXPECT_EQ(c.resultText()->text(), QStringLiteral("计算结果：K=150.00               a=1.50"));
    EXPECT_EQ(c.distanceCaption()->text(), QStringLiteral("Q=64.00kg,距离R和振速V变化列表"));
    EXPECT_EQ(c.chargeCaption()->text(), QStringLiteral("R=50.00m,装药Q和振速V变化列表"));
    EXPECT_EQ(c.chargeGraph()->plotCount(), 1);
    EXPECT_EQ(c.distanceGraph()->plotCount(), 1);
    EXPECT_EQ(c.pointText()->text(),
              QStringLiteral("单点\nR距离=20.00m         Q药量=8.00kg         V幅值=4.74cm/s"));
    // The prediction page's table is the preview's distance table now.
    ASSERT_TRUE(window.yv1);
    EXPECT_EQ(window.yv1->mode, RangeMode::Distance);
    EXPECT_EQ(window.yv1->fixed, 64.0);
}

TEST_F(ReportPanelsTest, SamplesShowTheirVelocityInTheFittedChannel) {
    ui::SettingsPanel& settings = openSettings();
    window.channelBox(1)->click();
    press("fit");
    ASSERT_TRUE(messages().empty());
    // A box pressed after the fit does not change what the fit took.
    window.channelBox(0)->click();
    ui::PreviewPanel& p = preview(settings);
    for (int r = 1; r <= 9; ++r) {
        const std::string V = cell(p.content()->sampleTable(), r, 4);
        EXPECT_EQ(V, text::cformat("%.2f", window.list.samples()[std::size_t(r - 1)].V)) << r;
        EXPECT_EQ(cell(p.content()->sampleTable(), r, 3), "") << r;
        EXPECT_EQ(cell(p.content()->sampleTable(), r, 5), "") << r;
    }
    EXPECT_EQ(window.reportChannel(), 1);
    // Without a fit: the channel box that is set, else the vertical Z.
    ui::PeldrinWindow fresh;
    EXPECT_EQ(fresh.reportChannel(), 2);
    fresh.channelBox(0)->click();
    EXPECT_EQ(fresh.reportChannel(), 0);
}

// A page never puts the law beside samples it was not fitted on: when the samples changed
// since the last fit (one added, removed or edited, a list loaded), the preview asks whether to
// fit again. No builds nothing; yes fits the samples listed and builds the page with that law.
TEST_F(ReportPanelsTest, SamplesChangedSinceTheFitAreFittedAgainBeforeThePage) {
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"four added",
         [&] {
             for (int i = 0; i < 4; ++i) {
                 typeSample(5.0 + 3.0 * i, 60.0 + 10.0 * i, 0.6 + 0.2 * i);
                 press("add");
             }
         }},
        {"one removed",
         [&] {
             selectSample(1);
             press("delete");
         }},
        {"one edited",
         [&] {
             selectSample(2);
             typeSample(12.0, 33.0);
             press("edit");
         }},
        {"a list loaded", [&] { loadPublished(); }},
    };
    ReportSettings s;
    s.wordBUF = {"标题", "文字一", "文字二", "信息一", "信息二", "信息三", "信息四", "单点"};
    s.dayin_data = {10, 110, 64, 1, 100, 50, 20, 8};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        window.rqc();
        for (int i = 0; i < 5; ++i) {
            typeSample(8.0 * (i + 1), 20.0 + 5.0 * i, 9.0 - 1.5 * i);
            press("add");
        }
        window.channelBox(2)->click();
        press("fit");
        ASSERT_TRUE(messages().empty());
        c.change();
        menu("report");
        ui::SettingsPanel* settings = window.settingsPanel();
        ASSERT_NE(settings, nullptr);
        settings->setSettings(s);

        prompt_.clear();
        prompt_.queueConfirm(false);
        press("preview", settings);
        settle();
        auto calls = prompt_.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, prompt::RecordingPrompt::Call::Kind::Confirm);
        EXPECT_EQ(calls[0].title, "提示");
        EXPECT_EQ(calls[0].text, "样本数据已改变，是否重新回归计算？");
        EXPECT_EQ(window.previewPanel(), nullptr);
        EXPECT_EQ(window.settingsPanel(), settings);

        prompt_.clear();
        prompt_.queueConfirm(true);
        press("preview", settings);
        settle();
        EXPECT_EQ(prompt_.calls().size(), 1u);  // the question, and nothing refused
        ui::PreviewPanel* p = window.previewPanel();
        ASSERT_NE(p, nullptr);
        auto fit = fitAttenuation(window.list.values());
        ASSERT_TRUE(fit);
        EXPECT_EQ(p->content()->resultText()->text().toStdString(),
                  reportResultText(fit->K, fit->a));
        EXPECT_EQ(p->preview.sampleRows.size(), window.list.size());
        EXPECT_EQ(window.csb, fit->K);

        // The samples are those of the law now: the next preview asks nothing.
        press("printSet", p);
        settle();
        prompt_.clear();
        press("preview", window.settingsPanel());
        settle();
        EXPECT_TRUE(prompt_.calls().empty());
        window.previewPanel()->close();
        settle();
    }
}

TEST_F(ReportPanelsTest, RefusedPreviewStaysHalfBuiltWithItsSettings) {
    const struct {
        std::array<double, 8> dayin;
        const char* message;
        bool charge, distance;
    } cases[] = {
        {{10, 110, 64, 200, 100, 50, 20, 8}, "您所输入的药量Q范围是错误的   ", false, false},
        {{120, 110, 64, 0, 100, 50, 20, 8}, "您所输入的距离R范围是错误的   ", true, false},
        {{10, 110, 64, 0, 100, 50, 0, 8}, "所输入的数据当为正值   ", true, true},
    };
    for (const auto& c : cases) {
        window.rqc();
        ui::SettingsPanel& settings = openSettings(c.dayin);
        ui::PreviewPanel& p = preview(settings);
        settle();
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(lastTitle(), "注意");
        EXPECT_EQ(window.settingsPanel(), &settings);  // stays open
        EXPECT_EQ(p.content()->chargeGraph()->plotCount(), c.charge ? 1 : 0);
        EXPECT_EQ(p.content()->distanceGraph()->plotCount(), c.distance ? 1 : 0);
        EXPECT_TRUE(p.content()->pointText()->text().isEmpty());
        settings.close();
        p.close();
        settle();
    }
}

TEST_F(ReportPanelsTest, BackToTheSettingsAndClose) {
    ui::PreviewPanel& p = preview(openSettings());
    settle();
    press("printSet", &p);
    settle();
    EXPECT_EQ(window.previewPanel(), nullptr);
    ASSERT_NE(window.settingsPanel(), nullptr);
    EXPECT_TRUE(window.settingsPanel()->isVisible());
    // A new preview from the new settings, closed with its quit button, then with the box.
    window.settingsPanel()->setSettings(
        ReportSettings{{"t", "", "", "", "", "", "", "p"}, {10, 110, 64, 0, 100, 50, 20, 8}});
    ui::PreviewPanel& second = preview(*window.settingsPanel());
    press("printQuit", &second);
    settle();
    EXPECT_EQ(window.previewPanel(), nullptr);
    menu("report");
    window.settingsPanel()->setSettings(
        ReportSettings{{"t", "", "", "", "", "", "", "p"}, {10, 110, 64, 0, 100, 50, 20, 8}});
    ui::PreviewPanel& third = preview(*window.settingsPanel());
    third.close();
    settle();
    EXPECT_EQ(window.previewPanel(), nullptr);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReportPanelsTest, OneSettingsPanelAtATime) {
    // A refused preview leaves its settings panel open: back to the settings is that panel.
    ui::SettingsPanel& settings = openSettings({10, 110, 64, 200, 100, 50, 20, 8});
    ui::PreviewPanel& p = preview(settings);
    settle();
    ASSERT_EQ(window.settingsPanel(), &settings);
    settings.text(0)->setText(QStringLiteral("改过的标题"));
    press("printSet", &p);
    settle();
    EXPECT_EQ(window.previewPanel(), nullptr);
    EXPECT_EQ(window.findChildren<ui::SettingsPanel*>().size(), 1);
    EXPECT_EQ(window.settingsPanel(), &settings);
    // The menu as well: the open panel, with what was typed into it.
    menu("report");
    EXPECT_EQ(window.findChildren<ui::SettingsPanel*>().size(), 1);
    EXPECT_EQ(window.settingsPanel(), &settings);
    EXPECT_EQ(settings.text(0)->text(), QStringLiteral("改过的标题"));
}

TEST_F(ReportPanelsTest, BackToTheSettingsShowsWhatThePreviewWasBuiltFrom) {
    ui::PreviewPanel& p = preview(openSettings());
    settle();
    const ReportSettings built = p.settings;
    press("printSet", &p);
    settle();
    ASSERT_NE(window.settingsPanel(), nullptr);
    EXPECT_EQ(window.findChildren<ui::SettingsPanel*>().size(), 1);
    const ReportSettings shown = window.settingsPanel()->settings();
    EXPECT_EQ(shown.wordBUF, built.wordBUF);
    EXPECT_EQ(shown.dayin_data, built.dayin_data);
}

TEST_F(ReportPanelsTest, SettingsTakeOverTheLastPredictions) {
    auto ring = [&](int mode) {
        window.modeRing()->setCurrentIndex(mode);
        emit window.modeRing()->activated(mode);
    };
    auto range = [&](double fixed, double minimum, double maximum) {
        (window.zsbl == 0 ? window.predictR() : window.predictQ())->setValue(fixed);
        window.rangeMin()->setValue(minimum);
        window.rangeMax()->setValue(maximum);
        press("predict");
    };
    window.predictK()->setValue(150);
    window.predictA()->setValue(1.5);
    range(50, 0, 100);  // charge range at R 50 m (its minimum becomes 0.01)
    ring(1);
    range(64, 10, 110);  // distance range at Q 64 kg
    window.pointBox()->click();
    window.predictQ()->setValue(8);
    window.predictR()->setValue(20);
    press("predict");
    ASSERT_TRUE(messages().empty());
    menu("report");
    ui::SettingsPanel* settings = window.settingsPanel();
    ASSERT_NE(settings, nullptr);
    // R minimum and maximum, fixed Q; Q minimum and maximum, fixed R; the point's R and Q.
    EXPECT_EQ(settings->settings().dayin_data,
              (std::array<double, 8>{10, 110, 64, 0.01, 100, 50, 20, 8}));
    // A prediction made while the panel is open goes into it too; the others stay as typed.
    settings->number(0)->setValue(12);
    window.pointBox()->click();
    ring(0);
    range(80, 5, 40);
    EXPECT_EQ(settings->settings().dayin_data,
              (std::array<double, 8>{12, 110, 64, 5, 40, 80, 20, 8}));
    // The preview from these settings computes what the prediction page computed.
    ui::PreviewPanel& p = preview(*settings);
    ASSERT_TRUE(p.preview.chargeTable);
    EXPECT_EQ(p.preview.chargeTable->fixed, 80.0);
}

TEST_F(ReportPanelsTest, PrintsThePreviewToPdf) {
    ui::PreviewPanel& p = preview(openSettings());
    const std::string pdf = path("preview.pdf");
    int asked = 0;
    window.setPrinterSetup([&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    press("print", &p);
    EXPECT_EQ(asked, 1);
    const std::string bytes = readBytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_GT(bytes.size(), 10000u);
    // Cancelled: nothing printed.
    std::filesystem::remove(pdf);
    window.setPrinterSetup([](QPrinter&, QWidget*) { return false; });
    press("print", &p);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ReportPanelsTest, WordDocumentGoesToTheFolderUnderANameOfItsOwn) {
    ui::PreviewPanel& p = preview(openSettings());
    docx::RecordingOpener opener;
    window.setDocumentOpener(&opener);
    window.setDocumentFolder(folder_.path());
    press("word", &p);
    const std::string doc = window.lastDocument();
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(std::filesystem::path(doc).parent_path(), folder_.dir());
    // Named like the other programs' documents: "预测报告-YYYYMMDD-hhmmss.docx".
    const std::string name = std::filesystem::path(doc).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("预测报告-[0-9]{8}-[0-9]{6}\\.docx"))) << name;
    EXPECT_EQ(readBytes(doc).substr(0, 2), "PK");
    EXPECT_EQ(opener.paths, (std::vector<std::string>{doc}));
    EXPECT_EQ(lastMessage(), std::string(kMsgReportSaved) + doc);
    // A second document does not replace the first; no picture file is left anywhere.
    press("word", &p);
    EXPECT_NE(window.lastDocument(), doc);
    EXPECT_EQ(folderNames().size(), 2u);
    for (const auto& name : folderNames()) EXPECT_TRUE(name.ends_with(".docx")) << name;
}

TEST_F(ReportPanelsTest, WordDocumentTakesThePreviewsControlsAsJpegPictures) {
    ui::PreviewPanel& p = preview(openSettings());
    const ui::PreviewContent& c = *p.content();
    const docx::Document document = ui::reportDocument(p);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& [name, bytes] : document.parts()) {
        if (!name.starts_with("word/media/")) continue;
        const auto info = docx::readJpegInfo(bytes);
        ASSERT_TRUE(info) << name;
        sizes.emplace_back(info->width, info->height);
    }
    const auto size = [](const QWidget* w) { return std::pair{w->width(), w->height()}; };
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{size(c.formula()), size(c.distanceGraph()),
                                                       size(c.chargeGraph())}));
}

}  // namespace
}  // namespace peldrin::testing
