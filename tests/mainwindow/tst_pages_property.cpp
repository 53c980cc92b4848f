// A seeded property of the whole window: random states of the five pages,
// set through the real controls as a user sets them, and "生成程序" on each
// page writes code that the code reader reads back as that state. The state
// is built here from what was done to the controls, not read back from the
// window, so a control that feeds the wrong field fails; the reload "初值计算"
// shows is checked against the wanted frequency by its bounds, not by running
// the calculator again.
//
// QUORVEL_PROPERTY_SEED=N replays one run; QUORVEL_PROPERTY_STATES=N sets how
// many states it makes (10,000 by default).
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTabWidget>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "generator/decode.h"
#include "generator/errors.h"
#include "generator/settings.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/message_box.h"

using namespace quorvel;

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

quint32 EnvironmentNumber(const char* name, quint32 fallback)
{
    bool ok = false;
    const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// What one state asks of the pages, and the text of what was done to reach it.
struct State {
    ClockSettings clock;
    TimebaseSettings timebase;
    TimerSettings timer;
    AdcSettings adc;
    InterruptSettings interrupt;
    bool showComments = true;
    bool pwmInRange = true;  // else "生成程序" on the timer page refuses the PWM value
    int reloadTimebase = 0;  // the stored timebase value "初值计算" read
    QString calculatorFault;  // a reload shown that does not fit the wanted frequency
    QStringList steps;  // printed when the state fails
};

}  // namespace

class TestPagesProperty : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void generationFollowsTheControls();

private:
    template <typename T>
    T* child(std::string_view name) const
    {
        T* c = m_window->findChild<T*>(q(name));
        if (!c)
            qFatal("no %s", std::string(name).c_str());
        return c;
    }
    void pick(std::string_view list, int index, State& state)
    {
        auto* box = child<QComboBox>(list);
        box->setCurrentIndex(index);
        emit box->activated(index);
        state.steps << QStringLiteral("pick %1 %2").arg(q(list)).arg(index);
    }
    void check(std::string_view name, bool checked, State& state)
    {
        auto* box = child<QAbstractButton>(name);
        if (box->isChecked() != checked) {
            box->click();
            state.steps << QStringLiteral("click %1").arg(q(name));
        }
    }
    void type(std::string_view name, const QString& text, State& state)
    {
        child<QLineEdit>(name)->setText(text);
        state.steps << QStringLiteral("text %1 \"%2\"").arg(q(name), text);
    }
    bool coin() { return m_random.bounded(2) == 1; }
    int number(int count) { return static_cast<int>(m_random.bounded(static_cast<quint32>(count))); }

    State makeState();
    void setClock(State& s);
    void setTimebase(State& s);
    void setTimer(State& s);
    void setAdc(State& s);
    void setInterrupts(State& s);
    QString checkReloadShown(State& s, const timer::TimerSource& source, const QString& wanted) const;
    QString readBackFault(const State& state, int page, const QString& shown) const;

    std::unique_ptr<TForm1> m_window;
    QRandomGenerator m_random;
    std::vector<ui::MessageRequest> m_boxes;
    int m_storedTimebaseCtrl = 0;  // what the window's last timebase generation left
};

void TestPagesProperty::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    ui::MessageBox::setInterceptor([this](const ui::MessageRequest& r) { m_boxes.push_back(r); });
    m_window = std::make_unique<TForm1>();
}

void TestPagesProperty::setClock(State& s)
{
    s.clock.pll = number(clock::kPll.ChoiceCount());
    // The PLL is picked on either page; both lists always agree.
    pick(coin() ? clock::kPll.objectName : timer::kPll2.objectName, s.clock.pll, s);
    s.clock.cpuClock = number(clock::kCpuClock.ChoiceCount());
    pick(clock::kCpuClock.objectName, s.clock.cpuClock, s);
    s.clock.autoWeakOscillation = coin();
    check(clock::kAutoWeak.objectName, s.clock.autoWeakOscillation, s);
    // Offered only for the sleeping CPU clock; otherwise it stays checked.
    s.clock.clockRunsInSleep = s.clock.SleepOptionOffered() ? coin() : true;
    if (s.clock.SleepOptionOffered())
        check(clock::kSleepRuns.objectName, s.clock.clockRunsInSleep, s);
}

void TestPagesProperty::setTimebase(State& s)
{
    s.timebase.tmb2 = number(timebase::kTmb2.ChoiceCount());
    check(timebase::kTmb2.choices[static_cast<std::size_t>(s.timebase.tmb2)].objectName, true, s);
    s.timebase.tmb1 = number(timebase::kTmb1.ChoiceCount());
    check(timebase::kTmb1.choices[static_cast<std::size_t>(s.timebase.tmb1)].objectName, true, s);
}

