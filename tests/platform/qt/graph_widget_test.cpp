// The Graph widget on the offscreen platform: ranges, labels, cursors under synthetic mouse
// events, the mouse reports for the callers' own modes, drawing of dense waveforms, pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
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

namespace {

// Pixels of the curve's colour (red) in an image drawn without antialiasing.
std::vector<bool> redMask(const QImage& img) {
    std::vector<bool> mask(size_t(img.width()) * size_t(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            mask[size_t(y) * size_t(img.width()) + size_t(x)] =
                qRed(line[x]) > 200 && qGreen(line[x]) < 100 && qBlue(line[x]) < 100;
    }
    return mask;
}

// For every pixel, the distance in pixels (diagonal steps count one) to the nearest pixel of
// `mask`: two passes over the image.
std::vector<int> distanceTo(const std::vector<bool>& mask, int w, int h) {
    const int far = w + h;
    std::vector<int> d(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) d[i] = mask[i] ? 0 : far;
    auto at = [&](int x, int y) -> int& { return d[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) {
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w) v = std::min(v, at(x + dx, y - 1) + 1);
            }
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int& v = at(x, y);
            if (x < w - 1) v = std::min(v, at(x + 1, y) + 1);
            if (y < h - 1) {
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w) v = std::min(v, at(x + dx, y + 1) + 1);
            }
        }
    return d;
}

// The farthest any pixel of `a` inside `within` lies from the pixels of `b`.
int farthest(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h,
             const QRect& within) {
    const std::vector<int> d = distanceTo(b, w, h);
    int worst = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (a[i]) worst = std::max(worst, d[i]);
        }
    return worst;
}

// `graph` drawn at kScale times its size, as the panel printing draws it: into an image, or
// into a PDF page of that many pixels that poppler renders back (without smoothing). A null
// image when the PDF could not be rendered.
QImage drawnScaled(Graph& graph, int scale, bool viaPdf, const QString& folder) {
    const QSize size = graph.size() * scale;
    if (!viaPdf) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        graph.render(&painter);
        return image;
    }
    const int dpi = 96 * scale;
    const QString pdf = folder + "/graph.pdf";
    {
        QPdfWriter writer(pdf);
        writer.setResolution(dpi);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(size) / dpi, QPageSize::Inch));
        QPainter painter(&writer);
        painter.scale(scale, scale);
        graph.render(&painter);
    }
    const QString command = QString("pdftoppm -r %1 -aa no -aaVector no -png -singlefile '%2' '%3'")
                                .arg(dpi)
                                .arg(pdf, folder + "/graph");
    if (std::system(command.toLocal8Bit().constData()) != 0) return {};
    return QImage(folder + "/graph.png").convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// A dense record drawn scaled, as on a printer, is drawn at the printer's resolution: it
