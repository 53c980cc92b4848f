// Where the main window opens: at 200, 160 where it fits, and always on the
// screen it opens on, whatever the screen's size and the scale; and the
// header viewer, whole on its screen, made smaller where it must be. ctest runs
// this on the screens of the offscreen platform that the files in
// tests/mainwindow/screens/ describe, at several scales.
#include <QtTest>

#include <QScreen>

#include <algorithm>
#include <memory>

#include "ui/Unit1.h"
#include "ui/Unit5.h"
#include "ui/application.h"

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void opensOnItsScreen();
    void viewerOpensWholeOnItsScreen();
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

void TestWindowPlacement::viewerOpensWholeOnItsScreen()
{
    TForm5 viewer;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const QRect free = viewer.screen()->availableGeometry();
    const QRect at = viewer.frameGeometry();
    const QString where = QStringLiteral("viewer %1,%2 %3x%4 on %5,%6 %7x%8")
                              .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                              .arg(free.x()).arg(free.y()).arg(free.width()).arg(free.height());
    QVERIFY2(free.contains(at), qPrintable(where));
    // Its own size where the screen holds it, else all the screen gives.
    QCOMPARE(viewer.width(), std::min(700, free.width() - (at.width() - viewer.width())));
    QCOMPARE(viewer.height(), std::min(520, free.height() - (at.height() - viewer.height())));
    if (free.contains(QRect(QPoint(170, 120), at.size())))
        QCOMPARE(at.topLeft(), QPoint(170, 120));
    viewer.stopHighlighter();
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
