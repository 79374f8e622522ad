// The analysis windows of Corvane offscreen: opening through the menu and the chooser, re-runs,
// range checks, cursor readouts, closing one and all (on a new record from a file, from a
// worker), the view operations with synthetic mouse events, and print.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

#include "common/waveform/waveform_file.h"
#include "corvane/analysis/analysis_export.h"
#include "corvane/ui/analysis_panel.h"
#include "corvane/ui/analysis_windows.h"
#include "corvane/ui/main_window.h"
#include "corvane/ui/recorder_panels.h"
#include "corvane/ui/recording_open.h"
#include "corvane/ui/view_controller.h"
#include "platform/qt/graph.h"
#include "platform/text/text.h"
#include "recorder-sim/recorder_sim.h"
#include "tests/corvane/ui/analysis_opening.h"
#include "tests/corvane/ui/window_fixture.h"
#include "tests/support/files.h"

namespace corvane::ui {
namespace {

using analysis::AnalysisKind;
using AK = AnalysisKind;
using Kind = prompt::RecordingPrompt::Call::Kind;

constexpr float kRate = 1000.0f;
constexpr int kSamples = 6000, kStart = -500;

class AnalysisWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = std::make_unique<MainWindow>(testing::loopbackSettings());
        installViewController(*w);
        a = installAnalysisWindows(*w, &launcher);
        load();
        w->resize(1200, 800);
        w->QWidget::show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override {
        w.reset();
        WindowTest::TearDown();
    }

    // Channels X and Z in cm/s (type '0'), Y an acceleration (type '3').
    void load() {
        testing::fillDecayingSines(w->state.record, kSamples, kStart, kRate, '0', 800.0, 0.2,
                                   [](int c) { return c + 1.0; });
        w->state.record.file_head.typeCodes[1] = '3';
        for (float& f : w->state.record.file_head.fullScale) f = 10.0f;
        w->showLoadedRecord("test");
        w->state.display.analysisFlag = 1;
    }

    ChannelChooser* chooser() const { return a->chooser(); }
    QStringList offered() const {
        QStringList l;
        for (int i = 0; i < chooser()->list()->count(); ++i)
            l << chooser()->list()->item(i)->text();
        return l;
    }
    // Opens a panel of a kind for channel ch through the menu and the chooser.
    AnalysisPanel* open(AK kind, int ch = 0) {
        AnalysisPanel* p = testing::openAnalysisPanel(*w, *a, kind, ch);
        if (p) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
        }
        return p;
    }
    static graph::AxisRange x(AnalysisPanel* p) { return p->graph()->axisRange(graph::Axis::X); }
    static graph::AxisRange y(AnalysisPanel* p) { return p->graph()->axisRange(graph::Axis::Y); }
    static QString yName(AnalysisPanel* p) { return p->graph()->axisName(graph::Axis::Y); }
    // The pixel of x at mid-height of the panel's plot area.
    static QPoint at(AnalysisPanel* p, double v) {
        const QRect r = p->graph()->plotArea();
        const auto xs = x(p);
        return {int(std::lround(r.left() + (v - xs.min) / (xs.max - xs.min) * r.width())),
                r.center().y()};
    }
    void menu(AnalysisPanel* p, const char* callback) {
        QAction* action = p->action(callback);
        ASSERT_NE(action, nullptr) << callback;
        action->trigger();
    }
    void commitFields(AnalysisPanel* p, double min, double max) {
        p->minimumField()->setText(QString::number(min));
        p->minimumField()->setModified(true);
        p->maximumField()->setText(QString::number(max));
        p->maximumField()->setModified(true);
        emit p->maximumField()->editingFinished();
    }
    std::vector<std::string> messages() { return prompts_.messages(); }
    // The highest value of the result a kind keeps for channel ch.
    double maxValue(AK kind, int ch) const {
        const auto r = a->runs().kept(kind, ch);
        return r ? *std::max_element(r->values->begin(), r->values->end()) : std::nan("");
    }
    // The amplitude line of a cursor readout: its number and its unit.
    static std::pair<double, QString> amplitude(AnalysisPanel* p) {
        const QString line = p->cursorBox()->toPlainText().section('\n', 2);
        static const QRegularExpression re(QStringLiteral("^幅  值：(-?[0-9.]+)(.*)$"));
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch()) return {std::nan(""), line};
        return {m.captured(1).toDouble(), m.captured(2)};
    }
    // Whether a field shows its whole text: the room for text inside its frame and margins
    // (as QLineEdit lays its text out, 2 pixels each side) holds the text.
    static bool showsWhole(QLineEdit* f) {
        QStyleOptionFrame opt;
        opt.initFrom(f);
        opt.rect = f->rect();
        opt.lineWidth = f->hasFrame() ? f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QRect room = f->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &opt, f)
                               .marginsRemoved(f->textMargins());
        return f->fontMetrics().horizontalAdvance(f->text()) <= room.width() - 4;
    }

    std::unique_ptr<MainWindow> w;
    AnalysisWindows* a = nullptr;
    launch::RecordingLauncher launcher;
};

