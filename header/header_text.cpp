#include "header/header_text.h"

#include <QStringEncoder>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

namespace quorvel {
namespace {

// Expansions are lined up with tabs, tab stops every eight columns.
constexpr int kTabStop = 8;
constexpr int kPointerColumn = 32;  // register pointers
constexpr int kPortColumn = 24;     // whole-port and byte macros
constexpr int kMacroColumn = 40;    // bit, register, pin and UART macros

// The separator lines hold what they have always held in this header: most are
// empty, a few carry a tab or spaces. The highlighter searches the text by byte
// offsets measured in exactly these bytes, so this whitespace is part of the text.
constexpr const char* kEmpty = "";
constexpr const char* kSpace = " ";
constexpr const char* kTab = "\t";
constexpr const char* kFourSpaces = "    ";

using Pair = std::pair<const char*, const char*>;

class HeaderWriter {
public:
    void Line(const QString& text) { m_lines.append(text); }
    void Blank(const char* fill = kEmpty) { m_lines.append(QString::fromLatin1(fill)); }

    // "#define name", tabs up to `column` (at least one), then the expansion.
    void Define(const QString& name, const QString& expansion, int column)
    {
        QString text = QStringLiteral("#define ") + name;
        qsizetype at = text.size();
        do {
            text += QLatin1Char('\t');
            at = (at / kTabStop + 1) * kTabStop;
        } while (at < column);
        m_lines.append(text + expansion);
    }

    void Defines(std::initializer_list<Pair> macros, int column)
    {
        for (const auto& [name, expansion] : macros)
            Define(QString::fromLatin1(name), QString::fromLatin1(expansion), column);
    }

