// The program's bitmaps, sharp at any device pixel ratio. QPixmap(":/x.png")
// never looks for "x@2x.png", and QIcon only adds it when the application's
// ratio is above 1 at the time and then, at 1.5, still hands out the 1x
// bitmap; so the choice is made here.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace quorvel::ui {

// The resource picture `path` (its 1x file, e.g. ":/pictures/banner1.png")
// for a screen of `devicePixelRatio` device pixels per pixel, typically
// widget->devicePixelRatioF(). Above 1 it is made from the "@2x" file beside
// `path`, smoothly brought to the whole number of device pixels the 1x size
// covers on that screen, and carries that ratio, so a QLabel draws it pixel
// for pixel at its 1x size. Without an "@2x" file, and at ratios up to 1, it
// is the 1x picture; a missing picture is a null pixmap.
QPixmap picture(const QString& path, qreal devicePixelRatio);

// The PNG file `path` decoded as PNG, Qt's own reader and nothing else: a
// reader left to find the format loads every image plugin Qt has (the SVG one
// and QtSvg among them) before it tries its own. A null image when missing.
QImage readPng(const QString& path);

// "dir/name@2x.ext" for "dir/name.ext".
QString doubleSizePath(const QString& path);

}  // namespace quorvel::ui
