#include "platform/qt/panel_print.h"

#include <QDir>
#include <QLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <algorithm>

namespace panelprint {

QString workingFolderPdf(const QString& docName) {
    QString name = docName.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("print");
    return QDir::current().absoluteFilePath(name + QStringLiteral(".pdf"));
}

bool dialogSetup(QPrinter& printer, QWidget* parent) {
    // Without a name the dialog offers the home folder (or the current one only below it).
    if (printer.outputFileName().isEmpty()) {
        const QPrinter::OutputFormat format = printer.outputFormat();
        printer.setOutputFileName(workingFolderPdf(printer.docName()));
        // A ".pdf" name switches to PDF output: a printer of the system stays the one offered
        // first (where there is none, PDF stays).
        if (format == QPrinter::NativeFormat) printer.setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// A panel pixel is a point of a 96 dpi screen.
constexpr int kPanelDpi = 96;
// The resolution the panel is drawn at on paper: graphs draw their curves at it.
constexpr double kPaperDpi = 600.0;

// A paint engine that draws every call on another painter, under that painter's transform at
// the start.
class RelayEngine : public QPaintEngine {
  public:
    explicit RelayEngine(QPainter& target) : QPaintEngine(AllFeatures), target_(target) {}

    bool begin(QPaintDevice*) override {
        base_ = target_.transform();
        target_.save();
        return true;
    }
    bool end() override {
        target_.restore();
        return true;
    }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen) target_.setPen(s.pen());
        if (f & DirtyBrush) target_.setBrush(s.brush());
        if (f & DirtyBrushOrigin) target_.setBrushOrigin(s.brushOrigin());
        if (f & DirtyFont) target_.setFont(s.font());
        if (f & DirtyBackground) target_.setBackground(s.backgroundBrush());
        if (f & DirtyBackgroundMode) target_.setBackgroundMode(s.backgroundMode());
        if (f & DirtyHints) target_.setRenderHints(s.renderHints());
        if (f & DirtyCompositionMode) target_.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity) target_.setOpacity(s.opacity());
        // The clip is in the coordinates of the transform that comes with it.
        if (f & DirtyTransform) target_.setTransform(s.transform() * base_);
        if (f & DirtyClipRegion) target_.setClipRegion(s.clipRegion(), s.clipOperation());
        if (f & DirtyClipPath) target_.setClipPath(s.clipPath(), s.clipOperation());
        if (f & DirtyClipEnabled) target_.setClipping(s.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override { target_.drawPath(path); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (mode == PolylineMode)
            target_.drawPolyline(points, count);
        else
            target_.drawPolygon(points, count,
                                mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawLines(const QLineF* lines, int count) override { target_.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { target_.drawRects(rects, count); }
    void drawPoints(const QPointF* points, int count) override {
        target_.drawPoints(points, count);
    }
    void drawEllipse(const QRectF& r) override { target_.drawEllipse(r); }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        target_.drawPixmap(r, pixmap, source);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        target_.drawImage(r, image, source, flags);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
        target_.drawTiledPixmap(r, pixmap, offset);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        target_.drawTextItem(p, item);
    }

  private:
    QPainter& target_;
    QTransform base_;
};

// A page of `size` panel pixels whose drawing goes on to a painter (a printer's). Widgets
// render onto it as onto a screen: QWidget::render draws a printer's widgets through a bitmap
// of their area at the printer's resolution instead (hundreds of megabytes for a page).
class RelayDevice : public QPaintDevice {
  public:
    RelayDevice(QPainter& target, QSize size) : engine_(target), size_(size) {}
    ~RelayDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / (10 * kPanelDpi);
            case PdmHeightMM:
                return size_.height() * 254 / (10 * kPanelDpi);
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return kPanelDpi;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

  private:
    mutable RelayEngine engine_;
    QSize size_;
};

}  // namespace

bool renderPanel(QWidget& panel, QPrinter& printer) {
    panel.ensurePolished();
    if (QLayout* layout = panel.layout()) layout->activate();
    const QSize size = panel.size().expandedTo(panel.sizeHint().boundedTo(panel.maximumSize()));
    if (size != panel.size()) panel.resize(size);

    // The printer counts in panel pixels: the texts keep their size, and what is drawn stays
    // lines and text, as fine as the printer makes them.
    printer.setResolution(kPanelDpi);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    if (size.isEmpty()) return painter.end();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // At its natural size on paper, or smaller to fit the printable area; centred across it.
    const double scale =
        std::min({1.0, page.width() / size.width(), page.height() / size.height()});
    painter.translate((page.width() - size.width() * scale) / 2.0, 0.0);
    // Magnified on the way, so that graphs draw their curves at the paper's resolution.
    const double detail = kPaperDpi / kPanelDpi;
    painter.scale(scale / detail, scale / detail);
    {
        RelayDevice relay(painter, size * detail);
        QPainter relayed(&relay);
        relayed.scale(detail, detail);
        panel.render(&relayed, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return painter.end();
}

bool printPanel(QWidget& panel, QWidget* parent, const PrinterSetup& setup) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(panel.windowTitle());
    if (!setup(printer, parent)) return false;
    return renderPanel(panel, printer);
}

}  // namespace panelprint
