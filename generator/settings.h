// Page settings: the values one generator reads from its notebook page.
//
// Every record starts out with the page's defaults as the main window shows
// them at start-up, so a default-constructed record generates the same code
// as an untouched page.
#pragma once

#include <array>
#include <string>

namespace quorvel {

enum class TimerId { T0, T1 };

struct ClockSettings {
    int pllIndex = 0;                 // PLLEdit, 0..4
    int cpuClockIndex = 3;            // FoscEdit, 0..7
    bool autoWeakOscillation = true;  // CheckBox1 checked
    bool clockRunsInSleep = true;     // CheckBox2 checked
    bool sleepOptionOffered = false;  // CheckBox2 enabled (only at CPU clock index 7)
    std::string pllText = "24.576MHz";
    std::string cpuClockText = "Fosc/8";
};

struct TimebaseSettings {
    int tmb2Choice = 0;  // 0..3: 128, 256, 512, 1024 Hz
    int tmb1Choice = 0;  // 0..3: 8, 16, 32, 64 Hz
};

struct TimerSettings {
    TimerId timer = TimerId::T0;   // RadioButton1 checked means T0
    int sourceIndex = 13;          // into the source list of `timer`
    std::string sourceText = "STOP";
    std::string wantedFrequency;   // Edit1, as typed
    std::string reloadText = "无法由所选时钟源得知频率！";  // Edit2
    bool reloadOffered = false;    // Edit2 enabled
    bool pwmWanted = false;        // CheckBox5 checked
    std::string pwmText;           // Edit4, as typed
};

struct AdcSettings {
    bool referenceOutput = false;  // CheckBox6 "2V参考电压输出允许"
    bool vddReference = false;     // RadioButton3 checked (RadioButton4, external VREF, is the default)
    bool micMode = true;           // CheckBox8 "Mic模式使能"
    bool autoGain = false;         // CheckBox7 "自动增益控制允许"
    int channelIndex = 0;          // ADCHEdit
    std::string channelText = "MIC";
    int triggerIndex = 0;          // ADTrEdit
    std::string triggerText = "直接锁存";
    bool current2mA = true;        // RadioButton5 checked (RadioButton6 is 3 mA)
    int da0Index = 0;              // DA0Edit
    std::string da0Text = "直接锁存";
    int da1Index = 0;              // DA1Edit
    std::string da1Text = "直接锁存";
};

struct InterruptSettings {
    std::array<bool, 16> enabled{};  // enabled[n] is IntBoxn, bit n of INT_Ctrl
};

}  // namespace quorvel