TEST_F(AnalysisWindowTest, OpensThroughTheChooserAndOffersOnlyFreeChannels) {
    w->state.display.analysisFlag = 2;
    ASSERT_TRUE(w->runCallback("FFTphaseFun"));
    ASSERT_NE(chooser(), nullptr);
    EXPECT_TRUE(chooser()->isModal());
    EXPECT_EQ(offered(), (QStringList{"径向(X)", "切向(Y)", "垂向(Z)"}));
    EXPECT_EQ(chooser()->list()->currentItem()->text(), "切向(Y)");  // analysisFlag 2
    chooser()->okButton()->click();
    EXPECT_EQ(chooser(), nullptr);

    AnalysisPanel* p = a->panelOf(AK::PowerSpectrum, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "功率谱分析(切向(Y))");
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(a->registry().FFTphaseArray[0], (analysis::AnalysisPanelSlot{p->handle(), 1}));
    EXPECT_EQ(p->graph()->plotCount(), 1);
    EXPECT_EQ(x(p).mode, graph::ScaleMode::Manual);
    EXPECT_EQ(x(p).max, 500.0);
    EXPECT_EQ(p->maximumField()->value(), 500.0);
    EXPECT_TRUE(p->resultBox()->toPlainText().startsWith("****功率谱特征值****\n通  道：切向(Y)"));
    EXPECT_EQ(p->cursorBox()->toPlainText(), "******光标值******\n频  率：\n幅  值：");
    EXPECT_FALSE(p->normaliseSwitch()->isEnabled());

    // X and Z opened too: the next chooser has nothing left to offer.
    open(AK::PowerSpectrum, 0);
    ASSERT_TRUE(w->runCallback("FFTphaseFun"));
    EXPECT_EQ(offered(), (QStringList{"垂向(Z)"}));
    chooser()->okButton()->click();
    ASSERT_TRUE(w->runCallback("FFTphaseFun"));
    EXPECT_EQ(chooser(), nullptr);
    ASSERT_EQ(prompts_.calls().size(), 1u);
    EXPECT_EQ(prompts_.calls()[0].title, "");
    EXPECT_EQ(prompts_.calls()[0].text, "所有通道都已选择!");
    // The amplitude spectrum's channels are its own.
    ASSERT_TRUE(w->runCallback("FFTFun"));
    EXPECT_EQ(offered().size(), 3);
    chooser()->cancelButton()->click();
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(a->openPanels().size(), 3u);
}

TEST_F(AnalysisWindowTest, TheChooserRefusesChannelsOfTheWrongType) {
    ASSERT_TRUE(w->runCallback("DifferentFun"));
    chooser()->list()->setCurrentRow(1);  // Y: an acceleration
    chooser()->okButton()->click();
    EXPECT_EQ(messages(), std::vector<std::string>{"该通道不能进行微分分析！"});
    EXPECT_EQ(prompts_.calls()[0].title, "提示");
    ASSERT_NE(chooser(), nullptr);  // still open for another choice
    EXPECT_TRUE(a->openPanels().empty());
    chooser()->cancelButton()->click();

    // The same channel integrates, once or twice.
    AnalysisPanel* p = open(AK::Integration, 1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->orderList()->count(), 2);
    EXPECT_EQ(p->orderList()->itemText(1), "2");
    EXPECT_TRUE(p->resultBox()->toPlainText().contains("m/s"));
    p->orderList()->setCurrentIndex(1);
    emit p->orderList()->activated(1);  // SelectIntegOrder
    EXPECT_EQ(a->runs().unit_integ, (analysis::UnitRow{"m", "mm", "um"}));
    // A velocity channel integrates once only.
    AnalysisPanel* q = open(AK::Integration, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->orderList()->count(), 1);
    // The record keeps its samples.
    EXPECT_NEAR(w->state.record.chDoubleData[1][1], 2.0 * std::exp(-1 / 800.0) * std::sin(0.4),
                1e-12);
}

