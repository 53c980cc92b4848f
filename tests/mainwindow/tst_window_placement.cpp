// Where the main window opens: at 200, 160 where it fits, and always on the
// screen it opens on, whatever the screen's size and the scale; and the
// header viewer, whole on its screen, made smaller where it must be; the two
// dialogs of the toolbar, whole on theirs. ctest runs
// this on the screens of the offscreen platform that the files in
// tests/mainwindow/screens/ describe, at several scales.
#include <QtTest>

#include <QScreen>

#include <algorithm>
#include <memory>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void opensOnItsScreen();
    void viewerOpensWholeOnItsScreen();
    void dialogsOpenWholeOnTheirScreen_data();
    void dialogsOpenWholeOnTheirScreen();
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

void TestWindowPlacement::dialogsOpenWholeOnTheirScreen_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("使用说明") << 2 << QPoint(350, 180);
    QTest::newRow("版本历史") << 3 << QPoint(467, 244);
}

// At their own places where the screen holds them there, else moved just
// enough to be whole on it: with no window manager to drag them, a button
// off the screen could not be reached.
void TestWindowPlacement::dialogsOpenWholeOnTheirScreen()
{
    QFETCH(int, which);
    QFETCH(QPoint, place);
    std::unique_ptr<QDialog> dialog;
    if (which == 2)
        dialog = std::make_unique<TForm2>();
    else
        dialog = std::make_unique<TForm3>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QRect free = dialog->screen()->availableGeometry();
    const QRect at = dialog->frameGeometry();
    const QString where = QStringLiteral("dialog %1,%2 %3x%4 on %5,%6 %7x%8")
                              .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                              .arg(free.x()).arg(free.y()).arg(free.width()).arg(free.height());
    if (at.width() <= free.width() && at.height() <= free.height())
        QVERIFY2(free.contains(at), qPrintable(where));
    if (free.contains(QRect(place, at.size())))
        QCOMPARE(at.topLeft(), place);
    else
        QVERIFY2(at.topLeft() != place, qPrintable(where));
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
