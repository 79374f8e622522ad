// The Graph widget on the offscreen platform: ranges, labels, cursors under synthetic mouse
// events, the mouse reports for the callers' own modes, drawing of dense waveforms, pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/qt/graph.h"

using namespace graph;

namespace {

class GraphTest : public testing::Test {
  protected:
    void SetUp() override {
        g.resize(640, 400);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    QPoint pixelOf(double x, double y) const { return g.toPixel({x, y}).toPoint(); }

    Graph g;
};

std::vector<double> sine(int n, double cycles) {
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) y[size_t(i)] = std::sin(2 * M_PI * cycles * i / n);
    return y;
}

}  // namespace

TEST_F(GraphTest, AutomaticRangeIsExactlyTheDataLimits) {
    std::vector<double> y = {0.5, -0.25, 1.75, 0.0};
    const double rate = 1000.0, start = -500.0;
    g.plotWaveform(y, start / rate, 1 / rate, Qt::red);
    EXPECT_DOUBLE_EQ(g.axisRange(Axis::X).min, -0.5);
    EXPECT_DOUBLE_EQ(g.axisRange(Axis::X).max, -0.497);
    EXPECT_EQ(g.axisRange(Axis::Y).min, -0.25);
    EXPECT_EQ(g.axisRange(Axis::Y).max, 1.75);
    EXPECT_EQ(g.axisRange(Axis::Y).mode, ScaleMode::Auto);

    // The zero line reaches one sample period past the last sample.
    const PlotHandle line = g.plotLine(start / rate, 0.0, (4 + start) / rate, 0.0, Qt::black);
    EXPECT_DOUBLE_EQ(g.axisRange(Axis::X).max, -0.496);
    const PlotHandle peak = g.plotPoint(-0.498, -3.0, PointStyle::SolidCircle, QColor(0x800080));
    EXPECT_EQ(g.axisRange(Axis::Y).min, -3.0);
    g.deletePlot(peak);
    g.deletePlot(line);
    EXPECT_EQ(g.axisRange(Axis::Y).min, -0.25);

    // Manual ranges read back as set, in order; back to automatic follows the data again.
    ASSERT_TRUE(g.setAxisRange(Axis::Y, ScaleMode::Manual, 2.2, -2.2));
    EXPECT_EQ(g.axisRange(Axis::Y).mode, ScaleMode::Manual);
    EXPECT_EQ(g.axisRange(Axis::Y).min, -2.2);
    EXPECT_EQ(g.axisRange(Axis::Y).max, 2.2);
    EXPECT_FALSE(g.setAxisRange(Axis::Y, ScaleMode::Manual, std::nan(""), 1.0));
    EXPECT_EQ(g.axisRange(Axis::Y).max, 2.2);
    g.setAxisRange(Axis::Y, ScaleMode::Auto);
    EXPECT_EQ(g.axisRange(Axis::Y).max, 1.75);

    // An empty manual range reads back as set and is drawn widened.
    ASSERT_TRUE(g.setAxisRange(Axis::X, ScaleMode::Manual, 1.0, 1.0));
    EXPECT_EQ(g.axisRange(Axis::X).min, 1.0);
    EXPECT_EQ(g.axisRange(Axis::X).max, 1.0);
    EXPECT_GE(g.tickLabels(Axis::X).size(), 2);

    // Flat data gets a minimum span.
    g.deleteAllPlots();
    g.plotWaveform(std::vector<double>(100, 0.0), 0.0, 0.01, Qt::red);
    EXPECT_EQ(g.axisRange(Axis::Y).min, -1.0);
    EXPECT_EQ(g.axisRange(Axis::Y).max, 1.0);
}

