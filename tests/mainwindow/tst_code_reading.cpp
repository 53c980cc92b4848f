// Code read back into the pages ("按代码设置页面" in Memo1's menu): what each
// page takes, what the box tells and in what order, which timer shows.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "generator/settings.h"
#include "generator/decode.h"
#include "ui/application.h"
#include "ui/code_reading.h"
#include "ui/message_box.h"

#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "window_test.h"

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::PageSettings)

namespace {

ClockSettings ChangedClock()
{
    ClockSettings s;
    s.pll = 4;
    s.cpuClock = 7;
    s.autoWeakOscillation = false;
    s.clockRunsInSleep = false;
    return s;
}

TimerSettings TimerWithReload()
{
    TimerSettings s;
    s.source = 4;  // 4096Hz
    s.wanted = "100";
    s.reload = ComputedReload{0xFFD7, 99, s.wanted};
    s.pwmWanted = true;
    s.pwmText = "7";
    return s;
}

TimerSettings T1WithoutReload()
{
    TimerSettings s;
    s.timer = TimerId::T1;
    s.source = 2;  // 32768Hz
    s.pwmWanted = true;
    s.pwmText = "15";
    return s;
}

AdcSettings ChangedAdc()
{
    AdcSettings s;
    s.referenceOutput = true;
    s.reference = 0;
    s.micMode = false;
    s.autoGain = true;
    s.channel = 7;
    s.trigger = 3;
    s.current = 1;
    s.da0 = 2;
    s.da1 = 1;
    return s;
}

InterruptSettings SomeInterrupts()
{
    InterruptSettings s;
    s.enabled[13] = s.enabled[11] = s.enabled[7] = s.enabled[0] = true;
    return s;
}

}  // namespace

class TestCodeReading : public WindowTest {
    Q_OBJECT
private slots:
    void pastedCodeSetsItsPage_data();
    void pastedCodeSetsItsPage();
    void wantedFrequencyInTheLocalesDecimals_data();
    void wantedFrequencyInTheLocalesDecimals();
    void codeThatSetsNothingChangesNothing();
    void reloadOfAnUnknownFrequencyGetsNoComment();
    void everyReasonIsChinese();
    void boxTellsInChineseInLineOrder_data();
    void boxTellsInChineseInLineOrder();
    void pageTakesTheLastAssignment();
    void pageShowsOneTimerAndSaysWhich();
    void longReportScrollsWithItsButtonOnScreen();
    void pllReadBackShowsOnBothPages_data();
    void pllReadBackShowsOnBothPages();
    void timerShownWhenTheCodeSetsBoth_data();
    void timerShownWhenTheCodeSetsBoth();

private:
    // What the user does: clear 文本只读, paste the code, pick the menu item.
    void pasteAndRead(const QString& code)
    {
        child<QCheckBox>("ReadOnly")->setChecked(false);
        auto* memo = child<QPlainTextEdit>("Memo1");
        memo->selectAll();
        memo->insertPlainText(code);
        child<QAction>("SetPagesFromCode")->trigger();
    }
};

void TestCodeReading::pastedCodeSetsItsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<PageSettings>("record");
    QTest::addColumn<bool>("comments");
    QTest::addRow("clock, comments") << 0 << PageSettings{ChangedClock()} << true;
    QTest::addRow("clock, no comments") << 0 << PageSettings{ChangedClock()} << false;
    QTest::addRow("timebase") << 1 << PageSettings{TimebaseSettings{3, 1}} << true;
    QTest::addRow("timer with a reload, comments") << 2 << PageSettings{TimerWithReload()} << true;
    QTest::addRow("timer with a reload, no comments") << 2 << PageSettings{TimerWithReload()} << false;
    QTest::addRow("T1 without a reload") << 2 << PageSettings{T1WithoutReload()} << true;
    QTest::addRow("ADC") << 3 << PageSettings{ChangedAdc()} << true;
    QTest::addRow("interrupts") << 4 << PageSettings{SomeInterrupts()} << true;
}

