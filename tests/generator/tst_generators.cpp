// Every register bit and every comment variant of the five page generators.
#include <QtTest>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "generator/tables.h"

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::ClockSettings)
Q_DECLARE_METATYPE(quorvel::TimebaseSettings)
Q_DECLARE_METATYPE(quorvel::TimerSettings)
Q_DECLARE_METATYPE(quorvel::AdcSettings)
Q_DECLARE_METATYPE(quorvel::InterruptSettings)

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

ClockSettings Clock(int pll, int cpu, bool autoWeak, bool runsInSleep)
{
    ClockSettings s;
    s.pllIndex = pll;
    s.cpuClockIndex = cpu;
    s.autoWeakOscillation = autoWeak;
    s.clockRunsInSleep = runsInSleep;
    s.sleepOptionOffered = cpu == kCpuClockSleepIndex;
    s.pllText = std::string(kPllItems[static_cast<std::size_t>(pll)]);
    s.cpuClockText = std::string(kCpuClockItems[static_cast<std::size_t>(cpu)]);
    return s;
}

TimerSettings Timer(TimerId timer, std::string_view caption)
{
    TimerSettings s;
    s.timer = timer;
    const auto sources = TimerSources(timer);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].caption == caption) {
            s.sourceIndex = static_cast<int>(i);
            s.sourceText = std::string(caption);
            s.reloadOffered = sources[i].Computable();
            s.reloadText = s.reloadOffered ? "" : "无法由所选时钟源得知频率！";
        }
    }
    return s;
}

TimerSettings WithReload(TimerSettings s, std::string reload, std::string wanted)
{
    s.reloadText = std::move(reload);
    s.wantedFrequency = std::move(wanted);
    return s;
}

TimerSettings WithPwm(TimerSettings s, std::string pwm)
{
    s.pwmWanted = true;
    s.pwmText = std::move(pwm);
    return s;
}

InterruptSettings Interrupts(std::initializer_list<std::string_view> captions)
{
    InterruptSettings s;
    for (std::string_view caption : captions) {
        for (const InterruptSource& box : kInterruptSources) {
            if (box.caption == caption)
                s.enabled[static_cast<std::size_t>(box.bit)] = true;
        }
    }
    return s;
}

const char* const kDecl = "(void) __attribute__ ((ISR));\r\n \r\n";

}  // namespace

class TestGenerators : public QObject {
    Q_OBJECT
private slots:
    void init() { SetStoredTimebaseCtrl(0); }
    void clock_data();
    void clock();
    void timebase_data();
    void timebase();
    void timer_data();
    void timer();
    void timerErrorsKeepEarlierLines_data();
    void timerErrorsKeepEarlierLines();
    void adc_data();
    void adc();
    void interrupts_data();
    void interrupts();
    void sourceTables();
};

void TestGenerators::clock_data()
{
    QTest::addColumn<ClockSettings>("settings");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<QString>("text");
    QTest::addRow("defaults") << ClockSettings{} << true
                              << "OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振";
    QTest::addRow("defaults without comments") << ClockSettings{} << false << "OSC_Unit = 0x13;";
    QTest::addRow("sleep, strong, clock stops") << Clock(4, 7, false, false) << true
        << "OSC_Unit = 0x8F;\t//PLL时钟为:49.152MHz;CPU时钟为:停止（睡眠状态）;强振;睡眠时时钟停止";
    QTest::addRow("sleep, clock runs") << Clock(1, 7, true, true) << true
        << "OSC_Unit = 0x37;\t//PLL时钟为:20.48MHz;CPU时钟为:停止（睡眠状态）;自动弱振;睡眠时时钟仍工作";
    QTest::addRow("Fosc, strong") << Clock(2, 0, false, true) << true
        << "OSC_Unit = 0x58;\t//PLL时钟为:32.768MHz;CPU时钟为:Fosc;强振";
    QTest::addRow("unchecked sleep box counts while disabled") << Clock(3, 6, true, false) << true
        << "OSC_Unit = 0x66;\t//PLL时钟为:40.96MHz;CPU时钟为:Fosc/64;自动弱振";
}

void TestGenerators::clock()
{
    QFETCH(ClockSettings, settings);
    QFETCH(bool, comments);
    QFETCH(QString, text);
    StringCodeArea area;
    GenerateClockCode(settings, comments, area);
    QCOMPARE(q(area.Text()), text);
}

void TestGenerators::timebase_data()
{
    QTest::addColumn<int>("tmb2");
    QTest::addColumn<int>("tmb1");
    QTest::addColumn<QString>("text");
    QTest::addRow("128 Hz and 8 Hz") << 0 << 0 << "Timebase_Ctrl = 0x0;";
    QTest::addRow("1024 Hz and 64 Hz") << 3 << 3 << "Timebase_Ctrl = 0xF;";
    QTest::addRow("512 Hz and 16 Hz") << 2 << 1 << "Timebase_Ctrl = 0x9;";
    QTest::addRow("256 Hz and 32 Hz") << 1 << 2 << "Timebase_Ctrl = 0x6;";
}

