// quorvel-screengrab WINDOW-ID OUT.png|OUT.ppm
//
// Saves the content of one X window (another program's included) as PNG, or
// as PPM for a name ending in .ppm. Used by scripts/screenshots and the
// Windows installer test under Xvfb, where no compositor draws frames, so the
// window's own area is the whole picture.
#include <cstdio>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: quorvel-screengrab WINDOW-ID OUT.png|OUT.ppm\n", stderr);
        return 2;
    }
    bool ok = false;
    // xdotool prints decimal ids, xwininfo hexadecimal ones: base 0 takes both.
    const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen) {
        std::fprintf(stderr, "quorvel-screengrab: no window id '%s' or no screen\n", argv[1]);
        return 2;
    }
    const QPixmap picture = screen->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "quorvel-screengrab: could not grab window %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