    QStringList Take() { return std::move(m_lines); }

private:
    QStringList m_lines;
};

void WriteOpening(HeaderWriter& out)
{
    const QString rule = QStringLiteral("//") + QString(83, QLatin1Char('-'));
    out.Line(QStringLiteral("#ifndef\t__reg061_H__"));
    out.Line(QStringLiteral("#define\t__reg061_H__"));
    out.Blank();
    out.Line(rule);
    out.Line(QStringLiteral("//--SPCE061A硬件端口操作头"));
    out.Line(QStringLiteral("//--第4.0版本    2006.5.30"));
    out.Line(QStringLiteral("//--澄溪嵌入式电子科技有限公司单片机技术支持部"));
    out.Line(QStringLiteral("//--可以位操作,可以对字节操作,每一个单元(单位为16位的字)可以分为高八位和低八位操作;"));
    out.Line(QStringLiteral("//--使用方法:下面的硬件寄存器都定义为了UNport结构体型的指针变量;"));
    out.Line(QStringLiteral("//--端口名->bit.bit0就可以操作端口的第0位;"));
    out.Line(QStringLiteral("//--端口名->byte.bytel就可以操作端口的低八位;"));
    out.Line(QStringLiteral("//--端口名->port就可以操作整个端口;"));
    out.Line(rule);
    out.Blank();
}

void WriteTypes(HeaderWriter& out)
{
    for (const char* line : {"typedef unsigned int uint;", "typedef unsigned long ulong;",
                             "typedef int int16;", "typedef long int32;",
                             "typedef unsigned int uint16;", "typedef unsigned long uint32;"})
        out.Line(QString::fromLatin1(line));
    out.Blank();

    const auto bitField = [&out](const QString& name, int width) {
        out.Line(QStringLiteral("\tuint %1 : %2;").arg(name).arg(width));
    };
    out.Line(QStringLiteral("typedef struct"));
    out.Line(QStringLiteral("{"));
    for (int n = 0; n < 16; ++n)
        bitField(QStringLiteral("bit%1").arg(n), 1);
    out.Line(QStringLiteral("}Bit;"));
    out.Blank();

    out.Line(QStringLiteral("typedef struct"));
    out.Line(QStringLiteral("{"));
    bitField(QStringLiteral("bytel"), 8);
    bitField(QStringLiteral("byteh"), 8);
    out.Line(QStringLiteral("}Byte;"));
    out.Blank();

    out.Line(QStringLiteral("typedef struct"));
    out.Line(QStringLiteral("{"));
    bitField(QStringLiteral("rsc"), 6);
    bitField(QStringLiteral("pwm"), 4);
    bitField(QStringLiteral("others"), 6);
    out.Line(QStringLiteral("}Tunit;"));
    out.Blank();

    out.Line(QStringLiteral("typedef union"));
    out.Line(QStringLiteral("{"));
    out.Line(QStringLiteral("\tBit bit;"));
    out.Line(QStringLiteral("\tByte byte;"));
    out.Line(QStringLiteral("\tTunit tunit;"));
    out.Line(QStringLiteral("\tuint port;"));
    out.Line(QStringLiteral("}UNport;"));
}

void WritePointers(HeaderWriter& out)
{
    struct Pointer {
        const char* name;
        int address;
    };
    // Ports, then clock, timebase, timers and interrupts, then ADC, DAC,
    // watchdog and flash.
    static constexpr Pointer kPointers[] = {
        {"PA", 0x7000},      {"PA_Buffer", 0x7001}, {"PA_Dir", 0x7002},    {"PA_Attrib", 0x7003},
        {"PA_Latch", 0x7004}, {"PB", 0x7005},       {"PB_Buffer", 0x7006}, {"PB_Dir", 0x7007},
        {"PB_Attrib", 0x7008}, {"Poscu", 0x7013},   {"Ptbu", 0x700e},      {"Ptbc", 0x700f},
        {"Pt0", 0x700a},     {"Pt1", 0x700c},       {"Pt0u", 0x700b},      {"Pt1u", 0x700d},
        {"Pintu", 0x7010},   {"Pintc", 0x7011},     {"Padm", 0x7014},      {"Padl", 0x702c},
        {"Padu", 0x7015},    {"Padmuxu", 0x702b},   {"Pda0", 0x7017},      {"Pda1", 0x7016},
        {"Pdau", 0x702a},    {"Pwdogc", 0x7012},    {"Pflashu", 0x7555},
    };
    for (const Pointer& p : kPointers)
        out.Define(QString::fromLatin1(p.name),
                   QStringLiteral("((volatile UNport *)(0x%1))").arg(p.address, 0, 16),
                   kPointerColumn);
}

// P<port>_<n><suffix> and then P<port><infix>_<n>, all on bit n of `reg`.
void WriteBitBlock(HeaderWriter& out, char port, const QString& reg, const QString& role)
{
    const QString prefix = QStringLiteral("P") + QLatin1Char(port);
    const QString bit = reg + QStringLiteral("->bit.bit%1");
    for (int n = 0; n < 16; ++n)
        out.Define(prefix + QStringLiteral("_%1").arg(n) + role, bit.arg(n), kMacroColumn);
    for (int n = 0; n < 16; ++n)
        out.Define(prefix + role + QStringLiteral("_%1").arg(n), bit.arg(n), kMacroColumn);
}

void WriteBitMacros(HeaderWriter& out)
{
    for (int n = 0; n < 16; ++n)
        out.Define(QStringLiteral("P0_%1").arg(n), QStringLiteral("PA->bit.bit%1").arg(n), kMacroColumn);
    for (int n = 0; n < 16; ++n)
        out.Define(QStringLiteral("P1_%1").arg(n), QStringLiteral("PB->bit.bit%1").arg(n), kMacroColumn);
    for (const auto& [port, reg] : {std::pair{'0', "PA"}, std::pair{'1', "PB"}}) {
        for (const char* role : {"_Buffer", "_Dir", "_Attrib"}) {
            out.Blank();
            WriteBitBlock(out, port, QString::fromLatin1(reg) + QString::fromLatin1(role),
                          QString::fromLatin1(role));
        }
    }
}

void WritePortMacros(HeaderWriter& out, char port, bool latch)
{
    const QString p = QStringLiteral("P") + QLatin1Char(port);
    const QString reg = QStringLiteral("P") + QLatin1Char(port == '0' ? 'A' : 'B');
    const auto define = [&](const char* name, const char* expansion) {
        out.Define(p + QString::fromLatin1(name), reg + QString::fromLatin1(expansion), kPortColumn);
    };
    define("", "->port");
    define("_Buffer", "_Buffer->port");
    define("_Dir", "_Dir->port");
    define("_Attrib", "_Attrib->port");
    if (latch)
        define("_Latch", "_Latch->port");
    define("_Lowbyte", "->byte.bytel");
    define("_Highbyte", "->byte.byteh");
    define("_Dir_Lowbyte", "_Dir->byte.bytel");
    define("_Dir_Highbyte", "_Dir->byte.byteh");
    define("_Lowbyte_Dir", "_Dir->byte.bytel");
    define("_Highbyte_Dir", "_Dir->byte.byteh");
    define("_Attrib_Lowbyte", "_Attrib->byte.bytel");
    define("_Attrib_Highbyte", "_Attrib->byte.byteh");
    define("_Lowbyte_Attrib", "_Attrib->byte.bytel");
    define("_Highbyte_Attrib", "_Attrib->byte.byteh");
}

void WriteRegisterMacros(HeaderWriter& out)
{
    out.Defines({{"OSC_Unit", "Poscu->port"},
                 {"Timebase_Ctrl", "Ptbu->port"},
                 {"Timebase_Clear", "Ptbc->port"}},
                kMacroColumn);
    out.Line(QStringLiteral("#define Timebase_Clear()  Timebase_Clear = 1"));
    out.Defines({{"T0", "Pt0->port"},
                 {"T1", "Pt1->port"},
                 {"TA_Ctrl", "Pt0u->port"},
                 {"TB_Ctrl", "Pt1u->port"},
                 {"INT_Ctrl", "Pintu->port"},
                 {"INT_Clear", "Pintc->port"},
                 {"AD_Ctrl", "Padu->port"},
                 {"ADMUX_Ctrl", "Padmuxu->port"},
                 {"AD_Mic", "Padm->port"},
                 {"AD_Line", "Padl->port"},
                 {"DA_Ctrl", "Pdau->port"},
                 {"DA0", "Pda0->port"},
                 {"DA1", "Pda1->port"},
                 {"Flash_Ctrl", "Pflashu->port"},
                 {"T0_Ctrl", "Pt0u->tunit.rsc"},
                 {"T1_Ctrl", "Pt1u->tunit.rsc"},
                 {"PWM0", "Pt0u->tunit.pwm"},
                 {"PWM1", "Pt1u->tunit.pwm"}},
                kMacroColumn);
}

// The UART pointers (Puartu1, Puartu2, Puart, Puartbaudl, Puartbaudh) are left
// to the code that uses these macros.
void WriteUartMacros(HeaderWriter& out)
{
    out.Defines({{"UART_Unit1", "Puartu1->byte.bytel"},
                 {"UART_Unit2", "Puartu2->byte.bytel"},
                 {"UART", "Puart->byte.bytel"},
                 {"UART_Baud_Low", "Puartbaudl->byte.bytel"},
                 {"UART_Baud_High", "Puartbaudh->byte.bytel"}},
                kMacroColumn);
    out.Blank();
    out.Defines({{"SCK_Dir", "PB_Dir->bit.bit0"},
                 {"SDA_Dir", "PB_Dir->bit.bit1"},
                 {"SCK_Attrib", "PB_Attrib->bit.bit0"},
                 {"SDA_Attrib", "PB_Attrib->bit.bit1"},
                 {"SCK", "P1_0"},
                 {"SDA", "P1_1"}},
                kMacroColumn);
    out.Blank();
    out.Defines({{"Rx_Dir", "PB_Dir->bit.bit7"},
                 {"Tx_Dir", "PB_Dir->bit.bit10"},
                 {"Rx_Attrib", "PB_Attrib->bit.bit7"},
                 {"Tx_Attrib", "PB_Attrib->bit.bit10"},
                 {"Rx", "P1_7"},
                 {"Tx", "P1_10"}},
                kMacroColumn);
    out.Blank();
    out.Defines({{"Rx_Int_EN", "Puartu1->bit.bit7"},
                 {"Tx_Int_EN", "Puartu1->bit.bit6"},
                 {"UART_Reset", "Puartu1->bit.bit5"},
                 {"Parity", "Puartu1->bit.bit3"},
                 {"Parity_EN", "Puartu1->bit.bit7"},
                 {"Rx_EM", "Puartu2->bit.bit7"},
                 {"Tx_EM", "Puartu2->bit.bit6"},
                 {"Rx_RDY", "Puartu2->bit.bit7"},
                 {"Tx_RDY", "Puartu2->bit.bit6"},
                 {"UART_FE", "Puartu2->bit.bit5"},
                 {"UART_OE", "Puartu2->bit.bit4"},
                 {"UART_PE", "Puartu2->bit.bit3"}},
                kMacroColumn);
}

QStringList BuildLines()
{
    HeaderWriter out;
    WriteOpening(out);
    WriteTypes(out);
    out.Blank();
    out.Blank(kSpace);
    WritePointers(out);
    out.Blank(kTab);
    out.Define(QStringLiteral("Watchdog_Clear"), QStringLiteral("Pwdogc->port"), kMacroColumn);
    out.Blank(kFourSpaces);
    WriteBitMacros(out);
    out.Blank(kTab);
    out.Blank(kTab);
    out.Blank(kTab);
    WritePortMacros(out, '0', true);
    out.Blank(kTab);
    WritePortMacros(out, '1', false);
    out.Blank(kTab);
    WriteRegisterMacros(out);
    out.Blank(kFourSpaces);
    out.Defines({{"EXT0", "PB->bit.bit2"},
                 {"EXT1", "PB->bit.bit3"},
                 {"EXT0_Dir", "PB_Dir->bit.bit2"},
                 {"EXT1_Dir", "PB_Dir->bit.bit3"},
                 {"EXT0_Attrib", "PB_Attrib->bit.bit2"},
                 {"EXT1_Attrib", "PB_Attrib->bit.bit3"}},
                kMacroColumn);
    out.Blank(kFourSpaces);
    WriteUartMacros(out);
    out.Blank();
    out.Line(QStringLiteral("#endif"));
    return out.Take();
}

HeaderTextData Build()
{
    HeaderTextData data;
    data.lines = BuildLines();
    data.display = data.lines.join(QLatin1Char('\n'));

    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        qFatal("reg061.h: this Qt has no GBK encoder (Qt must be built with ICU)");
    for (const QString& line : std::as_const(data.lines)) {
        data.gbk += encoder.encode(line);
        data.gbk += "\r\n";
    }
    if (encoder.hasError())
        qFatal("reg061.h: the header text does not encode in GBK");
    return data;
}

}  // namespace

const HeaderTextData& HeaderText()
{
    static const HeaderTextData data = Build();
    return data;
}

}  // namespace quorvel
