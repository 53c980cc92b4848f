// The timer page (定时器) driven through its real controls: what it shows at
// start, its record, being set from a record, its code; the timer switch, the
// sources, the PLL it shares with the clock page, the PWM value. Its
// calculator has tests of its own (tst_timer_calculator).
#include <QtTest>

#include <optional>
#include <stdexcept>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include "generator/errors.h"
#include "ui/application.h"
#include "ui/pages/timer_page.h"

#include "window_test.h"

namespace {

using quorvel::ComputedReload;
using quorvel::PageSettings;
using quorvel::TimerId;
using quorvel::TimerSettings;

// Keeps the list order, so two lists compare equal only with the same entries in the same places.
QStringList captions(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// What Edit2 holds while the picked source has no frequency to divide: EXT0, EXT1 and STOP.
const QString kNotComputable = q(quorvel::messages::kNotComputable);

// In list order, as the records name a source by its place here: for T0, 0 is Fosc/2, 4 is 4096Hz,
// 8 is Timebase, 12 is EXT0 and 13 is STOP.
const QStringList kT0Sources = {"Fosc/2", "Fosc/256", "32768Hz", "8192Hz", "4096Hz", "2048Hz", "1024Hz",
                                "256Hz",  "Timebase", "4Hz",     "2Hz",    "EXT1",   "EXT0",   "STOP"};
// The first five places match T0's, the rest do not: EXT1 is 5 here and 11 there, STOP is 6 here
// and 13 there. A source number therefore means nothing without its timer.
const QStringList kT1Sources = {"Fosc/2", "Fosc/256", "32768Hz", "8192Hz", "4096Hz", "EXT1", "STOP"};

}  // namespace

// Drives the timer page and checks it from four sides: the state of its controls, the record read
// from it, the record put into it, and the code it generates. Many slots only hand the current row
// to a check of WindowTest, so what they test is in their _data slot; the others spell out rules
// between controls. The texts and open fields expected throughout depend on whether the picked
// source has a frequency.
class TestTimerPage : public WindowTest {
    Q_OBJECT
private slots:
    void defaults_data();
    // The row itself is read in checkDefault(), so the columns set up in defaults_data() have to
    // be the ones it fetches. The other one-line slots are paired with their data in the same way.
    void defaults() { checkDefault(); }
    void geometry_data();
    void geometry() { checkGeometry(); }
    void itemLists();
    void buddies();
    void accessibleNames_data();
    void accessibleNames() { checkAccessibleName(); }
    void tabOrder_data();
    void tabOrder() { checkTabOrder(); }

    void records_data();
    void records() { checkRecord(); }
    void setSettings_data();
    void setSettings() { checkSetSettings(); }
    void setSettingsAppliesTheRules();
    void setSettingsRefusesWhatThePageLacks();
    void generation_data();
    void generation() { checkGeneration(); }