TEST_F(AnalysisWindowTest, TheDbSwitchRerunsAndGovernsNormalisation) {
    AnalysisPanel* p = open(AK::AmplitudeSpectrum, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(yName(p), "cm/s");
    const double linear = y(p).max;
    commitFields(p, 20.0, 200.0);
    p->dBSwitch()->click();
    EXPECT_TRUE(p->normaliseSwitch()->isEnabled());
    EXPECT_TRUE(yName(p).endsWith("dB"));
    EXPECT_TRUE(p->resultBox()->toPlainText().contains("dB\n"));
    EXPECT_LT(y(p).min, 0.0);
    const double top = maxValue(AK::AmplitudeSpectrum, 2);
    // A later run keeps the minimum field and shows up to 500 Hz.
    EXPECT_EQ(x(p).min, 20.0);
    EXPECT_EQ(x(p).max, 500.0);
    EXPECT_EQ(p->maximumField()->value(), 500.0);
    // Ticking the normalisation switch runs the panel again, normalised: result and readout
    // follow at once.
    p->normaliseSwitch()->click();
    EXPECT_NEAR(maxValue(AK::AmplitudeSpectrum, 2), top - 20.0, 1e-9);  // full scale 10
    p->normaliseSwitch()->click();
    EXPECT_NEAR(maxValue(AK::AmplitudeSpectrum, 2), top, 1e-9);
    p->normaliseSwitch()->click();
    // Greyed again with dB off, the ticked switch does not apply: the same cm/s as at first.
    p->dBSwitch()->click();
    EXPECT_FALSE(p->normaliseSwitch()->isEnabled());
    EXPECT_TRUE(p->normaliseSwitch()->isChecked());
    EXPECT_EQ(y(p).min, 0.0);
    EXPECT_EQ(y(p).max, linear);
    EXPECT_TRUE(messages().empty());
}

TEST_F(AnalysisWindowTest, RangeFieldsAreChecked) {
    AnalysisPanel* s = open(AK::AmplitudeSpectrum, 0);
    ASSERT_NE(s, nullptr);
    const struct {
        double min, max;
        const char* message;
    } spectrum[] = {{-1.0, 200.0, "最小频率设置太小,请重新设置！"},
                    {200.0, 100.0, "最大频率小于最小频率,请重新设置！"},
                    {100.0, 600.0, "最大频率不能超过500Hz,请重新设置！"}};
    commitFields(s, 10.0, 100.0);
    for (const auto& c : spectrum) {
        prompts_.clear();
        commitFields(s, c.min, c.max);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(s->minimumField()->value(), 0.0);
        EXPECT_EQ(s->maximumField()->value(), 500.0);
        EXPECT_EQ(x(s).min, 10.0);  // the graph keeps its range
        EXPECT_EQ(x(s).max, 100.0);
    }
    prompts_.clear();
    const double ymin = y(s).min, ymax = y(s).max;
    commitFields(s, 0.0, 500.0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(x(s).max, 500.0);
    EXPECT_EQ(y(s).min, ymin);
    EXPECT_EQ(y(s).max, ymax);
    // The refusal is not repeated by the view operations that follow.
    commitFields(s, -5.0, 100.0);
    prompts_.clear();
    menu(s, "XFFTZoomUPFun");
    EXPECT_TRUE(messages().empty());

    // Equal times pass on an integration panel, not on a derivative or vector panel.
    AnalysisPanel* i = open(AK::Integration, 0);
    AnalysisPanel* d = open(AK::Differentiation, 0);
    AnalysisPanel* v = open(AK::VectorSynthesis);
    prompts_.clear();
    commitFields(i, 1.0, 1.0);
    EXPECT_TRUE(messages().empty());
    for (AnalysisPanel* p : {d, v}) {
        prompts_.clear();
        commitFields(p, 1.0, 1.0);
        EXPECT_EQ(messages(), std::vector<std::string>{"最大时间小于最小时间,请重新设置！"});
        EXPECT_EQ(p->minimumField()->value(), 0.0);
        EXPECT_EQ(p->maximumField()->value(), 1.0);
    }
    prompts_.clear();
    commitFields(v, 0.5, 2.5);
    EXPECT_EQ(x(v).min, 0.5);
    EXPECT_EQ(x(v).max, 2.5);
}

TEST_F(AnalysisWindowTest, TheCursorReadoutShowsThePanelsChannel) {
    AnalysisPanel* p = open(AK::Integration, 2);
    ASSERT_NE(p, nullptr);
    QTest::mouseClick(p->graph(), Qt::LeftButton, Qt::NoModifier, at(p, 0.25));
    const QPointF c = p->graph()->cursorPosition(1);
    const QStringList lines = p->cursorBox()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "******光标值******");
    EXPECT_EQ(lines[1], QString("时  间：%1(S)").arg(c.x(), 0, 'f', 4));
    EXPECT_TRUE(lines[2].startsWith("幅  值：")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("cm")) << lines[2].toStdString();  // k 0: channel X in cm/s
}

TEST_F(AnalysisWindowTest, EachIntegrationPanelReadsOutInItsOwnUnit) {
    AnalysisPanel* acc = open(AK::Integration, 1);  // an acceleration integrated: m/s
    AnalysisPanel* vel = open(AK::Integration, 0);  // a velocity integrated last: cm
    ASSERT_TRUE(acc && vel);
    QTest::mouseClick(acc->graph(), Qt::LeftButton, Qt::NoModifier, at(acc, 0.05));
    const double cy = acc->graph()->cursorPosition(1).y();
    const auto [v, unit] = amplitude(acc);
    const QStringList units{"m/s", "mm/s", "um/s"};
    ASSERT_TRUE(units.contains(unit)) << unit.toStdString();
    const double scale = std::pow(1000.0, units.indexOf(unit));
    EXPECT_NEAR(v / scale, cy, 0.0005 / scale);
    QTest::mouseClick(vel->graph(), Qt::LeftButton, Qt::NoModifier, at(vel, 0.05));
    EXPECT_EQ(amplitude(vel).second, "cm");
    EXPECT_NEAR(amplitude(vel).first, vel->graph()->cursorPosition(1).y(), 0.0005);
}

TEST_F(AnalysisWindowTest, AReadoutFollowsEveryRerunOfItsPanel) {
    AnalysisPanel* s = open(AK::AmplitudeSpectrum, 0);
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->graph(), Qt::LeftButton, Qt::NoModifier, at(s, 100.0));
    EXPECT_EQ(amplitude(s).second, "cm/s");
    s->dBSwitch()->click();
    const QPointF c = s->graph()->cursorPosition(1);
    EXPECT_EQ(amplitude(s).second, "dB");
    EXPECT_NEAR(amplitude(s).first, c.y(), 0.0005);
    EXPECT_TRUE(s->cursorBox()->toPlainText().contains(QString("%1(Hz)").arg(c.x(), 0, 'f', 1)));
    s->dBSwitch()->click();
    EXPECT_EQ(amplitude(s).second, "cm/s");

    // The order of an integration: m/s once, m twice.
    AnalysisPanel* i = open(AK::Integration, 1);
    ASSERT_NE(i, nullptr);
    QTest::mouseClick(i->graph(), Qt::LeftButton, Qt::NoModifier, at(i, 0.05));
    EXPECT_TRUE(amplitude(i).second.endsWith("m/s")) << amplitude(i).second.toStdString();
    i->orderList()->setCurrentIndex(1);
    emit i->orderList()->activated(1);
    const QString twice = amplitude(i).second;
    EXPECT_TRUE(twice == "m" || twice == "mm" || twice == "um") << twice.toStdString();
    // A panel whose cursor was never placed keeps the empty readout.
    AnalysisPanel* d = open(AK::Differentiation, 0);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(a->runPanelCallback("COEFFIok", d->handle()));
    EXPECT_EQ(d->cursorBox()->toPlainText(), "******光标值******\n时  间：\n幅  值：");
}

