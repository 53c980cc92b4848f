#include "header/header_text.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

using quorvel::HeaderText;

namespace {

// Byte offset at which each line (1-based) begins in the saved bytes.
QList<qsizetype> LineStarts(const QByteArray& bytes)
{
    QList<qsizetype> starts{0, 0};
    for (qsizetype at = bytes.indexOf("\r\n"); at >= 0; at = bytes.indexOf("\r\n", at + 2))
        starts.append(at + 2);
    starts.removeLast();  // after the last line end nothing begins
    return starts;
}

// name -> expansions, in order, of every #define after the include guard.
QMap<QString, QStringList> Macros()
{
    static const QRegularExpression define(QStringLiteral(R"(^#define\s+(\w+(?:\(\))?)\s+(.*)$)"));
    QMap<QString, QStringList> macros;
    for (const QString& line : HeaderText().lines.mid(2)) {
        const auto match = define.match(line);
        if (match.hasMatch())
            macros[match.captured(1)].append(match.captured(2));
    }
    return macros;
}

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

}  // namespace

class TestHeaderText : public QObject {
    Q_OBJECT

private slots:
    void shapeAndCounts()
    {
        const auto& text = HeaderText();
        QCOMPARE(text.lines.size(), 421);
        QCOMPARE(text.gbk.size(), 14842);
        QCOMPARE(text.lines.filter(QRegularExpression(QStringLiteral("^#define"))).size(), 339);
        QCOMPARE(text.gbk.count('='), 1);
        QCOMPARE(text.lines.filter(QStringLiteral("=")),
                 QStringList{QStringLiteral("#define Timebase_Clear()  Timebase_Clear = 1")});
        QCOMPARE(text.lines.constLast(), QStringLiteral("#endif"));
        QVERIFY(text.lines.at(419).isEmpty());
        QCOMPARE(text.display, text.lines.join(QLatin1Char('\n')));
    }