TEST_F(GraphTest, TickLabelsShowTheValueScaledByTheEngineeringExponent) {
    struct Case {
        double limit;
        int exponent;
        double top;        // the value of the highest label
        const char* step;  // the label of the first tick above 0
    } cases[] = {{0.002, -3, 2.0, "0.5"},
                 {0.002, 0, 0.002, "0.0005"},
                 {0.0005, -6, 500.0, "100"},
                 {50.0, 0, 50.0, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        g.setAxisRange(Axis::Y, ScaleMode::Manual, -c.limit, c.limit);
        g.setAxisExponent(Axis::Y, c.exponent);
        EXPECT_EQ(g.axisExponent(Axis::Y), c.exponent);
        const QStringList labels = g.tickLabels(Axis::Y);
        ASSERT_GE(labels.size(), 3);
        EXPECT_DOUBLE_EQ(labels.back().toDouble(), c.top);
        EXPECT_DOUBLE_EQ(labels.front().toDouble(), -c.top);
        const qsizetype zero = labels.indexOf("0");
        ASSERT_GE(zero, 0);
        EXPECT_EQ(labels[zero + 1], c.step);
    }
    g.setAxisRange(Axis::X, ScaleMode::Manual, 0.0, 2000.0);
    g.setAxisExponent(Axis::X, 3);
    EXPECT_DOUBLE_EQ(g.tickLabels(Axis::X).back().toDouble(), 2.0);
}

TEST_F(GraphTest, UserPlacesTheCursorOnTheNearestSampleAndCommits) {
    const std::vector<double> y = sine(200, 2.0);
    g.plotWaveform(y, 0.0, 0.01, Qt::red);
    g.setCursorCount(1);
    QSignalSpy commits(&g, &Graph::cursorCommitted);

    // A click a little beside sample 37 lands on it.
    const QPoint at = pixelOf(0.37, y[37]) + QPoint(1, 2);
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(commits[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(g.cursorPosition(1).x(), 0.37);
    EXPECT_EQ(g.cursorPosition(1).y(), y[37]);

    // Moving it programmatically snaps in time and tells nobody.
    ASSERT_TRUE(g.setCursorPosition(1, 1.234, 99.0));
    EXPECT_DOUBLE_EQ(g.cursorPosition(1).x(), 1.23);
    EXPECT_EQ(g.cursorPosition(1).y(), y[123]);
    EXPECT_EQ(commits.count(), 1);

    // In free-form mode the cursor goes where it is put.
    g.setCursorMode(1, CursorMode::FreeForm);
    g.setCursorPosition(1, 1.234, 0.5);
    EXPECT_EQ(g.cursorPosition(1), QPointF(1.234, 0.5));
}

TEST_F(GraphTest, ClickOnAPeakOfADenseWaveformSnapsToThePeak) {
    std::vector<double> y(2'000'000, 0.0);
    y[1'234'567] = 1.0;
    y[1'234'568] = -0.2;
    g.plotWaveform(y, 0.0, 1e-5, Qt::blue);
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -1.2, 1.2);
    g.setCursorCount(1);
    QSignalSpy commits(&g, &Graph::cursorCommitted);
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, pixelOf(12.34567, 1.0) + QPoint(0, 3));
    ASSERT_EQ(commits.count(), 1);
    EXPECT_DOUBLE_EQ(g.cursorPosition(1).x(), 12.34567);
    EXPECT_EQ(g.cursorPosition(1).y(), 1.0);
}

TEST_F(GraphTest, DraggingTheSecondCursorMovesOnlyIt) {
    g.plotWaveform(sine(1000, 1.0), 0.0, 0.001, Qt::red);
    g.setCursorCount(2);
    EXPECT_EQ(g.cursorColor(2), QColor(Qt::red));
    // New cursors start at the centre of the visible area.
    EXPECT_NEAR(g.cursorPosition(2).x(), 0.4995, 0.001);
    g.setCursorPosition(1, 0.2, 0.0);
    g.setCursorPosition(2, 0.6, 0.0);
    g.setCursorColor(2, QColor(0x808000));
    EXPECT_EQ(g.cursorColor(2), QColor(0x808000));
    const QPointF first = g.cursorPosition(1);

    QSignalSpy commits(&g, &Graph::cursorCommitted);
    const int yMid = g.plotArea().center().y();
    // Grab cursor 2's vertical line two pixels beside it, drag it to 0.8 s.
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(pixelOf(0.6, 0).x() + 2, yMid));
    QTest::mouseMove(&g, QPoint(pixelOf(0.7, 0).x(), yMid));
    EXPECT_EQ(commits.count(), 0);  // only the release commits
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, QPoint(pixelOf(0.8, 0).x(), yMid));
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(commits[0][0].toInt(), 2);
    EXPECT_NEAR(g.cursorPosition(2).x(), 0.8, 0.005);
    EXPECT_EQ(g.cursorPosition(1), first);
    EXPECT_EQ(g.activeCursor(), 2);

    // A click away from both cursors moves the active one.
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(pixelOf(0.4, 0).x(), yMid));
    EXPECT_EQ(commits.last()[0].toInt(), 2);
    EXPECT_NEAR(g.cursorPosition(2).x(), 0.4, 0.005);
    EXPECT_EQ(g.cursorPosition(1), first);

    // Outside the plot area a click places nothing.
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(commits.count(), 2);
}