// Every re-run keeps a cursor the user placed where it lies while the new range holds it.
TEST_F(AnalysisWindowTest, AReRunKeepsAPlacedCursorInItsRange) {
    AnalysisPanel* s = open(AK::AmplitudeSpectrum, 0);
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->graph(), Qt::LeftButton, Qt::NoModifier, at(s, 100.0));
    const double placed = s->graph()->cursorPosition(1).x();
    ASSERT_NEAR(placed, 100.0, 5.0);
    s->dBSwitch()->click();
    EXPECT_EQ(s->graph()->cursorPosition(1).x(), placed);
    s->normaliseSwitch()->click();
    EXPECT_EQ(s->graph()->cursorPosition(1).x(), placed);
    EXPECT_NEAR(amplitude(s).first, s->graph()->cursorPosition(1).y(), 0.0005);
    // A range that no longer holds it: the cursor goes to the middle of the new one.
    commitFields(s, 150.0, 300.0);
    s->dBSwitch()->click();
    EXPECT_EQ(x(s).min, 150.0);
    EXPECT_NEAR(s->graph()->cursorPosition(1).x(), (150.0 + 500.0) / 2, 1.0);

    AnalysisPanel* i = open(AK::Integration, 1);
    ASSERT_NE(i, nullptr);
    QTest::mouseClick(i->graph(), Qt::LeftButton, Qt::NoModifier, at(i, 1.5));
    const double t = i->graph()->cursorPosition(1).x();
    i->orderList()->setCurrentIndex(1);
    emit i->orderList()->activated(1);
    EXPECT_EQ(i->graph()->cursorPosition(1).x(), t);
    EXPECT_TRUE(messages().empty());
}

// The vector sum adds channels of one unit: it opens with those of channel X's unit and refuses
// a box of another, which it unticks again.
TEST_F(AnalysisWindowTest, TheVectorSumKeepsToOneUnit) {
    AnalysisPanel* v = open(AK::VectorSynthesis);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ticked(), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(yName(v), "cm/s");
    const auto sum = a->runs().kept(AK::VectorSynthesis, -1);
    ASSERT_NE(sum, nullptr);
    v->vectorBoxes()[1]->click();  // Y, an acceleration
    EXPECT_EQ(messages(), std::vector<std::string>{analysis::kMsgVectorUnits});
    EXPECT_FALSE(v->vectorBoxes()[1]->isChecked());
    EXPECT_EQ(a->runs().kept(AK::VectorSynthesis, -1), sum);
    EXPECT_TRUE(v->resultBox()->toPlainText().contains("cm/s\n"));
    // Y alone is a sum in its own unit.
    prompts_.clear();
    v->vectorBoxes()[0]->click();
    v->vectorBoxes()[2]->click();
    v->vectorBoxes()[1]->click();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(yName(v).endsWith("m/s^2")) << yName(v).toStdString();
    EXPECT_TRUE(v->resultBox()->toPlainText().contains("m/s^2\n"));
}

