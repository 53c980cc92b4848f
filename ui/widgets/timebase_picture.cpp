#include "ui/widgets/timebase_picture.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include "generator/page_model.h"
#include "ui/qt_text.h"

namespace quorvel::ui {
namespace {

constexpr qreal kLine = 1.2;      // pen width of every line
constexpr qreal kCounterRight = 34;
constexpr qreal kSelectorLeft = 124;
constexpr qreal kLabelLeft = 44;  // the frequencies, left of the radio marks

// A pixel row's centre line: a 1.2-pixel line there covers the row fully.
constexpr qreal centre(int row) { return row + 0.5; }

// A line from `from` to `to` ending in a filled head whose tip lies half a
// pixel beyond `to`, so that it touches a box edge drawn at `to`.
void arrow(QPainter& painter, QPointF from, QPointF to)
{
    constexpr qreal length = 8;
    constexpr qreal halfWidth = 3.5;
    const QLineF line(from, to);
    const QPointF unit = (line.p2() - line.p1()) / line.length();
    const QPointF normal(-unit.y(), unit.x());
    const QPointF tip = to + unit * 0.5;
    const QPointF base = tip - unit * length;
    painter.drawLine(from, base);
    painter.save();
    painter.setBrush(painter.pen().color());
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygonF({tip, base + normal * halfWidth, base - normal * halfWidth}));
    painter.restore();
}

// Lines through `points`, the last one an arrow.
void polyline(QPainter& painter, std::initializer_list<QPointF> points)
{
    const QPointF* p = points.begin();
    for (; p + 2 != points.end(); ++p)
        painter.drawLine(p[0], p[1]);
    arrow(painter, p[0], p[1]);
}

// `caption` centred on `centre` along a line read from bottom to top, its
// baseline through `centre`.
void upwardText(QPainter& painter, QPointF centre, const QString& caption)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(-90);
    painter.drawText(QPointF(-QFontMetricsF(painter.font()).horizontalAdvance(caption) / 2, 0), caption);
    painter.restore();
}

void centredText(QPainter& painter, QPointF baselineCentre, const QString& caption)
{
    const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(caption);
    painter.drawText(QPointF(baselineCentre.x() - width / 2, baselineCentre.y()), caption);
}

// One frequency selector: its arrows come in on `rows` (top to bottom, the
// setting's choices from the last to the first) and it narrows towards its
// output, which leaves at `outputY`.
void selector(QPainter& painter, const QFont& font, const Setting& setting, const std::array<int, 4>& rows,
              qreal top, qreal bottom, qreal outputY)
{
    QFont label = font;
    label.setPixelSize(10);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int choice = setting.ChoiceCount() - 1 - static_cast<int>(i);
        const bool isDefault = choice == setting.defaultChoice;
        label.setBold(isDefault);
        painter.setFont(label);
        QString caption = ToQString(setting.choices[static_cast<std::size_t>(choice)].caption);
        if (isDefault)
            caption += QLatin1Char('*');
        painter.drawText(QPointF(kLabelLeft, rows[i] - 3), caption);
        arrow(painter, {kCounterRight, centre(rows[i])}, {kSelectorLeft, centre(rows[i])});
    }

    constexpr qreal left = kSelectorLeft + 0.5;
    constexpr qreal right = left + 16;
    painter.drawPolygon(QPolygonF({{left, top}, {right, top + 10}, {right, bottom - 10}, {left, bottom}}));
    QFont name = font;
    name.setPixelSize(10);
    name.setBold(true);
    painter.setFont(name);
    upwardText(painter, {136, outputY}, ToQString(setting.caption));
}

}  // namespace

TimebasePicture::TimebasePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setFixedSize(210, 430);
}

void TimebasePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

void TimebasePicture::draw(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), kLine));
    painter.setBrush(Qt::NoBrush);

    const auto sized = [this](int pixels, bool bold) {
        QFont f = font();
        f.setPixelSize(pixels);
        f.setBold(bold);
        return f;
    };

    // The 32768 Hz input and the timebase counter.
    painter.setFont(sized(9, false));
    painter.drawText(QPointF(3, 11), QStringLiteral("32768Hz"));
    arrow(painter, {19.5, 13}, {19.5, 21});
    painter.drawRoundedRect(QRectF(5.5, 21.5, 28, 402), 3, 3);
    painter.setFont(sized(11, true));
    upwardText(painter, {23, 222}, QStringLiteral("Timebase counter"));

    // The selectors; TMB2 leads to IRQ6, TMB1 to IRQ6 and the timer counter.
    const QFont base = font();
    selector(painter, base, timebase::kTmb2, kTmb2Rows, 24.5, 163.5, 94);
    selector(painter, base, timebase::kTmb1, kTmb1Rows, 187.5, 325.5, 256);
    constexpr qreal join = 150.5;
    constexpr qreal sinkLeft = 166;
    polyline(painter, {{140.5, 94.5}, {join, 94.5}, {join, 166.5}, {sinkLeft, 166.5}});
    polyline(painter, {{140.5, 256.5}, {join, 256.5}, {join, 182.5}, {sinkLeft, 182.5}});
    arrow(painter, {join, 256.5}, {sinkLeft, 256.5});
    painter.save();
    painter.setBrush(painter.pen().color());
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(join, 256.5), 2, 2);
    painter.restore();

    // The counter's own interrupt outputs.
    struct Output {
        int row;
        const char* caption;
    };
    painter.setFont(sized(9, false));
    for (const Output& o : {Output{348, "4096Hz"}, Output{364, "2048Hz"}, Output{380, "1024Hz"},
                            Output{401, "4Hz"}, Output{417, "2Hz"}}) {
        painter.drawText(QPointF(kLabelLeft, o.row - 2), QString::fromLatin1(o.caption));
        arrow(painter, {kCounterRight, centre(o.row)}, {join, centre(o.row)});
    }

    // Where the outputs go.
    struct Sink {
        QRectF box;
        const char* caption;
        int pixels;
    };
    for (const Sink& s : {Sink{{166.5, 156.5, 38, 36}, "IRQ6", 11}, Sink{{166.5, 246.5, 38, 20}, "Timer", 10},
                          Sink{{150.5, 339.5, 54, 50}, "IRQ4", 11}, Sink{{150.5, 394.5, 54, 30}, "IRQ5", 11}}) {
        painter.drawRoundedRect(s.box, 3, 3);
        painter.setFont(sized(s.pixels, true));
        const qreal ascent = QFontMetricsF(painter.font()).capHeight();
        centredText(painter, {s.box.center().x(), s.box.center().y() + ascent / 2}, QString::fromLatin1(s.caption));
    }
}

}  // namespace quorvel::ui
