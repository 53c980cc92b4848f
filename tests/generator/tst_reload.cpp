// The reload calculator: its arithmetic, the wanted-frequency grammar and every error.
#include <QtTest>

#include <cmath>

#include "generator/format.h"
#include "generator/reload.h"
#include "generator/tables.h"

using namespace quorvel;

namespace {

const TimerSource& Source(TimerId timer, std::string_view caption)
{
    for (const TimerSource& s : TimerSources(timer)) {
        if (s.caption == caption)
            return s;
    }
    qFatal("no source %s", std::string(caption).c_str());
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class TestReload : public QObject {
    Q_OBJECT
private slots:
    void reload_data();
    void reload();
    void errors_data();
    void errors();
    void badWantedTexts_data();
    void badWantedTexts();
    void parses_data();
    void parses();
    void decimalSeparatorIsAParameter();
    void notComputableSources();
};

void TestReload::reload_data()
{
    QTest::addColumn<int>("timer");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("pll");
    QTest::addColumn<int>("storedTimebase");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("reload");
    QTest::addColumn<uint>("actual");
    const int t0 = 0;
    const int t1 = 1;
    QTest::addRow("4096Hz at 100") << t0 << "4096Hz" << 0 << 0 << "100" << "0xFFD7" << 99u;
    QTest::addRow("Fosc/2 at 1000") << t0 << "Fosc/2" << 0 << 0 << "1000" << "0xD000" << 1000u;
    QTest::addRow("2Hz at 1") << t0 << "2Hz" << 0 << 0 << "1" << "0xFFFE" << 1u;
    QTest::addRow("1228.8: the double just below gives one less")
        << t0 << "Fosc/2" << 0 << 0 << "1228.8" << "0xD8EF" << 1228u;
    QTest::addRow("above the source: the source itself") << t0 << "4096Hz" << 0 << 0 << "5000" << "0xFFFF" << 4096u;
    QTest::addRow("exactly clk/65536 gives zero") << t0 << "4096Hz" << 0 << 0 << "0.0625" << "0x0" << 0u;
    QTest::addRow("between clk/65537 and clk/65536 still zero")
        << t0 << "4096Hz" << 0 << 0 << "0.06249999" << "0x0" << 0u;
    QTest::addRow("Timebase before any timebase generation is 8 Hz")
        << t0 << "Timebase" << 0 << 0 << "1" << "0xFFF8" << 1u;
    QTest::addRow("Timebase with TMB1 at 64 Hz") << t0 << "Timebase" << 0 << 0xF << "1" << "0xFFC0" << 1u;
    QTest::addRow("Timebase reads only the TMB1 bits") << t0 << "Timebase" << 0 << 0x6 << "4" << "0xFFF8" << 4u;
    QTest::addRow("Fosc/2 from 40.96MHz") << t0 << "Fosc/2" << 3 << 0 << "1000" << "0xB000" << 1000u;
    QTest::addRow("Fosc/256 from 49.152MHz") << t0 << "Fosc/256" << 4 << 0 << "3" << "0x600" << 3u;
    QTest::addRow("T1 Fosc/256") << t1 << "Fosc/256" << 0 << 0 << "96" << "0xFC18" << 96u;
    QTest::addRow("T1 32768Hz") << t1 << "32768Hz" << 0 << 0 << "1" << "0x8000" << 1u;
    QTest::addRow("blanks, sign and exponent") << t0 << "4096Hz" << 0 << 0 << " +1e2\t" << "0xFFD7" << 99u;
    QTest::addRow("8192Hz divided by exactly 65536") << t0 << "8192Hz" << 0 << 0 << "0.125" << "0x0" << 0u;
}

void TestReload::reload()
{
    QFETCH(int, timer);
    QFETCH(QString, source);
    QFETCH(int, pll);
    QFETCH(int, storedTimebase);
    QFETCH(QString, wanted);
    QFETCH(QString, reload);
    QFETCH(uint, actual);
    const auto result = CalculateReload(Source(timer == 0 ? TimerId::T0 : TimerId::T1, source.toStdString()), pll,
                                        storedTimebase, wanted.toStdString());
    if (const Error* error = std::get_if<Error>(&result))
        QFAIL(qPrintable(q(error->message)));
    const Reload r = std::get<Reload>(result);
    QCOMPARE(q(FormatRegisterValue(r.value)), reload);
    QCOMPARE(r.actualFrequency, actual);
}

void TestReload::errors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString tooLow = "需要频率太低，当前时钟源无法达到，请选择频率稍低的时钟源！";
    QTest::addRow("0.05: the double just above makes -16383")
        << "4096Hz" << "0.05" << int(ErrorKind::TooLow) << tooLow;
    QTest::addRow("0.001 from Fosc/2") << "Fosc/2" << "0.001" << int(ErrorKind::TooLow) << tooLow;
    QTest::addRow("exactly clk/65537") << "4096Hz" << "0.0624990463256836" << int(ErrorKind::TooLow) << tooLow;
    QTest::addRow("a subnormal double is no zero") << "4096Hz" << "4.9e-324" << int(ErrorKind::TooLow) << tooLow;
    QTest::addRow("zero") << "4096Hz" << "0" << int(ErrorKind::DivisionByZero)
                          << "浮点数除以零：需要的频率不能为零！";
    QTest::addRow("minus zero") << "4096Hz" << "-0" << int(ErrorKind::DivisionByZero)
                                << "浮点数除以零：需要的频率不能为零！";
    QTest::addRow("rounds to zero as a double") << "4096Hz" << "1e-400" << int(ErrorKind::DivisionByZero)
                                                << "浮点数除以零：需要的频率不能为零！";
    QTest::addRow("negative") << "4096Hz" << "-100" << int(ErrorKind::NegativeFrequency) << "需要的频率不能为负数！";
    QTest::addRow("so high the quotient vanishes") << "4096Hz" << "1e30" << int(ErrorKind::TooHigh)
        << "需要频率太高，当前时钟源无法达到，请选择频率更高的时钟源！";
    QTest::addRow("largest double") << "2Hz" << "1.7976931348623157e308" << int(ErrorKind::TooHigh)
        << "需要频率太高，当前时钟源无法达到，请选择频率更高的时钟源！";
}

void TestReload::errors()
{
    QFETCH(QString, source);
    QFETCH(QString, wanted);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const auto result = CalculateReload(Source(TimerId::T0, source.toStdString()), 0, 0, wanted.toStdString());
    const Error* error = std::get_if<Error>(&result);
    QVERIFY(error);
    QCOMPARE(int(error->kind), kind);
    QCOMPARE(q(error->message), message);
}

void TestReload::badWantedTexts_data()
{
    QTest::addColumn<QByteArray>("wanted");
    QTest::addColumn<QString>("quoted");
    const auto row = [](const char* name, const QByteArray& text) {
        QTest::addRow("%s", name) << text << QString::fromUtf8(text);
    };
    row("empty", "");
    row("blanks only", "   ");
    row("tab only", "\t");
    row("letters", "abc");
    row("unit after the number", "100Hz");
    row("too large for a double", "1e400");
    row("inf", "inf");
    row("Infinity", "Infinity");
    row("nan", "nan");
    row("hexadecimal", "0x10");
    row("hexadecimal float", "0x1p4");
    row("comma when the separator is a point", "1,5");
    row("fullwidth digits", "１２");
    row("Arabic-Indic digits", "١٢");
    row("two separators", "1.2.3");
    row("lone separator", ".");
    row("lone sign", "-");
    row("two signs", "+-1");
    row("double minus", "--1");
    row("exponent without digits", "1e");
    row("exponent sign without digits", "1e+");
    row("exponent alone", "e5");
    row("fractional exponent", "1e2.5");
    row("inner blank", "1 2");
    row("digit separator", "1_000");
    row("float suffix", "1f");
    row("newline after", "100\n");
    row("NUL inside", QByteArray("10\0" "0", 4));
    row("invalid UTF-8", "\xff\xfe");
}

void TestReload::badWantedTexts()
{
    QFETCH(QByteArray, wanted);
    QFETCH(QString, quoted);
    const auto result = CalculateReload(Source(TimerId::T0, "4096Hz"), 0, 0, wanted.toStdString());
    const Error* error = std::get_if<Error>(&result);
    QVERIFY(error);
    QCOMPARE(int(error->kind), int(ErrorKind::NotFloat));
    if (wanted.isValidUtf8())
        QCOMPARE(q(error->message), "“" + quoted + "”不是有效的浮点数");
    QVERIFY(std::holds_alternative<Error>(ParseWantedFrequency(wanted.toStdString())));
}

void TestReload::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addRow("integer") << "100" << 100.0;
    QTest::addRow("blanks around") << "  100 \t" << 100.0;
    QTest::addRow("plus sign") << "+2.5" << 2.5;
    QTest::addRow("trailing separator") << "7." << 7.0;
    QTest::addRow("leading separator") << ".5" << 0.5;
    QTest::addRow("upper-case exponent") << "1E3" << 1000.0;
    QTest::addRow("negative exponent") << "25e-2" << 0.25;
    QTest::addRow("leading zeros") << "000012.50" << 12.5;
    QTest::addRow("nearest double") << "0.1" << 0.1;
    QTest::addRow("long mantissa") << "1.00000000000000000000000000000000000001" << 1.0;
    QTest::addRow("underflow is zero") << "1e-400" << 0.0;
    QTest::addRow("zeros then a tiny exponent") << "0.000e-99999" << 0.0;
}

