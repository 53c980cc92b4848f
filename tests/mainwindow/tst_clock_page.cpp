// The clock page (系统时钟) driven through its real controls: what it shows
// at start, its record and the sleep rule, being set from a record, its code.
#include <QtTest>

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/pages/clock_page.h"

#include "window_test.h"

using quorvel::ClockSettings;
using quorvel::PageSettings;

class TestClockPage : public WindowTest {
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults() { checkDefault(); }
    void geometry_data();
    void geometry() { checkGeometry(); }
    void itemLists();
    void memoNote();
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

    void clockRules();
};

// ---- what the page shows at start ---------------------------------------------

void TestClockPage::defaults_data()
{
    defaultsColumns();
    defaultsRow("PLLEdit", "currentText", "24.576MHz");
    defaultsRow("FoscEdit", "currentText", "Fosc/8");
    defaultsRow("CheckBox1", "checked", true);
    defaultsRow("CheckBox2", "checked", true);
    defaultsRow("CheckBox2", "enabled", false);
}

void TestClockPage::geometry_data()
{
    geometryColumns();
    geometryRow("Label1", {16, 48, 0, 0});
    geometryRow("PLLEdit", {77, 40, 130, 0});
    geometryRow("Label2", {16, 80, 0, 0});
    geometryRow("FoscEdit", {77, 72, 130, 0});
    geometryRow("CheckBox1", {77, 104, 0, 0});
    geometryRow("CheckBox2", {77, 128, 0, 0});
    geometryRow("Memo2", {8, 184, 241, 0});  // at least 177 high: see memoNote
}

void TestClockPage::itemLists()
{
    checkLists({{"PLLEdit", 5, 4, "49.152MHz"}, {"FoscEdit", 8, 7, "停止（睡眠状态）"}});
}

void TestClockPage::memoNote()
{
    auto* note = child<QPlainTextEdit>("Memo2");
    const QStringList lines = {"注意：", "强振模式时，RTC振荡器始终运行在", "高", "耗能的状态下。", "",
                               "自动弱振模式时，系统在上电复位后", "的", "前7.5s内处于强振模式。然后自动切", "换",
                               "到弱振模式以降低功耗。", "", "CPU被唤醒后默认的时钟频率为", "Fosc/8,",
                               "用户可以根据需要调整该值。"};
    QCOMPARE(note->toPlainText().split(QLatin1Char('\n')), lines);
    QVERIFY(note->isReadOnly());
    QCOMPARE(note->frameShape(), QFrame::NoFrame);
    QCOMPARE(note->font().pixelSize(), 14);
    QCOMPARE(note->font().families(), quorvel::ui::fonts::note().families());

    // Every line shows: nothing wraps and nothing is left below the bottom edge.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(note->height() >= 177);
    QCOMPARE(note->verticalScrollBar()->maximum(), 0);
    for (QTextBlock block = note->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.layout()->lineCount(), 1);
}

void TestClockPage::buddies()
{
    checkBuddies({{"Label1", "PLLEdit"}, {"Label2", "FoscEdit"}});
}

void TestClockPage::accessibleNames_data()
{
    accessibleNamesColumns();
    accessibleNamesRow("Form1", "Memo2", "注意");
}

void TestClockPage::tabOrder_data()
{
    tabOrderColumns();
    QTest::addRow("clock") << "TabSheet1" << QStringList{"PLLEdit", "FoscEdit", "CheckBox1", "CheckBox2"};
}

// ---- controls to records, and back -----------------------------------------------

void TestClockPage::records_data()
{
    recordsColumns();
    QTest::addRow("clock defaults") << QStringList{} << 0 << PageSettings{ClockSettings{}};
    QTest::addRow("clock asleep, strong, 49.152MHz")
        << QStringList{"pick:FoscEdit:停止（睡眠状态）", "click:CheckBox2", "click:CheckBox1", "pick:PLLEdit:49.152MHz"}
        << 0 << PageSettings{ClockSettings{.pll = 4, .cpuClock = 7, .autoWeakOscillation = false, .clockRunsInSleep = false}};
    QTest::addRow("clock asleep, still clocked") << QStringList{"pick:FoscEdit:停止（睡眠状态）"} << 0
                                                 << PageSettings{ClockSettings{.cpuClock = 7}};
    QTest::addRow("clock PLL picked on the timer page") << QStringList{"pick:PLLEdit2:40.96MHz"} << 0
                                                        << PageSettings{ClockSettings{.pll = 3}};
}

// The page shows a record it is given and hands the same record back.
void TestClockPage::setSettings_data()
{
    setSettingsColumns();
    setSettingsSame("clock asleep, sleep stops", ClockSettings{.pll = 2, .cpuClock = 7, .autoWeakOscillation = false,
                                                                .clockRunsInSleep = false});
    setSettingsSame("clock Fosc, sleep stops", ClockSettings{.pll = 1, .cpuClock = 0, .clockRunsInSleep = false});
}

void TestClockPage::setSettingsAppliesTheRules()
{
    auto* sleep = child<QCheckBox>("CheckBox2");
    show(ClockSettings{.cpuClock = 7, .clockRunsInSleep = false});
    QVERIFY(sleep->isEnabled());
    QVERIFY(!sleep->isChecked());
    show(ClockSettings{.cpuClock = 3, .clockRunsInSleep = false});
    QVERIFY(!sleep->isEnabled());
    QVERIFY(!sleep->isChecked());  // the record's state, not the pick's re-check
}

void TestClockPage::setSettingsRefusesWhatThePageLacks()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, show(ClockSettings{.pll = 2, .cpuClock = 8}));
    QCOMPARE(child<QComboBox>("PLLEdit")->currentIndex(), 0);  // nothing changed
}

// ---- generation ----------------------------------------------------------------

// Button1Click writes the code of the page on top; the generators' own tests hold the other cases.
void TestClockPage::generation_data()
{
    generationColumns();
    QTest::addRow("clock asleep, strong, 49.152MHz")
        << 0 << QStringList{"pick:FoscEdit:停止（睡眠状态）", "click:CheckBox2", "click:CheckBox1", "pick:PLLEdit:49.152MHz"}
        << "OSC_Unit = 0x8F;\t//PLL时钟为:49.152MHz;CPU时钟为:停止（睡眠状态）;强振;睡眠时时钟停止";
}

// ---- page rules ------------------------------------------------------------------

void TestClockPage::clockRules()
{
    auto* sleep = child<QCheckBox>("CheckBox2");
    pick("FoscEdit", 7);
    QVERIFY(sleep->isEnabled());
    QVERIFY(sleep->isChecked());
    sleep->click();
    QVERIFY(!sleep->isChecked());
    pick("FoscEdit", 7);  // picking again re-checks it
    QVERIFY(sleep->isChecked());
    sleep->click();
    pick("FoscEdit", 2);
    QVERIFY(!sleep->isEnabled());
    QVERIFY(sleep->isChecked());
    QCOMPARE(page<quorvel::ui::ClockPage>()->settings(), (ClockSettings{.cpuClock = 2}));
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestClockPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clock_page.moc"