// Code Quorvel wrote, pasted into a fresh window: its page takes the record
// the code came from, and generating the page gives back the pasted lines.
void TestCodeReading::pastedCodeSetsItsPage()
{
    QFETCH(int, page);
    QFETCH(PageSettings, record);
    QFETCH(bool, comments);

    // The code as the window writes it for the record.
    TForm1 writer;
    writer.findChild<QCheckBox*>(QStringLiteral("EN_zhushi"))->setChecked(comments);
    StringCodeArea written;
    QVERIFY(!Generate(record, comments, written));
    const QString code = QString::fromStdString(written.Text());

    child<QCheckBox>("EN_zhushi")->setChecked(comments);
    const std::vector<PageSettings> before = {*m_window->pageSettings(0), *m_window->pageSettings(1),
                                              *m_window->pageSettings(2), *m_window->pageSettings(3),
                                              *m_window->pageSettings(4)};
    pasteAndRead(code);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.startsWith(QStringLiteral("已按代码设置：")), qPrintable(m_boxes[0].text));
    QVERIFY2(!m_boxes[0].text.contains(QStringLiteral("未设置")), qPrintable(m_boxes[0].text));

    // Without its comment a reload line does not say the frequency it was
    // computed for: the page has the value, and Edit1 stays empty.
    PageSettings expected = record;
    if (auto* timerRecord = std::get_if<TimerSettings>(&expected); timerRecord && timerRecord->reload && !comments) {
        timerRecord->wanted.clear();
        timerRecord->reload->wantedFrequency.clear();
    }
    QVERIFY(*m_window->pageSettings(page) == expected);
    for (int other = 0; other < 5; ++other) {
        if (other != page && !(page == 0 && other == 2))  // the clock's PLL also shows on the timer page
            QVERIFY2(*m_window->pageSettings(other) == before[static_cast<std::size_t>(other)], qPrintable(QString::number(other)));
    }
    QVERIFY(!m_window->GenerateForPage(page));
    QCOMPARE(memoText(), code);
}

void TestCodeReading::wantedFrequencyInTheLocalesDecimals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("commented");  // the comment's frequency
    QTest::addColumn<QString>("shown");      // Edit1; empty: not read
    QTest::addRow("de_DE, as quorvel-gen writes it") << "de_DE" << "100.5" << "100,5";
    QTest::addRow("de_DE, as the window wrote it") << "de_DE" << "100,5" << "100,5";
    QTest::addRow("C, as quorvel-gen writes it") << "C" << "100.5" << "100.5";
    QTest::addRow("C: a comma is no decimal point") << "C" << "100,5" << "";
}

// The wanted frequency of a reload comment comes back in the decimals the
// calculator reads, so that "初值计算" gives the line's value again.
void TestCodeReading::wantedFrequencyInTheLocalesDecimals()
{
    QFETCH(QString, locale);
    QFETCH(QString, commented);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    pasteAndRead(QStringLiteral("T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：%1Hz").arg(commented));
    QCOMPARE(child<QLineEdit>("Edit1")->text(), shown);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    if (shown.isEmpty())
        return;
    m_boxes.clear();
    child<QPushButton>("Button5")->click();
    QVERIFY(m_boxes.empty());
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
}

// A reload line whose comment's frequency does not give its value: the page
// takes the value and leaves 需要的频率 empty, and generating writes the
// reload without a comment rather than "T0频率设置为：Hz", which names none.
void TestCodeReading::reloadOfAnUnknownFrequencyGetsNoComment()
{
    const QString control = QStringLiteral("T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz");
    pasteAndRead(control + QStringLiteral("\r\nT0 = 0xFFD7;\t//T0频率设置为：120Hz"));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QString());
    QVERIFY(!m_window->GenerateForPage(2));
    QCOMPARE(memoText(), control + QStringLiteral("\r\nT0 = 0xFFD7;"));
}

void TestCodeReading::codeThatSetsNothingChangesNothing()
{
    const std::vector<PageSettings> before = {*m_window->pageSettings(0), *m_window->pageSettings(2),
                                              *m_window->pageSettings(3)};
    pasteAndRead(QStringLiteral("int main(void) { return 0; }\nT1_Ctrl = 0x5;\nAD_Ctrl = 0x7;\n"));
    QCOMPARE(m_boxes.size(), std::size_t{1});
    const QString report = m_boxes[0].text;
    QVERIFY2(report.startsWith(QStringLiteral("未设置：")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("第2行 T1_Ctrl")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("第3行 AD_Ctrl")), qPrintable(report));
    QVERIFY(*m_window->pageSettings(0) == before[0]);
    QVERIFY(*m_window->pageSettings(2) == before[1]);
    QVERIFY(*m_window->pageSettings(3) == before[2]);

    m_boxes.clear();
    pasteAndRead(QStringLiteral("/* nothing here */"));
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("代码中没有对页面寄存器的赋值")), qPrintable(m_boxes[0].text));
}


