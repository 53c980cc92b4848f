// A seeded property of the whole window: random states of the five pages,
// set through the real controls as a user sets them, and "生成程序" on each
// page gives exactly the text the generator writes for the record that state
// stands for. The record is built here from the state, not read back from the
// window, so a control that feeds the wrong field fails.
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

#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/reload.h"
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
    if (source.Computable() && coin()) {
        // A wanted frequency from far below to far above what the source reaches.
        const QString wanted = coin() ? QString::number(1 + number(5000))
                                      : QString::number(std::ldexp(1.0 + number(1000) / 1000.0, number(40) - 20), 'g', 6);
        type(timer::kWantedObjectName, wanted, s);
        child<QAbstractButton>("Button5")->click();
        s.steps << QStringLiteral("click Button5");
        const ReloadInputs inputs{s.timer.timer, s.timer.source, s.clock.pll, m_storedTimebaseCtrl,
                                  wanted.toStdString()};
        const auto result = ComputeReload(inputs);
        if (const auto* e = std::get_if<ReloadExplanation>(&result))
            s.timer.reload = ComputedReload{e->reload.value, e->reload.actualFrequency, inputs.wanted};
        m_boxes.clear();  // "too low" and the like: the record simply has no reload
    }
    s.timer.pwmWanted = coin();
    check(timer::kPwmCheckName, s.timer.pwmWanted, s);
    s.timer.pwmText = s.timer.pwmWanted ? std::to_string(number(20)) : std::string();
    if (s.timer.pwmWanted)
        type(timer::kPwmObjectName, q(s.timer.pwmText), s);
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
        const std::vector<PageSettings> records = {state.clock, state.timebase, state.timer, state.adc,
                                                   state.interrupt};
        for (int page = 0; page < static_cast<int>(records.size()); ++page) {
            notebook->setCurrentIndex(page);
            m_boxes.clear();
            child<QAbstractButton>("Button1")->click();
            if (page == static_cast<int>(PageId::Timebase))
                m_storedTimebaseCtrl = TimebaseRegisterValue(state.timebase);

            StringCodeArea expected;
            const std::optional<Error> error =
                Generate(records[static_cast<std::size_t>(page)], state.showComments, expected);
            const QString shown = memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            const QString failure = QStringLiteral("seed %1, state %2, page %3; steps: %4")
                                        .arg(seed)
                                        .arg(n)
                                        .arg(page)
                                        .arg(state.steps.join(QStringLiteral("; ")));
            if (shown != q(expected.Text()) || m_boxes.size() != (error ? 1u : 0u) ||
                (error && m_boxes[0].text != q(error->message))) {
                QFAIL(qPrintable(failure + QStringLiteral("\nshown:    ") + shown +
                                 QStringLiteral("\nexpected: ") + q(expected.Text())));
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
