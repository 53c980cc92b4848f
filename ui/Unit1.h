// Main window: the five-page settings notebook, the code area and its toolbar.
//
// The window only maps its controls to the page settings records and hands
// them to the generators (generator/generators.h); every register value and
// every generated text comes from there.
#pragma once

#include <QPointer>
#include <QWidget>

#include "generator/generators.h"
#include "generator/settings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The settings records as the pages show them now.
    quorvel::ClockSettings clockSettings() const;
    quorvel::TimebaseSettings timebaseSettings() const;
    quorvel::TimerSettings timerSettings() const;
    quorvel::AdcSettings adcSettings() const;
    quorvel::InterruptSettings interruptSettings() const;
    bool showComments() const;

public slots:
    // Toolbar.
    void ButtonHeaderClick();
    void Button1Click();
    void Button6Click();
    void Button4Click();
    void Button2Click();
    void ReadOnlyClick();

    // Clock page.
    void FoscEditClick();
    void PLLEditClick();

    // Timer page.
    void RadioButton1Click();
    void RadioButton2Click();
    void TimerEditClick();
    void TimerEditChange();
    void PLLEdit2Click();
    void CheckBox5Click();
    void Button5Click();

    // ADC page.
    void CheckBox8Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildClockPage(QWidget* page);
    void buildTimebasePage(QWidget* page);
    void buildTimerPage(QWidget* page);
    void buildAdcPage(QWidget* page);
    void buildInterruptPage(QWidget* page);
    void connectHandlers();

    void FormResize();
    void FormClose();
    // Key filters: true drops the key.
    bool Edit4KeyPress(const QKeyEvent& key) const;
    bool TimerEditKeyPress(const QKeyEvent& key) const;
    bool PLLEdit2KeyPress(const QKeyEvent& key) const;
    void BannerMouseMove(QObject* over);

    // Disables Edit1, Edit2, Edit3 and Button5 and tells why in Edit2.
    void refuseReload();
    // Edit1, Edit2, Edit3 and Button5 together.
    void setReloadFieldsEnabled(bool enabled);
    quorvel::TimerId selectedTimer() const;

    // Toolbar and code area.
    QTabWidget* Page = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* ButtonHeader = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* EN_zhushi = nullptr;
    QCheckBox* ReadOnly = nullptr;
    QLabel* BannerImage1 = nullptr;
    QLabel* BannerImage2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // Clock page.
    QLabel* Label1 = nullptr;
    QComboBox* PLLEdit = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* FoscEdit = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;

    // Timebase page.
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QRadioButton* tmb2Buttons[4] = {};  // RadioButton7..RadioButton10
    QRadioButton* tmb1Buttons[4] = {};  // RadioButton11..RadioButton14

    // Timer page.
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* PLLEdit2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* TimerEdit = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button5 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit4 = nullptr;

    // ADC page.
    QCheckBox* CheckBox6 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QComboBox* ADCHEdit = nullptr;
    QComboBox* ADTrEdit = nullptr;
    QFrame* Panel1 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QComboBox* DA0Edit = nullptr;
    QComboBox* DA1Edit = nullptr;

    // Interrupt page: intBoxes[n] is IntBoxn.
    QCheckBox* intBoxes[16] = {};

    bool m_inputRefused = false;  // set while a too-small size is being corrected
    QPointer<QWidget> m_focusBeforeRefusal;  // disabling the window takes the focus away
};

// The pages of a window as the generators read them (GenerateForPage).
class WindowPages final : public quorvel::PageSettingsSource {
public:
    explicit WindowPages(const TForm1& window) : m_window(window) {}
    quorvel::ClockSettings ClockPage() const override { return m_window.clockSettings(); }
    quorvel::TimebaseSettings TimebasePage() const override { return m_window.timebaseSettings(); }
    quorvel::TimerSettings TimerPage() const override { return m_window.timerSettings(); }
    quorvel::AdcSettings AdcPage() const override { return m_window.adcSettings(); }
    quorvel::InterruptSettings InterruptPage() const override { return m_window.interruptSettings(); }
    bool ShowComments() const override { return m_window.showComments(); }

private:
    const TForm1& m_window;
};

extern TForm1* Form1;
