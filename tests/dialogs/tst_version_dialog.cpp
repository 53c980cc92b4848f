// The version-history dialog: texts byte for byte, places, fonts, and that it
// blocks while shown with exec() until "确定" closes it.
#include <memory>

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/Unit3.h"

// init() builds a new dialog for each test function and each data row. execBlocksUntilOk()
// replaces it with one that has a parent.
class VersionDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_form = std::make_unique<TForm3>();
        m_form->buildContent();  // as showing it does
    }
    void cleanup() { m_form.reset(); }

    void frame();
    void labels_data();
    void labels();
    void fonts();
    void historyFrame();
    void execBlocksUntilOk();
    void keysClose_data();
    void keysClose();

private:
    std::unique_ptr<TForm3> m_form;
};

void VersionDialogTest::frame()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("Form3"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("版本历史"));
    QCOMPARE(m_form->pos(), QPoint(467, 244));
    QCOMPARE(m_form->size(), QSize(227, 230));
    QCOMPARE(m_form->minimumSize(), QSize(227, 230));
    QCOMPARE(m_form->maximumSize(), QSize(227, 230));
    QVERIFY(!m_form->isVisible());

    auto* icon = m_form->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(icon);
    QCOMPARE(icon->geometry(), QRect(12, 12, 32, 32));
    // The program's icon drawn for this screen's device pixel ratio (ctest
    // runs this case under QT_SCALE_FACTOR 1.5 and 2 too).
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(icon->pixmap().devicePixelRatio(), icon->devicePixelRatioF());
    // At a ratio of 2, for example, the pixmap must hold 64 by 64 pixels to measure 32 by 32 here.
    QCOMPARE(icon->pixmap().deviceIndependentSize().toSize(), icon->size());

    auto* ok = m_form->findChild<QPushButton*>(QStringLiteral("Button1"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QCOMPARE(ok->geometry(), QRect(144, 202, 75, 25));
}

// The gaps are spelled out as counts, so a lost or extra space shows.
void VersionDialogTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");

    // `n` spaces in a row.
    const auto gap = [](int n) { return QString(n, u' '); };
    QTest::addRow("product line") << "Label1" << QPoint(56, 12) << "Quorvel" + gap(4) + "v1.7";
    QTest::addRow("empty author line") << "Label2" << QPoint(56, 32) << QString();
    // The four lines of the history, Label3 to Label6, are 16 pixels apart, from 64 to 112.
    QTest::addRow("v1.0") << "Label3" << QPoint(32, 64) << "v1.0" + gap(14) + "2005.12.27";
    QTest::addRow("v1.6") << "Label4" << QPoint(32, 80) << "v1.6" + gap(14) + "2006.5.30";
    QTest::addRow("v1.7") << "Label5" << QPoint(32, 96) << "v1.7" + gap(14) + "2007.12.13";
    QTest::addRow("last update") << "Label6" << QPoint(32, 112)
                                 << QStringLiteral("最后更新") + gap(5) + "2007.12.19";
}

void VersionDialogTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);

    auto* label = m_form->findChild<QLabel*>(name);
    QVERIFY(label);
    // The lines in the frame are children of the dialog too, not of the frame, so each place is in
    // dialog coordinates.
    QCOMPARE(label->parentWidget(), m_form.get());
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), place);
}

void VersionDialogTest::fonts()
{
    for (const auto& [name, pixels] : {std::pair{"Label1", 14}, std::pair{"Label2", 11}}) {
        const QFont font = m_form->findChild<QLabel*>(QLatin1String(name))->font();
        // pixelSize() is -1 for a font set in points, so this also holds the dialog to sizes in
        // pixels.
        QCOMPARE(font.pixelSize(), pixels);
        // The family asked for, not the one the system found, so the test passes where that font
        // is not installed. value(0) yields an empty string if no family is set, where at(0) would
        // be out of range.
        QCOMPARE(font.families().value(0), QStringLiteral("Palatino Linotype"));
        QCOMPARE(font.styleHint(), QFont::Serif);
    }
}