    void pllListsAgree_data();
    void pllListsAgree();
    void keysAndWheelPickToo();
    void timerSwitch();
    void timerSwitchOnlyOnRealChange();
    void sourcePick_data();
    void sourcePick();
    void pwmErrors_data();
    void pwmErrors();
    void edit4TakesDigitsOnly();
    void listsRefuseTyping();
};

// ---- what the page shows at start ---------------------------------------------

void TestTimerPage::defaults_data()
{
    // Columns have to exist before a row can be added, which is why every such data slot starts
    // with its columns call.
    defaultsColumns();
    defaultsRow("RadioButton1", "checked", true);
    defaultsRow("PLLEdit2", "currentText", "24.576MHz");
    defaultsRow("TimerEdit", "currentText", "STOP");
    // The whole T0 list; the T1 list would have 7 entries.
    defaultsRow("TimerEdit", "count", 14);
    defaultsRow("Edit1", "text", "");
    defaultsRow("Edit1", "enabled", false);
    defaultsRow("Button5", "enabled", false);
    // The page starts on STOP, which has no frequency, so the calculator's fields and its button
    // are closed.
    defaultsRow("Edit2", "text", kNotComputable);
    defaultsRow("Edit2", "enabled", false);
    // Read-only is separate from enabled: when a source opens the field, its reload still cannot
    // be typed over.
    defaultsRow("Edit2", "readOnly", true);
    defaultsRow("Edit3", "text", "");
    defaultsRow("Edit3", "enabled", false);
    defaultsRow("Edit3", "readOnly", true);
    defaultsRow("CheckBox5", "checked", false);
    defaultsRow("Label6", "enabled", false);
    defaultsRow("Edit4", "enabled", false);
}

void TestTimerPage::geometry_data()
{
    geometryColumns();
    geometryRow("Label3", {-1, -1, 73, 0});
    geometryRow("Label4", {-1, -1, 73, 0});
    geometryRow("Label5", {-1, -1, 57, 0});
    geometryRow("Button5", {-1, -1, 57, 0});
}

void TestTimerPage::itemLists()
{
    checkLists({{"PLLEdit2", 5, 3, "40.96MHz"}});
    // The PLL shows the same items on both pages.
    QCOMPARE(captions(child<QComboBox>("PLLEdit2")), captions(child<QComboBox>("PLLEdit")));
    // Holds without a timer click because T0 is the timer checked at start.
    QCOMPARE(captions(child<QComboBox>("TimerEdit")), kT0Sources);
}

void TestTimerPage::buddies()
{
    checkBuddies({{"Label7", "PLLEdit2"}, {"Label3", "TimerEdit"}, {"Label4", "Edit1"}, {"Label5", "Edit3"},
                  {"Label6", "Edit4"}});
}

void TestTimerPage::accessibleNames_data()
{
    accessibleNamesColumns();
    // Edit2 is no label's buddy, as buddies() shows, so its name cannot come from one.
    accessibleNamesRow("Form1", "Edit2", "初值");
    accessibleNamesRow("Form1", "Edit3", "实际频率");  // its label
    accessibleNamesRow("Form1", "Edit4", "PWM值");     // its label
}

void TestTimerPage::tabOrder_data()
{
    tabOrderColumns();
    // Of the two timers only the checked one is a stop.
    QTest::addRow("timer") << "TabSheet3"
                           << QStringList{"RadioButton1", "PLLEdit2", "TimerEdit", "Edit1", "Button5",
                                          "Edit2",        "Edit3",    "CheckBox5", "Edit4"};
}

// ---- controls to records, and back -----------------------------------------------

void TestTimerPage::records_data()
{
    recordsColumns();
    // Passes any number of arguments on to timerSettings() and wraps the result, as the column
    // holds the PageSettings type common to the pages.
    const auto timer = [](auto... args) { return PageSettings{timerSettings(args...)}; };
    // No actions at all: the untouched page has to equal a default-constructed record.
    QTest::addRow("timer defaults") << QStringList{} << 2 << PageSettings{TimerSettings{}};
    QTest::addRow("timer source picked, nothing calculated") << QStringList{"pick:TimerEdit:4096Hz"} << 2
                                                             << timer(TimerId::T0, 4);
    // The reload holds the register value, the actual frequency and the wanted text: 41 steps of
    // 4096 Hz give 0xFFD7 and 99 Hz.
    QTest::addRow("timer typical road") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"}
                                        << 2 << timer(TimerId::T0, 4, ComputedReload{0xFFD7, 99, "100"});
    // 4096 / 0.05 is 81920 steps, over the limit of 65536. The earlier reload is gone, but the
    // record keeps the text that failed.
    QTest::addRow("timer wanted frequency too low")
        << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "text:Edit1:0.05", "click:Button5"}
        << 2 << PageSettings{withInputs(timerSettings(TimerId::T0, 4), "0.05")};
    // The new source takes the reload away and leaves the wanted text, ready for another
    // calculation.
    QTest::addRow("timer reload dropped by another source")
        << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "pick:TimerEdit:8192Hz"} << 2
        << PageSettings{withInputs(timerSettings(TimerId::T0, 3), "100")};
    // A pick that changes nothing must not count as a change, even when made in the clock page's
    // list.
    QTest::addRow("timer reload kept when the same PLL is picked again")
        << QStringList{"pick:TimerEdit:Fosc/2", "text:Edit1:1000", "click:Button5", "pick:PLLEdit:24.576MHz"} << 2
        << timer(TimerId::T0, 0, ComputedReload{0xD000, 1000, "1000"});
    // The reload was computed at 8Hz (8 steps, 0xFFF8) and stays, although the timebase page is
    // then generated at 64Hz.
    QTest::addRow("timer reload kept when the timebase page is generated")
        << QStringList{"page:2", "pick:TimerEdit:Timebase", "text:Edit1:1", "click:Button5",
                       "page:1", "click:RadioButton11", "gen", "page:2"}
        << 2 << PageSettings{withInputs(timerSettings(TimerId::T0, 8, ComputedReload{0xFFF8, 1, "1"}), "1", 0, 3)};
    // The PWM value is kept as typed: the leading zero of 07 has to survive.
    QTest::addRow("timer T1 with PWM 07") << QStringList{"click:RadioButton2", "click:CheckBox5", "type:Edit4:07"}
                                          << 2 << timer(TimerId::T1, 6, std::nullopt, true, "07");
    QTest::addRow("timer T1 EXT1") << QStringList{"click:RadioButton2", "pick:TimerEdit:EXT1"} << 2
                                   << timer(TimerId::T1, 5);
    // A timer switch resets the source both ways, so T0 comes back on 13, its STOP, and not on the
    // earlier pick.
    QTest::addRow("timer T1 and back") << QStringList{"click:RadioButton2", "pick:TimerEdit:4096Hz", "click:RadioButton1"}
                                       << 2 << timer(TimerId::T0, 13);
}

