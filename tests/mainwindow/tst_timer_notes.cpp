// The lines the timer page writes under the actual frequency, as the user
// sees them on the shown window: the error of the reload, the reload value
// that comes closer, and the clock the "Timebase" source runs on, which is
// the stored timebase value's and not always what the timebase page shows.
#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "ui/application.h"

#include "ink.h"
#include "window_test.h"

class TestTimerNotes : public WindowTest {
    Q_OBJECT
private slots:
    void timebaseClockIsShown_data();
    void timebaseClockIsShown();
    void notesStandUnderTheActualFrequency_data();
    void notesStandUnderTheActualFrequency();
    void calculatorTellsItsError();

private:
    // The shown window, grabbed once it is exposed with the timer page on top.
    QImage shownTimerPage();
};

QImage TestTimerNotes::shownTimerPage()
{
    child<QTabWidget>("Page")->setCurrentIndex(2);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return {};
    return m_window->grab().toImage();
}

// RadioButton11 is TMB1's 64Hz; the timebase page starts at 8Hz.
void TestTimerNotes::timebaseClockIsShown_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("clock");   // ReloadClock's text
    QTest::addColumn<QString>("reload");  // Edit2's
    const QString initial = QStringLiteral("时钟：Timebase 8Hz（时基页尚未生成）");
    const QString generated64 = QStringLiteral("时钟：Timebase 64Hz（时基页上次生成）");
    const QStringList timebase = {"page:2", "pick:TimerEdit:Timebase"};
    const QStringList calculate = {"text:Edit1:1", "click:Button5"};
    QTest::addRow("before any timebase generation") << timebase << initial << "";
    QTest::addRow("64Hz picked on the timebase page, not generated")
        << QStringList{"page:1", "click:RadioButton11"} + timebase + calculate << initial << "0xFFF8";
    QTest::addRow("64Hz generated") << QStringList{"page:1", "click:RadioButton11", "gen"} + timebase + calculate
                                    << generated64 << "0xFFC0";
    QTest::addRow("64Hz generated while the timer page was hidden")
        << timebase + QStringList{"page:1", "click:RadioButton11", "gen"} << generated64 << "";
    // 生成全部页面 generates the timebase page too, the timer page on top.
    QTest::addRow("64Hz generated with all pages")
        << QStringList{"page:1", "click:RadioButton11"} + timebase + QStringList{"trigger:GenerateAll"} << generated64
        << "";
    QTest::addRow("a result keeps the clock it was computed with")
        << timebase + calculate + QStringList{"page:1", "click:RadioButton11", "gen"} << initial << "0xFFF8";
    QTest::addRow("another source says nothing")
        << QStringList{"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"} << "" << "0xFFD7";
}

void TestTimerNotes::timebaseClockIsShown()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, clock);
    QFETCH(QString, reload);
    run(actions);
    const QImage shot = shownTimerPage();
    QVERIFY(!shot.isNull());
    QVERIFY2(m_boxes.empty(), "a message came up");
    auto* note = m_window->findChild<QLabel*>(QStringLiteral("ReloadClock"));
    QVERIFY2(note, "no ReloadClock on the timer page");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QCOMPARE(note->text(), clock);
    if (clock.isEmpty())
        return;
    QVERIFY(note->isVisible());
    QVERIFY2(note->sizeHint().width() <= note->width(), "the text is cut");
    QVERIFY2(InkIn(shot, InGrab(shot, m_window.get(), note, note->rect())) > 100, "the clock is not painted");
}

