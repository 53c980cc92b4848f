#include "ui/pages/timer_page.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <variant>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "generator/errors.h"
#include "generator/format.h"
#include "generator/reload.h"
#include "ui/guard.h"
#include "ui/main_layout.h"
#include "ui/message_box.h"
#include "ui/pages/page_controls.h"

namespace quorvel::ui {
namespace {

constexpr int kListWidth = 130;
constexpr int kNotesTop = 206;  // just under Edit3

QString ApplicationTitle() { return QGuiApplication::applicationDisplayName(); }


}  // namespace

char TimerPage::decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty() && point.front().unicode() < 0x80)
        return static_cast<char>(point.front().unicode());
    return '.';
}

TimerPage::TimerPage(std::function<int()> pll, std::function<StoredTimebase()> storedTimebase, QWidget* parent)
    : QWidget(parent), m_pll(std::move(pll)), m_storedTimebase(std::move(storedTimebase))
{
    setObjectName(ToQString(kPages[static_cast<std::size_t>(PageId::Timer)].objectName));

    GroupBox2 = MakeGroup(this, timer::kTimer, {25, 8, 77, 66});
    RadioButton1 = MakeRadioButton(m_bindings, GroupBox2, timer::kTimer, 0, {23, 20, 50, kBoxHeight});
    RadioButton2 = MakeRadioButton(m_bindings, GroupBox2, timer::kTimer, 1, {23, 42, 50, kBoxHeight});

    const LabelledList pllList = MakeList(m_bindings, this, timer::kPll2, {129, 16}, {129, 36, 103, kEditHeight});
    Label7 = pllList.label;
    PLLEdit2 = pllList.list;

    auto* label3 = MakeLabel(this, "Label3", ToQString(timer::kSourceCaption), {4, 92}, 73);
    TimerEdit = Make<QComboBox>(this, timer::kSourceObjectName);
    TimerEdit->setEditable(false);
    for (int i = 0; i < timer::SourceCount(TimerId::T0); ++i)
        TimerEdit->addItem(ToQString(timer::SourceAt(TimerId::T0, i).caption));
    TimerEdit->setCurrentIndex(timer::StopIndex(TimerId::T0));
    TimerEdit->setGeometry(77, 88, kListWidth, kEditHeight);
    label3->setBuddy(TimerEdit);

    auto* label4 = MakeLabel(this, "Label4", ToQString(timer::kWantedCaption), {4, 124}, 73);
    Edit1 = MakeEdit(this, timer::kWantedObjectName, {77, 120, kListWidth, kEditHeight});
    label4->setBuddy(Edit1);
    Button5 = MakeButton(this, "Button5", ToQString(timer::kComputeCaption), {4, 150, 57, 25});
    Edit2 = MakeEdit(this, "Edit2", {77, 152, 170, kEditHeight});
    Edit2->setReadOnly(true);
    Edit2->setAccessibleName(QStringLiteral("初值"));  // no label: Button5 stands beside it
    auto* label5 = MakeLabel(this, "Label5", ToQString(timer::kActualCaption), {4, 188}, 57);
    Edit3 = MakeEdit(this, "Edit3", {77, 184, kListWidth, kEditHeight});
    Edit3->setReadOnly(true);
    label5->setBuddy(Edit3);
    // Up to three lines under Edit3 (stackNotes): the error of the actual
    // frequency, the closer value, the clock. The PWM group stands under them.
    m_reloadError = MakeLabel(this, "ReloadError", QString(), {77, kNotesTop}, kListWidth);
    m_closerReload = MakeLabel(this, "CloserReload", QString(), {8, kNotesTop}, 240);
    m_reloadClock = MakeLabel(this, "ReloadClock", QString(), {8, kNotesTop}, 240);
    int notesHeight = 0;
    for (QLabel* note : {m_reloadError, m_closerReload, m_reloadClock}) {
        note->setTextFormat(Qt::PlainText);
        note->resize(note->width(), note->fontMetrics().height());
        notesHeight += note->height();
    }

    auto* group3 = Make<QGroupBox>(this, "GroupBox3", ToQString(timer::kPwmGroupCaption));
    group3->setGeometry(8, kNotesTop + notesHeight + 4, 240, 80);
    CheckBox5 = Make<QCheckBox>(group3, timer::kPwmCheckName, ToQString(timer::kPwmCaption));
    CheckBox5->setGeometry(12, 22, 120, kBoxHeight);
    Label6 = MakeLabel(group3, "Label6", ToQString(timer::kPwmValueCaption), {12, 52});
    Edit4 = MakeEdit(group3, timer::kPwmObjectName, {60, 48, 80, kEditHeight});
    Edit4->setAttribute(Qt::WA_InputMethodEnabled, false);  // digits only, typed one by one
    Label6->setBuddy(Edit4);

    for (QObject* filtered : std::initializer_list<QObject*>{Edit4, TimerEdit, PLLEdit2})
        filtered->installEventFilter(this);

    // toggled(true) fires once per real change of the checked timer.
    connect(RadioButton1, &QRadioButton::toggled, this, quorvel::ui::guarded([this](bool on) {
        if (on)
            RadioButton1Click();
    }));
    connect(RadioButton2, &QRadioButton::toggled, this, quorvel::ui::guarded([this](bool on) {
        if (on)
            RadioButton2Click();
    }));
    // activated: only the user's picks, not selections made by the program.
    connect(TimerEdit, &QComboBox::activated, this, quorvel::ui::guarded(this, &TimerPage::TimerEditClick));
    connect(TimerEdit, &QComboBox::currentIndexChanged, this, quorvel::ui::guarded(this, &TimerPage::TimerEditChange));
    // A pick reaches the window, which shows its PLL on both pages (showPll).
    connect(PLLEdit2, &QComboBox::activated, this, &TimerPage::pllPicked);
    // A reload holds for one source frequency and one wanted frequency.
    connect(Edit1, &QLineEdit::textChanged, this, quorvel::ui::guarded(this, &TimerPage::dropReload));
    connect(CheckBox5, &QCheckBox::toggled, this, quorvel::ui::guarded(this, &TimerPage::CheckBox5Click));
    connect(Button5, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TimerPage::Button5Click));
    connect(Edit1, &QLineEdit::returnPressed, this, quorvel::ui::guarded([this] {
        if (Button5->isEnabled())
            Button5Click();
    }));

    setSettings({});
}

