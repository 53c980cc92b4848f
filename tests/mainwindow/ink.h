// Whether a part of a grabbed window shows anything drawn on it.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

// The commonest colour of `area` (in the image's pixels): its background.
inline QRgb BackgroundOf(const QImage& shot, QRect area)
{
    area &= shot.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    return background;
}

// A pixel clearly unlike the background: text or a line painted there.
inline bool IsInk(QRgb pixel, QRgb background)
{
    return qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background)) +
               qAbs(qBlue(pixel) - qBlue(background)) >
           96;
}

// The number of pixels of `area` that are ink.
inline int InkIn(const QImage& shot, QRect area)
{
    area &= shot.rect();
    const QRgb background = BackgroundOf(shot, area);
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += IsInk(shot.pixel(x, y), background) ? 1 : 0;
    }
    return ink;
}

// The smallest rectangle that holds the ink of `area`; empty where there is none.
inline QRect InkBounds(const QImage& shot, QRect area)
{
    area &= shot.rect();
    const QRgb background = BackgroundOf(shot, area);
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(shot.pixel(x, y), background))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// `rect` of `widget` (in its own coordinates) in the pixels of a grab of
// `window`, whose device pixel ratio the grab carries.
inline QRect InGrab(const QImage& shot, const QWidget* window, const QWidget* widget, QRect rect)
{
    const qreal ratio = shot.devicePixelRatio();
    const QRectF at(QPointF(widget->mapTo(window, rect.topLeft())), QSizeF(rect.size()));
    return QRectF(at.topLeft() * ratio, at.size() * ratio).toAlignedRect();
}