// The page shows a record it is given and hands the same record back; a
// record the page's rules cannot show comes back as the page shows it.
void TestTimerPage::setSettings_data()
{
    setSettingsColumns();
    // Here the record given is also the one expected back.
    setSettingsSame("timer T1 Fosc/256 computed, PWM",
                    timerSettings(TimerId::T1, 1, ComputedReload{0xF9C0, 100, "100"}, true, "7"));
    setSettingsSame("timer T0 4096Hz, nothing computed", timerSettings(TimerId::T0, 4));
    setSettingsSame("timer T0 EXT0", timerSettings(TimerId::T0, 12));
    // Source 12 is EXT0. Without a frequency the page has nowhere to show a reload, so the record
    // comes back without one.
    QTest::addRow("timer reload for a source without a frequency is dropped")
        << PageSettings{timerSettings(TimerId::T0, 12, ComputedReload{0xFFD7, 99, "100"})}
        << PageSettings{timerSettings(TimerId::T0, 12)};
}

void TestTimerPage::setSettingsAppliesTheRules()
{
    // A computed reload shows in Edit1 to Edit3.
    show(timerSettings(TimerId::T1, 1, ComputedReload{0xF9C0, 100, "100"}, true, "7"));
    QCOMPARE(captions(child<QComboBox>("TimerEdit")), kT1Sources);
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("Fosc/256"));
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QStringLiteral("100"));
    // Shown as the record has it; nothing in this test presses Button5.
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xF9C0"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("100"));
    // Fosc/256 opens the calculator's controls, and the record's PWM flag opens Edit4 with its
    // label.
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5", "Edit4", "Label6"})
        QVERIFY2(child<QWidget>(name)->isEnabled(), name);
    QCOMPARE(child<QLineEdit>("Edit4")->text(), QStringLiteral("7"));

    // Nothing computed: the fields open and empty; no frequency: closed.
    show(timerSettings(TimerId::T0, 4));
    // Shown over the T1 record, so this also checks that the old state is undone: the list goes
    // back to T0's, reload and actual frequency are emptied, and the PWM field closes.
    QCOMPARE(captions(child<QComboBox>("TimerEdit")), kT0Sources);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QString());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QString());
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QVERIFY(!child<QLineEdit>("Edit4")->isEnabled());
    // 11 is EXT1 on T0, a source without a frequency.
    show(timerSettings(TimerId::T0, 11));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
}

void TestTimerPage::setSettingsRefusesWhatThePageLacks()
{
    // T1's sources run from 0 to 6, so 7 is one past the end, though on T0 it would be 256Hz.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, show(timerSettings(TimerId::T1, 7)));
    // A page that switched to T1 before it refused the source would be left with 7 entries.
    QCOMPARE(child<QComboBox>("TimerEdit")->count(), 14);  // nothing changed
}

// ---- generation ----------------------------------------------------------------

// Button1Click writes the code of the page on top, with or without comments.
void TestTimerPage::generation_data()
{
    generationColumns();
    // The control register goes first, then the reload. The comment quotes the wanted 100Hz and
    // not the 99 of Edit3.
    QTest::addRow("timer typical road")
        << 2 << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"}
        << "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz";
    // Clicking EN_zhushi turns the comments off, and the tab before each goes with them.
    QTest::addRow("timer typical road without comments")
        << 2 << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "click:EN_zhushi"}
        << "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;";
    QTest::addRow("timer source picked, nothing calculated: no reload line")
        << 2 << QStringList{"pick:TimerEdit:4096Hz"} << "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz";
}

// ---- page rules ------------------------------------------------------------------

void TestTimerPage::pllListsAgree_data()
{
    // Control names are byte arrays because child() and pick() are given them as plain C strings.
    QTest::addColumn<QByteArray>("picked");
    QTest::addColumn<QByteArray>("other");
    QTest::addRow("clock page to timer page") << QByteArray("PLLEdit") << QByteArray("PLLEdit2");
    QTest::addRow("timer page to clock page") << QByteArray("PLLEdit2") << QByteArray("PLLEdit");
}