TEST_F(GraphTest, EventsModeReportsTheMouseInPlotCoordinatesAndLeavesCursorsAlone) {
    g.plotWaveform(sine(1000, 1.0), 0.0, 0.001, Qt::red);
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -1.0, 1.0);
    g.setCursorCount(1);
    g.setMouseMode(MouseMode::Events);
    const QPointF cursor = g.cursorPosition(1);
    QSignalSpy presses(&g, &Graph::mousePressed), moves(&g, &Graph::mouseMoved),
        releases(&g, &Graph::mouseReleased), commits(&g, &Graph::cursorCommitted),
        rights(&g, &Graph::rightClicked);

    const QRect area = g.plotArea();
    const QPoint a(area.left() + area.width() / 4, area.top() + 10);
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(&g, a + QPoint(50, 0));
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, a + QPoint(80, 0));
    ASSERT_EQ(presses.count(), 1);
    ASSERT_GE(moves.count(), 1);
    ASSERT_EQ(releases.count(), 1);
    const auto pressed = presses[0][0].value<GraphMouseEvent>();
    EXPECT_EQ(pressed.button, Qt::LeftButton);
    EXPECT_TRUE(pressed.inPlotArea);
    EXPECT_EQ(pressed.pixel, a);
    EXPECT_NEAR(pressed.data.x(), 0.25, 0.002);
    EXPECT_EQ(pressed.data, g.toData(a));
    EXPECT_TRUE(moves.last()[0].value<GraphMouseEvent>().buttons & Qt::LeftButton);
    const auto released = releases[0][0].value<GraphMouseEvent>();
    EXPECT_EQ(released.button, Qt::LeftButton);
    EXPECT_EQ(released.pixel, a + QPoint(80, 0));
    EXPECT_EQ(commits.count(), 0);
    EXPECT_EQ(g.cursorPosition(1), cursor);

    // The plot area's edges count as inside; one pixel beyond is outside.
    const QPoint edge(area.left() + area.width(), area.top() + area.height());
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_TRUE(presses.last()[0].value<GraphMouseEvent>().inPlotArea);
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, edge + QPoint(1, 0));
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, edge + QPoint(1, 0));
    EXPECT_FALSE(presses.last()[0].value<GraphMouseEvent>().inPlotArea);

    QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, a);
    ASSERT_EQ(rights.count(), 1);
    EXPECT_EQ(rights[0][0].toPointF(), g.toData(a));
}

TEST_F(GraphTest, ASingleSampleSpikeIsDrawnAtEveryZoom) {
    // A spike of one sample in two million: the envelope (full view) and the polyline (a few
    // samples per pixel) must both reach it.
    std::vector<double> y(2'000'000, 0.0);
    const int64_t spike = 1'500'001;
    y[size_t(spike)] = 1.0;
    g.plotWaveform(y, 0.0, 1e-6, Qt::red);
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -1.1, 1.1);
    g.setGridVisible(false);
    struct View {
        double xmin, xmax;
    } views[] = {{0.0, 2.0}, {1.50, 1.502}, {1.49999, 1.50001}};
    for (const View& v : views) {
        SCOPED_TRACE(v.xmin);
        g.setAxisRange(Axis::X, ScaleMode::Manual, v.xmin, v.xmax);
        const QImage img = g.image().convertToFormat(QImage::Format_RGB32);
        const QPoint top = pixelOf(1.500001, 1.0);
        bool found = false;  // some red pixel within a pixel of the spike's top
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (img.pixel(top + QPoint(dx, dy)) == qRgb(255, 0, 0)) found = true;
        EXPECT_TRUE(found);
        // ... and nothing red in the upper half away from it.
        const QRect area = g.plotArea();
        int stray = 0;
        for (int x = area.left(); x < area.left() + area.width(); ++x)
            if (std::abs(x - top.x()) > 3 && img.pixel(x, top.y() + 5) == qRgb(255, 0, 0)) ++stray;
        EXPECT_EQ(stray, 0);
    }
}

// Drawn scaled (a panel printed at a printer's resolution) a curve keeps its width on paper:
// one widget pixel, not one device pixel.
TEST_F(GraphTest, ACurveDrawnScaledKeepsItsWidth) {
    g.plotWaveform(std::vector<double>(200, 0.0), 0.0, 1.0, Qt::red);
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -1.0, 1.0);
    g.setGridVisible(false);
    const int column = g.plotArea().center().x();
    auto redRows = [](const QImage& img, int x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 100 && c.blue() < 100;
        }
        return n;
    };
    EXPECT_EQ(redRows(g.image().convertToFormat(QImage::Format_RGB32), column), 1);

    constexpr int kScale = 4;
    QImage scaled(g.size() * kScale, QImage::Format_RGB32);
    scaled.fill(Qt::white);
    QPainter painter(&scaled);
    painter.scale(kScale, kScale);
    g.render(&painter);
    painter.end();
    EXPECT_GE(redRows(scaled, column * kScale), kScale - 1);
}

