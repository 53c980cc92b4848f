// picture(): the bitmap a screen of a given device pixel ratio gets, and the
// "@2x" renderings it is made from.
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include "ui/widgets/pictures.h"

using quorvel::ui::doubleSizePath;
using quorvel::ui::picture;

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void doubleSizeFiles_data();
    void doubleSizeFiles();
    void byRatio_data();
    void byRatio();
    void withoutDoubleSize_data();
    void withoutDoubleSize();
    void labelShowsDevicePixels();
};

namespace {

const char* const kDoubledPictures[] = {":/pictures/banner1.png", ":/pictures/banner2.png", ":/icons/chat.png",
                                        ":/icons/update.png"};

// Pixmaps hold premultiplied pixels; compare files in that form too.
QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }
QImage premultiplied(const QPixmap& pixmap) { return premultiplied(pixmap.toImage()); }

}  // namespace

void PicturesTest::doubleSizeFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : kDoubledPictures)
        QTest::addRow("%s", path) << QString::fromLatin1(path);
}

// Each @2x rendering is packed beside its picture at exactly twice its size.
void PicturesTest::doubleSizeFiles()
{
    QFETCH(QString, path);
    const QImage single(path);
    const QImage doubled(doubleSizePath(path));
    QVERIFY2(!single.isNull(), qPrintable(path));
    QVERIFY2(!doubled.isNull(), qPrintable(doubleSizePath(path)));
    QCOMPARE(doubled.size(), single.size() * 2);
}

void PicturesTest::byRatio_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    for (const char* path : kDoubledPictures) {
        for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
            QTest::addRow("%s at %g", path, ratio) << QString::fromLatin1(path) << ratio;
    }
}

// At every ratio the pixmap carries that ratio and covers the picture's 1x
// size in whole device pixels, so it is drawn pixel for pixel; at 1 it is the
// 1x file and at 2 the @2x file, unchanged.
void PicturesTest::byRatio()
{
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    const QSize size = QImage(path).size();
    const QPixmap pixmap = picture(path, ratio);

    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QSizeF shown = pixmap.deviceIndependentSize();
    QVERIFY2(shown.width() >= size.width() && shown.width() < size.width() + 1 && shown.height() >= size.height() &&
                 shown.height() < size.height() + 1,
             qPrintable(QStringLiteral("%1 x %2 for %3 x %4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(size.width())
                            .arg(size.height())));
    if (ratio == 1.0)
        QCOMPARE(premultiplied(pixmap), premultiplied(QImage(path)));
    if (ratio == 2.0)
        QCOMPARE(premultiplied(pixmap), premultiplied(QImage(doubleSizePath(path))));
}

void PicturesTest::withoutDoubleSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    QTest::addRow("a picture drawn once") << QStringLiteral(":/icons/quorvel-32.png") << true;
    QTest::addRow("no such picture") << QStringLiteral(":/pictures/none.png") << false;
}

// Without an @2x file every ratio gets the 1x picture, and a missing picture
// stays missing rather than failing.
void PicturesTest::withoutDoubleSize()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QPixmap pixmap = picture(path, ratio);
        QCOMPARE(pixmap.isNull(), !exists);
        if (exists) {
            QCOMPARE(pixmap.devicePixelRatio(), 1.0);
            QCOMPARE(premultiplied(pixmap), premultiplied(QImage(path)));
        }
    }
}

// A label of the picture's 1x size on this screen (ctest runs this case
// again under QT_SCALE_FACTOR 1.5 and 2) puts the pixmap's pixels on the
// device as they are: no scaling between the picture and the screen.
void PicturesTest::labelShowsDevicePixels()
{
    const QString path = QStringLiteral(":/pictures/banner1.png");
    QLabel label;
    label.setContentsMargins(0, 0, 0, 0);
    label.resize(QImage(path).size());
    const qreal ratio = label.devicePixelRatioF();
    const QPixmap pixmap = picture(path, ratio);
    label.setPixmap(pixmap);

    QImage device(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(ratio);
    device.fill(Qt::transparent);
    label.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);

    // At an odd ratio the label's edge ends inside a device pixel; compare
    // the whole pixels within it.
    const QRect inside(QPoint(0, 0), (QSizeF(label.size()) * ratio).toSize() - QSize(1, 1));
    QCOMPARE(premultiplied(device.copy(inside)), premultiplied(pixmap.toImage().copy(inside)));
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