void TestTimerPage::pllListsAgree()
{
    QFETCH(QByteArray, picked);
    QFETCH(QByteArray, other);
    // Qt emits activated for a user's pick and not when code sets the index. A count of 0
    // therefore shows that the other list was only brought into line, and did not answer with a
    // pick of its own.
    QSignalSpy otherPicks(child<QComboBox>(other.constData()), &QComboBox::activated);
    pick(picked.constData(), QStringLiteral("40.96MHz"));
    QCOMPARE(child<QComboBox>(other.constData())->currentText(), QStringLiteral("40.96MHz"));
    QCOMPARE(otherPicks.count(), 0);

    // The calculator then uses 40960000 Hz: Fosc/2 is 20480000, 1000 Hz needs 20480 steps.
    pick("TimerEdit", QStringLiteral("Fosc/2"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1000"));
    click("Button5");
    // 20480 is 0x5000, and 0x10000 - 0x5000 is 0xB000. With the 24.576MHz of the start it would be
    // 0xD000.
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xB000"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("1000"));
}

// A non-editable list also changes with the arrow keys and the mouse wheel;
// those are picks like a click in the list, with the same rules.
void TestTimerPage::keysAndWheelPickToo()
{
    const auto wheelDown = [](QWidget* w) {
        // An angle of -120 is one notch down, which moves a list to its next entry. sendEvent()
        // delivers it before it returns, so the result can be checked at once.
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &wheel);
    };
    auto* pll = child<QComboBox>("PLLEdit");
    auto* pll2 = child<QComboBox>("PLLEdit2");
    wheelDown(pll);
    // One entry below 24.576MHz. The wheel turned the clock page's list, and the End key below
    // goes to the timer page's, so the link is tried in both directions.
    QCOMPARE(pll->currentText(), QStringLiteral("20.48MHz"));
    QCOMPARE(pll2->currentText(), QStringLiteral("20.48MHz"));
    QTest::keyClick(pll2, Qt::Key_End);
    QCOMPARE(pll2->currentText(), QStringLiteral("49.152MHz"));
    QCOMPARE(pll->currentText(), QStringLiteral("49.152MHz"));

    auto* source = child<QComboBox>("TimerEdit");
    auto* reload = child<QLineEdit>("Edit2");
    QTest::keyClick(source, Qt::Key_Home);  // Fosc/2
    QVERIFY(reload->isEnabled());
    QVERIFY(child<QLineEdit>("Edit1")->isEnabled());
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1000"));
    click("Button5");
    QCOMPARE(reload->text(), QStringLiteral("0xA000"));  // 24576000 Hz (49.152MHz / 2) in 24576 steps
    // The record of the old source no longer fits, but Fosc/256 has a frequency too, so Edit2 is
    // emptied and stays open.
    wheelDown(source);  // Fosc/256: the old reload is dropped
    QCOMPARE(source->currentText(), QStringLiteral("Fosc/256"));
    QCOMPARE(reload->text(), QString());
    QVERIFY(reload->isEnabled());
    QTest::keyClick(source, Qt::Key_End);  // STOP
    QCOMPARE(reload->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
}

void TestTimerPage::timerSwitch()
{
    auto* list = child<QComboBox>("TimerEdit");
    pick("TimerEdit", QStringLiteral("4096Hz"));
    click("RadioButton2");
    QCOMPARE(captions(list), kT1Sources);
    QCOMPARE(list->currentText(), QStringLiteral("STOP"));
    // 4096Hz is in T1's list as well, so STOP here is a deliberate reset and not the result of a
    // missing entry.
    QCOMPARE(list->currentIndex(), 6);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);

    // Leaves STOP before switching back; otherwise the STOP expected on T0 could simply have been
    // carried over.
    pick("TimerEdit", QStringLiteral("8192Hz"));
    click("RadioButton1");
    QCOMPARE(captions(list), kT0Sources);
    QCOMPARE(list->currentText(), QStringLiteral("STOP"));
    QCOMPARE(list->currentIndex(), 13);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
}

void TestTimerPage::timerSwitchOnlyOnRealChange()
{
    pick("TimerEdit", QStringLiteral("4096Hz"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("100"));
    click("Button5");
    // A checked radio button still emits clicked, so a repeated click has to be told from a
    // switch. Taken for a switch, it would put the source back to STOP and lose the reload.
    click("RadioButton1");  // already T0: nothing happens
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("4096Hz"));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QComboBox>("TimerEdit")->count(), 14);
}

