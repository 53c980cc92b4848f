// Whether a part of a grabbed window shows anything drawn on it.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

// The number of pixels of `area` (in the image's pixels) that differ clearly
// from the area's commonest colour, its background: the text and lines
// painted there.
inline int InkIn(const QImage& shot, QRect area)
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
    const auto distance = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    };
    int ink = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (distance(it.key(), background) > 96)
            ink += it.value();
    }
    return ink;
}

// `rect` of `widget` (in its own coordinates) in the pixels of a grab of
// `window`, whose device pixel ratio the grab carries.
inline QRect InGrab(const QImage& shot, const QWidget* window, const QWidget* widget, QRect rect)
{
    const qreal ratio = shot.devicePixelRatio();
    const QRectF at(QPointF(widget->mapTo(window, rect.topLeft())), QSizeF(rect.size()));
    return QRectF(at.topLeft() * ratio, at.size() * ratio).toAlignedRect();
}
