// The calculator of the timer page (初值计算) driven through its real
// controls: the reload for a wanted frequency, dropped when what it was
// computed from changes, the locale's decimals, and the errors it shows.
#include <QtTest>

#include <string>

#include <QClipboard>
#include <QLineEdit>
#include <QTabWidget>

#include "generator/errors.h"
#include "generator/format.h"
#include "ui/application.h"
#include "ui/pages/timer_page.h"

#include "window_test.h"

using quorvel::TimerId;
using quorvel::TimerSettings;

// Works the timer page through short action strings, then compares its fields, its settings
// record, the code area and the message boxes. Qt Test calls a _data slot first and then its
// namesake once per row. The expected numbers follow one rule: the reload is 65536 less the whole
// number of steps that the source frequency, divided by the wanted one, takes. Rows that pick no
// PLL count on the 24.576MHz the page starts with. A failed QCOMPARE or QVERIFY leaves the slot,
// so later checks can rely on earlier ones.
class TestTimerCalculator : public WindowTest {
    Q_OBJECT
private slots:
    void reloadDroppedWhenItsInputsChange_data();
    void reloadDroppedWhenItsInputsChange();
    void reloadKeptWhileItsClockStays_data();
    void reloadKeptWhileItsClockStays();
    void calculator_data();
    void calculator();
    void calculatorReadsTheLocalesDecimals_data();
    void calculatorReadsTheLocalesDecimals();
    void returnInWantedFrequencyCalculates();
    void tooLow();
    void conversionErrorsChangeNothing_data();
    void conversionErrorsChangeNothing();
    void controlCharactersNeverReachTheCode_data();
    void controlCharactersNeverReachTheCode();
};

// A reload holds for the wanted frequency and the source frequency it was
// computed from: after either changes it must be computed again.
void TestTimerCalculator::reloadDroppedWhenItsInputsChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<TimerSettings>("after");
    const TimerSettings fosc2 = timerSettings(TimerId::T0, 0);
    QTest::addRow("a digit typed into Edit1") << "type:Edit1:0" << withInputs(fosc2, "10000");
    QTest::addRow("Edit1 set") << "text:Edit1:2000" << withInputs(fosc2, "2000");
    // The last argument is the PLL's place in its list, 3 for 40.96MHz here and 1 for 20.48MHz
    // below; both pages' lists set the same value.
    QTest::addRow("PLL picked on the clock page") << "pick:PLLEdit:40.96MHz" << withInputs(fosc2, "1000", 3);
    QTest::addRow("PLL picked on the timer page") << "pick:PLLEdit2:20.48MHz" << withInputs(fosc2, "1000", 1);
}

void TestTimerCalculator::reloadDroppedWhenItsInputsChange()
{
    QFETCH(QString, change);
    QFETCH(TimerSettings, after);
    run({"page:2", "pick:TimerEdit:Fosc/2", "text:Edit1:1000", "click:Button5"});
    // 24.576MHz / 2 is 12288000 Hz, so 1000 Hz takes 12288 steps (0x3000) and 0x10000 - 0x3000 is
    // 0xD000. Without this result first, the empty fields below would prove nothing.
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xD000"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("1000"));

    run({change});
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QString());
    // Emptied but still open: Fosc/2 has a frequency, so the user can calculate again.
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QString());
    QCOMPARE(page<quorvel::ui::TimerPage>()->settings(), after);
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2"));

    click("Button5");  // computed again, for what the page shows now
    const TimerSettings computed = page<quorvel::ui::TimerPage>()->settings();
    // Guards the dereferences below, since QVERIFY returns when no reload was stored.
    QVERIFY(computed.reload);
    QCOMPARE(q(computed.reload->wantedFrequency), child<QLineEdit>("Edit1")->text());
    // Field and record are compared with each other because the reload differs by row: at
    // 40.96MHz, 20480000 / 1000 is 20480 steps, which gives 0xB000.
    QCOMPARE(child<QLineEdit>("Edit2")->text(), q(quorvel::FormatRegisterValue(computed.reload->value)));
}

// What does not change the source's frequency leaves the reload standing:
// the PLL for a source of its own clock, the timebase page for "Timebase"
// (which keeps the clock it was computed with).
void TestTimerCalculator::reloadKeptWhileItsClockStays_data()
{
    QTest::addColumn<QStringList>("compute");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("line");
    const QStringList at4096 = {"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"};
    const QString line4096 = QStringLiteral("T0 = 0xFFD7;\t//T0频率设置为：100Hz");
    QTest::addRow("4096Hz, PLL picked on the clock page") << at4096 << "pick:PLLEdit:40.96MHz" << line4096;
    QTest::addRow("4096Hz, PLL picked on the timer page") << at4096 << "pick:PLLEdit2:20.48MHz" << line4096;
    // At 8Hz, 1 Hz takes 8 steps, 0xFFF8. At 64Hz it would take 64, 0xFFC0, so a recalculation on
    // the way would show. The last action goes back to the timer page because generation writes
    // the page on top.
    QTest::addRow("Timebase, the timebase page generated at 64Hz")
        << QStringList{"pick:TimerEdit:Timebase", "text:Edit1:1", "click:Button5"}
        << "page:1;click:RadioButton11;gen;page:2" << QStringLiteral("T0 = 0xFFF8;\t//T0频率设置为：1Hz");
}