TimerSettings TimerPage::settings() const
{
    TimerSettings s;
    s.timer = selectedTimer();
    s.source = TimerEdit->currentIndex();
    s.pll = m_pll();
    s.storedTimebaseCtrl = m_storedTimebase().ctrl;
    s.wanted = Edit1->text().toStdString();
    s.reload = m_reload;
    s.pwmWanted = CheckBox5->isChecked();
    s.pwmText = Edit4->text().toStdString();
    return s;
}

void TimerPage::setSettings(const TimerSettings& settings)
{
    const timer::TimerSource& source = settings.Source();
    const std::optional<ComputedReload> reload = source.Computable() ? settings.reload : std::nullopt;

    m_bindings.show(timer::kTimer, timer::ChoiceOfTimer(settings.timer));
    TimerEdit->setCurrentIndex(settings.source);
    Edit1->setText(source.Computable() ? ToQString(settings.wanted) : QString());
    Edit3->clear();
    if (!source.Computable())
        showReload(ReloadState::NotComputable);
    else if (reload)
        showReload(ReloadState::Computed, reload);
    else
        showReload(ReloadState::NotComputed);

    CheckBox5->setChecked(settings.pwmWanted);
    CheckBox5Click();
    Edit4->setText(ToQString(settings.pwmText));
}