    void lineEndsAreCrLf()
    {
        const QByteArray& bytes = HeaderText().gbk;
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), 421);
        QCOMPARE(bytes.count('\r'), 421);
        QCOMPARE(bytes.count('\n'), 421);
        for (const QString& line : HeaderText().lines)
            QVERIFY2(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), qPrintable(line));
    }

    void bytesDecodeToTheLines()
    {
        QStringDecoder decoder("GBK");
        QVERIFY(decoder.isValid());
        const QString decoded = decoder.decode(HeaderText().gbk);
        QVERIFY(!decoder.hasError());
        QCOMPARE(decoded, HeaderText().lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }

    void opening()
    {
        const QStringList& lines = HeaderText().lines;
        const QString rule = QStringLiteral("//") + QString(83, QLatin1Char('-'));
        const QStringList expected{
            QStringLiteral("#ifndef\t__reg061_H__"),
            QStringLiteral("#define\t__reg061_H__"),
            QString(),
            rule,
            QStringLiteral("//--SPCE061A硬件端口操作头"),
            QStringLiteral("//--第4.0版本    2006.5.30"),
            lines.at(6),  // the publisher, checked below
            QStringLiteral("//--可以位操作,可以对字节操作,每一个单元(单位为16位的字)可以分为高八位和低八位操作;"),
            QStringLiteral("//--使用方法:下面的硬件寄存器都定义为了UNport结构体型的指针变量;"),
            QStringLiteral("//--端口名->bit.bit0就可以操作端口的第0位;"),
            QStringLiteral("//--端口名->byte.bytel就可以操作端口的低八位;"),
            QStringLiteral("//--端口名->port就可以操作整个端口;"),
            rule,
            QString(),
            QStringLiteral("typedef unsigned int uint;"),
        };
        QCOMPARE(lines.mid(0, expected.size()), expected);
        QVERIFY(lines.at(6).startsWith(QStringLiteral("//--")));
        QCOMPARE(QByteArray(QStringEncoder("GBK").encode(lines.at(6).mid(4))).size(), 42);
    }

    // The highlighter finds its spans by these byte offsets.
    void offsets_data()
    {
        QTest::addColumn<qsizetype>("actual");
        QTest::addColumn<qsizetype>("expected");
        const QByteArray& bytes = HeaderText().gbk;
        const QList<qsizetype> starts = LineStarts(bytes);
        QTest::addRow("line 4, the first rule") << starts.at(4) << qsizetype(46);
        QTest::addRow("line 13, the second rule") << starts.at(13) << qsizetype(516);
        QTest::addRow("line 15, after the comment block") << starts.at(15) << qsizetype(605);
        QTest::addRow("first unsigned") << bytes.indexOf("unsigned") << qsizetype(613);
        QTest::addRow("last volatile") << bytes.lastIndexOf("volatile") << qsizetype(2545);
        QTest::addRow("the equals sign") << bytes.indexOf('=') << qsizetype(12958);
        QTest::addRow("#endif") << bytes.indexOf("#endif") << qsizetype(14834);
    }

    void offsets()
    {
        QFETCH(qsizetype, actual);
        QFETCH(qsizetype, expected);
        QCOMPARE(actual, expected);
    }

    // The highlighter searches keywords only below 5,000 and the "=" and #define
    // only below 15,000.
    void withinTheHighlightersReach()
    {
        const QByteArray& bytes = HeaderText().gbk;
        const QString latin1 = QString::fromLatin1(bytes);  // one char per byte: offsets stay byte offsets
        const QRegularExpression keyword(QStringLiteral(R"(\b(typedef|unsigned|int|long|struct|union|volatile)\b)"));
        int keywords = 0;
        for (auto it = keyword.globalMatch(latin1); it.hasNext(); ++keywords) {
            const auto match = it.next();
            QVERIFY2(match.capturedStart() < 5000, qPrintable(match.captured()));
        }
        QCOMPARE(keywords, 16 + 8 + 27);  // the six typedefs, the four type definitions, the pointers
        const QList<qsizetype> starts = LineStarts(bytes);
        const qsizetype firstVolatile = bytes.indexOf("volatile");
        QVERIFY(firstVolatile > starts.at(64) && firstVolatile < starts.at(65));
        QVERIFY(bytes.lastIndexOf("#define") < 15000);
        QVERIFY(bytes.indexOf('=') < 15000);
    }

    // One blank line between blocks, two before the pointers, three before the
    // whole-port macros, one before #endif; blank lines hold spaces or one tab.
    void blankLineLayout()
    {
        const QStringList& lines = HeaderText().lines;
        const QRegularExpression blankFill(QStringLiteral("^( *|\t)$"));
        QStringList runs;  // "<line before a run of blank lines> <run length>"
        QString before;
        int length = 0;
        for (qsizetype i = 14; i < lines.size(); ++i) {
            if (IsBlank(lines.at(i))) {
                QVERIFY2(blankFill.match(lines.at(i)).hasMatch(), qPrintable(QString::number(i + 1)));
                if (length++ == 0)
                    before = lines.at(i - 1).section(QLatin1Char('\t'), 0, 0);
            } else if (length > 0) {
                runs.append(QStringLiteral("%1 %2").arg(before).arg(length));
                length = 0;
            }
        }
        QCOMPARE(runs, (QStringList{
                           QStringLiteral("typedef unsigned long uint32; 1"), QStringLiteral("}Bit; 1"),
                           QStringLiteral("}Byte; 1"), QStringLiteral("}Tunit; 1"), QStringLiteral("}UNport; 2"),
                           QStringLiteral("#define Pflashu 1"), QStringLiteral("#define Watchdog_Clear 1"),
                           QStringLiteral("#define P1_15 1"), QStringLiteral("#define P0_Buffer_15 1"),
                           QStringLiteral("#define P0_Dir_15 1"), QStringLiteral("#define P0_Attrib_15 1"),
                           QStringLiteral("#define P1_Buffer_15 1"), QStringLiteral("#define P1_Dir_15 1"),
                           QStringLiteral("#define P1_Attrib_15 3"), QStringLiteral("#define P0_Highbyte_Attrib 1"),
                           QStringLiteral("#define P1_Highbyte_Attrib 1"), QStringLiteral("#define PWM1 1"),
                           QStringLiteral("#define EXT1_Attrib 1"), QStringLiteral("#define UART_Baud_High 1"),
                           QStringLiteral("#define SDA 1"), QStringLiteral("#define Tx 1"),
                           QStringLiteral("#define UART_PE 1"),
                       }));
    }

    void typeDefinitions()
    {
        const QStringList& lines = HeaderText().lines;
        const qsizetype bit = lines.indexOf(QStringLiteral("}Bit;"));
        QCOMPARE(lines.at(bit - 18), QStringLiteral("typedef struct"));
        QCOMPARE(lines.at(bit - 17), QStringLiteral("{"));
        for (int n = 0; n < 16; ++n)
            QCOMPARE(lines.at(bit - 16 + n).simplified(), QStringLiteral("uint bit%1 : 1;").arg(n));
        const qsizetype unport = lines.indexOf(QStringLiteral("}UNport;"));
        QCOMPARE(lines.mid(unport - 6, 7).replaceInStrings(QStringLiteral("\t"), QString()),
                 (QStringList{QStringLiteral("typedef union"), QStringLiteral("{"), QStringLiteral("Bit bit;"),
                              QStringLiteral("Byte byte;"), QStringLiteral("Tunit tunit;"),
                              QStringLiteral("uint port;"), QStringLiteral("}UNport;")}));
        QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("}Tunit;")) - 3, 3).replaceInStrings(QStringLiteral("\t"),
                                                                                           QString()),
                 (QStringList{QStringLiteral("uint rsc : 6;"), QStringLiteral("uint pwm : 4;"),
                              QStringLiteral("uint others : 6;")}));
    }

    void pointerOrder()
    {
        const QStringList pointers = HeaderText().lines.filter(QStringLiteral("((volatile UNport *)("));
        QStringList names;
        for (const QString& line : pointers)
            names.append(line.section(QLatin1Char(' '), 1).section(QLatin1Char('\t'), 0, 0));
        QCOMPARE(names.join(QLatin1Char(' ')),
                 QStringLiteral("PA PA_Buffer PA_Dir PA_Attrib PA_Latch PB PB_Buffer PB_Dir PB_Attrib "
                                "Poscu Ptbu Ptbc Pt0 Pt1 Pt0u Pt1u Pintu Pintc "
                                "Padm Padl Padu Padmuxu Pda0 Pda1 Pdau Pwdogc Pflashu"));
    }

    void macros_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expansions");
        const auto row = [](const char* name, const char* expansion) {
            QTest::addRow("%s", name) << QString::fromLatin1(name) << QStringList{QString::fromLatin1(expansion)};
        };
        row("PA", "((volatile UNport *)(0x7000))");
        row("Padl", "((volatile UNport *)(0x702c))");
        row("Pflashu", "((volatile UNport *)(0x7555))");
        row("Watchdog_Clear", "Pwdogc->port");
        row("P0_0", "PA->bit.bit0");
        row("P1_15", "PB->bit.bit15");
        row("P0_15_Buffer", "PA_Buffer->bit.bit15");
        row("P0_Dir_3", "PA_Dir->bit.bit3");
        row("P1_Attrib_0", "PB_Attrib->bit.bit0");
        row("P1_9_Buffer", "PB_Buffer->bit.bit9");
        row("P0_Latch", "PA_Latch->port");
        row("P1_Lowbyte_Attrib", "PB_Attrib->byte.bytel");
        row("P1_Dir_Highbyte", "PB_Dir->byte.byteh");
        row("OSC_Unit", "Poscu->port");
        row("Timebase_Clear()", "Timebase_Clear = 1");
        row("ADMUX_Ctrl", "Padmuxu->port");
        row("T0_Ctrl", "Pt0u->tunit.rsc");
        row("PWM1", "Pt1u->tunit.pwm");
        row("INT_Ctrl", "Pintu->port");
        row("EXT1_Attrib", "PB_Attrib->bit.bit3");
        row("UART_Baud_High", "Puartbaudh->byte.bytel");
        row("Tx", "P1_10");
        row("Parity_EN", "Puartu1->bit.bit7");
        row("UART_PE", "Puartu2->bit.bit3");
    }

    void macros()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expansions);
        QCOMPARE(Macros().value(name), expansions);
    }

    void everyNameDefinedOnce()
    {
        const auto macros = Macros();
        for (auto it = macros.cbegin(); it != macros.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key()));
        QVERIFY(!macros.contains(QStringLiteral("P1_Latch")));
        QVERIFY(!macros.contains(QStringLiteral("Puartu1")));
        // Blocks: 27 pointers, Watchdog_Clear, 7 x 32 bits, 15 + 14 ports, 22 registers,
        // 6 pins, 29 UART; plus the include guard.
        QCOMPARE(macros.size() + 1, 27 + 1 + 224 + 29 + 22 + 6 + 29 + 1);
    }
};

QTEST_APPLESS_MAIN(TestHeaderText)
#include "test_header_text.moc"