void TestTimerCalculator::reloadKeptWhileItsClockStays()
{
    QFETCH(QStringList, compute);
    QFETCH(QString, change);
    QFETCH(QString, line);
    run(QStringList{"page:2"} + compute);
    const QString reload = child<QLineEdit>("Edit2")->text();
    const QString actual = child<QLineEdit>("Edit3")->text();
    // Makes sure there is a reload to keep; two empty fields would also compare equal below.
    QVERIFY(reload.startsWith("0x"));

    run(change.split(';'));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QCOMPARE(child<QLineEdit>("Edit3")->text(), actual);
    generate();
    // The control register comes first, the reload second. If the reload line is gone, value(1)
    // gives an empty string and the comparison fails without reading past the list.
    QCOMPARE(memoText().split("\r\n").value(1), line);
}

void TestTimerCalculator::calculator_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("reload");
    QTest::addColumn<QString>("actual");
    // 4096 / 100 is 40.96, counted as 41 steps. 4096 / 41 is 99.9 Hz, cut to 99 and not rounded.
    QTest::addRow("4096Hz at 100") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100"} << "0xFFD7" << "99";
    // 12288000 / 1228.8 is 10000, but the expected reload counts 10001 steps (0x10000 - 0xD8EF);
    // 12288000 / 10001 is 1228.7, shown as 1228.
    QTest::addRow("Fosc/2 at 1228.8") << QStringList{"pick:TimerEdit:Fosc/2", "text:Edit1:1228.8"} << "0xD8EF" << "1228";
    // Less than one step (4096 / 5000 = 0.82) still gets the shortest count, 0xFFFF, which runs at
    // the source's own 4096 Hz.
    QTest::addRow("4096Hz at 5000") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:5000"} << "0xFFFF" << "4096";
    // The slow end: exactly 65536 steps, which is reload 0. The actual 0.0625 Hz is cut to 0.
    QTest::addRow("4096Hz at 0.0625") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:0.0625"} << "0x0" << "0";
    QTest::addRow("Timebase before the timebase page was generated")
        << QStringList{"page:1", "click:RadioButton11", "page:2", "pick:TimerEdit:Timebase", "text:Edit1:1"}
        << "0xFFF8" << "1";
    QTest::addRow("Timebase after generating 64Hz")
        << QStringList{"page:1", "click:RadioButton11", "gen", "page:2", "pick:TimerEdit:Timebase", "text:Edit1:1"}
        << "0xFFC0" << "1";
    // 40960000 / 256 is 160000 Hz, so 100 Hz takes 1600 steps (0x640). The timer is switched
    // before the source is picked, since a switch puts the source back to STOP.
    QTest::addRow("T1 Fosc/256 at 40.96MHz")
        << QStringList{"click:RadioButton2", "pick:PLLEdit2:40.96MHz", "pick:TimerEdit:Fosc/256", "text:Edit1:100"}
        << "0xF9C0" << "100";
}

void TestTimerCalculator::calculator()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, reload);
    QFETCH(QString, actual);
    run(actions);
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), actual);
    QVERIFY(m_boxes.empty());
}

// The wanted frequency takes the decimal separator of the program's locale
// (the system's, here pinned by the test).
void TestTimerCalculator::calculatorReadsTheLocalesDecimals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("reload");  // empty: the conversion error
    QTest::addColumn<QString>("actual");
    QTest::addRow("de_DE 1228,8") << "de_DE" << "1228,8" << "0xD8EF" << "1228";
    QTest::addRow("fr_FR 1000,0") << "fr_FR" << "1000,0" << "0xD000" << "1000";
    // In German the point groups thousands, and a single digit after it is no group, so the text
    // is refused.
    QTest::addRow("de_DE: a point is no decimal point") << "de_DE" << "1228.8" << "" << "";
    QTest::addRow("en_US 1228.8") << "en_US" << "1228.8" << "0xD8EF" << "1228";
}

