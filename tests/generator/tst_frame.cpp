// Value format, register lines, the code area's append rule and the page dispatch.
#include <QtTest>

#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/generators.h"

using namespace quorvel;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Hands out default records, with a few pages changed, and counts which pages were asked for.
class Pages final : public PageSettingsSource {
public:
    ClockSettings ClockPage() const override { ++asked[0]; return clock; }
    TimebaseSettings TimebasePage() const override { ++asked[1]; return timebase; }
    TimerSettings TimerPage() const override { ++asked[2]; return timer; }
    AdcSettings AdcPage() const override { ++asked[3]; return adc; }
    InterruptSettings InterruptPage() const override { ++asked[4]; return interrupts; }
    bool ShowComments() const override { return showComments; }

    ClockSettings clock;
    TimebaseSettings timebase;
    TimerSettings timer;
    AdcSettings adc;
    InterruptSettings interrupts;
    bool showComments = true;
    mutable std::array<int, 5> asked{};
};

}  // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void formatRegisterValue_data();
    void formatRegisterValue();
    void registerLine();
    void appendRule_data();
    void appendRule();
    void dispatchReadsOnlyThePageOnTop_data();
    void dispatchReadsOnlyThePageOnTop();
    void laterPageReplacesEarlierCode();
    void noTabsWithoutComments_data();
    void noTabsWithoutComments();
    void unknownPageDoesNothing();
};

void TestFrame::formatRegisterValue_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero has no padding") << 0u << "0x0";
    QTest::addRow("nineteen") << 19u << "0x13";
    QTest::addRow("upper-case digits") << 0xFFD7u << "0xFFD7";
    QTest::addRow("inner zeros kept") << 0x100u << "0x100";
    QTest::addRow("all sixteen bits") << 0xFFFFu << "0xFFFF";
    QTest::addRow("above sixteen bits") << 0x12345u << "0x12345";
}

void TestFrame::formatRegisterValue()
{
    QFETCH(uint, value);
    QFETCH(QString, text);
    QCOMPARE(q(FormatRegisterValue(value)), text);
}

void TestFrame::registerLine()
{
    QCOMPARE(q(RegisterLine("OSC_Unit = ", "0x13", "\t//x", true)), "OSC_Unit = 0x13;\t//x");
    QCOMPARE(q(RegisterLine("OSC_Unit = ", "0x13", "\t//x", false)), "OSC_Unit = 0x13;");
    QCOMPARE(q(RegisterLine("T0 = ", "")), "T0 = ;");
}

void TestFrame::appendRule_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("after");
    QTest::addRow("empty area: line then break") << "" << "a" << "a\r\n";
    QTest::addRow("text ending in a break: line then break") << "a\r\n" << "b" << "a\r\nb\r\n";
    QTest::addRow("open last line: break then line") << "a" << "b" << "a\r\nb";
    QTest::addRow("empty line only ends the open line") << "a" << "" << "a\r\n";
    QTest::addRow("empty line after a break adds a break") << "a\r\n" << "" << "a\r\n\r\n";
    QTest::addRow("a lone CR is no line break") << "a\r" << "b" << "a\r\r\nb";
}

void TestFrame::appendRule()
{
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(QString, after);
    std::string text = before.toStdString();
    AppendLineTo(text, line.toStdString());
    QCOMPARE(q(text), after);

    StringCodeArea area;
    area.ReplaceAll("replaced");
    area.ReplaceAll(before.toStdString());
    area.AppendLine(line.toStdString());
    QCOMPARE(q(area.Text()), after);
}

void TestFrame::dispatchReadsOnlyThePageOnTop_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("firstLine");
    QTest::addRow("clock") << 0 << "OSC_Unit = 0x13;";
    QTest::addRow("timebase") << 1 << "Timebase_Ctrl = 0x0;";
    QTest::addRow("timer") << 2 << "T0_Ctrl = 0x36;";
    QTest::addRow("adc") << 3 << "AD_Ctrl = 0x1F9;";
    QTest::addRow("interrupts") << 4 << "INT_Ctrl = 0x0;";
}

void TestFrame::dispatchReadsOnlyThePageOnTop()
{
    QFETCH(int, page);
    QFETCH(QString, firstLine);
    Pages pages;
    StringCodeArea area;
    QVERIFY(!GenerateForPage(page, pages, area));
    QVERIFY2(q(area.Text()).startsWith(firstLine), qPrintable(q(area.Text())));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(pages.asked[static_cast<std::size_t>(i)], i == page ? 1 : 0);
}

void TestFrame::laterPageReplacesEarlierCode()
{
    Pages pages;
    StringCodeArea area;
    QVERIFY(!GenerateForPage(3, pages, area));
    QVERIFY(!GenerateForPage(0, pages, area));
    QVERIFY(!GenerateForPage(1, pages, area));
    QCOMPARE(q(area.Text()), "Timebase_Ctrl = 0x0;");
}

void TestFrame::noTabsWithoutComments_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("endsWithBreak");
    QTest::addRow("clock") << 0 << false;
    QTest::addRow("timebase") << 1 << false;
    QTest::addRow("timer") << 2 << false;
    QTest::addRow("adc") << 3 << false;
    QTest::addRow("interrupts") << 4 << true;
}

void TestFrame::noTabsWithoutComments()
{
    QFETCH(int, page);
    QFETCH(bool, endsWithBreak);
    Pages pages;
    pages.showComments = false;
    pages.clock.sleepOptionOffered = true;
    pages.timer.sourceIndex = 4;
    pages.timer.sourceText = "4096Hz";
    pages.timer.reloadOffered = true;
    pages.timer.reloadText = "0xFFD7";
    pages.timer.pwmWanted = true;
    pages.timer.pwmText = "3";
    pages.interrupts.enabled.fill(true);
    StringCodeArea area;
    QVERIFY(!GenerateForPage(page, pages, area));

    const QString text = q(area.Text());
    QVERIFY(!text.contains('\t'));
    QCOMPARE(text.endsWith("\r\n"), endsWithBreak);
    QVERIFY(!text.contains(QRegularExpression("[^\r]\n")));
    const QStringList lines = text.split("\r\n");
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line == " ")
            continue;
        QVERIFY2(line.endsWith(';'), qPrintable(line));
    }
}

void TestFrame::unknownPageDoesNothing()
{
    Pages pages;
    StringCodeArea area;
    area.ReplaceAll("kept");
    QVERIFY(!GenerateForPage(5, pages, area));
    QVERIFY(!GenerateForPage(-1, pages, area));
    QCOMPARE(q(area.Text()), "kept");
    QCOMPARE(pages.asked, (std::array<int, 5>{}));
}

QTEST_APPLESS_MAIN(TestFrame)
#include "tst_frame.moc"