namespace {

// ASCII words of four letters or more in `text` that `allowed` does not hold:
// English that crept into the window's Chinese.
QStringList englishWords(const QString& text, const QString& allowed)
{
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{3,}"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString w = match.next().captured();
        if (!allowed.contains(w))
            words << w;
    }
    return words;
}

// The names a reason may give: the registers', and the preprocessor's.
QString registerNames()
{
    QString names = QStringLiteral("#if #endif ");
    for (const RegisterInfo& info : kRegisters)
        names += QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())) + u' ';
    return names;
}

}  // namespace

// A problem of every kind worded in Chinese: the only ASCII words are the
// values from the code and the names of registers and controls.
void TestCodeReading::everyReasonIsChinese()
{
    const QString names = registerNames();
    for (int kind = 0; kind <= static_cast<int>(ProblemKind::PwmAboveMax); ++kind) {
        Problem p;
        p.kind = static_cast<ProblemKind>(kind);
        p.reg = Register::T1;
        p.name = "T1";
        p.line = 3;
        p.text = "TIMER_RELOAD | 0x10";
        p.word = "TIMER_RELOAD";
        p.value = 0x7;
        p.setting = &clock::kPll;
        p.source = 0;
        p.more = 2;
        if (p.kind == ProblemKind::WholeTimerRegister)
            p.reg = Register::T1Ctrl;
        const QString text = ui::problemText(p);
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(kind)));
        QVERIFY2(text.contains(QStringLiteral("本行另有2处同类问题")), qPrintable(text));
        const QString allowed = names + QStringLiteral("TIMER_RELOAD PLL Timer (Fosc) Fosc/2");
        QVERIFY2(englishWords(text, allowed).isEmpty(), qPrintable(text));
    }
}

void TestCodeReading::boxTellsInChineseInLineOrder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("lines");  // lines of the box, in this order
    QTest::addRow("a macro") << QStringLiteral("// ADC\n\n\n\nADMUX_Ctrl = TEN;\n")
                             << QStringList{QStringLiteral("未设置："),
                                            QStringLiteral("  第5行 ADMUX_Ctrl：值 TEN 是名字（宏或变量），其值在此无从得知")};
    QTest::addRow("nothing to read")
        << QStringLiteral("int main(void) { return 0; }")
        << QStringList{QStringLiteral("未设置："), QStringLiteral("  代码中没有对页面寄存器的赋值")};
    QTest::addRow("reasons of every stage, in line order")
        << QStringLiteral("INT_Ctrl |= 0x4;\nTA_Ctrl = 3;\nPWM1 = 3;\nDA_Ctrl = 0x7;\nT0 = X;\nOSC_Unit = 0x13;")
        << QStringList{QStringLiteral("已按代码设置："),
                       QStringLiteral("  系统时钟（OSC_Unit 第6行）"),
                       QStringLiteral("未设置："),
                       QStringLiteral("  第1行 INT_Ctrl：用“|=”修改而不是直接赋值：最终的值无从得知"),
                       QStringLiteral("  第2行 TA_Ctrl：写入的是同时包含 T0_Ctrl 和 PWM0 的整个寄存器；定时器页只读取 T0_Ctrl 和 PWM0"),
                       QStringLiteral("  第3行 PWM1：缺少 T1_Ctrl：没有时钟源，定时器页无法设置"),
                       QStringLiteral("  第4行 DA_Ctrl：位 0x7 被置1，页面上没有哪项设置会置这些位"),
                       QStringLiteral("  第5行 T0：值 X 是名字（宏或变量），其值在此无从得知")};
    QTest::addRow("code under #if 0")
        << QStringLiteral("#if 0\nOSC_Unit = 0x99;\n#endif\nOSC_Unit = 0x13;\n")
        << QStringList{QStringLiteral("已按代码设置："), QStringLiteral("  系统时钟（OSC_Unit 第4行）"),
                       QStringLiteral("未读取（“#if 0”中的代码不编译）："), QStringLiteral("  第2行 OSC_Unit")};
    QTest::addRow("one reason a line and kind")
        << QStringLiteral("T0 = 1; T0 = 2; T0 = 3;")
        << QStringList{QStringLiteral("未设置："),
                       QStringLiteral("  第1行 T0：缺少 T0_Ctrl：没有时钟源，定时器页无法设置（本行另有2处同类问题）")};
}

