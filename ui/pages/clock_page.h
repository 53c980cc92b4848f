// Notebook page 0, "系统时钟": PLL frequency, CPU clock, weak oscillation and
// the clock during sleep, with a note on the oscillator modes.
#pragma once

#include <QWidget>

#include "generator/settings.h"
#include "ui/pages/page_controls.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace quorvel::ui {

struct MainLayout;

class ClockPage : public QWidget {
    Q_OBJECT
public:
    explicit ClockPage(QWidget* parent = nullptr);

    ClockSettings settings() const;
    // Shows `settings`; CheckBox2 is offered exactly for the CPU clock "停止（睡眠状态）".
    void setSettings(const ClockSettings& settings);
    // Shows the window's PLL choice, signals blocked: no pllPicked.
    void showPll(int choice);

    void layOut(const MainLayout& layout);

    // When the user picks a CPU clock item: CheckBox2 is offered only for
    // "停止（睡眠状态）" and is checked again either way.
    void FoscEditClick();

signals:
    // The user picked a PLL item: the window's PLL choice.
    void pllPicked(int choice);

private:
    void applySleepRule();

    Bindings m_bindings;  // beside kClockFields
    QComboBox* PLLEdit;
    QComboBox* FoscEdit;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QPlainTextEdit* Memo2;
};

}  // namespace quorvel::ui