// The lines that say something stand one under the other right under Edit3
// and above the PWM group, the closer value just under the error it belongs
// to; each line whole, inside the page.
void TestTimerNotes::notesStandUnderTheActualFrequency_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("lines");  // the notes that say something, top to bottom
    QTest::addRow("an error and a closer value")
        << QStringList{"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:1000", "click:Button5"}
        << QStringList{"ReloadError", "CloserReload"};
    QTest::addRow("an error, a closer value and the clock")
        << QStringList{"page:2", "pick:TimerEdit:Timebase", "text:Edit1:3.8", "click:Button5"}
        << QStringList{"ReloadError", "CloserReload", "ReloadClock"};
    QTest::addRow("an error and the clock")
        << QStringList{"page:2", "pick:TimerEdit:Timebase", "text:Edit1:1", "click:Button5"}
        << QStringList{"ReloadError", "ReloadClock"};
    QTest::addRow("the clock before a calculation")
        << QStringList{"page:2", "pick:TimerEdit:Timebase"} << QStringList{"ReloadClock"};
}

void TestTimerNotes::notesStandUnderTheActualFrequency()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, lines);
    run(actions);
    const QImage shot = shownTimerPage();
    QVERIFY(!shot.isNull());
    QVERIFY2(m_boxes.empty(), "a message came up");
    const qreal ratio = shot.devicePixelRatio();
    auto* page = child<QWidget>("Edit3")->parentWidget();
    const auto inGrab = [&](const QWidget* w) { return InGrab(shot, m_window.get(), w, w->rect()); };
    const QRect actual = inGrab(child<QWidget>("Edit3"));
    const QRect group = inGrab(child<QGroupBox>("GroupBox3"));
    const int lineHeight = qRound(child<QLabel>("ReloadError")->fontMetrics().height() * ratio);

    for (const char* name : {"ReloadError", "CloserReload", "ReloadClock"}) {
        auto* note = m_window->findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(note, name);
        QCOMPARE(!note->text().isEmpty(), lines.contains(QLatin1String(name)));
    }
    int above = actual.bottom();  // the lowest ink so far
    for (const QString& name : lines) {
        auto* note = child<QLabel>(qPrintable(name));
        const QString which = name + QStringLiteral(" \"") + note->text() + u'"';
        QVERIFY2(note->isVisible(), qPrintable(which));
        QVERIFY2(note->sizeHint().width() <= note->width(), qPrintable(which + " is cut"));
        QVERIFY2(note->geometry().right() < page->width(), qPrintable(which + " runs off the page"));
        const QRect ink = InkBounds(shot, inGrab(note));
        QVERIFY2(!ink.isEmpty(), qPrintable(which + " is not painted"));
        QVERIFY2(ink.top() > above && ink.top() - above <= lineHeight,
                 qPrintable(QStringLiteral("%1 starts at %2, %3 pixels under what stands above it")
                                .arg(which)
                                .arg(ink.top())
                                .arg(ink.top() - above)));
        above = ink.bottom();
    }
    QVERIFY2(above < group.top(), "the notes run into the PWM group");
}

// 1000 Hz from 4096 Hz gives 819 Hz; 0xFFFC would give 1024 Hz, nearer.
void TestTimerNotes::calculatorTellsItsError()
{
    auto* source = child<QComboBox>("TimerEdit");
    source->setCurrentIndex(source->findText(QStringLiteral("4096Hz")));
    emit source->activated(source->currentIndex());
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1000"));
    child<QPushButton>("Button5")->click();
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFFB"));  // the calculator's own value stays
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("819"));
    QCOMPARE(child<QLabel>("ReloadError")->text(), QStringLiteral("误差 −18.1%"));
    QCOMPARE(child<QLabel>("CloserReload")->text(), QStringLiteral("0xFFFC 更接近：1024Hz，误差 +2.4%"));

    // A value already the nearest says only its error; a new wanted frequency clears both.
    child<QLineEdit>("Edit1")->setText(QStringLiteral("100"));
    QCOMPARE(child<QLabel>("ReloadError")->text(), QString());
    child<QPushButton>("Button5")->click();
    QVERIFY(child<QLabel>("ReloadError")->text().startsWith(QStringLiteral("误差 ")));
    QCOMPARE(child<QLabel>("CloserReload")->text(), QString());
    QCOMPARE(child<QLabel>("ReloadError")->textFormat(), Qt::PlainText);
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestTimerNotes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timer_notes.moc"
