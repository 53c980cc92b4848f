// Notebook page 2, "定时器": timer T0 or T1, its clock source, the reload
// calculator ("初值计算") and the PWM duty value.
#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "generator/page_model.h"
#include "generator/settings.h"
#include "ui/pages/page_controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvel::ui {

struct MainLayout;

// The stored timebase value as the window keeps it, and whether a timebase
// generation has set it yet (before one it is 0, for 8 Hz).
struct StoredTimebase {
    int ctrl = 0;
    bool generated = false;
};

class TimerPage : public QWidget {
    Q_OBJECT
public:
    // `pll` gives the window's PLL choice, `storedTimebase` the stored
    // timebase value, whose TMB1 frequency the "Timebase" source runs on.
    TimerPage(std::function<int()> pll, std::function<StoredTimebase()> storedTimebase, QWidget* parent = nullptr);

    // The decimal separator the calculator reads in Edit1: the program's
    // locale's (the system's, unless one was set for the program), one ASCII
    // character.
    static char decimalSeparator();

    // The calculator's inputs as the page and the window hold them now; the
    // reload only while the one computed for them is shown.
    TimerSettings settings() const;
    // Shows `settings` as the page's rules allow: a reload only for a source
    // with a known frequency, Edit1 holding its wanted frequency. The PLL and
    // the stored timebase value stay the window's.
    // Throws std::out_of_range for a source the timer does not have.
    void setSettings(const TimerSettings& settings);
    // Shows the window's PLL choice, signals blocked: no pllPicked. A change
    // of PLL, the user's pick or not, drops a reload computed for a source
    // whose frequency it changes.
    void showPll(int choice);
    // The window's stored timebase value changed (a timebase generation, of
    // the page or of all pages): the clock the "Timebase" source names, but
    // for a result shown, which keeps the clock it was computed with.
    void showStoredTimebase();

    void layOut(const MainLayout& layout);

    // The checked timer changes: its source list, "STOP" selected.
    void RadioButton1Click();
    void RadioButton2Click();
    // The user picks a source: the reload fields open for a source with a
    // known frequency, and close for EXT1, EXT0 and STOP.
    void TimerEditClick();
    void TimerEditChange();
    void CheckBox5Click();
    // "初值计算".
    void Button5Click();

signals:
    // The user picked a PLL item: the window's PLL choice.
    void pllPicked(int choice);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The filter itself, run guarded by eventFilter().
    bool filterEvent(QObject* watched, QEvent* event);

private:
    // What Edit2 shows, and whether Edit1, Edit3 and Button5 take input.
    enum class ReloadState {
        NotComputable,  // "无法由所选时钟源得知频率！", the four fields disabled
        NotComputed,    // empty, enabled
        Computed,       // "0x…" and the actual frequency in Edit3
        TooLow,         // "Error!", Edit2 disabled
    };
    // `reload` only with Computed. Edit3 changes only with Computed.
    void showReload(ReloadState state, std::optional<ComputedReload> reload = std::nullopt);
    // Edit1's text or the source's frequency changed: what was computed no
    // longer holds.
    void dropReload();
    // For the "Timebase" source, the clock the calculator takes, which the
    // timebase page may no longer show: the stored timebase value's.
    void showClock();
    // The notes that say something, one under the other from under Edit3.
    void stackNotes();
    void showSourceList(TimerId timer);
    TimerId selectedTimer() const;
    const timer::TimerSource& selectedSource() const;

    // Key filters: true drops the key.
    bool Edit4KeyPress(const QKeyEvent& key) const;
    bool TimerEditKeyPress(const QKeyEvent& key) const;
    bool PLLEdit2KeyPress(const QKeyEvent& key) const;

    Bindings m_bindings;  // the timer and PLLEdit2
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLabel* Label7;
    QComboBox* PLLEdit2;
    QComboBox* TimerEdit;
    QLineEdit* Edit1;
    QPushButton* Button5;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    // Under the actual frequency: how far it is from the wanted one, a
    // neighbouring reload value that comes closer, and the clock of the
    // "Timebase" source.
    QLabel* m_reloadError;
    QLabel* m_closerReload;
    QLabel* m_reloadClock;
    QCheckBox* CheckBox5;
    QLabel* Label6;
    QLineEdit* Edit4;

    std::function<int()> m_pll;
    int m_pllShown = timer::kPll2.defaultChoice;  // the PLL choice of the last showPll
    std::function<StoredTimebase()> m_storedTimebase;
    TimerId m_listTimer = TimerId::T0;  // whose source list TimerEdit holds
    ReloadState m_reloadState = ReloadState::NotComputable;
    std::optional<ComputedReload> m_reload;
};

}  // namespace quorvel::ui