void TimerPage::showPll(int choice)
{
    {
        const QSignalBlocker blocker(PLLEdit2);
        m_bindings.show(timer::kPll2, choice);
    }
    // Only the Fosc sources run at a frequency taken from the PLL: a reload
    // computed for another source still holds.
    const ReloadInputs now = settings();
    ReloadInputs before = now;
    before.pll = m_pllShown;
    m_pllShown = choice;
    if (before.Clock() != now.Clock())
        dropReload();
}

void TimerPage::showStoredTimebase()
{
    // A result keeps the clock it was computed with, as on show.
    if (m_reloadState != ReloadState::Computed && m_reloadState != ReloadState::TooLow)
        showClock();
}

void TimerPage::layOut(const MainLayout& layout)
{
    for (QWidget* control : std::initializer_list<QWidget*>{TimerEdit, Edit1, Edit2, Edit3, m_reloadError})
        control->move(layout.listLeft, control->y());
    GroupBox2->setGeometry(layout.groupLeft, GroupBox2->y(), layout.groupWidth, GroupBox2->height());
    RadioButton1->move(layout.radioLeft, RadioButton1->y());
    RadioButton2->move(layout.radioLeft, RadioButton2->y());
    Label7->move(layout.pll2Left, Label7->y());
    PLLEdit2->setGeometry(layout.pll2Left, PLLEdit2->y(), layout.pll2Width, PLLEdit2->height());
}

// ---- the reload --------------------------------------------------------------

void TimerPage::showReload(ReloadState state, std::optional<ComputedReload> reload)
{
    m_reloadError->clear();
    m_closerReload->clear();
    showClock();
    m_reloadState = state;
    m_reload = state == ReloadState::Computed ? std::move(reload) : std::nullopt;

    const bool open = state != ReloadState::NotComputable;
    for (QWidget* field : std::initializer_list<QWidget*>{Edit1, Edit3, Button5})
        field->setEnabled(open);
    Edit2->setEnabled(open && state != ReloadState::TooLow);
    switch (state) {
    case ReloadState::NotComputable:
        Edit2->setText(ToQString(messages::kNotComputable));
        break;
    case ReloadState::NotComputed:
        Edit2->clear();
        break;
    case ReloadState::Computed:
        Edit2->setText(ToQString(FormatRegisterValue(m_reload->value)));
        Edit3->setText(QString::number(m_reload->actualFrequency));
        break;
    case ReloadState::TooLow:
        Edit2->setText(ToQString(messages::kReloadError));
        break;
    }
}

void TimerPage::showClock()
{
    const timer::TimerSource& source = selectedSource();
    if (source.clock != timer::SourceClock::Timebase) {
        m_reloadClock->clear();
        stackNotes();
        return;
    }
    const StoredTimebase stored = m_storedTimebase();
    const std::optional<std::uint32_t> clk = settings().Clock();
    m_reloadClock->setText(QStringLiteral("时钟：%1 %2Hz（%3）")
                               .arg(ToQString(source.caption))
                               .arg(clk.value_or(0))
                               .arg(stored.generated ? QStringLiteral("时基页上次生成")
                                                     : QStringLiteral("时基页尚未生成")));
    stackNotes();
}

void TimerPage::stackNotes()
{
    int y = kNotesTop;
    for (QLabel* note : {m_reloadError, m_closerReload, m_reloadClock}) {
        note->move(note->x(), y);
        if (!note->text().isEmpty())
            y += note->height();
    }
}

bool TimerPage::event(QEvent* event)
{
    // The timebase page may have been generated while this page was hidden.
    // A result on show keeps the clock it was computed with.
    if (event->type() == QEvent::Show)
        quorvel::ui::runGuarded([this] { showStoredTimebase(); });
    return QWidget::event(event);
}

void TimerPage::dropReload()
{
    Edit3->clear();
    if (m_reloadState != ReloadState::NotComputable)
        showReload(ReloadState::NotComputed);
}