void TestCodeReading::boxTellsInChineseInLineOrder()
{
    QFETCH(QString, code);
    QFETCH(QStringList, lines);
    pasteAndRead(code);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    const QString report = m_boxes[0].text;
    const QStringList shown = report.split(u'\n');
    qsizetype at = -1;
    for (const QString& line : lines) {
        const qsizetype found = shown.indexOf(line, at + 1);
        QVERIFY2(found > at, qPrintable(QStringLiteral("missing or out of order: %1\nin:\n%2").arg(line, report)));
        at = found;
    }
    QVERIFY2(englishWords(report, code + registerNames()).isEmpty(), qPrintable(report));
}

// The processor keeps the last value written; so does the page, and the box says so.
void TestCodeReading::pageTakesTheLastAssignment()
{
    pasteAndRead(QStringLiteral("void A(void) { OSC_Unit = 0x13; }\nvoid B(void) { OSC_Unit = 0x8F; }\n"));
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("系统时钟（OSC_Unit 第1、2行，取最后一处（第2行））")),
             qPrintable(m_boxes[0].text));
    QVERIFY(*m_window->pageSettings(0) == PageSettings{*DecodeRegisterCode("OSC_Unit = 0x8F;").clock});
}

// Code that sets both timers shows T0 and says so; T1's lines alone show T1.
// When T0 cannot be read, the page shows T1, and the box lists T1's lines only.
void TestCodeReading::pageShowsOneTimerAndSaysWhich()
{
    const auto shownTimer = [this] { return std::get<TimerSettings>(*m_window->pageSettings(2)).timer; };
    const QString t1Lines = QStringLiteral("T1_Ctrl = 0x4;\nT1 = 0xFFD7;\n");
    pasteAndRead(QStringLiteral("T0_Ctrl = 0x34;\nT0 = 0xFFD7;\n") + t1Lines);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(shownTimer(), TimerId::T0);
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("定时器（T0_Ctrl 第1行；T0 第2行）")), qPrintable(m_boxes[0].text));
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("定时器页显示的是 T0。代码也设置了 T1（T1_Ctrl 第3行；T1 第4行）")),
             qPrintable(m_boxes[0].text));
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("只留 T1 的代码再按代码设置页面，即可显示 T1")),
             qPrintable(m_boxes[0].text));

    m_boxes.clear();
    pasteAndRead(t1Lines);
    QCOMPARE(shownTimer(), TimerId::T1);
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("定时器（T1_Ctrl 第1行；T1 第2行）")), qPrintable(m_boxes[0].text));
    QVERIFY2(!m_boxes[0].text.contains(QStringLiteral("定时器页显示的是")), qPrintable(m_boxes[0].text));

    m_boxes.clear();
    pasteAndRead(QStringLiteral("T0_Ctrl = 0x34;\nT0 = TIMER_RELOAD;\n") + t1Lines);
    QCOMPARE(shownTimer(), TimerId::T1);
    const QString report = m_boxes[0].text;
    const QString setPart = report.left(report.indexOf(QStringLiteral("未设置：")));
    QVERIFY2(setPart.contains(QStringLiteral("定时器（T1_Ctrl 第3行；T1 第4行）")), qPrintable(report));
    QVERIFY2(setPart.contains(QStringLiteral("定时器页显示的是 T1。代码中 T0 的设置（T0_Ctrl 第1行；T0 第2行）无法读取，原因见“未设置”。")),
             qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("即可显示 T0")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("  第2行 T0：值 TIMER_RELOAD 是名字")), qPrintable(report));
}

