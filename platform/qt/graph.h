#pragma once
// Graph: a 2-D graph control for waveforms and analysis results.
//
// Plots (sampled waveforms, points, lines, rectangles) are drawn inside a plot area framed by
// an x axis below and a y axis on the left, each with ticks, grid lines, an optional name and
// an engineering exponent. Waveforms keep a min/max pyramid, so a view of millions of samples
// is drawn as its per-pixel envelope at the cost of the graph's width; a view of a few samples
// per pixel is drawn sample by sample.
//
// Up to two cursors (numbered 1 and 2) mark points of the graph. The user places the active
// cursor with the left mouse button; on release the graph emits cursorCommitted. Programmatic
// cursor moves emit nothing.
//
// Interactive modes of the caller (band zoom, drag) switch the mouse mode to Events: the graph
// then leaves its cursors alone and only reports the mouse through mousePressed / mouseMoved /
// mouseReleased, in pixels and in plot coordinates, together with plotArea().
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <span>
#include <vector>

namespace graph {

class MinMaxPyramid;

enum class Axis { X, Y };
enum class ScaleMode { Manual, Auto };

struct AxisRange {
    ScaleMode mode = ScaleMode::Auto;
    double min = 0.0;
    double max = 1.0;
};

enum class PointStyle {
    None,  // invisible
    SimpleDot,
    EmptySquare,
    SolidSquare,
    EmptyCircle,
    SolidCircle,
    SolidDiamond,
    Cross,
    X,
};

enum class CrossHair {
    Long,  // lines across the whole plot area
    VerticalLine,
    HorizontalLine,
    None,
    Short,  // a small cross at the cursor
};

enum class CursorMode {
    FreeForm,     // the cursor goes where it is put
    SnapToPoint,  // the cursor goes to the nearest sample of the snap plot(s)
};

enum class MouseMode {
    Cursors,  // a left press places the active cursor, release commits it
    Events,   // the mouse is only reported (for the caller's own modes)
};

struct GraphMouseEvent {
    QPointF data;                           // pointer in axis units (before the exponent)
    QPoint pixel;                           // pointer relative to the widget
    Qt::MouseButton button = Qt::NoButton;  // the button pressed or released (none on a move)
    Qt::MouseButtons buttons;               // buttons held after the event
    Qt::KeyboardModifiers modifiers;
    bool inPlotArea = false;  // inside plotArea(), its edges included
};

// Handles of plots and annotations: positive; 0 means none or failure.
using PlotHandle = int;

class Graph : public QWidget {
    Q_OBJECT

  public:
    explicit Graph(QWidget* parent = nullptr);
    ~Graph() override;

    // ---- Plots -----------------------------------------------------------------------------
    // Waveform y[i] at x = x0 + i dx (dx > 0), a thin solid line. The first form copies the
    // samples once; the second shares them. 0 when dx is not positive and finite, or when
    // memory for the copy or the pyramid runs out.
    PlotHandle plotWaveform(std::span<const double> y, double x0, double dx, QColor color);
    PlotHandle plotWaveform(std::shared_ptr<const std::vector<double>> y, double x0, double dx,
                            QColor color);
    // The same with the samples' min/max pyramid built beforehand (a pyramid over other
    // samples is not taken: the graph builds its own).
    PlotHandle plotWaveform(std::shared_ptr<const std::vector<double>> y,
                            std::shared_ptr<const MinMaxPyramid> pyramid, double x0, double dx,
                            QColor color);
    // A thin solid line through (x[i], y[i]) in the given order (as many points as the
    // shorter of the two); points that are not finite break the line. 0 when empty.
    PlotHandle plotXY(std::span<const double> x, std::span<const double> y, QColor color);
    PlotHandle plotPoint(double x, double y, PointStyle style, QColor color);
    PlotHandle plotLine(double x1, double y1, double x2, double y2, QColor color);
    // Rectangle with corners (x1, y1) and (x2, y2); a transparent fill leaves the outline only.
    PlotHandle plotRectangle(double x1, double y1, double x2, double y2, QColor outline,
                             QColor fill = Qt::transparent);
    // New samples for the waveform plot `plot` (copied), its colour and handle kept: the way
    // to show a live window again and again. While the axes keep their ranges only the plot
    // area is drawn again. False when `plot` is no waveform.
    bool setWaveformSamples(PlotHandle plot, std::span<const double> y);
    bool deletePlot(PlotHandle plot);
    void deleteAllPlots();
    int plotCount() const { return int(plots_.size()); }
    bool setPlotColor(PlotHandle plot, QColor color);