void TestPagesProperty::setTimer(State& s)
{
    s.timer.timer = coin() ? TimerId::T0 : TimerId::T1;
    check(timer::kTimerChoices[s.timer.timer == TimerId::T0 ? 0 : 1].objectName, true, s);
    s.timer.source = number(timer::SourceCount(s.timer.timer));
    pick(timer::kSourceObjectName, s.timer.source, s);
    const timer::TimerSource& source = timer::SourceAt(s.timer.timer, s.timer.source);
    s.timer.reload.reset();
    s.calculatorFault.clear();
    s.reloadTimebase = m_storedTimebaseCtrl;
    if (source.Computable() && coin()) {
        // A wanted frequency from far below to far above what the source reaches.
        const QString wanted = coin() ? QString::number(1 + number(5000))
                                      : QString::number(std::ldexp(1.0 + number(1000) / 1000.0, number(40) - 20), 'g', 6);
        type(timer::kWantedObjectName, wanted, s);
        child<QAbstractButton>("Button5")->click();
        s.steps << QStringLiteral("click Button5");
        s.calculatorFault = checkReloadShown(s, source, wanted);
        m_boxes.clear();  // "too low" and the like: the record simply has no reload
    }
    s.timer.pwmWanted = coin();
    check(timer::kPwmCheckName, s.timer.pwmWanted, s);
    const int pwm = number(20);
    s.timer.pwmText = s.timer.pwmWanted ? std::to_string(pwm) : std::string();
    s.pwmInRange = !s.timer.pwmWanted || pwm <= timer::kPwmMax;
    if (s.timer.pwmWanted)
        type(timer::kPwmObjectName, q(s.timer.pwmText), s);
}

// What Edit2 shows after "初值计算": a reload v counts clk / wanted input
// cycles to the overflow, rounded down, so 65535 - v < clk / wanted <= 65536 - v;
// "Error!" for a quotient above 65536, nothing (and a box) for one below 1.
// Takes a shown reload into the state. Returns what does not fit.
QString TestPagesProperty::checkReloadShown(State& s, const timer::TimerSource& source, const QString& wanted) const
{
    const long double clk = *timer::SourceFrequency(source, s.clock.pll, s.reloadTimebase);
    const long double quotient = clk / wanted.toDouble();
    const long double slack = quotient * 1e-12L;  // the wanted text's rounding to a double
    const QString shown = child<QLineEdit>("Edit2")->text();
    if (shown.startsWith(QStringLiteral("0x"))) {
        const long double v = shown.mid(2).toUInt(nullptr, 16);
        s.timer.reload = ComputedReload{static_cast<std::uint16_t>(v), 0, wanted.toStdString()};
        if (65535.0L - v < quotient + slack && quotient - slack <= 65536.0L - v)
            return {};
    } else if (shown == q(messages::kReloadError)) {
        if (quotient + slack > 65536.0L)
            return {};
    } else if (shown.isEmpty() && quotient - slack < 1.0L) {
        return {};
    }
    return QStringLiteral("Edit2 shows \"%1\" for %2 Hz from %3 Hz").arg(shown, wanted).arg(static_cast<double>(clk));
}

// The code "生成程序" wrote for `page`, read back, against the state.
QString TestPagesProperty::readBackFault(const State& state, int page, const QString& shown) const
{
    DecodeContext context;
    context.pll = state.clock.pll;
    // The timebase generation before this page may have changed the stored
    // value; the reload keeps the one it was computed with.
    context.storedTimebaseCtrl = state.reloadTimebase;
    const DecodeResult read = DecodeRegisterCode(shown.toStdString(), context);
    if (!read.problems.empty())
        return QStringLiteral("the code reader finds problems");
    switch (static_cast<PageId>(page)) {
    case PageId::Clock:
        return read.clock == state.clock ? QString() : QStringLiteral("clock differs");
    case PageId::Timebase:
        return read.timebase == state.timebase ? QString() : QStringLiteral("timebase differs");
    case PageId::Adc:
        return read.adc == state.adc ? QString() : QStringLiteral("ADC differs");
    case PageId::Interrupt:
        return read.interrupt == state.interrupt ? QString() : QStringLiteral("interrupts differ");
    case PageId::Timer:
        break;
    }
    const TimerSettings& t = state.timer;
    const std::optional<TimerSettings>& r = read.Timer(t.timer);
    if (!r || r->source != t.source)
        return QStringLiteral("timer or source differs");
    if (r->reload.has_value() != t.reload.has_value() || (t.reload && r->reload->value != t.reload->value))
        return QStringLiteral("reload differs");
    if (t.reload && state.showComments && r->reload->wantedFrequency != t.reload->wantedFrequency)
        return QStringLiteral("the reload's comment differs");
    // A refused PWM value leaves the lines before it.
    const bool pwmLine = t.pwmWanted && state.pwmInRange;
    if (r->pwmWanted != pwmLine || (pwmLine && std::stoi(r->pwmText) != std::stoi(t.pwmText)))
        return QStringLiteral("PWM differs");
    return {};
}