void VersionDialogTest::historyFrame()
{
    auto* bevel = m_form->findChild<QFrame*>(QStringLiteral("Bevel1"));
    QVERIFY(bevel);
    QCOMPARE(bevel->geometry(), QRect(12, 56, 205, 137));
    QCOMPARE(bevel->frameShadow(), QFrame::Sunken);
    QVERIFY(bevel->frameShape() != QFrame::NoFrame);

    // The four lines lie inside the frame and are drawn above it.
    const auto siblings = m_form->children();
    for (int i = 3; i <= 6; ++i) {
        auto* line = m_form->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
        // Both rectangles are in dialog coordinates, as the widgets are siblings, and can be
        // compared directly.
        QVERIFY(bevel->geometry().contains(line->geometry()));
        // Qt paints siblings in the order of the child list, so a later one lies on top. A line
        // before the frame in that list could be painted over.
        QVERIFY(siblings.indexOf(line) > siblings.indexOf(bevel));
    }
}

void VersionDialogTest::execBlocksUntilOk()
{
    // Over a main window, as the toolbar's 版本历史 shows it.
    QWidget mainWindow;
    mainWindow.setGeometry(200, 160, 650, 500);
    mainWindow.show();
    // Made without a call to buildContent(), so exec() has to show a dialog that fills itself,
    // button included.
    m_form = std::make_unique<TForm3>(&mainWindow);
    QPoint shownAt;
    bool sawModal = false;
    bool wasVisible = false;
    bool clicked = false;
    // Safety net: a dialog that ignores "确定" must not hang the run.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, m_form.get(), &QDialog::reject);
    guard.start(5000);

    // exec() does not return until the dialog closes, so the look and the click are queued first
    // and run inside its loop. The lambda stores what it sees and checks nothing: a failed QVERIFY
    // would leave it before the click.
    QTimer::singleShot(0, this, [&] {
        sawModal = QApplication::activeModalWidget() == m_form.get();
        wasVisible = m_form->isVisible();
        shownAt = m_form->pos();
        auto* ok = m_form->findChild<QPushButton*>(QStringLiteral("Button1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        clicked = true;
    });
    m_form->exec();

    QVERIFY(clicked);
    // A single-shot timer is no longer active once it has fired, so an active one means that the
    // click closed the dialog within the 5 seconds.
    QVERIFY2(guard.isActive(), "the dialog stayed open until the guard closed it");
    QVERIFY(sawModal);
    QVERIFY(wasVisible);
    // The dialog keeps its own place; centred over the main window it would be near (411, 295).
    QCOMPARE(shownAt, QPoint(467, 244));
    QVERIFY(!m_form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    m_form.reset();  // before its parent goes
}

// Enter and Return act as "确定"; Escape closes too, as it does any dialog.
void VersionDialogTest::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    // Return is the key of the main block and Enter the one of the keypad; Qt has a code for each,
    // so each has a row.
    QTest::addRow("Return") << int(Qt::Key_Return) << true;
    QTest::addRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::addRow("Escape") << int(Qt::Key_Escape) << false;
}

void VersionDialogTest::keysClose()
{
    QFETCH(int, key);
    QFETCH(bool, accepted);
    QTimer guard;
    guard.setSingleShot(true);
    // -1 is neither Accepted (1) nor Rejected (0), so a timeout fails every row. With reject(), as
    // in the guard above, the Escape row would pass without its key having worked.
    connect(&guard, &QTimer::timeout, m_form.get(), [this] { m_form->done(-1); });
    guard.start(5000);
    // Queued so that the key arrives while exec() is running.
    QTimer::singleShot(0, this, [&] { QTest::keyClick(m_form.get(), Qt::Key(key)); });
    const int result = m_form->exec();
    QCOMPARE(result, accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(VersionDialogTest)
#include "tst_version_dialog.moc"
