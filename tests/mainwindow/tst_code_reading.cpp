// Code read back into the pages ("按代码设置页面" in Memo1's menu), and the
// calculator telling the error of its reload.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <vector>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "generator/settings.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/message_box.h"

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
    s.reload = ComputedReload{0xFFD7, 99, "100"};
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

class TestCodeReading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pastedCodeSetsItsPage_data();
    void pastedCodeSetsItsPage();
    void codeThatSetsNothingChangesNothing();
    void reloadOfAnUnknownFrequencyGetsNoComment();
    void calculatorTellsItsError();

private:
    template <typename T>
    T* child(const char* name) const
    {
        T* c = m_window->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    QString memoText() const
    {
        return child<QPlainTextEdit>("Memo1")->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    // What the user does: clear 文本只读, paste the code, pick the menu item.
    void pasteAndRead(const QString& code)
    {
        child<QCheckBox>("ReadOnly")->setChecked(false);
        auto* memo = child<QPlainTextEdit>("Memo1");
        memo->selectAll();
        memo->insertPlainText(code);
        child<QAction>("SetPagesFromCode")->trigger();
    }

    std::unique_ptr<TForm1> m_window;
    std::vector<ui::MessageRequest> m_boxes;
};

void TestCodeReading::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    ui::MessageBox::setInterceptor([this](const ui::MessageRequest& r) { m_boxes.push_back(r); });
}

void TestCodeReading::init()
{
    m_boxes.clear();
    m_window = std::make_unique<TForm1>();
}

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
    if (auto* timerRecord = std::get_if<TimerSettings>(&expected); timerRecord && timerRecord->reload && !comments)
        timerRecord->reload->wantedFrequency.clear();
    QVERIFY(*m_window->pageSettings(page) == expected);
    for (int other = 0; other < 5; ++other) {
        if (other != page && !(page == 0 && other == 2))  // the clock's PLL also shows on the timer page
            QVERIFY2(*m_window->pageSettings(other) == before[static_cast<std::size_t>(other)], qPrintable(QString::number(other)));
    }
    QVERIFY(!m_window->GenerateForPage(page));
    QCOMPARE(memoText(), code);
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

// 1000 Hz from 4096 Hz gives 819 Hz; 0xFFFC would give 1024 Hz, nearer.
void TestCodeReading::calculatorTellsItsError()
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
    TestCodeReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_code_reading.moc"