void TestPagesProperty::setAdc(State& s)
{
    // CheckBox7 first: it can only be clicked while CheckBox8 is checked, and
    // its state counts whether or not it is enabled.
    check(adc::kMic.objectName, true, s);
    s.adc.autoGain = coin();
    check(adc::kAutoGain.objectName, s.adc.autoGain, s);
    s.adc.micMode = coin();
    check(adc::kMic.objectName, s.adc.micMode, s);
    s.adc.referenceOutput = coin();
    check(adc::kReferenceOutput.objectName, s.adc.referenceOutput, s);
    s.adc.reference = number(adc::kReference.ChoiceCount());
    check(adc::kReference.choices[static_cast<std::size_t>(s.adc.reference)].objectName, true, s);
    s.adc.current = number(adc::kCurrent.ChoiceCount());
    check(adc::kCurrent.choices[static_cast<std::size_t>(s.adc.current)].objectName, true, s);
    s.adc.channel = number(adc::kChannel.ChoiceCount());
    pick(adc::kChannel.objectName, s.adc.channel, s);
    s.adc.trigger = number(adc::kTrigger.ChoiceCount());
    pick(adc::kTrigger.objectName, s.adc.trigger, s);
    s.adc.da0 = number(adc::kDa0.ChoiceCount());
    pick(adc::kDa0.objectName, s.adc.da0, s);
    s.adc.da1 = number(adc::kDa1.ChoiceCount());
    pick(adc::kDa1.objectName, s.adc.da1, s);
}

void TestPagesProperty::setInterrupts(State& s)
{
    for (const interrupt::Source& source : interrupt::kSources) {
        const bool on = number(4) == 0;
        s.interrupt.enabled[static_cast<std::size_t>(source.bit)] = on;
        check("IntBox" + std::to_string(source.bit), on, s);
    }
}

State TestPagesProperty::makeState()
{
    State s;
    setClock(s);
    setTimebase(s);
    setTimer(s);
    setAdc(s);
    setInterrupts(s);
    s.showComments = coin();
    check("EN_zhushi", s.showComments, s);
    return s;
}

void TestPagesProperty::generationFollowsTheControls()
{
    const quint32 seed = EnvironmentNumber("QUORVEL_PROPERTY_SEED", 20261223);
    const quint32 states = EnvironmentNumber("QUORVEL_PROPERTY_STATES", 10000);
    m_random.seed(seed);
    auto* notebook = child<QTabWidget>("Page");
    auto* memo = child<QPlainTextEdit>("Memo1");

    for (quint32 n = 0; n < states; ++n) {
        State state = makeState();
        for (int page = 0; page < static_cast<int>(kPages.size()); ++page) {
            notebook->setCurrentIndex(page);
            m_boxes.clear();
            child<QAbstractButton>("Button1")->click();
            // The window keeps the value of the Timebase_Ctrl statement it wrote.
            if (page == static_cast<int>(PageId::Timebase)) {
                const DecodeResult written = DecodeRegisterCode(memo->toPlainText().toStdString());
                if (written.assignments.size() == 1 && written.assignments[0].value)
                    m_storedTimebaseCtrl = *written.assignments[0].value;
            }

            const QString shown = memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            const bool refused = page == static_cast<int>(PageId::Timer) && !state.pwmInRange;
            QString fault = readBackFault(state, page, shown);
            if (fault.isEmpty() && page == static_cast<int>(PageId::Timer))
                fault = state.calculatorFault;
            if (fault.isEmpty() && (m_boxes.size() != (refused ? 1u : 0u) ||
                                    (refused && m_boxes[0].text != q(messages::kPwmRange))))
                fault = QStringLiteral("the wrong boxes");
            if (!fault.isEmpty()) {
                QFAIL(qPrintable(QStringLiteral("seed %1, state %2, page %3: %4; steps: %5\nshown: %6")
                                     .arg(seed)
                                     .arg(n)
                                     .arg(page)
                                     .arg(fault, state.steps.join(QStringLiteral("; ")), shown)));
            }
        }
    }
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestPagesProperty test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pages_property.moc"