void TestTimerCalculator::calculatorReadsTheLocalesDecimals()
{
    QFETCH(QString, locale);
    QFETCH(QString, wanted);
    QFETCH(QString, reload);
    QFETCH(QString, actual);
    QLocale::setDefault(QLocale(locale));
    // The default locale holds for the whole process. The guard puts C back even when a failed
    // comparison returns early, or later tests would read numbers by the wrong rules.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    run({"pick:TimerEdit:Fosc/2", "text:Edit1:" + wanted, "click:Button5"});
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QCOMPARE(child<QLineEdit>("Edit3")->text(), actual);
    if (reload.isEmpty()) {
        QCOMPARE(m_boxes.size(), std::size_t{1});
        QCOMPARE(m_boxes[0].text, QStringLiteral("“%1”不是有效的浮点数").arg(wanted));
    } else {
        QVERIFY(m_boxes.empty());
    }
}

void TestTimerCalculator::returnInWantedFrequencyCalculates()
{
    pick("TimerEdit", QStringLiteral("4096Hz"));
    QTest::keyClicks(child<QLineEdit>("Edit1"), QStringLiteral("100"));
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Return);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("99"));
}

void TestTimerCalculator::tooLow()
{
    // 100 Hz from 4096Hz, then from Fosc/2 (12288000 Hz), which cannot be divided down that far.
    run({"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "pick:TimerEdit:Fosc/2", "click:Button5"});
    auto* reload = child<QLineEdit>("Edit2");
    // 12288000 / 100 is 122880 steps, more than the 65536 a reload can stand for.
    QCOMPARE(reload->text(), QStringLiteral("Error!"));
    QVERIFY(!reload->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("99"));  // left as it was
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(m_boxes[0].text, q(quorvel::messages::kTooLow));
    QCOMPARE(m_boxes[0].parent, nullptr);  // centred on the screen

    // With Edit2 disabled the next generation writes no reload line.
    child<QTabWidget>("Page")->setCurrentIndex(2);
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2"));
}

void TestTimerCalculator::conversionErrorsChangeNothing_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("message");
    QTest::addRow("not a number") << "abc" << "“abc”不是有效的浮点数";
    QTest::addRow("comma in a C locale") << "1,5" << "“1,5”不是有效的浮点数";
    QTest::addRow("empty") << "" << "“”不是有效的浮点数";
    // 0 and -5 do convert to numbers; they are refused afterwards, each with a message of its own.
    QTest::addRow("zero") << "0" << q(quorvel::messages::kDivisionByZero);
    QTest::addRow("negative") << "-5" << q(quorvel::messages::kNegativeFrequency);
    // 4096 / 1e30 is next to no step at all, while 5000 Hz, at 0.82 of a step, still gets a
    // reload.
    QTest::addRow("too high for any reload") << "1e30" << q(quorvel::messages::kTooHigh);
}

void TestTimerCalculator::conversionErrorsChangeNothing()
{
    QFETCH(QString, wanted);
    QFETCH(QString, message);
    run({"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"});
    child<QLineEdit>("Edit1")->setText(wanted);  // the reload computed for 100 goes with it
    // Taken after the new text has dropped the reload, so any difference later comes from the
    // failed calculation.
    const TimerSettings before = page<quorvel::ui::TimerPage>()->settings();
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QString());
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QString());
    QCOMPARE(child<QLineEdit>("Edit1")->text(), wanted);
    QCOMPARE(page<quorvel::ui::TimerPage>()->settings(), before);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].text, message);
    QCOMPARE(m_boxes[0].parent, m_window.get());
}

// A wanted frequency pasted with a tab about it computes (blanks may stand
// around the number), but the tab would go into the comment: the generation
// refuses it with the generator's message and leaves the code area as it was.
void TestTimerCalculator::controlCharactersNeverReachTheCode_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addRow("a tab before the number") << "\t100" << "需要的频率含有控制字符（U+0009），不能写入生成的代码！";
    QTest::addRow("a tab after it") << "100\t" << "需要的频率含有控制字符（U+0009），不能写入生成的代码！";
}

void TestTimerCalculator::controlCharactersNeverReachTheCode()
{
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    // Fills the code area first, so that a refused generation can be told from one that cleared
    // it.
    run({"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "gen"});
    const QString before = memoText();
    QCOMPARE(before, QStringLiteral("T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz"));

    auto* wanted = child<QLineEdit>("Edit1");
    // A paste goes in at the cursor, so the old 100 has to be removed. That also drops its reload,
    // which makes the 0xFFD7 below a new result.
    wanted->clear();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(wanted, QKeySequence::Paste);
    QCOMPARE(wanted->text(), pasted);
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QVERIFY(m_boxes.empty());

    generate();
    QCOMPARE(memoText(), before);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(m_boxes[0].text, message);
    QCOMPARE(m_boxes[0].parent, m_window.get());

    // Without comments the text goes nowhere: nothing to refuse.
    click("EN_zhushi");
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;"));
    // Still the one box of the refused generation; this one added none.
    QCOMPARE(m_boxes.size(), std::size_t{1});
}

// The application object comes first because Qt needs it before any widget is built. The result of
// qExec, the number of failed tests, becomes the exit code.
int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestTimerCalculator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timer_calculator.moc"