void TestTimerPage::sourcePick_data()
{
    QTest::addColumn<bool>("t1");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("computable");
    // Rows for sources with a frequency, each of which has to open the calculator; those in the
    // next loop have to close it.
    for (const char* source : {"Fosc/2", "32768Hz", "Timebase", "2Hz"})
        QTest::addRow("T0 %s", source) << false << source << true;
    for (const char* source : {"EXT1", "EXT0", "STOP"})
        QTest::addRow("T0 %s", source) << false << source << false;
    QTest::addRow("T1 4096Hz") << true << "4096Hz" << true;
    QTest::addRow("T1 EXT1") << true << "EXT1" << false;
}

void TestTimerPage::sourcePick()
{
    QFETCH(bool, t1);
    QFETCH(QString, source);
    QFETCH(bool, computable);
    if (t1)
        click("RadioButton2");
    // Start from the opposite state, with texts in Edit1 and Edit3 that must stay.
    pick("TimerEdit", computable ? QStringLiteral("STOP") : QStringLiteral("Fosc/256"));
    // setText() also works on closed and read-only fields, so the texts can be planted from either
    // state.
    child<QLineEdit>("Edit1")->setText(QStringLiteral("12"));
    child<QLineEdit>("Edit3")->setText(QStringLiteral("34"));

    pick("TimerEdit", source);
    // Leaving the opposite state always changes this text: the notice gives way to an empty field,
    // or takes its place.
    QCOMPARE(child<QLineEdit>("Edit2")->text(), computable ? QString() : kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(child<QWidget>(name)->isEnabled() == computable, name);
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QStringLiteral("12"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("34"));
}

void TestTimerPage::pwmErrors_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addRow("16") << "16" << "输入错误" << "PWM值必须在0到15之间！";
    // -1 does convert to an integer, so it gets the range message; the two rows below fail in the
    // conversion and come under the other title.
    QTest::addRow("-1 pasted") << "-1" << "输入错误" << "PWM值必须在0到15之间！";
    QTest::addRow("empty") << "" << "Quorvel" << "“”不是有效的整数";
    QTest::addRow("letters pasted") << "x1" << "Quorvel" << "“x1”不是有效的整数";
}

void TestTimerPage::pwmErrors()
{
    QFETCH(QString, pasted);
    QFETCH(QString, title);
    QFETCH(QString, message);
    run({"page:2", "click:CheckBox5"});
    child<QLineEdit>("Edit4")->insert(pasted);  // what a paste does: no key filter on the way
    // Confirms that the text got in unfiltered, so the error below is the generation's own.
    QCOMPARE(child<QLineEdit>("Edit4")->text(), pasted);
    generate();
    // The control line is written before the PWM value is looked at, so it remains when that value
    // fails.
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP"));  // the lines before stay
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].title, title);
    QCOMPARE(m_boxes[0].text, message);
    QCOMPARE(m_boxes[0].parent, m_window.get());
}

void TestTimerPage::edit4TakesDigitsOnly()
{
    click("CheckBox5");
    QVERIFY(child<QLineEdit>("Edit4")->isEnabled());
    QVERIFY(child<QLabel>("Label6")->isEnabled());
    auto* pwm = child<QLineEdit>("Edit4");
    // The letters, signs, point and blank are swallowed one key at a time, and the digits around
    // them join up to 123.
    QTest::keyClicks(pwm, QStringLiteral("1a2-b.3 +"));
    QCOMPARE(pwm->text(), QStringLiteral("123"));
    // The key filter must let editing keys through, not only digits.
    QTest::keyClick(pwm, Qt::Key_Backspace);
    QCOMPARE(pwm->text(), QStringLiteral("12"));
    click("CheckBox5");
    QVERIFY(!pwm->isEnabled());
    QVERIFY(!child<QLabel>("Label6")->isEnabled());
}

void TestTimerPage::listsRefuseTyping()
{
    // Without the filter a typed "4" would jump to "4096Hz" / "40.96MHz".
    QTest::keyClicks(child<QComboBox>("TimerEdit"), QStringLiteral("4"));
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("STOP"));
    QTest::keyClicks(child<QComboBox>("PLLEdit2"), QStringLiteral("4"));
    QCOMPARE(child<QComboBox>("PLLEdit2")->currentText(), QStringLiteral("24.576MHz"));
    // Arrow keys still pick.
    QTest::keyClick(child<QComboBox>("TimerEdit"), Qt::Key_Up);
    // One entry above STOP in T0's list.
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("EXT0"));
}

// As in the other tests, the application object has to exist before the test builds a window.
int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestTimerPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timer_page.moc"