void TimerPage::Button5Click()
{
    const ReloadInputs inputs = settings();
    // The calculator's reload, and how far its frequency is from the wanted one.
    const auto result = ComputeReload(inputs, decimalSeparator());
    if (const auto* e = std::get_if<ReloadExplanation>(&result)) {
        showReload(ReloadState::Computed, ComputedReload{e->reload.value, e->reload.actualFrequency, inputs.wanted});
        m_reloadError->setText(ToQString(RelativeErrorText(*e)));
        m_closerReload->setText(ToQString(CloserReloadText(*e)));
        stackNotes();
        return;
    }
    const Error& error = std::get<Error>(result);
    if (error.kind == ErrorKind::TooLow) {
        showReload(ReloadState::TooLow);
        // No icon, no owner: centred on the screen, titled with the program's title.
        MessageBox::show({nullptr, QMessageBox::NoIcon, ApplicationTitle(), ToQString(error.message)});
        return;
    }
    MessageBox::show({window(), QMessageBox::Critical, ApplicationTitle(), ToQString(error.message)});
}

// ---- the timer and its source ------------------------------------------------

void TimerPage::RadioButton1Click()
{
    showSourceList(TimerId::T0);
    showReload(ReloadState::NotComputable);
}

void TimerPage::RadioButton2Click()
{
    showSourceList(TimerId::T1);
    showReload(ReloadState::NotComputable);
}

void TimerPage::showSourceList(TimerId timer)
{
    // The T0-only sources go in or out at their places in the T0 list; the
    // sources both timers have keep theirs.
    if (m_listTimer != timer) {
        if (timer == TimerId::T0) {
            for (int i = 0; i < timer::SourceCount(TimerId::T0); ++i) {
                const timer::TimerSource& source = timer::SourceAt(TimerId::T0, i);
                if (!source.OnT1())
                    TimerEdit->insertItem(i, ToQString(source.caption));
            }
        } else {
            for (int i = timer::SourceCount(TimerId::T0) - 1; i >= 0; --i) {
                if (!timer::SourceAt(TimerId::T0, i).OnT1())
                    TimerEdit->removeItem(i);
            }
        }
        m_listTimer = timer;
    }
    TimerEdit->setCurrentIndex(timer::StopIndex(timer));
}

void TimerPage::TimerEditClick()
{
    showReload(selectedSource().Computable() ? ReloadState::NotComputed : ReloadState::NotComputable);
}

void TimerPage::TimerEditChange()
{
    // A list that refuses typing always shows the caption of its selected
    // item; what is left to keep is that one item is selected.
    if (TimerEdit->currentIndex() < 0 && TimerEdit->count() > 0)
        TimerEdit->setCurrentIndex(timer::StopIndex(m_listTimer));
}

TimerId TimerPage::selectedTimer() const { return timer::TimerOfChoice(m_bindings.shown(timer::kTimer)); }

const timer::TimerSource& TimerPage::selectedSource() const
{
    return timer::SourceAt(selectedTimer(), TimerEdit->currentIndex());
}

// ---- PWM and keys --------------------------------------------------------------

void TimerPage::CheckBox5Click()
{
    Label6->setEnabled(CheckBox5->isChecked());
    Edit4->setEnabled(CheckBox5->isChecked());
}

bool TimerPage::Edit4KeyPress(const QKeyEvent& key) const
{
    if (!IsTypedCharacter(key))
        return false;  // backspace, Delete, arrows, Ctrl+V
    const QString text = key.text();
    return !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool TimerPage::TimerEditKeyPress(const QKeyEvent& key) const { return IsTypedCharacter(key); }

bool TimerPage::PLLEdit2KeyPress(const QKeyEvent& key) const { return IsTypedCharacter(key); }

bool TimerPage::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    quorvel::ui::runGuarded([&] { handled = filterEvent(watched, event); });
    return handled;
}

bool TimerPage::filterEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (watched == Edit4)
            return Edit4KeyPress(key);
        if (watched == TimerEdit)
            return TimerEditKeyPress(key);
        if (watched == PLLEdit2)
            return PLLEdit2KeyPress(key);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel::ui