void TestGenerators::timebase()
{
    QFETCH(int, tmb2);
    QFETCH(int, tmb1);
    QFETCH(QString, text);
    SetStoredTimebaseCtrl(0x5);
    StringCodeArea area;
    GenerateTimebaseCode({tmb2, tmb1}, area);
    QCOMPARE(q(area.Text()), text);
    QCOMPARE(StoredTimebaseCtrl(), tmb2 * 4 + tmb1);
}

void TestGenerators::timer_data()
{
    QTest::addColumn<TimerSettings>("settings");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<QString>("text");
    QTest::addRow("defaults") << TimerSettings{} << true << "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP";
    QTest::addRow("T1 STOP") << Timer(TimerId::T1, "STOP") << true << "T1_Ctrl = 0x6;\t//定时器选择时钟源为：STOP";
    QTest::addRow("reload after the calculator")
        << WithReload(Timer(TimerId::T0, "4096Hz"), "0xFFD7", "100") << true
        << "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz";
    QTest::addRow("reload without comments") << WithReload(Timer(TimerId::T0, "4096Hz"), "0xFFD7", "100") << false
                                             << "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;";
    QTest::addRow("computable source, calculator not run") << Timer(TimerId::T0, "Fosc/2") << true
        << "T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2\r\nT0 = ;\t//T0频率设置为：Hz";
    QTest::addRow("T1 reload") << WithReload(Timer(TimerId::T1, "8192Hz"), "0xFF00", "32") << true
        << "T1_Ctrl = 0x3;\t//定时器选择时钟源为：8192Hz\r\nT1 = 0xFF00;\t//T1频率设置为：32Hz";
    QTest::addRow("T0 EXT0") << Timer(TimerId::T0, "EXT0") << true << "T0_Ctrl = 0x37;\t//定时器选择时钟源为：EXT0";
    QTest::addRow("T1 EXT1") << Timer(TimerId::T1, "EXT1") << false << "T1_Ctrl = 0x7;";
    QTest::addRow("PWM leading zero written as the number") << WithPwm(Timer(TimerId::T0, "STOP"), "07") << true
        << "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP\r\nPWM0 = 7;";
    QTest::addRow("PWM 010 is ten, not octal eight") << WithPwm(Timer(TimerId::T0, "STOP"), "010") << false
                                                     << "T0_Ctrl = 0x36;\r\nPWM0 = 10;";
    QTest::addRow("T1 PWM after its reload")
        << WithPwm(WithReload(Timer(TimerId::T1, "4096Hz"), "0xFFFF", "5000"), "15") << true
        << "T1_Ctrl = 0x4;\t//定时器选择时钟源为：4096Hz\r\nT1 = 0xFFFF;\t//T1频率设置为：5000Hz\r\nPWM1 = 15;";
    QTest::addRow("PWM zero") << WithPwm(Timer(TimerId::T0, "Timebase"), "0") << false
                              << "T0_Ctrl = 0x1D;\r\nT0 = ;\r\nPWM0 = 0;";
}

void TestGenerators::timer()
{
    QFETCH(TimerSettings, settings);
    QFETCH(bool, comments);
    QFETCH(QString, text);
    StringCodeArea area;
    QVERIFY(!GenerateTimerCode(settings, comments, area));
    QCOMPARE(q(area.Text()), text);
}

void TestGenerators::timerErrorsKeepEarlierLines_data()
{
    QTest::addColumn<QString>("pwm");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const int range = static_cast<int>(ErrorKind::PwmRange);
    const int integer = static_cast<int>(ErrorKind::NotInteger);
    QTest::addRow("sixteen") << "16" << range << "PWM值必须在0到15之间！";
    QTest::addRow("pasted minus one") << "-1" << range << "PWM值必须在0到15之间！";
    QTest::addRow("largest int") << "2147483647" << range << "PWM值必须在0到15之间！";
    QTest::addRow("empty") << "" << integer << "“”不是有效的整数";
    QTest::addRow("beyond 32 bits") << "99999999999" << integer << "“99999999999”不是有效的整数";
    QTest::addRow("letters") << "1a" << integer << "“1a”不是有效的整数";
    QTest::addRow("lone minus") << "-" << integer << "“-”不是有效的整数";
}

void TestGenerators::timerErrorsKeepEarlierLines()
{
    QFETCH(QString, pwm);
    QFETCH(int, kind);
    QFETCH(QString, message);
    StringCodeArea area;
    const auto error = GenerateTimerCode(WithPwm(WithReload(Timer(TimerId::T0, "2Hz"), "0xFFFE", "1"),
                                                 pwm.toStdString()),
                                         true, area);
    QVERIFY(error);
    QCOMPARE(static_cast<int>(error->kind), kind);
    QCOMPARE(q(error->message), message);
    QCOMPARE(q(area.Text()), "T0_Ctrl = 0x2D;\t//定时器选择时钟源为：2Hz\r\nT0 = 0xFFFE;\t//T0频率设置为：1Hz");
}