// A power spectrum's axis, texts and readout are in the square of the channel's unit.
TEST_F(AnalysisWindowTest, APowerSpectrumIsLabelledInTheSquaredUnit) {
    AnalysisPanel* y = open(AK::PowerSpectrum, 1);  // an acceleration
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(yName(y).endsWith("m/s^2)^2")) << yName(y).toStdString();
    EXPECT_TRUE(y->resultBox()->toPlainText().contains("m/s^2)^2\n"));
    QTest::mouseClick(y->graph(), Qt::LeftButton, Qt::NoModifier, at(y, 100.0));
    EXPECT_TRUE(amplitude(y).second.endsWith("m/s^2)^2")) << amplitude(y).second.toStdString();
    menu(y, "YFFTphaseZoomUPFun");
    EXPECT_TRUE(yName(y).endsWith("m/s^2)^2")) << yName(y).toStdString();
    AnalysisPanel* z = open(AK::PowerSpectrum, 2);  // a velocity
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(yName(z), "(cm/s)^2");
    menu(z, "FFTphaseRestoreFun");
    EXPECT_EQ(yName(z), "(cm/s)^2");
    EXPECT_TRUE(messages().empty());
}

TEST_F(AnalysisWindowTest, ARefusedFirstRunLeavesTheOtherPanelsRanges) {
    AnalysisPanel* px = open(AK::AmplitudeSpectrum, 0);
    ASSERT_NE(px, nullptr);
    commitFields(px, 20.0, 200.0);
    // Y's panel opens on a main-window range outside the record: refused.
    const graph::AxisRange yRange = w->graph(2)->axisRange(graph::Axis::X);
    w->graph(2)->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, 100.0, 101.0);
    AnalysisPanel* py = open(AK::AmplitudeSpectrum, 1);
    ASSERT_NE(py, nullptr);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"所选时间范围内没有足够的数据，不能进行频谱分析！"});
    // X's re-run still takes its typed minimum.
    px->dBSwitch()->click();
    EXPECT_EQ(x(px).min, 20.0);
    EXPECT_EQ(px->minimumField()->value(), 20.0);
    // Y's next run, on a range with samples, is its first that completes: automatic.
    w->graph(2)->setAxisRange(graph::Axis::X, graph::ScaleMode::Manual, yRange.min, yRange.max);
    py->minimumField()->setText("30");
    py->minimumField()->setModified(true);
    py->dBSwitch()->click();
    EXPECT_EQ(x(py).min, 0.0);
    EXPECT_EQ(py->minimumField()->value(), 0.0);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(AnalysisWindowTest, RangeFieldsShowTheWholeValueWithTheDecimalsItsRangeNeeds) {
    w->resize(1366, 768);
    AnalysisPanel* s = open(AK::AmplitudeSpectrum, 0);
    ASSERT_NE(s, nullptr);
    // Zoomed out twice about 100 Hz: -300 to 1700 Hz.
    s->graph()->setCursorPosition(1, 100.0, 0.0);
    const double cx = s->graph()->cursorPosition(1).x();
    menu(s, "XFFTZoomDownFun");
    menu(s, "XFFTZoomDownFun");
    EXPECT_DOUBLE_EQ(s->minimumField()->value(), cx - 4 * cx);
    for (RangeField* f : {s->minimumField(), s->maximumField()}) {
        EXPECT_TRUE(showsWhole(f)) << f->text().toStdString();
        EXPECT_NEAR(f->text().toDouble(), f->value(), 0.0005);
    }
    s->setFields(-391.54, 3999.016);
    EXPECT_EQ(s->minimumField()->text(), "-391.540");
    EXPECT_EQ(s->maximumField()->text(), "3999.016");
    EXPECT_TRUE(showsWhole(s->minimumField()));
    EXPECT_TRUE(showsWhole(s->maximumField()));

    // A narrow time band reads with the decimals that tell its ends apart.
    AnalysisPanel* i = open(AK::Integration, 0);
    ASSERT_NE(i, nullptr);
    i->setFields(1.23456, 1.23478);
    EXPECT_EQ(i->minimumField()->text(), "1.2345600");
    EXPECT_EQ(i->maximumField()->text(), "1.2347800");
    EXPECT_TRUE(showsWhole(i->minimumField()));
    EXPECT_TRUE(showsWhole(i->maximumField()));
}

