/* Firmware-style use of reg061.h: whole registers, a bit, a bit-field. */
#include "reg061.h"

void setup(void)
{
    P0_0 = 1;
    P0_Dir_Lowbyte = 0xFF;
    T0_Ctrl = 0x34;
    T0 = 0xFFD7;
    INT_Ctrl = 0x0;
    Watchdog_Clear = 0x1;
}
