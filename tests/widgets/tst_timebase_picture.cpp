// The timebase picture: drawn in the palette's window-text colour and nothing
// else, on a transparent background, at the device resolution it is painted
// at, with the radio-mark column left free for the marks.
#include <algorithm>
#include <cmath>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QTest>

#include "ui/widgets/timebase_picture.h"

using quorvel::ui::TimebasePicture;

class TimebasePictureTest : public QObject {
    Q_OBJECT

private slots:
    void frame();
    void followsPalette_data();
    void followsPalette();
    void drawnAtDeviceResolution_data();
    void drawnAtDeviceResolution();
    void marksColumnFree();
};

namespace {

constexpr QSize kSize(210, 430);

// The picture as the page shows it: on whatever lies below it, which here
// is nothing (alpha 0), so every pixel it sets is its own.
QImage render(TimebasePicture& picture, qreal ratio)
{
    QImage image((QSizeF(kSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    picture.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void setColours(TimebasePicture& picture, const QColor& text, const QColor& window)
{
    QPalette palette = picture.palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Text, window);  // a wrong role would show
    palette.setColor(QPalette::Base, window);
    picture.setPalette(palette);
}

bool isText(QRgb pixel, const QColor& text) { return pixel == text.rgba(); }

// The selector rows, top to bottom.
QList<int> selectorRows()
{
    QList<int> rows(TimebasePicture::kTmb2Rows.begin(), TimebasePicture::kTmb2Rows.end());
    rows.append(QList<int>(TimebasePicture::kTmb1Rows.begin(), TimebasePicture::kTmb1Rows.end()));
    return rows;
}

}  // namespace

void TimebasePictureTest::frame()
{
    const TimebasePicture picture;
    QCOMPARE(picture.objectName(), QStringLiteral("Image1"));
    QCOMPARE(picture.minimumSize(), kSize);
    QCOMPARE(picture.maximumSize(), kSize);
    QVERIFY(!picture.autoFillBackground());
}

void TimebasePictureTest::followsPalette_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("window");
    QTest::addRow("light") << QColor(Qt::black) << QColor(0xf0, 0xf0, 0xf0);
    QTest::addRow("dark") << QColor(0xee, 0xee, 0xee) << QColor(0x2b, 0x2b, 0x2b);
    QTest::addRow("coloured text") << QColor(0x1a, 0x7f, 0x37) << QColor(0xff, 0xfb, 0xe6);
}

// Every pixel drawn is the text colour at some coverage (antialiased edges
// are that colour, premultiplied by their alpha); the rest stays transparent,
// corners included; and each selector frequency has its label above its arrow.
void TimebasePictureTest::followsPalette()
{
    QFETCH(QColor, text);
    QFETCH(QColor, window);
    TimebasePicture picture;
    setColours(picture, text, window);
    const QImage image = render(picture, 1.0);

    for (const QPoint corner : {QPoint(0, 0), QPoint(209, 0), QPoint(0, 429), QPoint(209, 429)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);

    int full = 0;
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];  // premultiplied
            const int alpha = qAlpha(pixel);
            if (alpha == 0) {
                ++transparent;
                continue;
            }
            full += alpha == 255 ? 1 : 0;
            const auto expected = [&](int channel) { return channel * alpha / 255.0; };
            if (std::abs(qRed(pixel) - expected(text.red())) > 1.5 ||
                std::abs(qGreen(pixel) - expected(text.green())) > 1.5 ||
                std::abs(qBlue(pixel) - expected(text.blue())) > 1.5)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is #%3, not the text colour %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixel, 8, 16, QLatin1Char('0'))
                                     .arg(text.name())));
            if (alpha == 255)
                QVERIFY(isText(pixel, text));
        }
    }
    // Lines and letters in full colour; most of the picture is background.
    QVERIFY2(full > 2000, qPrintable(QString::number(full)));
    QVERIFY2(transparent > image.width() * image.height() * 3 / 4, qPrintable(QString::number(transparent)));

    for (int row : selectorRows()) {
        int label = 0;
        for (int y = row - 13; y < row - 1; ++y) {
            for (int x = 40; x < TimebasePicture::kMarksLeft; ++x)
                label += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        QVERIFY2(label > 20, qPrintable(QStringLiteral("no frequency above the arrow on row %1").arg(row)));
    }
}

void TimebasePictureTest::drawnAtDeviceResolution_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addRow("1x") << 1.0;
    QTest::addRow("2x") << 2.0;
}

// A selector arrow, 1.2 pixels wide on its row, covers `ratio` device rows
// fully, and the rows beyond its antialiased edge are untouched: an enlarged
// 1x drawing would smear its edge over whole enlarged pixels.
void TimebasePictureTest::drawnAtDeviceResolution()
{
    QFETCH(qreal, ratio);
    const QColor text(Qt::black);
    TimebasePicture picture;
    setColours(picture, text, Qt::white);
    const QImage image = render(picture, ratio);
    QCOMPARE(image.size(), (QSizeF(kSize) * ratio).toSize());

    const int r = qRound(ratio);
    const int x = 90 * r;  // on the arrows' shafts, right of their labels
    for (int row : selectorRows()) {
        for (int k = 0; k < r; ++k)
            QVERIFY2(isText(image.pixel(x, row * r + k), text), qPrintable(QString::number(row)));
        QCOMPARE(qAlpha(image.pixel(x, row * r - 2)), 0);
        QCOMPARE(qAlpha(image.pixel(x, row * r + r + 1)), 0);
    }
}

// Between the selector arrows nothing is drawn where the radio marks stand,
// from the top of the first mark to the bottom of the last.
void TimebasePictureTest::marksColumnFree()
{
    TimebasePicture picture;
    setColours(picture, Qt::black, Qt::white);
    const QImage image = render(picture, 1.0);
    const QList<int> rows = selectorRows();
    constexpr int halfMark = 7;
    for (int y = rows.front() - halfMark; y <= rows.back() + halfMark; ++y) {
        const bool nearArrow = std::any_of(rows.begin(), rows.end(), [y](int row) { return std::abs(y - row) <= 1; });
        if (nearArrow)
            continue;
        for (int x = TimebasePicture::kMarksLeft; x <= TimebasePicture::kMarksRight; ++x)
            QVERIFY2(qAlpha(image.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

QTEST_MAIN(TimebasePictureTest)
#include "tst_timebase_picture.moc"