void TestReload::parses()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto parsed = ParseWantedFrequency(text.toStdString());
    QVERIFY(std::holds_alternative<double>(parsed));
    QCOMPARE(std::get<double>(parsed), value);
}

void TestReload::decimalSeparatorIsAParameter()
{
    const auto comma = ParseWantedFrequency("1,5", ',');
    QVERIFY(std::holds_alternative<double>(comma));
    QCOMPARE(std::get<double>(comma), 1.5);
    QVERIFY(std::holds_alternative<Error>(ParseWantedFrequency("1.5", ',')));

    const auto r = CalculateReload(4096, "1228,8", ',');
    QVERIFY(std::holds_alternative<Reload>(r));

    // A megabyte of digits overflows; the message quotes only its start.
    const std::string huge(1 << 20, '1');
    const auto big = CalculateReload(4096, huge);
    const Error* error = std::get_if<Error>(&big);
    QVERIFY(error);
    QCOMPARE(int(error->kind), int(ErrorKind::NotFloat));
    QVERIFY(error->message.size() < 200);
    QVERIFY(std::holds_alternative<Error>(CalculateReload(4096, std::string(1 << 20, 'a'))));
    // Shortening stops on a character boundary.
    const auto chinese = CalculateReload(4096, std::string(30, ' ') + std::string(100, 'x') + "频率");
    QVERIFY(QString::fromStdString(std::get<Error>(chinese).message).toUtf8().toStdString() ==
            std::get<Error>(chinese).message);
    const auto wide = CalculateReload(4096, "频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率");
    QVERIFY(QByteArray::fromStdString(std::get<Error>(wide).message).isValidUtf8());
}

void TestReload::notComputableSources()
{
    for (const char* caption : {"EXT1", "EXT0", "STOP"}) {
        const auto result = CalculateReload(Source(TimerId::T0, caption), 0, 0, "100");
        const Error* error = std::get_if<Error>(&result);
        QVERIFY(error);
        QCOMPARE(int(error->kind), int(ErrorKind::NotComputable));
        QCOMPARE(q(error->message), "无法由所选时钟源得知频率！");
    }
}

QTEST_APPLESS_MAIN(TestReload)
#include "tst_reload.moc"