    // ---- Axes --------------------------------------------------------------------------------
    // Manual: the given range (min and max in either order). Auto: min and max are ignored and
    // the axis follows the data's limits.
    bool setAxisRange(Axis axis, ScaleMode mode, double min = 0.0, double max = 0.0);
    // The mode and the range; in Auto mode the range the data gives now (exactly its limits,
    // flat data widened, see graph_scale.h).
    AxisRange axisRange(Axis axis) const;
    void setAxisName(Axis axis, const QString& name);
    QString axisName(Axis axis) const;
    // Engineering exponent e (a power of ten, usually 0, -3 or -6): tick labels show the
    // value times 10^(-e), so -3 labels 0.002 as 2.
    void setAxisExponent(Axis axis, int exponent);
    int axisExponent(Axis axis) const;
    // The tick labels the axis shows at the widget's present size, lowest value first.
    QStringList tickLabels(Axis axis) const;
    // The graph's label, shown above the plot area (empty: none).
    void setLabel(const QString& label);
    QString label() const { return label_; }

    // ---- Look ------------------------------------------------------------------------------
    void setGridVisible(bool visible);
    bool gridVisible() const { return grid_; }
    void setBackgroundColor(QColor color);  // the frame around the plot area
    void setPlotAreaColor(QColor color);
    void setGridColor(QColor color);
    void setAxisColor(QColor color);  // frame, ticks, labels, names
    // Samples per pixel column above which a waveform on screen is drawn as the min/max
    // stroke of each column instead of sample by sample (default kEnvelopeThreshold). A live
    // graph redrawn many times a second takes the strokes from fewer samples on.
    void setEnvelopeThreshold(double samplesPerColumn);
    double envelopeThreshold() const { return envelopeThreshold_; }
    QColor backgroundColor() const { return background_; }
    QColor plotAreaColor() const { return plotAreaColor_; }
    QColor gridColor() const { return gridColor_; }
    QColor axisColor() const { return axisColor_; }

    // ---- Cursors (numbered 1 and 2)
    // -------------------------------------------------------------- 0 to 2 cursors; new ones start
    // at the centre of the visible area.
    void setCursorCount(int count);
    int cursorCount() const { return int(cursors_.size()); }
    // Moves cursor n (snapped to the nearest sample in time in SnapToPoint mode). Emits nothing.
    bool setCursorPosition(int n, double x, double y);
    QPointF cursorPosition(int n) const;
    bool setCursorColor(int n, QColor color);
    QColor cursorColor(int n) const;
    bool setCursorMode(int n, CursorMode mode);
    CursorMode cursorMode(int n) const;
    bool setCursorCrossHair(int n, CrossHair style);
    bool setCursorPointStyle(int n, PointStyle style);
    // The cursor a click places when it is not near another one.
    bool setActiveCursor(int n);
    int activeCursor() const { return active_; }
    // The plot cursors snap to; 0 (the default) means every waveform and point plot.
    void setSnapPlot(PlotHandle plot) { snapPlot_ = plot; }

    // ---- Annotations -------------------------------------------------------------------------
    // Text at a data point, moved by `offset` pixels (x right, y down).
    int addAnnotation(double x, double y, const QString& text, QColor color = Qt::black,
                      QPoint offset = {});
    bool deleteAnnotation(int annotation);
    void deleteAllAnnotations();
    int annotationCount() const { return int(annotations_.size()); }

    // ---- Geometry and mouse --------------------------------------------------------------------
    // The plot area in pixels relative to the widget.
    QRect plotArea() const;
    QPointF toData(QPointF pixel) const;
    QPointF toPixel(QPointF data) const;
    void setMouseMode(MouseMode mode);
    MouseMode mouseMode() const { return mouseMode_; }
    // The user's own zoom and pan in Cursors mode (off by default), inside the plot area:
    // ctrl + left drag zooms both axes to the dragged rectangle, ctrl + right click zooms both
    // axes out by two about the pointer, ctrl + shift + left drag moves the view with the
    // pointer. The axes become manual; the cursors stay where they are.
    void setZoomPanEnabled(bool enabled);
    bool zoomPanEnabled() const { return zoomPan_; }

    // ---- Pictures
    // --------------------------------------------------------------------------------
    QImage image();  // the widget as drawn (QWidget::grab)
    // Encoded picture; format "JPG"/"JPEG"/"PNG"; quality 0-100 or -1 for the default.
    QByteArray encodeImage(const char* format, int quality = -1);
    // Saves by the file's ending (.jpg, .jpeg, .png, any case), through a temporary file in
    // the same folder that is renamed when complete. False on another ending or a failure.
    bool saveImage(const QString& path, int quality = -1);

