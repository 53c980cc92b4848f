// quorvel-gen end to end (the real executable, its bytes and exit codes) and
// its option mapping through RunDriver.
#include <QProcess>
#include <QtTest>

#include <algorithm>

#include "cli/driver.h"
#include "generator/errors.h"
#include "header/header_text.h"

namespace {

struct Result {
    int code = -1;  // -1: the program did not exit normally
    QByteArray out;
    QByteArray err;
};

Result RunProgram(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_GEN_PATH), args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void output_data();
    void output();
    void failures_data();
    void failures();
    void optionReachesItsControl_data();
    void optionReachesItsControl();
    void helpListsEveryOption_data();
    void helpListsEveryOption();
};

void TestCli::output_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("clock defaults") << QStringList{"clock"}
                                    << QByteArray("OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振");
    QTest::addRow("clock sleeping CPU, clock stops in sleep, strong, 49.152MHz")
        << QStringList{"clock", "--pll", "4", "--cpu", "7", "--strong", "--sleep-stops"}
        << QByteArray("OSC_Unit = 0x8F;\t//PLL时钟为:49.152MHz;CPU时钟为:停止（睡眠状态）;强振;睡眠时时钟停止");
    QTest::addRow("clock sleeping CPU keeps the clock running by default")
        << QStringList{"clock", "--cpu", "7", "--no-comments"} << QByteArray("OSC_Unit = 0x17;");
    QTest::addRow("timebase 1024Hz and 64Hz")
        << QStringList{"timebase", "--tmb2", "3", "--tmb1", "3"} << QByteArray("Timebase_Ctrl = 0xF;");

    QTest::addRow("reload 4096Hz wanted 100")
        << QStringList{"reload", "--source", "4096Hz", "--freq", "100"} << QByteArray("0xFFD7 99\n");
    QTest::addRow("reload Fosc/2 wanted 1228.8 rounds as a double")
        << QStringList{"reload", "--source", "Fosc/2", "--freq", "1228.8"} << QByteArray("0xD8EF 1228\n");
    QTest::addRow("reload Timebase at the stored 64Hz")
        << QStringList{"reload", "--source", "Timebase", "--freq", "1", "--tmb1", "3"} << QByteArray("0xFFC0 1\n");
    QTest::addRow("reload T1 Fosc/256 at 40.96MHz")
        << QStringList{"reload", "--timer", "T1", "--source", "Fosc/256", "--pll", "3", "--freq", "1000"}
        << QByteArray("0xFF60 1000\n");

    QTest::addRow("timer default source STOP, no reload line")
        << QStringList{"timer"} << QByteArray("T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP");
    QTest::addRow("timer with reload and PWM")
        << QStringList{"timer", "--source", "4096Hz", "--freq", "100", "--pwm", "07"}
        << QByteArray("T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\r\nPWM0 = 7;");
    QTest::addRow("timer T1 without comments")
        << QStringList{"timer", "--timer", "T1", "--source", "32768Hz", "--freq", "1", "--pwm", "15", "--no-comments"}
        << QByteArray("T1_Ctrl = 0x2;\r\nT1 = 0x8000;\r\nPWM1 = 15;");

    QTest::addRow("adc defaults") << QStringList{"adc"}
                                  << QByteArray("AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
                                                "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;"
                                                "DA1触发方式为直接锁存");
    QTest::addRow("adc every control changed")
        << QStringList{"adc", "--vref-out", "--vdd-ref", "--no-mic", "--agc", "--current", "3", "--channel", "7",
                       "--trigger", "3", "--da0", "2", "--da1", "1"}
        << QByteArray("AD_Ctrl = 0x3F;\t//\r\nADMUX_Ctrl = 0x7;\t//ADC通道选择为Line6 (IOA6)\r\n"
                      "DA_Ctrl = 0x138;\t//ADC触发方式为T0或T1锁存;DA0触发方式为通过T1锁存;DA1触发方式为通过T0锁存");

    QTest::addRow("interrupt FIQ_T0 and FIQ_T1 share one handler")
        << QStringList{"interrupt", "--enable", "FIQ_T0,FIQ_T1"}
        << QByteArray("INT_Ctrl = 0x2800;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n");
    QTest::addRow("interrupt repeated --enable")
        << QStringList{"interrupt", "--enable", "IRQ3_KEY", "--enable", "IRQ6_TMB2"}
        << QByteArray("INT_Ctrl = 0x81;\r\n\r\n\r\nvoid IRQ3(void) __attribute__ ((ISR));\r\n \r\n"
                      "void IRQ6(void) __attribute__ ((ISR));\r\n \r\n");
    QTest::addRow("interrupt nothing enabled") << QStringList{"interrupt"} << QByteArray("INT_Ctrl = 0x0;\r\n\r\n\r\n");

    // 时钟为 = CA B1 D6 D3 CE AA, 自动弱振 = D7 D4 B6 AF C8 F5 D5 F1 in GBK.
    const QByteArray gbkClock = "OSC_Unit = 0x13;\t//PLL" + QByteArray::fromHex("cab1d6d3ceaa") + ":24.576MHz;CPU" +
                                QByteArray::fromHex("cab1d6d3ceaa") + ":Fosc/8;" +
                                QByteArray::fromHex("d7d4b6afc8f5d5f1");
    QTest::addRow("clock in GBK, --gbk before the command") << QStringList{"--gbk", "clock"} << gbkClock;
    QTest::addRow("clock in GBK, --gbk after the command") << QStringList{"clock", "--gbk"} << gbkClock;
    QTest::addRow("header as saved") << QStringList{"header"} << quorvel::HeaderText().gbk;
    QTest::addRow("header unchanged by --gbk") << QStringList{"--gbk", "header"} << quorvel::HeaderText().gbk;

    QTest::addRow("version") << QStringList{"--version"} << QByteArray("Quorvel v1.7\n");
}