TEST_F(AnalysisWindowTest, ClosingFreesTheChannelAndKeepsTheOthers) {
    AnalysisPanel* px = open(AK::AmplitudeSpectrum, 0);
    AnalysisPanel* py = open(AK::AmplitudeSpectrum, 1);
    AnalysisPanel* pz = open(AK::AmplitudeSpectrum, 2);
    AnalysisPanel* pp = open(AK::PowerSpectrum, 1);
    ASSERT_TRUE(px && py && pz && pp);
    px->closeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(a->registry().FFTArray[0], (analysis::AnalysisPanelSlot{py->handle(), 1}));
    EXPECT_EQ(a->registry().FFTArray[1], (analysis::AnalysisPanelSlot{pz->handle(), 2}));
    ASSERT_TRUE(w->runCallback("FFTFun"));
    EXPECT_EQ(offered(), (QStringList{"径向(X)"}));
    chooser()->cancelButton()->click();
    // The menu entry and the window's close box close as the button does.
    menu(py, "analysis_quit");
    EXPECT_EQ(a->panelOf(AK::AmplitudeSpectrum, 1), nullptr);
    pz->close();
    EXPECT_EQ(a->panelOf(AK::AmplitudeSpectrum, 2), nullptr);
    EXPECT_EQ(a->panelOf(AK::PowerSpectrum, 1), pp);
    EXPECT_EQ(a->registry().openCount(), 1);
}

TEST_F(AnalysisWindowTest, ThirteenPanelsAtMostAndANewRecordClosesThemAll) {
    for (AK kind : {AK::AmplitudeSpectrum, AK::PowerSpectrum, AK::Integration})
        for (int ch = 0; ch < 3; ++ch) ASSERT_NE(open(kind, ch), nullptr);
    for (int ch : {0, 2}) ASSERT_NE(open(AK::Differentiation, ch), nullptr);
    ASSERT_NE(open(AK::VectorSynthesis), nullptr);
    EXPECT_EQ(a->openPanels().size(), 12u);  // Y cannot be differentiated
    EXPECT_EQ(a->registry().openCount(), 12);
    prompts_.clear();
    w->runCallback("VectorSynthesisFun");
    EXPECT_EQ(messages(), std::vector<std::string>{"已经选择了矢量合成！"});
    EXPECT_EQ(prompts_.calls()[0].title, "");
    std::vector<QPointer<AnalysisPanel>> panels;
    for (AnalysisPanel* p : a->openPanels()) panels.emplace_back(p);

    // A new record, from a file.
    const std::string file = (std::filesystem::current_path() / "next.dat").string();
    ASSERT_EQ(waveform::SaveFiledat(file, w->state.record.file_head, w->state.record.chDoubleData),
              0);
    prompts_.queueFile({prompt::FileChoice::Kind::Existing, file});
    ASSERT_TRUE(w->runCallback("FileOpenFun"));
    QApplication::processEvents();
    EXPECT_TRUE(a->openPanels().empty());
    EXPECT_EQ(a->registry().openCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& p : panels) EXPECT_TRUE(p.isNull());
    // Every channel can be chosen again, the vector panel opened again.
    ASSERT_TRUE(w->runCallback("IntegraphFun"));
    EXPECT_EQ(offered().size(), 3);
    chooser()->cancelButton()->click();
    EXPECT_NE(open(AK::VectorSynthesis), nullptr);
}

TEST_F(AnalysisWindowTest, ALoaderOnAWorkerClosesThePanelsOnTheWindowsThread) {
    AnalysisPanel* p = open(AK::Differentiation, 2);
    ASSERT_NE(p, nullptr);
    std::thread worker([this] { w->runCallback("CloseAnalysisWindows"); });
    worker.join();
    EXPECT_EQ(a->openPanels().size(), 1u);  // queued, not yet run
    QApplication::processEvents();
    EXPECT_TRUE(a->openPanels().empty());
    EXPECT_EQ(a->registry().openCount(), 0);
}