    QSize sizeHint() const override { return {480, 300}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

  signals:
    // The user has placed cursor n (1 or 2) and released the button.
    void cursorCommitted(int n);
    void rightClicked(QPointF data);
    void mousePressed(const graph::GraphMouseEvent& event);
    void mouseMoved(const graph::GraphMouseEvent& event);
    void mouseReleased(const graph::GraphMouseEvent& event);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  public:
    struct Plot;  // defined in graph_internal.h

  private:
    struct Cursor {
        double x = 0.0, y = 0.0;
        QColor color{Qt::black};
        CursorMode mode = CursorMode::SnapToPoint;
        CrossHair crossHair = CrossHair::Long;
        PointStyle point = PointStyle::EmptyCircle;
    };
    struct Annotation {
        int handle;
        double x, y;
        QString text;
        QColor color;
        QPoint offset;
    };
    struct AxisState {
        ScaleMode mode = ScaleMode::Auto;
        double min = 0.0;
        double max = 1.0;
        QString name;
        int exponent = 0;
    };
    struct Layout;
    struct LayoutKey;
    struct LayoutCache;
    struct Background;  // the frame, grid and axes drawn once, see graph_internal.h
    struct Drawn;       // the waveform strokes last drawn on screen

    // A waveform plot of y, which `owner` keeps alive, with its pyramid (built here when none
    // over y is given).
    PlotHandle plotSamples(std::shared_ptr<const void> owner, std::span<const double> y, double x0,
                           double dx, QColor color,
                           std::shared_ptr<const MinMaxPyramid> pyramid = nullptr);
    PlotHandle addPlot(std::unique_ptr<Plot> plot);
    Plot* findPlot(PlotHandle plot);
    Cursor* cursorAt(int n);
    const Cursor* cursorAt(int n) const;
    template <typename F>
    bool editCursor(int n, F edit);
    // Sets a setting and redraws.
    template <typename T>
    void assign(T& field, const T& value) {
        field = value;
        update();
    }
    AxisState& state(Axis axis) { return axis == Axis::X ? x_ : y_; }
    const AxisState& state(Axis axis) const { return axis == Axis::X ? x_ : y_; }
    // The layout at the present size and ranges (the one last computed while they stay).
    const Layout& layout() const;
    LayoutKey layoutKey() const;
    QPointF snapInTime(double x, double y) const;
    QPointF snapToPixel(const Layout& l, QPointF pixel) const;
    GraphMouseEvent mouseEvent(const QMouseEvent* event, const Layout& l) const;
    void placeCursorAt(const Layout& l, QPointF pixel);
    void paintPlots(QPainter& p, const Layout& l) const;
    void paintEnvelope(QPainter& p, const Layout& l, const Plot& plot, int columns) const;
    void paintCursors(QPainter& p, const Layout& l) const;
    void paintAxes(QPainter& p, const Layout& l) const;
    // The fills and the grid, under the plots.
    void paintUnderlay(QPainter& p, const Layout& l) const;
    // The picture of the underlay and the axes for layout l, drawn anew when anything it shows
    // changed.
    const QImage& background(const Layout& l);
    // The plots over the background picture (nothing else is drawn over the axes).
    void paintOverBackground(QPainter& p, const Layout& l, const QRegion& region);
    // Plots were added, changed or deleted.
    void plotsChanged();

    std::vector<std::unique_ptr<Plot>> plots_;
    std::vector<Cursor> cursors_;
    std::vector<Annotation> annotations_;
    int nextHandle_ = 1;
    int nextAnnotation_ = 1;
    AxisState x_, y_;
    QString label_;
    bool grid_ = true;
    QColor background_{0xE8, 0xE8, 0xE8};
    QColor plotAreaColor_{Qt::white};
    QColor gridColor_{0xC8, 0xC8, 0xC8};
    QColor axisColor_{Qt::black};
    double envelopeThreshold_;
    std::unique_ptr<LayoutCache> layoutCache_;
    std::unique_ptr<Background> cache_;
    std::unique_ptr<Drawn> drawn_;
    int active_ = 1;
    PlotHandle snapPlot_ = 0;
    MouseMode mouseMode_ = MouseMode::Cursors;
    int dragging_ = 0;  // the cursor being placed by the user, 0 none
    // The user's zoom rectangle or pan in progress.
    enum class Gesture { None, Zoom, Pan };
    bool zoomPan_ = false;
    Gesture gesture_ = Gesture::None;
    QPointF gestureFrom_, gestureTo_;
    double panX_[2] = {0, 0}, panY_[2] = {0, 0};  // ranges at the pan's press
    bool startGesture(QMouseEvent* event, const Layout& l, const GraphMouseEvent& e);
};

}  // namespace graph