void TestGenerators::adc_data()
{
    QTest::addColumn<AdcSettings>("settings");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<QString>("text");
    QTest::addRow("defaults") << AdcSettings{} << true
        << "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
           "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存";
    QTest::addRow("defaults without comments") << AdcSettings{} << false
                                               << "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;";

    AdcSettings bits;
    bits.referenceOutput = true;
    bits.vddReference = true;
    bits.micMode = false;
    bits.autoGain = true;
    bits.current2mA = false;
    QTest::addRow("every AD_Ctrl bit flipped") << bits << false
                                               << "AD_Ctrl = 0x3F;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;";

    AdcSettings single = AdcSettings{};
    single.referenceOutput = true;
    QTest::addRow("reference output clears bit 8") << single << false
                                                   << "AD_Ctrl = 0xF9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;";

    AdcSettings latches;
    latches.channelIndex = 7;
    latches.channelText = "Line6 (IOA6)";
    latches.triggerIndex = 3;
    latches.triggerText = "T0或T1锁存";
    latches.da0Index = 2;
    latches.da0Text = "通过T1锁存";
    latches.da1Index = 1;
    latches.da1Text = "通过T0锁存";
    QTest::addRow("channel and latches") << latches << true
        << "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x7;\t//ADC通道选择为Line6 (IOA6)\r\n"
           "DA_Ctrl = 0x138;\t//ADC触发方式为T0或T1锁存;DA0触发方式为通过T1锁存;DA1触发方式为通过T0锁存";
}

void TestGenerators::adc()
{
    QFETCH(AdcSettings, settings);
    QFETCH(bool, comments);
    QFETCH(QString, text);
    StringCodeArea area;
    GenerateAdcCode(settings, comments, area);
    QCOMPARE(q(area.Text()), text);
}

void TestGenerators::interrupts_data()
{
    QTest::addColumn<InterruptSettings>("settings");
    QTest::addColumn<QString>("text");
    QTest::addRow("nothing") << InterruptSettings{} << "INT_Ctrl = 0x0;\r\n\r\n\r\n";
    QTest::addRow("two FIQ sources, one declaration")
        << Interrupts({"FIQ_T0", "FIQ_T1"}) << QString("INT_Ctrl = 0x2800;\r\n\r\n\r\nvoid FIQ") + kDecl;
    QTest::addRow("key") << Interrupts({"IRQ3_KEY"}) << QString("INT_Ctrl = 0x80;\r\n\r\n\r\nvoid IRQ3") + kDecl;
    QTest::addRow("handlers in their own order, not the boxes'")
        << Interrupts({"IRQ6_TMB2", "IRQ0_Fosc/1024", "IRQ4_1KHz"})
        << QString("INT_Ctrl = 0x4011;\r\n\r\n\r\nvoid IRQ0") + kDecl + "void IRQ4" + kDecl + "void IRQ6" + kDecl;

    InterruptSettings all;
    all.enabled.fill(true);
    QString text = "INT_Ctrl = 0xFFFF;\r\n\r\n\r\n";
    for (const char* handler : {"FIQ", "IRQ0", "IRQ1", "IRQ2", "IRQ3", "IRQ4", "IRQ5", "IRQ6"})
        text += QString("void ") + handler + kDecl;
    QTest::addRow("everything") << all << text;
}

void TestGenerators::interrupts()
{
    QFETCH(InterruptSettings, settings);
    QFETCH(QString, text);
    StringCodeArea area;
    GenerateInterruptCode(settings, area);
    QCOMPARE(q(area.Text()), text);
}

void TestGenerators::sourceTables()
{
    // Each box's bit matches the box it names, and the T1 list is the T0 list
    // without the items that only T0 has, in the same order.
    for (const InterruptSource& box : kInterruptSources)
        QCOMPARE(InterruptRegisterValue(Interrupts({box.caption})), 1u << box.bit);

    QStringList t0;
    for (const TimerSource& s : TimerSources(TimerId::T0))
        t0 << QString::fromUtf8(s.caption.data(), static_cast<int>(s.caption.size()));
    QStringList t1;
    for (const TimerSource& s : TimerSources(TimerId::T1))
        t1 << QString::fromUtf8(s.caption.data(), static_cast<int>(s.caption.size()));
    QCOMPARE(t0.size(), 14);
    for (const char* onlyT0 : {"2048Hz", "1024Hz", "256Hz", "Timebase", "4Hz", "2Hz", "EXT0"})
        t0.removeOne(onlyT0);
    QCOMPARE(t1, t0);
    QCOMPARE(StopSourceIndex(TimerId::T0), 13);
    QCOMPARE(StopSourceIndex(TimerId::T1), 6);
}

QTEST_APPLESS_MAIN(TestGenerators)
#include "tst_generators.moc"
