// What a grabbed window shows: how many pixels of an area stand clearly off
// its background, the ink of text or a button's face and frame.
#pragma once

#include <cstdlib>

#include <QColor>
#include <QImage>
#include <QRect>

namespace quorvel::test {

// `area` in `shot`'s own (device) pixels.
inline int InkIn(const QImage& shot, const QRect& area, QColor background)
{
    int ink = 0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                + std::abs(pixel.blue() - background.blue());
            ink += distance > 96 ? 1 : 0;
        }
    }
    return ink;
}

}  // namespace quorvel::test
