// Code as firmware has it, as long as a test wants: functions, comments,
// other statements, and now and then a register line.
#pragma once

#include <string>

namespace quorvel::test {

// `blocks` functions, each setting T0 (with the reload line's comment) and
// holding an old INT_Ctrl under #if 0; every `compoundEvery`-th one also
// changes INT_Ctrl with |=, which cannot be read (0: none does).
inline std::string RealisticFirmware(int blocks, int compoundEvery = 0)
{
    std::string text;
    for (int i = 0; i < blocks; ++i) {
        const std::string n = std::to_string(i);
        text += "/* block " + n + " */\r\nvoid Task" + n + "(void)\r\n{\r\n    unsigned int count = " + n +
                ";\r\n    while (count-- > 0) {\r\n        P_Watchdog_Clear = 0x0001;  // feed it\r\n"
                "        buffer[count & 0x1F] = Read(\"ch\", 'x');\r\n    }\r\n    T0_Ctrl = 0x34;\r\n"
                "    T0 = 0xFFD7;\t//T0频率设置为：100Hz\r\n#if 0\r\n    INT_Ctrl = 0x80;\r\n#endif\r\n";
        if (compoundEvery > 0 && i % compoundEvery == compoundEvery - 1)
            text += "    INT_Ctrl |= 4;\r\n";
        text += "}\r\n";
    }
    return text;
}

}  // namespace quorvel::test
