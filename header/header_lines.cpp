#include "header/header_lines.h"

#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#include "generator/code_area.h"
#include "generator/gbk.h"

namespace quorvel {
namespace {

// Expansions are lined up with tabs, tab stops every eight columns.
constexpr std::size_t kTabStop = 8;
constexpr std::size_t kPointerColumn = 32;  // register pointers
constexpr std::size_t kPortColumn = 24;     // whole-port and byte macros
constexpr std::size_t kMacroColumn = 40;    // bit, register, pin and UART macros

// The separator lines hold what they have always held in this header: most are
// empty, a few carry a tab or spaces. The highlighter searches the text by byte
// offsets measured in exactly these bytes, so this whitespace is part of the text.
constexpr std::string_view kEmpty = "";
constexpr std::string_view kSpace = " ";
constexpr std::string_view kTab = "\t";
constexpr std::string_view kFourSpaces = "    ";

using Pair = std::pair<std::string_view, std::string_view>;

std::string Str(std::string_view text) { return std::string(text); }

class HeaderWriter {
public:
    void Line(std::string text) { lines_.push_back(std::move(text)); }
    void Blank(std::string_view fill = kEmpty) { lines_.emplace_back(fill); }

    // "#define name", tabs up to `column` (at least one), then the expansion.
    // Every name is ASCII, so its bytes are its columns.
    void Define(std::string_view name, std::string_view expansion, std::size_t column)
    {
        std::string text = "#define " + Str(name);
        std::size_t at = text.size();
        do {
            text += '\t';
            at = (at / kTabStop + 1) * kTabStop;
        } while (at < column);
        text += expansion;
        lines_.push_back(std::move(text));
    }

    void Defines(std::initializer_list<Pair> macros, std::size_t column)
    {
        for (const auto& [name, expansion] : macros)
            Define(name, expansion, column);
    }

    std::vector<std::string> Take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

void WriteOpening(HeaderWriter& out)
{
    const std::string rule = "//" + std::string(83, '-');
    out.Line("#ifndef\t__reg061_H__");
    out.Line("#define\t__reg061_H__");
    out.Blank();
    out.Line(rule);
    out.Line("//--SPCE061A硬件端口操作头");
    out.Line("//--第4.0版本    2006.5.30");
    out.Line("//--澄溪嵌入式电子科技有限公司单片机技术支持部");
    out.Line("//--可以位操作,可以对字节操作,每一个单元(单位为16位的字)可以分为高八位和低八位操作;");
    out.Line("//--使用方法:下面的硬件寄存器都定义为了UNport结构体型的指针变量;");
    out.Line("//--端口名->bit.bit0就可以操作端口的第0位;");
    out.Line("//--端口名->byte.bytel就可以操作端口的低八位;");
    out.Line("//--端口名->port就可以操作整个端口;");
    out.Line(rule);
    out.Blank();
}

void WriteTypes(HeaderWriter& out)
{
    for (const char* line : {"typedef unsigned int uint;", "typedef unsigned long ulong;",
                             "typedef int int16;", "typedef long int32;",
                             "typedef unsigned int uint16;", "typedef unsigned long uint32;"})
        out.Line(line);
    out.Blank();

    const auto bitField = [&out](const std::string& name, int width) {
        out.Line("\tuint " + name + " : " + std::to_string(width) + ";");
    };
    out.Line("typedef struct");
    out.Line("{");
    for (int n = 0; n < 16; ++n)
        bitField("bit" + std::to_string(n), 1);
    out.Line("}Bit;");
    out.Blank();

    out.Line("typedef struct");
    out.Line("{");
    bitField("bytel", 8);
    bitField("byteh", 8);
    out.Line("}Byte;");
    out.Blank();

    out.Line("typedef struct");
    out.Line("{");
    bitField("rsc", 6);
    bitField("pwm", 4);
    bitField("others", 6);
    out.Line("}Tunit;");
    out.Blank();

    out.Line("typedef union");
    out.Line("{");
    out.Line("\tBit bit;");
    out.Line("\tByte byte;");
    out.Line("\tTunit tunit;");
    out.Line("\tuint port;");
    out.Line("}UNport;");
}

void WritePointers(HeaderWriter& out)
{
    struct Pointer {
        std::string_view name;
        unsigned address;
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
    for (const Pointer& p : kPointers) {
        char address[8];
        std::snprintf(address, sizeof address, "%x", p.address);  // lower-case digits, as always in this header
        out.Define(p.name, "((volatile UNport *)(0x" + Str(address) + "))", kPointerColumn);
    }
}

// P<port>_<n><suffix> and then P<port><infix>_<n>, all on bit n of `reg`.
void WriteBitBlock(HeaderWriter& out, char port, const std::string& reg, std::string_view role)
{
    const std::string prefix = std::string("P") + port;
    const std::string bit = reg + "->bit.bit";
    for (int n = 0; n < 16; ++n)
        out.Define(prefix + "_" + std::to_string(n) + Str(role), bit + std::to_string(n), kMacroColumn);
    for (int n = 0; n < 16; ++n)
        out.Define(prefix + Str(role) + "_" + std::to_string(n), bit + std::to_string(n), kMacroColumn);
}

void WriteBitMacros(HeaderWriter& out)
{
    for (int n = 0; n < 16; ++n)
        out.Define("P0_" + std::to_string(n), "PA->bit.bit" + std::to_string(n), kMacroColumn);
    for (int n = 0; n < 16; ++n)
        out.Define("P1_" + std::to_string(n), "PB->bit.bit" + std::to_string(n), kMacroColumn);
    for (const auto& [port, reg] : {std::pair{'0', "PA"}, std::pair{'1', "PB"}}) {
        for (const std::string_view role : {"_Buffer", "_Dir", "_Attrib"}) {
            out.Blank();
            WriteBitBlock(out, port, reg + Str(role), role);
        }
    }
}

void WritePortMacros(HeaderWriter& out, char port, bool latch)
{
    const std::string p = std::string("P") + port;
    const std::string reg = std::string("P") + (port == '0' ? 'A' : 'B');
    const auto define = [&](std::string_view name, std::string_view expansion) {
        out.Define(p + Str(name), reg + Str(expansion), kPortColumn);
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
    out.Line("#define Timebase_Clear()  Timebase_Clear = 1");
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

std::vector<std::string> BuildLines()
{
    HeaderWriter out;
    WriteOpening(out);
    WriteTypes(out);
    out.Blank();
    out.Blank(kSpace);
    WritePointers(out);
    out.Blank(kTab);
    out.Define("Watchdog_Clear", "Pwdogc->port", kMacroColumn);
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
    out.Line("#endif");
    return out.Take();
}

HeaderLines Build()
{
    HeaderLines header;
    header.utf8 = BuildLines();
    std::string text;
    for (const std::string& line : header.utf8) {
        text += line;
        text += kLineBreak;
    }
    auto gbk = Utf8ToGbk(text);
    if (std::holds_alternative<GbkError>(gbk)) {
        throw std::runtime_error(std::get<GbkError>(gbk) == GbkError::NoConverter
                                     ? "reg061.h: the system offers no GBK conversion"
                                     : "reg061.h: the header text does not encode in GBK");
    }
    header.gbk = std::move(std::get<std::string>(gbk));
    return header;
}

}  // namespace

const HeaderLines& BuiltInHeaderLines()
{
    static const HeaderLines header = Build();
    return header;
}

}  // namespace quorvel
