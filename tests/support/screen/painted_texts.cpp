/*
 * Collects the texts a widget draws by letting it paint onto a surface whose engine draws nothing.
 * PaintedTexts renders the widget into a RecordingSurface, which takes its size and resolution
 * from the widget itself, and QPainter hands the texts to the TextRecorder. They come back in
 * painting order, so a text painted over later is still listed.
 */
#include "tests/support/screen/painted_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QWidget>
#include <climits>

namespace {

// A paint engine that draws nothing and keeps the texts it is handed, with their places.
class TextRecorder : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating missing ones before the calls reach
    // this engine.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        // The point given lies on the baseline, so the top is one ascent above it: baseline 20,
        // ascent 12 and descent 4 give a box from 8 to 24.
        const QRectF place(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts << PaintedText{item.text(), state->transform().mapRect(place)};
    }

    QList<PaintedText> texts;
};

// A surface of the widget's size and resolution that paints through the recorder.
class RecordingSurface : public QPaintDevice {
public:
    explicit RecordingSurface(const QWidget& widget) : widget_(widget) {}
    QPaintEngine* paintEngine() const override { return &recorder; }

    // Mutable because paintEngine() is const yet must return an engine that can be written to.
    mutable TextRecorder recorder;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return widget_.width();
        case PdmHeight: return widget_.height();
        case PdmWidthMM: return widget_.widthMM();
        case PdmHeightMM: return widget_.heightMM();
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: return widget_.logicalDpiX();
        case PdmDpiY: return widget_.logicalDpiY();
        case PdmPhysicalDpiX: return widget_.physicalDpiX();
        case PdmPhysicalDpiY: return widget_.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        // The same ratio of 1 in Qt's fixed-point form; the two must agree.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    const QWidget& widget_;
};

}  // namespace

QList<PaintedText> PaintedTexts(QWidget& widget) {
    RecordingSurface surface(widget);
    widget.render(&surface, QPoint(), QRegion(), QWidget::DrawChildren);
    return surface.recorder.texts;
}
