// peldrin-shots OUTDIR LIST [WAVEFORM]: Peldrin's window filled as a user would fill it (the
// sample list LIST loaded, the waveform file WAVEFORM imported beside it, fitted on Z, a
// charge prediction with the cursor placed, a report set up and previewed), saved as PNGs of
// both pages, the settings panel and the preview, and the preview's Word document.
// Run it under xvfb-run (scripts/screenshot-peldrin) or offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>

#include "peldrin/ui/number_field.h"
#include "peldrin/ui/peldrin_window.h"
#include "peldrin/ui/report_panels.h"
#include "platform/docx/save.h"
#include "platform/prompt/prompt.h"
#include "platform/qt/graph.h"

using namespace peldrin;
using namespace peldrin::ui;

namespace {

bool save(QWidget& w, const QString& folder, const char* name) {
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromLatin1(name));
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.toLocal8Bit().constData());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: peldrin-shots OUTDIR LIST [WAVEFORM]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    prompt::RecordingPrompt prompts;
    prompt::ScopedPrompt installed(prompts);

    PeldrinWindow w;
    w.resize(1200, 720);
    w.show();
    prompts.queueFile({prompt::FileChoice::Kind::Existing, argv[2]});
    w.drmc();
    if (argc == 4) {
        w.sampleQ()->setValue(150.0);
        w.sampleR()->setValue(90.0);
        prompts.queueFile({prompt::FileChoice::Kind::Existing, argv[3]});
        w.daoru_data();
    }
    w.sampleListBox()->setCurrentItem(w.sampleListBox()->topLevelItem(2));
    bool ok = save(w, out, "peldrin-samples.png");
    w.channelBox(2)->click();
    w.r2cb();
    // The imported sample in sight, with its file name, peaks and fitted V.
    if (argc == 4) {
        QTreeWidget* samples = w.sampleListBox();
        samples->setCurrentItem(samples->topLevelItem(samples->topLevelItemCount() - 1));
    }
    ok = save(w, out, "peldrin-samples-fitted.png") && ok;

    w.tabs()->setCurrentIndex(1);
    w.predictR()->setValue(50.0);
    w.rangeMin()->setValue(0.0);
    w.rangeMax()->setValue(100.0);
    w.r3cb();
    QApplication::processEvents();
    w.predictionGraph()->setCursorPosition(1, 60.0, 0.0);
    w.graphcb();
    ok = save(w, out, "peldrin-prediction.png") && ok;

    w.print_set();
    SettingsPanel* settings = w.settingsPanel();
    ReportSettings s;
    s.wordBUF = {"某矿山爆破振动速度预测报告", "工程名称：某露天矿山二期台阶爆破",
                 "委托单位：某矿业有限公司",   "测试日期：2024年5月1日",
                 "测试仪器：R46A00001",        "测试地点：东侧居民区",
                 "测试人员：张三、李四",       "最大单响药量下的振速预测"};
    s.dayin_data = {20.0, 200.0, 120.0, 0.0, 300.0, 80.0, 60.0, 150.0};
    settings->setSettings(s);
    ok = save(*settings, out, "peldrin-settings.png") && ok;
    w.print_yulan(settings);
    if (!prompts.messages().empty())
        std::fprintf(stderr, "message: %s\n", prompts.messages().back().c_str());
    PreviewPanel* preview = w.previewPanel();
    ok = preview && save(*preview, out, "peldrin-preview.png") && ok;
    if (preview) {
        preview->content()->adjustSize();
        ok = save(*preview->content(), out, "peldrin-preview-content.png") && ok;
    }
    // The Word document of the preview, beside the pictures.
    docx::RecordingOpener opener;
    w.setDocumentOpener(&opener);
    w.setDocumentFolder(out.toStdString());
    if (preview) w.printWord(preview);
    std::printf("%s\n", w.lastDocument().c_str());
    ok = !w.lastDocument().empty() && ok;
    return ok ? 0 : 1;
}