void TestCli::output()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);

    QVERIFY(!expected.isEmpty());  // the header text included
    const Result result = RunProgram(args);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, expected);
}

void TestCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");  // a part of what stands on stderr

    using namespace quorvel::messages;
    QTest::addRow("wanted frequency not a number")
        << QStringList{"timer", "--source", "4096Hz", "--freq", "abc"} << 1 << QByteArray("“abc”不是有效的浮点数");
    QTest::addRow("wanted frequency too low")
        << QStringList{"timer", "--source", "4096Hz", "--freq", "0.05"} << 1 << Bytes(kTooLow);
    QTest::addRow("wanted frequency zero")
        << QStringList{"reload", "--source", "4096Hz", "--freq", "0"} << 1 << Bytes(kDivisionByZero);
    QTest::addRow("wanted frequency negative")
        << QStringList{"reload", "--source", "4096Hz", "--freq", "-5"} << 1 << Bytes(kNegativeFrequency);
    QTest::addRow("wanted frequency with a decimal comma")
        << QStringList{"reload", "--source", "4096Hz", "--freq", "1,5"} << 1 << QByteArray("“1,5”不是有效的浮点数");
    QTest::addRow("PWM above 15") << QStringList{"timer", "--pwm", "16"} << 1 << Bytes(kPwmRange);
    QTest::addRow("PWM not a number") << QStringList{"timer", "--pwm", "x"} << 1 << QByteArray("“x”不是有效的整数");
    // The generator has written two lines before it meets the PWM text: none may come out.
    QTest::addRow("PWM out of range after the reload line")
        << QStringList{"timer", "--source", "4096Hz", "--freq", "100", "--pwm", "-1"} << 1 << Bytes(kPwmRange);

    QTest::addRow("no command") << QStringList{} << 2 << QByteArray("no command given");
    QTest::addRow("unknown command") << QStringList{"clocks"} << 2 << QByteArray("unknown command \"clocks\"");
    QTest::addRow("unknown option") << QStringList{"clock", "--fast"} << 2 << QByteArray("'fast'");
    QTest::addRow("option of another command") << QStringList{"timebase", "--no-comments"} << 2
                                               << QByteArray("'no-comments'");
    QTest::addRow("command option before the command") << QStringList{"--pll", "1", "clock"} << 2
                                                       << QByteArray("'pll'");
    QTest::addRow("stray argument") << QStringList{"clock", "3"} << 2 << QByteArray("unexpected argument \"3\"");
    QTest::addRow("missing value") << QStringList{"clock", "--pll"} << 2 << QByteArray("'--pll'");
    QTest::addRow("bad number") << QStringList{"clock", "--cpu", "3x"} << 2 << QByteArray("--cpu: \"3x\"");
    QTest::addRow("signed number") << QStringList{"clock", "--cpu", "+3"} << 2 << QByteArray("--cpu: \"+3\"");
    QTest::addRow("PLL index out of range") << QStringList{"clock", "--pll", "5"} << 2 << QByteArray("--pll: \"5\"");
    QTest::addRow("CPU index out of range") << QStringList{"clock", "--cpu", "8"} << 2 << QByteArray("--cpu: \"8\"");
    QTest::addRow("sleep option without the sleeping CPU clock")
        << QStringList{"clock", "--cpu", "6", "--sleep-stops"} << 2 << QByteArray("--sleep-stops needs --cpu 7");
    QTest::addRow("timebase choice out of range") << QStringList{"timebase", "--tmb2", "4"} << 2
                                                  << QByteArray("--tmb2: \"4\"");
    QTest::addRow("reload without --source") << QStringList{"reload", "--freq", "100"} << 2
                                             << QByteArray("--source is required");
    QTest::addRow("reload without --freq") << QStringList{"reload", "--source", "4096Hz"} << 2
                                           << QByteArray("--freq is required");
    QTest::addRow("reload from a source without a frequency")
        << QStringList{"reload", "--source", "EXT0", "--freq", "100"} << 2 << QByteArray("\"EXT0\" has none");
    QTest::addRow("timer --freq on STOP") << QStringList{"timer", "--freq", "100"} << 2
                                          << QByteArray("\"STOP\" has none");
    QTest::addRow("T0-only source on T1") << QStringList{"timer", "--timer", "T1", "--source", "Timebase"} << 2
                                          << QByteArray("\"Timebase\" is not a source of T1");
    QTest::addRow("unknown source") << QStringList{"timer", "--source", "100Hz"} << 2
                                    << QByteArray("\"100Hz\" is not a source of T0");
    QTest::addRow("unknown timer") << QStringList{"timer", "--timer", "T2"} << 2 << QByteArray("\"T2\"");
    QTest::addRow("DAC current neither 2 nor 3") << QStringList{"adc", "--current", "1"} << 2
                                                 << QByteArray("--current: \"1\"");
    QTest::addRow("ADC channel out of range") << QStringList{"adc", "--channel", "8"} << 2
                                              << QByteArray("--channel: \"8\"");
    QTest::addRow("unknown interrupt caption") << QStringList{"interrupt", "--enable", "FIQ_T0,FIQ_T2"} << 2
                                               << QByteArray("\"FIQ_T2\" is not an interrupt");
}

void TestCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, message);

    const Result result = RunProgram(args);
    QCOMPARE(result.code, code);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.contains(message), result.err.constData());
    if (code == quorvel::cli::kExitUsage)
        QVERIFY2(result.err.contains("--help"), result.err.constData());
}

// One option at a time from the defaults: each must change its own control.
void TestCli::optionReachesItsControl_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("--pll") << QStringList{"clock", "--pll", "2"} << QByteArray("OSC_Unit = 0x53;\t//PLL时钟为:32.768MHz;");
    QTest::addRow("--cpu") << QStringList{"clock", "--cpu", "1"} << QByteArray("OSC_Unit = 0x11;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/2;");
    QTest::addRow("--strong") << QStringList{"clock", "--strong"} << QByteArray("OSC_Unit = 0x1B;");
    QTest::addRow("--tmb2") << QStringList{"timebase", "--tmb2", "1"} << QByteArray("Timebase_Ctrl = 0x4;");
    QTest::addRow("--tmb1") << QStringList{"timebase", "--tmb1", "2"} << QByteArray("Timebase_Ctrl = 0x2;");
    QTest::addRow("--pll on the timer") << QStringList{"reload", "--source", "Fosc/2", "--pll", "1", "--freq", "1000"}
                                        << QByteArray("0xD800 1000\n");
    QTest::addRow("--vref-out") << QStringList{"adc", "--vref-out"} << QByteArray("AD_Ctrl = 0xF9;");
    QTest::addRow("--vdd-ref") << QStringList{"adc", "--vdd-ref"} << QByteArray("AD_Ctrl = 0x179;");
    QTest::addRow("--no-mic") << QStringList{"adc", "--no-mic"} << QByteArray("AD_Ctrl = 0x1FB;");
    QTest::addRow("--agc") << QStringList{"adc", "--agc"} << QByteArray("AD_Ctrl = 0x1FD;");
    QTest::addRow("--current") << QStringList{"adc", "--current", "3"} << QByteArray("AD_Ctrl = 0x1B9;");
    QTest::addRow("--channel") << QStringList{"adc", "--channel", "3"} << QByteArray("ADMUX_Ctrl = 0x3;\t//ADC通道选择为Line2 (IOA2)");
    QTest::addRow("--trigger") << QStringList{"adc", "--trigger", "1"} << QByteArray("DA_Ctrl = 0x8;\t//ADC触发方式为通过T0锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存");
    QTest::addRow("--da0") << QStringList{"adc", "--da0", "1"} << QByteArray("DA_Ctrl = 0x80;\t//ADC触发方式为直接锁存;DA0触发方式为通过T0锁存;DA1触发方式为直接锁存");
    QTest::addRow("--da1") << QStringList{"adc", "--da1", "1"} << QByteArray("DA_Ctrl = 0x20;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为通过T0锁存");
    QTest::addRow("--no-comments on adc") << QStringList{"adc", "--no-comments"}
                                          << QByteArray("AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;");
    QTest::addRow("--enable bit 15") << QStringList{"interrupt", "--enable", "FIQ_Fosc/1024"} << QByteArray("INT_Ctrl = 0x8000;");
    QTest::addRow("--enable bit 0") << QStringList{"interrupt", "--enable", "IRQ6_TMB2"} << QByteArray("INT_Ctrl = 0x1;");
}