TEST_F(AnalysisWindowTest, EveryViewEntryIsBoundByName) {
    for (AK kind : {AK::AmplitudeSpectrum, AK::PowerSpectrum, AK::Integration, AK::Differentiation,
                    AK::VectorSynthesis}) {
        AnalysisPanel* p = open(kind, 0);
        ASSERT_NE(p, nullptr);
        const PanelCallbacks& n = panelCallbacks(kind);
        for (const char* name : n.view) {
            ASSERT_NE(p->action(name), nullptr) << name;
            EXPECT_TRUE(a->runPanelCallback(name, p->handle())) << name;
            // Band zoom and drag wait for the mouse: a right press ends them.
            if (a->gestureActive())
                QTest::mousePress(p->graph(), Qt::RightButton, Qt::NoModifier,
                                  p->graph()->plotArea().center());
            EXPECT_FALSE(a->gestureActive()) << name;
        }
        EXPECT_NE(p->action(n.printItem), nullptr);
        EXPECT_NE(p->action(n.closeItem), nullptr);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AnalysisWindowTest, StepZoomsAndRestoreRelabelWithThePanelsChannel) {
    AnalysisPanel* z = open(AK::Differentiation, 2);
    AnalysisPanel* iy = open(AK::Integration, 1);  // an acceleration integrated: m/s
    ASSERT_TRUE(z && iy);
    const auto before = x(iy);
    z->graph()->setCursorPosition(1, 1.0, 0.0);
    menu(z, "XCOEFFIZoomUPFun");
    EXPECT_DOUBLE_EQ(z->minimumField()->value(), x(z).min);
    EXPECT_DOUBLE_EQ(z->maximumField()->value(), x(z).max);
    EXPECT_EQ(yName(z), "cm/s^2");
    EXPECT_EQ(x(iy).min, before.min);  // the other panel stays
    EXPECT_EQ(x(iy).max, before.max);

    menu(iy, "YINTEGZoomDownFun");
    EXPECT_EQ(x(iy).min, before.min);
    EXPECT_EQ(a->nextInteg, 2);
    EXPECT_TRUE(yName(iy).endsWith("m/s")) << yName(iy).toStdString();
    menu(iy, "INTEGRestoreFun");
    EXPECT_EQ(x(iy).mode, graph::ScaleMode::Auto);
    EXPECT_EQ(iy->minimumField()->value(), x(iy).min);
    EXPECT_EQ(iy->maximumField()->value(), x(iy).max);
    EXPECT_EQ(y(iy).mode, graph::ScaleMode::Manual);
    EXPECT_DOUBLE_EQ(y(iy).min, -y(iy).max);

    AnalysisPanel* s = open(AK::PowerSpectrum, 1);
    ASSERT_NE(s, nullptr);
    menu(s, "FFTphaseRestoreFun");
    EXPECT_EQ(y(s).min, 0.0);
    EXPECT_EQ(a->nextFFT, 2);
}

TEST_F(AnalysisWindowTest, BandAndDragActOnThePanelOfTheMenuOnly) {
    AnalysisPanel* p = open(AK::Integration, 0);
    AnalysisPanel* other = open(AK::Integration, 2);
    ASSERT_TRUE(p && other);
    const auto otherX = x(other), otherY = y(other);

    menu(p, "INTEGRegionalEnlargeFun");
    ASSERT_TRUE(a->gestureActive());
    const QPoint from = at(p, 0.5), to = at(p, 1.5);
    QTest::mousePress(p->graph(), Qt::LeftButton, Qt::NoModifier, to);  // right to left
    QTest::mouseMove(p->graph(), (from + to) / 2);
    QTest::mouseMove(p->graph(), from);
    QTest::mouseRelease(p->graph(), Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_FALSE(a->gestureActive());
    EXPECT_NEAR(x(p).min, 0.5, 0.01);
    EXPECT_NEAR(x(p).max, 1.5, 0.01);
    EXPECT_EQ(p->minimumField()->value(), x(p).min);
    EXPECT_EQ(p->graph()->mouseMode(), graph::MouseMode::Cursors);

    // A click without a band: the message, no zoom.
    menu(p, "INTEGRegionalEnlargeFun");
    QTest::mouseClick(p->graph(), Qt::LeftButton, Qt::NoModifier, at(p, 1.0));
    EXPECT_EQ(messages(), std::vector<std::string>{"要选中一部分区域才能放大!   "});
    EXPECT_NEAR(x(p).min, 0.5, 0.01);

    // Drag: the x under the pointer at the press stays under it.
    const double span = x(p).max - x(p).min;
    menu(p, "INTEGWaveDragFun");
    const QPoint grab = at(p, 1.0);
    QTest::mousePress(p->graph(), Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(p->graph(), grab + QPoint(40, 0));
    QTest::mouseMove(p->graph(), grab + QPoint(80, 0));
    const double perPixel = span / p->graph()->plotArea().width();
    EXPECT_NEAR(x(p).min, 0.5 - 80 * perPixel, 2 * perPixel);
    EXPECT_EQ(p->minimumField()->value(), x(p).min);
    QTest::mouseRelease(p->graph(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(80, 0));
    EXPECT_FALSE(a->gestureActive());
    EXPECT_NEAR(x(p).max - x(p).min, span, 1e-9);

    // A press elsewhere ends a waiting band zoom silently.
    menu(p, "INTEGRegionalEnlargeFun");
    QTest::mouseClick(other->graph(), Qt::LeftButton, Qt::NoModifier,
                      other->graph()->plotArea().center());
    EXPECT_FALSE(a->gestureActive());

    EXPECT_EQ(x(other).min, otherX.min);
    EXPECT_EQ(x(other).max, otherX.max);
    EXPECT_EQ(y(other).min, otherY.min);
    EXPECT_EQ(y(other).max, otherY.max);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(AnalysisWindowTest, PrintFromMenuAndButtonWriteTheSameFileAndStartQuillam) {
    AnalysisPanel* p = open(AK::Differentiation, 2);
    ASSERT_NE(p, nullptr);
    menu(p, "XCOEFFIZoomUPFun");
    menu(p, "analysis_print_COEFFI");
    const std::string first = bvtest::readBytes("anaprint.txt");
    std::filesystem::remove("anaprint.txt");
    p->printButton()->click();
    EXPECT_EQ(bvtest::readBytes("anaprint.txt"), first);
    EXPECT_EQ(launcher.calls(), (std::vector<launch::RecordingLauncher::Call>{{"Quillam", false},
                                                                              {"Quillam", false}}));
    // What the graph showed at the print.
    EXPECT_EQ(a->captured.x10, x(p).min);
    EXPECT_EQ(a->captured.x20, x(p).max);
    EXPECT_EQ(a->captured.ylabel, "cm/s^2");
    const auto kept = a->runs().kept(AK::Differentiation, 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(first, handover::analysisPrintBytes(analysis::analysisPrintOf(*kept, a->captured)));
    EXPECT_EQ(
        first.substr(0, text::toGbk("垂向(Z)微分分析波形\n1\n2\t5\n6000\t-0.5\t0.001\t").size()),
        text::toGbk("垂向(Z)微分分析波形\n1\n2\t5\n6000\t-0.5\t0.001\t"));

    // The vector panel prints its own result.
    AnalysisPanel* v = open(AK::VectorSynthesis);
    ASSERT_NE(v, nullptr);
    menu(v, "analysis_print4");
    EXPECT_EQ(bvtest::readBytes("anaprint.txt").substr(0, text::toGbk("矢量合成波形").size()),
              text::toGbk("矢量合成波形"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(AnalysisWindowTest, AnUnwritableFileIsReportedAndNothingStarts) {
    AnalysisPanel* p = open(AK::AmplitudeSpectrum, 0);
    ASSERT_NE(p, nullptr);
    std::filesystem::create_directory("anaprint.txt");  // a folder where the file should go
    p->printButton()->click();
    EXPECT_EQ(messages(), std::vector<std::string>{"can`t create file: anaprint.txt"});
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_TRUE(w->isVisible());  // the program goes on, the panel too
    EXPECT_EQ(a->panelOf(AK::AmplitudeSpectrum, 0), p);
}

// A recording downloaded from the (simulated) recorder, from the list on the window's thread
// and from the tree on a worker, closes the analysis panels as a file does.
using AnalysisDownloadTest = testing::WindowTest;

TEST_F(AnalysisDownloadTest, ADownloadedRecordingClosesTheAnalysisPanels) {
    recsim::RecorderSim sim;
    ASSERT_TRUE(sim.start()) << sim.error();
    MainWindow w(testing::loopbackSettings(sim.port()));
    installViewController(w);
    RecordingOpeners* openers = bindRecordingOpeners(w, *bindRecorderCommands(w));
    launch::RecordingLauncher launcher;
    AnalysisWindows* a = installAnalysisWindows(w, &launcher);
    w.menuCommand("ConnectDeviceFun")->trigger();
    testing::finishCommand(w);
    auto* list = qobject_cast<QListWidget*>(w.tabPageControl(1, 3));
    ASSERT_EQ(list->count(), 3);
    emit list->itemActivated(list->item(0));
    testing::finishCommand(w);
    ASSERT_GT(w.state.record.file_head.samples, 0);

    auto openVectorAndSpectrum = [&] {
        w.runCallback("VectorSynthesisFun");
        w.runCallback("FFTFun");
        ASSERT_NE(a->chooser(), nullptr);
        a->chooser()->okButton()->click();
        ASSERT_EQ(a->openPanels().size(), 2u);
    };
    openVectorAndSpectrum();
    emit list->itemActivated(list->item(1));
    testing::finishCommand(w);
    EXPECT_TRUE(a->openPanels().empty());
    EXPECT_FALSE(a->registry().vectorOpen());

    openVectorAndSpectrum();
    auto* tree = qobject_cast<QTreeWidget*>(w.tabPageControl(1, 4));
    QTreeWidgetItem* leaf = nullptr;
    for (QTreeWidgetItem* i :
         tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        if (i->childCount() == 0) leaf = i;
    ASSERT_NE(leaf, nullptr);
    emit tree->itemActivated(leaf, 0);
    openers->waitForWorker();
    EXPECT_TRUE(a->openPanels().empty());
    EXPECT_EQ(a->registry().openCount(), 0);
    EXPECT_TRUE(prompts_.messages().empty());
}

}  // namespace
}  // namespace corvane::ui