// Hundreds of reasons: the box fits the screen, its text scrolls, and its
// OK button is painted where the user can reach it.
void TestCodeReading::longReportScrollsWithItsButtonOnScreen()
{
    QString code;
    for (int line = 1; line <= 400; ++line)
        code += QStringLiteral("T1 = %1;\n").arg(line);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    pasteAndRead(code);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("……另有200条原因未列出")), qPrintable(m_boxes[0].text.right(200)));

    const std::unique_ptr<QMessageBox> box = ui::MessageBox::build(m_boxes[0]);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(screen.contains(box->frameGeometry()),
             qPrintable(QStringLiteral("box %1x%2 on a screen of %3x%4")
                            .arg(box->frameGeometry().width())
                            .arg(box->frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QVERIFY(ok && ok->isVisible());
    const QRect okRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size());
    QVERIFY(box->rect().contains(okRect));
    auto* area = box->findChild<QScrollArea*>(QStringLiteral("MessageScroll"));
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    // What is painted: the button and the text hold ink, also scrolled to the end.
    const auto inked = [](const QImage& image, QRect rect) {
        const QRgb first = image.pixel(rect.topLeft());
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixel(x, y) != first)
                    return true;
            }
        }
        return false;
    };
    const qreal ratio = box->devicePixelRatioF();
    const auto scaled = [ratio](QRect r) {
        return QRect((r.topLeft() * ratio), r.size() * ratio).adjusted(1, 1, -1, -1);
    };
    QImage shot = box->grab().toImage();
    QVERIFY(inked(shot, scaled(okRect)));
    const QRect text(area->mapTo(box.get(), QPoint(0, 0)), area->viewport()->size());
    QVERIFY(inked(shot, scaled(text)));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    shot = box->grab().toImage();
    QVERIFY(inked(shot, scaled(text)));
    QVERIFY(inked(shot, scaled(okRect)));
}


namespace {

// The code Quorvel writes for `records`, one page after the other.
QString CodeOf(std::initializer_list<PageSettings> records)
{
    QString code;
    for (const PageSettings& record : records) {
        StringCodeArea area;
        if (Generate(record, true, area))
            qFatal("no code");
        code += QString::fromStdString(area.Text()) + QStringLiteral("\r\n");
    }
    return code;
}

TimerSettings Fosc2Reload(int pll, std::uint16_t value, std::uint32_t actual)
{
    TimerSettings s;
    s.source = 0;  // Fosc/2
    s.pll = pll;
    s.wanted = "1000";
    s.reload = ComputedReload{value, actual, s.wanted};
    return s;
}

}  // namespace

void TestCodeReading::pllReadBackShowsOnBothPages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("pll");
    QTest::addColumn<QString>("reload");  // what "初值计算" gives for 1000 Hz from Fosc/2 afterwards
    QTest::addRow("OSC_Unit alone: 40.96MHz")
        << CodeOf({ClockSettings{.pll = 3}}) << 3 << QStringLiteral("0xB000");
    QTest::addRow("OSC_Unit and a reload from Fosc/2: 49.152MHz")
        << CodeOf({ClockSettings{.pll = 4}, Fosc2Reload(4, 0xA000, 1000)}) << 4 << QStringLiteral("0xA000");
    QTest::addRow("a reload from Fosc/2 before OSC_Unit: 20.48MHz")
        << CodeOf({Fosc2Reload(0, 0xD000, 1000), ClockSettings{.pll = 1}}) << 1 << QStringLiteral("0xD800");
}

// The PLL the code sets is the window's one PLL: both lists show it and the
// calculator reads it.
void TestCodeReading::pllReadBackShowsOnBothPages()
{
    QFETCH(QString, code);
    QFETCH(int, pll);
    QFETCH(QString, reload);
    pasteAndRead(code);
    QCOMPARE(child<QComboBox>("PLLEdit")->currentIndex(), pll);
    QCOMPARE(child<QComboBox>("PLLEdit2")->currentIndex(), pll);
    QCOMPARE(std::get<TimerSettings>(*m_window->pageSettings(2)).pll, pll);

    auto* source = child<QComboBox>("TimerEdit");
    source->setCurrentIndex(0);  // Fosc/2
    emit source->activated(0);
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1000"));
    child<QPushButton>("Button5")->click();
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
}

void TestCodeReading::timerShownWhenTheCodeSetsBoth_data()
{
    TimerSettings t0;
    t0.source = 1;  // Fosc/256
    TimerSettings t1 = T1WithoutReload();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("source");
    QTest::addRow("T0 then T1: T0") << CodeOf({t0, t1}) << "RadioButton1" << "Fosc/256";
    QTest::addRow("T1 then T0: T0") << CodeOf({t1, t0}) << "RadioButton1" << "Fosc/256";
    QTest::addRow("T1 alone: T1") << CodeOf({t1}) << "RadioButton2" << "32768Hz";
}

void TestCodeReading::timerShownWhenTheCodeSetsBoth()
{
    QFETCH(QString, code);
    QFETCH(QString, checked);
    QFETCH(QString, source);
    pasteAndRead(code);
    QVERIFY(child<QRadioButton>(qPrintable(checked))->isChecked());
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), source);
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestCodeReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_code_reading.moc"
