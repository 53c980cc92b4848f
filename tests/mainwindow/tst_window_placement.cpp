// Where the main window opens: at 200, 160 where it fits, and always on the
// screen it opens on, whatever the screen's size and the scale. ctest runs
// this on the screens of the offscreen platform that the files in
// tests/mainwindow/screens/ describe, at several scales.
#include <QtTest>

#include <QScreen>

#include <memory>

#include "ui/Unit1.h"
#include "ui/application.h"

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void opensOnItsScreen();
};

void TestWindowPlacement::opensOnItsScreen()
{
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScreen* screen = window.screen();
    const QRect free = screen->availableGeometry();
    const QRect at = window.frameGeometry();
    const QString where = QStringLiteral("window %1,%2 %3x%4 on screen %5 of %6,%7 %8x%9")
                              .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                              .arg(screen->name())
                              .arg(free.x()).arg(free.y()).arg(free.width()).arg(free.height());
    QCOMPARE(window.size(), QSize(650, 500));
    // It stays on the screen that holds its wanted place.
    QVERIFY2(screen == QGuiApplication::screenAt(QPoint(200, 160)), qPrintable(where));
    // Along each side: inside the free area where the window fits it, else
    // from the area's start.
    if (at.width() <= free.width())
        QVERIFY2(at.left() >= free.left() && at.right() <= free.right(), qPrintable(where));
    else
        QVERIFY2(at.left() == free.left(), qPrintable(where));
    if (at.height() <= free.height())
        QVERIFY2(at.top() >= free.top() && at.bottom() <= free.bottom(), qPrintable(where));
    else
        QVERIFY2(at.top() == free.top(), qPrintable(where));
    if (free.contains(QRect(QPoint(200, 160), at.size())))
        QCOMPARE(at.topLeft(), QPoint(200, 160));
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