// follows the curve of its samples drawn with the same pen at that resolution, without steps
// of a widget pixel or bars at its peaks. Both ways: no ink away from the curve, no part of
// the curve missing (inside the plot area's frame, which the axes draw over). 16000 samples
// are a few per printer column (drawn sample by sample); 60000 are many (drawn as the band
// of each printer column's minimum and maximum). Drawn into an image and printed to PDF.
TEST(GraphPrinted, ADenseRecordFollowsItsCurveAtThePrintersResolution) {
    constexpr int kScale = 6;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (bool viaPdf : {false, true}) {
        for (int n : {16000, 60000}) {
            SCOPED_TRACE(testing::Message() << n << (viaPdf ? " samples, PDF" : " samples"));
            std::vector<double> y(static_cast<size_t>(n));
            const double dx = 8.0 / n;
            for (int i = 0; i < n; ++i) {
                const double t = i * dx;
                y[size_t(i)] = 2.0 * std::exp(-t / 3.0) * std::sin(2 * M_PI * 3 * t);
            }
            Graph graph;
            graph.resize(720, 168);  // whole points at 96 dpi: the PDF page has no rounding
            graph.setGridVisible(false);
            graph.plotWaveform(y, 0.0, dx, Qt::red);
            graph.setAxisRange(Axis::X, ScaleMode::Manual, 0.0, 8.0);
            graph.setAxisRange(Axis::Y, ScaleMode::Manual, -3.0, 3.0);

            const QImage printed = drawnScaled(graph, kScale, viaPdf, folder.path());
            const QSize size = graph.size() * kScale;
            ASSERT_EQ(printed.size(), size);
            // The curve through every sample, at the printer's resolution.
            QImage curve(size, QImage::Format_RGB32);
            curve.fill(Qt::white);
            {
                QPainter painter(&curve);
                painter.scale(kScale, kScale);
                painter.setClipRect(graph.plotArea());
                painter.setPen(QPen(Qt::red, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                std::vector<QPointF> points;
                for (int i = 0; i < n; ++i) points.push_back(graph.toPixel({i * dx, y[size_t(i)]}));
                painter.drawPolyline(points.data(), int(points.size()));
            }
            const QRect inside = graph.plotArea().adjusted(1, 1, -1, -1);
            const QRect compared(inside.topLeft() * kScale, inside.size() * kScale);
            const std::vector<bool> drawn = redMask(printed), wanted = redMask(curve);
            const int w = size.width(), h = size.height();
            EXPECT_LE(farthest(drawn, wanted, w, h, compared), 2) << "ink away from the curve";
            EXPECT_LE(farthest(wanted, drawn, w, h, compared), 2) << "parts of the curve missing";
        }
    }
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

namespace {

// The paint events of a widget and their regions.
class PaintRegions : public QObject {
  public:
    std::vector<QRegion> regions;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

QImage rgb32(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Three sines of n samples, moved on by `shift` samples.
std::vector<std::vector<double>> liveWindow(int n, int shift) {
    std::vector<std::vector<double>> y(3, std::vector<double>(size_t(n)));
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < n; ++i)
            y[size_t(c)][size_t(i)] = (c + 1) * std::sin(2 * M_PI * 3.7 * (i + shift) / n + c);
    }
    return y;
}

}  // namespace

// A live window shown again and again with new samples in place: only the plot area is drawn
// again, and what the screen shows after each redraw is exactly the graph drawn afresh.
TEST_F(GraphTest, WaveformsGivenNewSamplesInPlaceLookAsIfDrawnAfresh) {
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -4.0, 4.0);
    g.setAxisName(Axis::X, QStringLiteral("t (s)"));
    g.setEnvelopeThreshold(1.0);
    const int n = 3600;
    const QColor colours[3] = {QColor(0xD62728), QColor(0x2CA02C), QColor(0x1F5FBF)};
    std::vector<PlotHandle> plots;
    for (int c = 0; c < 3; ++c)
        plots.push_back(g.plotWaveform(liveWindow(n, 0)[size_t(c)], 0.0, 1e-3, colours[c]));
    PaintRegions painted;
    g.installEventFilter(&painted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.regions.empty(); }));
    QScreen* screen = QGuiApplication::primaryScreen();
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const auto y = liveWindow(n, 450 * step + (step % 2) * 7);
        painted.regions.clear();
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(g.setWaveformSamples(plots[size_t(c)], y[size_t(c)]));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.regions.empty(); }));
        EXPECT_EQ(painted.regions.back(), QRegion(g.plotArea()));
        const QImage shown = rgb32(screen->grabWindow(g.winId()).toImage());
        const QImage afresh = rgb32(g.grab().toImage());
        ASSERT_EQ(shown.size(), afresh.size());
        EXPECT_TRUE(shown == afresh);
    }
    // A new range redraws the whole graph.
    painted.regions.clear();
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -8.0, 8.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.regions.empty(); }));
    EXPECT_EQ(painted.regions.back(), QRegion(g.rect()));
    EXPECT_TRUE(rgb32(screen->grabWindow(g.winId()).toImage()) == rgb32(g.grab().toImage()));
    EXPECT_FALSE(g.setWaveformSamples(g.plotPoint(0.1, 0.1, PointStyle::Cross, Qt::black),
                                      liveWindow(n, 0)[0]));
}

// The strokes written straight into the picture are those the painter draws: the same graph
// drawn through a region of two rectangles (which the painter draws) and whole agree pixel for
// pixel.
TEST_F(GraphTest, DenseStrokesWrittenDirectlyMatchThePaintersStrokes) {
    g.setAxisRange(Axis::Y, ScaleMode::Manual, -4.0, 4.0);
    for (double threshold : {1.0, 4.0}) {
        SCOPED_TRACE(threshold);
        g.deleteAllPlots();
        g.setEnvelopeThreshold(threshold);
        const auto y = liveWindow(3600, 123);
        g.plotWaveform(y[0], 0.0, 1e-3, Qt::red);
        g.plotWaveform(y[1], 0.0, 1e-3, Qt::darkGreen);
        const QImage whole = rgb32(g.grab().toImage());
        QImage parts(g.size(), QImage::Format_RGB32);
        parts.fill(Qt::magenta);
        const QRect top(0, 0, g.width(), g.height() / 2);
        const QRect bottom(0, g.height() / 2, g.width() - 1, g.height() - g.height() / 2);
        g.render(&parts, QPoint(), QRegion(top) + QRegion(bottom));
        int differ = 0;
        for (int yy = 0; yy < g.height(); ++yy)
            for (int x = 0; x < g.width(); ++x)
                if ((top.contains(x, yy) || bottom.contains(x, yy)) &&
                    parts.pixel(x, yy) != whole.pixel(x, yy))
                    ++differ;
        EXPECT_EQ(differ, 0);
    }
}
