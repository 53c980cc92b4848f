// The main window's layout rule: where the width-dependent page controls stand
// for a given window width.
#pragma once

namespace quorvel::ui {

inline constexpr int kMinimumWindowWidth = 650;
inline constexpr int kMinimumWindowHeight = 500;

struct MainLayout {
    int notebookWidth;   // Page
    int listLeft;        // PLLEdit, FoscEdit, TimerEdit, Edit1..Edit3, CheckBox1, CheckBox2
    int groupLeft;       // GroupBox2
    int groupWidth;
    int radioLeft;       // RadioButton1, RadioButton2 inside GroupBox2
    int pll2Left;        // Label7, PLLEdit2
    int pll2Width;
};

// Each factor is the double nearest its decimal (0.4, 0.3, 0.1, 0.5); the
// product is formed in long double (64-bit significand on x86) and truncated
// toward zero. The double nearest 0.3 lies below 0.3, so 260 * 0.3 gives 77.
int ScaledLength(int length, double factor);

MainLayout ComputeMainLayout(int windowWidth);

}  // namespace quorvel::ui
