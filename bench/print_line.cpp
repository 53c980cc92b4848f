// The baseline of cli_spawn_bench: a C++ program that prints one line and
// nothing else, the least any command-line tool can cost.
#include <cstdio>

int main()
{
    std::fputs("OSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振", stdout);
    return 0;
}
