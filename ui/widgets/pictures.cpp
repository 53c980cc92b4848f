#include "ui/widgets/pictures.h"

#include <utility>

#include <QImage>
#include <QImageReader>
#include <QtMath>

namespace quorvel::ui {

QString doubleSizePath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= path.lastIndexOf(QLatin1Char('/')))
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QImage readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap picture(const QString& path, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QImage image = readPng(doubleSizePath(path));
        QImageReader header(path, "png");
        header.setAutoDetectImageFormat(false);
        const QSize size = header.size();  // reads the header only
        if (!image.isNull() && size.isValid()) {
            // Whole device pixels, rounded up: at 1.5 a 95 x 37 banner covers 143 x 56.
            const QSize device(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio));
            if (image.size() != device)
                image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(devicePixelRatio);
            return QPixmap::fromImage(std::move(image));
        }
    }
    return QPixmap::fromImage(readPng(path));
}

}  // namespace quorvel::ui