// A long waveform is copied in slices side by side: the graph keeps every sample, bit for bit,
// after the caller's array is gone (cursors snap to the copy, the range is its limits).
TEST_F(GraphTest, LongWaveformsAreCopiedWhole) {
    const int n = 1'000'003;
    auto y = std::make_unique<std::vector<double>>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) (*y)[size_t(i)] = std::sin(0.001 * i) + 1e-9 * (i % 1013);
    (*y)[size_t(n - 1)] = 3.5;
    (*y)[size_t(n / 2)] = -2.5;
    const std::vector<double> kept = *y;
    ASSERT_GT(g.plotWaveform(*y, 0.0, 1.0, Qt::red), 0);
    y.reset();
    EXPECT_EQ(g.axisRange(Axis::Y).min, -2.5);
    EXPECT_EQ(g.axisRange(Axis::Y).max, 3.5);
    g.setCursorCount(1);
    g.setCursorMode(1, CursorMode::SnapToPoint);
    for (int i : {0, 1, 32767, 32768, 131071, 131072, 500001, n / 2, n - 2, n - 1}) {
        ASSERT_TRUE(g.setCursorPosition(1, double(i), 0.0));
        EXPECT_EQ(g.cursorPosition(1).y(), kept[size_t(i)]) << i;
    }
}

TEST_F(GraphTest, PlotsAndAnnotationsAreDeletedByHandle) {
    auto shared = std::make_shared<const std::vector<double>>(sine(1000, 3.0));
    const PlotHandle a = g.plotWaveform(shared, 0.0, 0.001, Qt::red);
    EXPECT_EQ(shared.use_count(), 2);  // shared, not copied
    const PlotHandle b = g.plotPoint(0.1, 0.2, PointStyle::SolidCircle, Qt::blue);
    const PlotHandle c = g.plotRectangle(0.1, 0.5, 0.3, -0.5, Qt::blue);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(g.plotWaveform(std::vector<double>{1.0}, 0.0, 0.0, Qt::red), 0);  // dx must be > 0
    EXPECT_EQ(g.plotCount(), 3);
    EXPECT_TRUE(g.deletePlot(b));
    EXPECT_FALSE(g.deletePlot(b));
    EXPECT_TRUE(g.setPlotColor(a, Qt::green));
    EXPECT_FALSE(g.setPlotColor(b, Qt::green));
    EXPECT_EQ(g.plotCount(), 2);
    g.deleteAllPlots();
    EXPECT_EQ(g.plotCount(), 0);
    EXPECT_EQ(shared.use_count(), 1);

    const int n1 = g.addAnnotation(0.5, 0.5, "1", Qt::black, QPoint(0, 5));
    const int n2 = g.addAnnotation(0.6, 0.5, "2");
    EXPECT_TRUE(g.deleteAnnotation(n1));
    EXPECT_FALSE(g.deleteAnnotation(n1));
    EXPECT_EQ(g.annotationCount(), 1);
    g.deleteAllAnnotations();
    EXPECT_FALSE(g.deleteAnnotation(n2));
}

TEST_F(GraphTest, SavesJpegAndPngByTheFileEnding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    g.plotWaveform(sine(5000, 4.0), 0.0, 0.001, Qt::red);
    g.setAxisName(Axis::Y, QString::fromUtf8("通道X(cm/s)"));
    struct Case {
        const char* name;
        bool ok;
        const char* format;
    } cases[] = {{"a.png", true, "png"},
                 {"big.jpg", true, "jpeg"},
                 {"c.JPEG", true, "jpeg"},
                 {"d.bmp", false, ""},
                 {"e", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        EXPECT_EQ(g.saveImage(path, 80), c.ok);
        EXPECT_EQ(QFile::exists(path), c.ok);
        if (!c.ok) continue;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        EXPECT_EQ(reader.read().size(), g.size() * g.devicePixelRatio());
    }
    // Only the finished files remain: no temporary names.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(g.saveImage(dir.filePath("missing/folder/x.png")));
    EXPECT_TRUE(g.encodeImage("JPEG", 80).startsWith("\xFF\xD8"));
}
