// Small firmware files written as real ones are: init functions called from
// main(), interrupt handlers, comments in Chinese, tabs or spaces, CR LF or
// LF, UTF-8 with or without a BOM or GBK, statements split over lines. The
// texts are UTF-8 here; Bytes() gives each file as it lies on the disk.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "generator/gbk.h"

namespace quorvel::test {

struct Firmware {
    std::string_view name;
    std::string_view utf8;  // with LF breaks; `crlf` makes them CR LF
    bool crlf = false;
    bool gbk = false;
    bool bom = false;
};

// A main.c with every init in one place: CR LF, tabs, UTF-8.
inline constexpr Firmware kMainCrLf{"main.c", R"(#include "reg061.h"

// 主程序：初始化时钟、定时器和中断
void FIQ(void) __attribute__ ((ISR));

static void InitClock(void)
{
	OSC_Unit = 0x30;	//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振
}

static void InitTimer(void)
{
	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
	T0 = 0xFFD7;	//T0频率设置为：100Hz
	INT_Ctrl = 0x2000;
}

void FIQ(void)
{
	INT_Clear = 0x2000;   // 清除中断标志
}

int main(void)
{
	InitClock();
	InitTimer();
	while (1) {
		Watchdog_Clear = 0x0001;
	}
}
)",
                                     true};

// A timer driver in GBK with LF, spaces, a user's block comments and a
// statement split over two lines.
inline constexpr Firmware kTimerGbk{"timer1.c", R"(/* 定时器1驱动 */
#include "reg061.h"

void IRQ2(void) __attribute__ ((ISR));

void timer_init(void)
{
    T1_Ctrl = 0x4;           /* 4096Hz 时钟 */
    T1
        = 0xFFD7;
    INT_Ctrl = 0x0400;
}

void IRQ2(void)
{
    INT_Clear = 0x0400;     /* 清除T1中断 */
}
)",
                                     false, true};

// An include file that quorvel-gen wrote once and a hand edited since:
// UTF-8 with a BOM, LF, no comments, the last statement split and without
// a final break.
inline constexpr Firmware kInitBom{"init.inc", R"(// 由 quorvel-gen 生成，之后手工修改
OSC_Unit = 0x30;
Timebase_Ctrl = 0x0;
AD_Ctrl = 0x1F9;
ADMUX_Ctrl = 0x0;
DA_Ctrl = 0x0;
INT_Ctrl
	= 0x4;)",
                                    false, false, true};

// A tick set up by hand: the reload written as C programmers write it,
// 65536 less the count, CR LF.
inline constexpr Firmware kTickSum{"tick.c", R"(#include "reg061.h"

void tick_init(void)
{
	T0_Ctrl = 0x34;		// 4096Hz
	T0 = 65536 - 41;	// 100Hz
	INT_Ctrl = 0x2000;
}
)",
                                   true};

// The ADC page set in part: a channel picked before each reading, CR LF.
inline constexpr Firmware kPotCrLf{"pot.c", R"(#include "reg061.h"

void clock_init(void)
{
	OSC_Unit = 0x13;
}

unsigned int read_pot(void)
{
	ADMUX_Ctrl = 0x3;
	while (!(AD_Ctrl & 0x8000))
		;
	return AD_Data;
}
)",
                                   true};

// The clock by value beside a timer set through a macro, which no page can
// change: a change of the PLL alone is the clock page's.
inline constexpr Firmware kClockBesideATimerMacro{"mode.c", R"(#include "reg061.h"

void init(void)
{
	OSC_Unit = 0x13;
	T0_Ctrl = TIMER_MODE;
}
)"};

// The clock set through a macro and the timebase with |=: neither is read.
inline constexpr Firmware kClockMacro{"clock.c", R"(#include "reg061.h"
#define SYS_CLK 0x70	/* 40.96MHz */

void clock_init(void)
{
	OSC_Unit = SYS_CLK;
	Timebase_Ctrl |= 0x3;
	T0_Ctrl = 0x30;
	T0 = 0xAE00;
}
)"};

inline std::string WithBreaks(std::string_view text, bool crlf)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n' && crlf)
            out += '\r';
        out += c;
    }
    return out;
}

// `utf8` in the file's encoding with the file's breaks.
inline std::string Encoded(const Firmware& file, std::string_view utf8)
{
    std::string text = WithBreaks(utf8, file.crlf);
    if (file.gbk)
        return std::get<std::string>(Utf8ToGbk(text));
    return (file.bom ? std::string("\xEF\xBB\xBF") : std::string()) + text;
}

inline std::string Bytes(const Firmware& file) { return Encoded(file, file.utf8); }

}  // namespace quorvel::test