void TestCli::optionReachesItsControl()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);

    QByteArray out;
    QByteArray err;
    QCOMPARE(quorvel::cli::RunDriver(args, out, err), 0);
    QCOMPARE(err, QByteArray());
    QVERIFY2(out.contains(expected), out.constData());
}

void TestCli::helpListsEveryOption_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");

    QTest::addRow("clock") << "clock" << QStringList{"--pll", "--cpu", "--strong", "--sleep-stops", "--no-comments"};
    QTest::addRow("timebase") << "timebase" << QStringList{"--tmb2", "--tmb1"};
    QTest::addRow("reload") << "reload" << QStringList{"--source", "--freq", "--timer", "--pll", "--tmb1"};
    QTest::addRow("timer") << "timer" << QStringList{"--timer", "--source", "--pll", "--tmb1", "--freq", "--pwm",
                                                    "--no-comments"};
    QTest::addRow("adc") << "adc" << QStringList{"--vref-out", "--vdd-ref", "--no-mic", "--agc", "--channel",
                                                "--trigger", "--current", "--da0", "--da1", "--no-comments"};
    QTest::addRow("interrupt") << "interrupt" << QStringList{"--enable"};
    QTest::addRow("header") << "header" << QStringList{};
}

// The main help names every command with all its options; the command's help
// and the manual page describe each of them.
void TestCli::helpListsEveryOption()
{
    QFETCH(QString, command);
    QFETCH(QStringList, options);

    QByteArray mainHelp;
    QByteArray err;
    QCOMPARE(quorvel::cli::RunDriver({"--help"}, mainHelp, err), 0);
    QByteArray commandHelp;
    QCOMPARE(quorvel::cli::RunDriver({command, "--help"}, commandHelp, err), 0);

    // The command's synopsis in the main help: its line and the lines that go on with "[--".
    const QList<QByteArray> lines = mainHelp.split('\n');
    const auto first = std::find_if(lines.begin(), lines.end(), [&](const QByteArray& line) {
        return line == "  " + command.toUtf8() || line.startsWith("  " + command.toUtf8() + ' ');
    });
    QVERIFY2(first != lines.end(), mainHelp.constData());
    QByteArray mainEntry = *first;
    for (auto line = first + 1; line != lines.end() && line->trimmed().startsWith("[--"); ++line)
        mainEntry += *line;
    for (const QString& option : options) {
        QVERIFY2(mainEntry.contains(option.toUtf8()), qPrintable(option));
        QVERIFY2(commandHelp.contains("  " + option.toUtf8() + ' '), qPrintable(option));
    }
    QVERIFY(commandHelp.contains("--gbk"));

    // The manual page documents the same options.
    QFile manual(QStringLiteral(QUORVEL_MAN_PAGE));
    QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
    const QByteArray page = manual.readAll();
    QVERIFY(page.contains(".SS " + command.toUtf8() + '\n'));
    for (QString option : options)
        QVERIFY2(page.contains(option.replace(u'-', QStringLiteral("\\-")).toUtf8()), qPrintable(option));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
