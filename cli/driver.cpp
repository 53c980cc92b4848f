#include "cli/driver.h"

#include <QCommandLineParser>
#include <QStringEncoder>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/reload.h"
#include "generator/tables.h"
#include "header/header_text.h"

namespace quorvel::cli {
namespace {

constexpr char kProgram[] = "quorvel-gen";
constexpr char kVersionLine[] = "Quorvel v" QUORVEL_VERSION "\n";

// A bad command line: exit 2 with `message` and a pointer to the help.
struct UsageError {
    QString message;
    QString command = {};  // the command whose options were bad, if any
};

// The generator or the calculator refused: exit 1 with the system's own message.
struct GenerationError {
    std::string message;
};

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "0 24.576MHz, 1 20.48MHz, ..." for an option's help.
QString IndexedItems(std::span<const std::string_view> items)
{
    QStringList parts;
    for (std::size_t i = 0; i < items.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(i).arg(FromUtf8(items[i]));
    return parts.join(QStringLiteral(", "));
}

QString TimerCaptions(TimerId timer)
{
    QStringList captions;
    for (const TimerSource& source : TimerSources(timer))
        captions << FromUtf8(source.caption);
    return captions.join(QStringLiteral(", "));
}

// What a command writes to standard output when it succeeds.
struct Output {
    QByteArray bytes;
    bool utf8Text = true;  // re-encoded by --gbk; false: bytes that go out as they are
};

Output CodeOutput(const StringCodeArea& area) { return {QByteArray::fromStdString(area.Text())}; }

// The parsed options of one command, read with the checks that make a bad
// value a usage error.
class Args {
public:
    explicit Args(const QCommandLineParser& parser) : parser_(parser) {}

    bool Flag(const QString& name) const { return parser_.isSet(name); }

    std::optional<QString> Value(const QString& name) const
    {
        if (!parser_.isSet(name))
            return std::nullopt;
        return parser_.value(name);
    }

    QStringList Values(const QString& name) const { return parser_.values(name); }

    QString Required(const QString& name) const
    {
        if (!parser_.isSet(name))
            throw UsageError{QStringLiteral("--%1 is required").arg(name)};
        return parser_.value(name);
    }

    // A decimal number from `first` to `last`, digits only; `fallback` when the option is absent.
    int Number(const QString& name, int first, int last, int fallback) const
    {
        const std::optional<QString> text = Value(name);
        if (!text)
            return fallback;
        const bool digits = !text->isEmpty() && text->size() <= 9 &&
                            std::all_of(text->begin(), text->end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int value = digits ? text->toInt() : -1;
        if (value < first || value > last) {
            throw UsageError{QStringLiteral("--%1: \"%2\" is not a number from %3 to %4")
                                 .arg(name, *text)
                                 .arg(first)
                                 .arg(last)};
        }
        return value;
    }

    TimerId Timer() const
    {
        const QString text = Value(QStringLiteral("timer")).value_or(QStringLiteral("T0"));
        if (text.compare(u"T0", Qt::CaseInsensitive) == 0)
            return TimerId::T0;
        if (text.compare(u"T1", Qt::CaseInsensitive) == 0)
            return TimerId::T1;
        throw UsageError{QStringLiteral("--timer: \"%1\" is neither T0 nor T1").arg(text)};
    }

    // Index of the source captioned `caption` in the list of `timer`.
    static int SourceIndex(TimerId timer, const QString& caption)
    {
        const auto sources = TimerSources(timer);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (FromUtf8(sources[i].caption).compare(caption, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        throw UsageError{QStringLiteral("--source: \"%1\" is not a source of %2 (its sources: %3)")
                             .arg(caption, timer == TimerId::T0 ? u"T0" : u"T1", TimerCaptions(timer))};
    }

private:
    const QCommandLineParser& parser_;
};

// The reload for `source`; the calculator's refusals are generation errors,
// asking it for a source without a known frequency is a usage error.
Reload ReloadFor(const TimerSource& source, int pllIndex, int tmb1, const QString& wanted)
{
    if (!source.Computable()) {
        throw UsageError{QStringLiteral("--freq needs a source with a known frequency; \"%1\" has none (%2)")
                             .arg(FromUtf8(source.caption), FromUtf8(messages::kNotComputable))};
    }
    const auto result = CalculateReload(source, pllIndex, tmb1, wanted.toStdString(), '.');
    if (const Error* error = std::get_if<Error>(&result))
        throw GenerationError{error->message};
    return std::get<Reload>(result);
}

Output RunClock(const Args& a)
{
    ClockSettings s;
    s.pllIndex = a.Number(QStringLiteral("pll"), 0, 4, 0);
    s.cpuClockIndex = a.Number(QStringLiteral("cpu"), 0, 7, 3);
    s.autoWeakOscillation = !a.Flag(QStringLiteral("strong"));
    // The page enables "睡眠时时钟仍工作" only for "停止（睡眠状态）" and checks it on every CPU clock change.
    s.sleepOptionOffered = s.cpuClockIndex == kCpuClockSleepIndex;
    if (a.Flag(QStringLiteral("sleep-stops")) && !s.sleepOptionOffered)
        throw UsageError{QStringLiteral("--sleep-stops needs --cpu 7 (%1)").arg(FromUtf8(kCpuClockItems[7]))};
    s.clockRunsInSleep = !a.Flag(QStringLiteral("sleep-stops"));
    s.pllText = kPllItems[static_cast<std::size_t>(s.pllIndex)];
    s.cpuClockText = kCpuClockItems[static_cast<std::size_t>(s.cpuClockIndex)];

    StringCodeArea area;
    GenerateClockCode(s, !a.Flag(QStringLiteral("no-comments")), area);
    return CodeOutput(area);
}

Output RunTimebase(const Args& a)
{
    TimebaseSettings s;
    s.tmb2Choice = a.Number(QStringLiteral("tmb2"), 0, 3, 0);
    s.tmb1Choice = a.Number(QStringLiteral("tmb1"), 0, 3, 0);
    StringCodeArea area;
    GenerateTimebaseCode(s, area);
    return CodeOutput(area);
}

Output RunReload(const Args& a)
{
    const TimerId timer = a.Timer();
    const int index = Args::SourceIndex(timer, a.Required(QStringLiteral("source")));
    const QString wanted = a.Required(QStringLiteral("freq"));
    const int pll = a.Number(QStringLiteral("pll"), 0, 4, 0);
    const int tmb1 = a.Number(QStringLiteral("tmb1"), 0, 3, 0);
    const Reload reload = ReloadFor(TimerSources(timer)[static_cast<std::size_t>(index)], pll, tmb1, wanted);
    return {QByteArray::fromStdString(FormatRegisterValue(reload.value) + ' ' +
                                      std::to_string(reload.actualFrequency) + '\n')};
}

Output RunTimer(const Args& a)
{
    TimerSettings s;
    s.timer = a.Timer();
    s.sourceIndex = Args::SourceIndex(s.timer, a.Value(QStringLiteral("source")).value_or(QStringLiteral("STOP")));
    const TimerSource& source = TimerSources(s.timer)[static_cast<std::size_t>(s.sourceIndex)];
    s.sourceText = source.caption;
    const int pll = a.Number(QStringLiteral("pll"), 0, 4, 0);
    const int tmb1 = a.Number(QStringLiteral("tmb1"), 0, 3, 0);

    // As if "初值计算" had been pressed: its reload goes into the reload line.
    // Without --freq there is no reload line at all.
    s.reloadOffered = false;
    if (const std::optional<QString> wanted = a.Value(QStringLiteral("freq"))) {
        const Reload reload = ReloadFor(source, pll, tmb1, *wanted);
        s.reloadOffered = true;
        s.reloadText = FormatRegisterValue(reload.value);
        s.wantedFrequency = wanted->toStdString();
    }
    if (const std::optional<QString> pwm = a.Value(QStringLiteral("pwm"))) {
        s.pwmWanted = true;
        s.pwmText = pwm->toStdString();
    }

    StringCodeArea area;
    if (const std::optional<Error> error = GenerateTimerCode(s, !a.Flag(QStringLiteral("no-comments")), area))
        throw GenerationError{error->message};
    return CodeOutput(area);
}

Output RunAdc(const Args& a)
{
    AdcSettings s;
    s.referenceOutput = a.Flag(QStringLiteral("vref-out"));
    s.vddReference = a.Flag(QStringLiteral("vdd-ref"));
    s.micMode = !a.Flag(QStringLiteral("no-mic"));
    // The page keeps "自动增益控制允许" checked while it is disabled, and the bit still counts.
    s.autoGain = a.Flag(QStringLiteral("agc"));
    s.channelIndex = a.Number(QStringLiteral("channel"), 0, 7, 0);
    s.channelText = kAdcChannelItems[static_cast<std::size_t>(s.channelIndex)];
    s.triggerIndex = a.Number(QStringLiteral("trigger"), 0, 3, 0);
    s.triggerText = kLatchItems[static_cast<std::size_t>(s.triggerIndex)];
    s.current2mA = a.Number(QStringLiteral("current"), 2, 3, 2) == 2;
    s.da0Index = a.Number(QStringLiteral("da0"), 0, 3, 0);
    s.da0Text = kLatchItems[static_cast<std::size_t>(s.da0Index)];
    s.da1Index = a.Number(QStringLiteral("da1"), 0, 3, 0);
    s.da1Text = kLatchItems[static_cast<std::size_t>(s.da1Index)];

    StringCodeArea area;
    GenerateAdcCode(s, !a.Flag(QStringLiteral("no-comments")), area);
    return CodeOutput(area);
}

QString InterruptCaptions()
{
    QStringList captions;
    for (const InterruptSource& box : kInterruptSources)
        captions << FromUtf8(box.caption);
    return captions.join(QStringLiteral(", "));
}

Output RunInterrupt(const Args& a)
{
    InterruptSettings s;
    for (const QString& list : a.Values(QStringLiteral("enable"))) {
        for (const QString& caption : list.split(u',', Qt::SkipEmptyParts)) {
            const auto box = std::find_if(kInterruptSources.begin(), kInterruptSources.end(),
                                          [&](const InterruptSource& b) {
                                              return FromUtf8(b.caption).compare(caption, Qt::CaseInsensitive) == 0;
                                          });
            if (box == kInterruptSources.end()) {
                throw UsageError{QStringLiteral("--enable: \"%1\" is not an interrupt (the interrupts: %2)")
                                     .arg(caption, InterruptCaptions())};
            }
            s.enabled[static_cast<std::size_t>(box->bit)] = true;
        }
    }
    StringCodeArea area;
    GenerateInterruptCode(s, area);
    return CodeOutput(area);
}

Output RunHeader(const Args&) { return {HeaderText().gbk, false}; }

struct OptionDef {
    QString name;
    QString valueName;  // empty for a flag
    QString description;
    bool required = false;
};

struct Command {
    QString name;
    QString summary;  // one line for the command list
    QString description;
    std::vector<OptionDef> options;
    Output (*run)(const Args&);

    // "clock [--pll N] [--cpu N] ...", broken before 80 columns; `indent`
    // columns stand before it, and as many before every further line.
    QString Synopsis(int indent) const
    {
        constexpr qsizetype kWidth = 79;
        QString text = name;
        qsizetype column = indent + name.size();
        for (const OptionDef& o : options) {
            QString part = QStringLiteral("--") + o.name;
            if (!o.valueName.isEmpty())
                part += u' ' + o.valueName;
            if (!o.required)
                part = u'[' + part + u']';
            if (column + 1 + part.size() > kWidth) {
                text += u'\n' + QString(indent + name.size(), u' ');
                column = indent + name.size();
            }
            text += u' ' + part;
            column += 1 + part.size();
        }
        return text;
    }
};

OptionDef NoComments() { return {QStringLiteral("no-comments"), {}, QStringLiteral("Leave out the comments.")}; }

OptionDef PllOption()
{
    return {QStringLiteral("pll"), QStringLiteral("N"),
            QStringLiteral("PLL frequency by index: %1. Default 0.").arg(IndexedItems(kPllItems))};
}

OptionDef TimerOption() { return {QStringLiteral("timer"), QStringLiteral("T0|T1"), QStringLiteral("The timer. Default T0.")}; }

OptionDef Tmb1Option()
{
    return {QStringLiteral("tmb1"), QStringLiteral("N"),
            QStringLiteral("The TMB1 choice last generated by the timebase command (0 8Hz, 1 16Hz, 2 32Hz, "
                           "3 64Hz); the source \"Timebase\" runs at that frequency. Default 0.")};
}

QString LatchItems() { return IndexedItems(kLatchItems); }

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {QStringLiteral("clock"), QStringLiteral("the system clock page: OSC_Unit"),
         QStringLiteral("Writes the OSC_Unit statement of the system clock page."),
         {PllOption(),
          {QStringLiteral("cpu"), QStringLiteral("N"),
           QStringLiteral("CPU clock by index: %1. Default 3.").arg(IndexedItems(kCpuClockItems))},
          {QStringLiteral("strong"), {}, QStringLiteral("Clear \"自动弱振模式\": strong oscillation.")},
          {QStringLiteral("sleep-stops"), {},
           QStringLiteral("Clear \"睡眠时时钟仍工作\": the clock stops in sleep. Only with --cpu 7, the one CPU "
                          "clock that offers the choice; otherwise the clock always runs in sleep.")},
          NoComments()},
         &RunClock},
        {QStringLiteral("timebase"), QStringLiteral("the timebase page: Timebase_Ctrl"),
         QStringLiteral("Writes the Timebase_Ctrl statement of the timebase page."),
         {{QStringLiteral("tmb2"), QStringLiteral("N"),
           QStringLiteral("TMB2 choice: 0 128Hz, 1 256Hz, 2 512Hz, 3 1024Hz. Default 0.")},
          {QStringLiteral("tmb1"), QStringLiteral("N"),
           QStringLiteral("TMB1 choice: 0 8Hz, 1 16Hz, 2 32Hz, 3 64Hz. Default 0.")}},
         &RunTimebase},
        {QStringLiteral("reload"), QStringLiteral("the timer page's calculator: \"RELOAD ACTUAL\" and a line feed"),
         QStringLiteral("Computes a timer's reload value for a wanted frequency, as \"初值计算\" does, and prints "
                        "the reload value and the frequency actually reached, separated by one space and "
                        "followed by one line feed, for example \"0xFFD7 99\"."),
         {{QStringLiteral("source"), QStringLiteral("CAPTION"),
           QStringLiteral("The clock source by its caption: one with a known frequency. T0: %1. T1: %2.")
               .arg(TimerCaptions(TimerId::T0), TimerCaptions(TimerId::T1)),
           true},
          {QStringLiteral("freq"), QStringLiteral("TEXT"),
           QStringLiteral("The wanted frequency in Hz, a decimal number with '.' as the decimal separator."), true},
          TimerOption(), PllOption(), Tmb1Option()},
         &RunReload},
        {QStringLiteral("timer"), QStringLiteral("the timer page: T0_Ctrl or T1_Ctrl, reload and PWM"),
         QStringLiteral("Writes the statements of the timer page: the control statement, with --freq the reload "
                        "statement, with --pwm the PWM statement."),
         {TimerOption(),
          {QStringLiteral("source"), QStringLiteral("CAPTION"),
           QStringLiteral("The clock source by its caption. T0: %1. T1: %2. Default STOP.")
               .arg(TimerCaptions(TimerId::T0), TimerCaptions(TimerId::T1))},
          PllOption(), Tmb1Option(),
          {QStringLiteral("freq"), QStringLiteral("TEXT"),
           QStringLiteral("The wanted frequency in Hz ('.' as the decimal separator): its reload value goes into "
                          "a reload statement. Needs a source with a known frequency (not EXT1, EXT0, STOP). "
                          "Without it there is no reload statement.")},
          {QStringLiteral("pwm"), QStringLiteral("TEXT"),
           QStringLiteral("Set the duty cycle (\"设置占空比\") to TEXT, a whole number from 0 to 15.")},
          NoComments()},
         &RunTimer},
        {QStringLiteral("adc"), QStringLiteral("the ADC page: AD_Ctrl, ADMUX_Ctrl, DA_Ctrl"),
         QStringLiteral("Writes the AD_Ctrl, ADMUX_Ctrl and DA_Ctrl statements of the ADC page. Each flag changes "
                        "one control from its default."),
         {{QStringLiteral("vref-out"), {}, QStringLiteral("Check \"2V参考电压输出允许\".")},
          {QStringLiteral("vdd-ref"), {},
           QStringLiteral("\"使用VDD做参考电压\" instead of \"使用外部VREF做参考电压\".")},
          {QStringLiteral("no-mic"), {}, QStringLiteral("Clear \"Mic模式使能\".")},
          {QStringLiteral("agc"), {}, QStringLiteral("Check \"自动增益控制允许\".")},
          {QStringLiteral("channel"), QStringLiteral("N"),
           QStringLiteral("ADC channel by index: %1. Default 0.").arg(IndexedItems(kAdcChannelItems))},
          {QStringLiteral("trigger"), QStringLiteral("N"),
           QStringLiteral("ADC trigger by index: %1. Default 0.").arg(LatchItems())},
          {QStringLiteral("current"), QStringLiteral("2|3"),
           QStringLiteral("DAC maximum current in mA: 2 \"2mA@VDD = 3V\", 3 \"3mA@VDD = 3V\". Default 2.")},
          {QStringLiteral("da0"), QStringLiteral("N"),
           QStringLiteral("DA0 latch mode by index: %1. Default 0.").arg(LatchItems())},
          {QStringLiteral("da1"), QStringLiteral("N"),
           QStringLiteral("DA1 latch mode by index: %1. Default 0.").arg(LatchItems())},
          NoComments()},
         &RunAdc},
        {QStringLiteral("interrupt"), QStringLiteral("the interrupt page: INT_Ctrl and the handler declarations"),
         QStringLiteral("Writes the INT_Ctrl statement and the declarations of the handlers the enabled "
                        "interrupts need; this text ends with a line break."),
         {{QStringLiteral("enable"), QStringLiteral("CAPTION[,CAPTION...]"),
           QStringLiteral("Enable the interrupts with these captions; may be repeated. The captions: %1.")
               .arg(InterruptCaptions())}},
         &RunInterrupt},
        {QStringLiteral("header"), QStringLiteral("the register header reg061.h, in GBK"),
         QStringLiteral("Writes the register header reg061.h as Quorvel saves it: GBK bytes, CR LF after every "
                        "line, with or without --gbk."),
         {},
         &RunHeader},
    };
    return commands;
}

const Command* FindCommand(const QString& name)
{
    for (const Command& command : Commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QCommandLineOption HelpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
}

QCommandLineOption GbkOption()
{
    return QCommandLineOption(QStringLiteral("gbk"),
                              QStringLiteral("Write standard output in GBK instead of UTF-8."));
}

// The "Options:" part of Qt's help text, whose first line we write ourselves.
QString OptionsHelp(const QCommandLineParser& parser)
{
    const QString text = parser.helpText();
    const qsizetype at = text.indexOf(QStringLiteral("\nOptions:\n"));
    return at < 0 ? text : text.mid(at + 1);
}

QString MainHelp(const QCommandLineParser& parser)
{
    QString text = QStringLiteral("Usage: %1 [--gbk] COMMAND [options]\n"
                                  "       %1 --help | --version\n\n"
                                  "Writes the register code of one Quorvel page exactly as Quorvel's code\n"
                                  "area holds it: CR LF line breaks and no break after the last line (only\n"
                                  "the interrupt page ends with one). UTF-8, or GBK with --gbk.\n\n"
                                  "Commands:\n")
                       .arg(QLatin1StringView(kProgram));
    for (const Command& command : Commands())
        text += QStringLiteral("  %1\n      %2\n").arg(command.Synopsis(2), command.summary);
    text += u'\n' + OptionsHelp(parser);
    text += QStringLiteral("\n\"%1 COMMAND --help\" describes the options of one command.\n\n"
                           "Exit status: 0 done; 1 the generation failed (its message on standard error,\n"
                           "nothing on standard output); 2 bad options.\n")
                .arg(QLatin1StringView(kProgram));
    return text;
}

// Breaks `text` between words before 80 columns.
QString Wrapped(const QString& text)
{
    constexpr qsizetype kWidth = 79;
    QString result;
    qsizetype column = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (column > 0 && column + 1 + word.size() > kWidth) {
            result += u'\n';
            column = 0;
        } else if (column > 0) {
            result += u' ';
            ++column;
        }
        result += word;
        column += word.size();
    }
    return result;
}

QString CommandHelp(const Command& command, const QCommandLineParser& parser)
{
    return QStringLiteral("Usage: %1 %2\n\n%3\n\n%4")
        .arg(QLatin1StringView(kProgram), command.Synopsis(19), Wrapped(command.description),
             OptionsHelp(parser));
}

struct Outcome {
    Output output;
    bool gbk = false;
};

Outcome Run(const QStringList& args)
{
    const QString program = QLatin1StringView(kProgram);

    QCommandLineParser main;
    main.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help = HelpOption();
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    const QCommandLineOption gbk = GbkOption();
    main.addOptions({help, version, gbk});
    if (!main.parse(QStringList{program} + args)) {
        QString message = main.errorText();
        if (!main.unknownOptionNames().isEmpty())
            message += QStringLiteral(" Only --gbk, --help and --version stand before the command.");
        throw UsageError{message};
    }

    QStringList rest = main.positionalArguments();
    if (main.isSet(version))
        return {{QByteArray(kVersionLine)}, main.isSet(gbk)};
    if (rest.isEmpty()) {
        if (main.isSet(help))
            return {{MainHelp(main).toUtf8()}, main.isSet(gbk)};
        throw UsageError{QStringLiteral("no command given")};
    }

    const QString name = rest.takeFirst();
    const Command* command = FindCommand(name);
    if (!command)
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(name)};

    QCommandLineParser sub;
    for (const OptionDef& o : command->options) {
        sub.addOption(o.valueName.isEmpty() ? QCommandLineOption(o.name, o.description)
                                            : QCommandLineOption(o.name, o.description, o.valueName));
    }
    sub.addOption(gbk);
    sub.addOption(help);
    if (!sub.parse(QStringList{program + u' ' + name} + rest))
        throw UsageError{sub.errorText(), name};

    const bool toGbk = main.isSet(gbk) || sub.isSet(gbk);
    if (main.isSet(help) || sub.isSet(help))
        return {{CommandHelp(*command, sub).toUtf8()}, toGbk};
    if (!sub.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("unexpected argument \"%1\"").arg(sub.positionalArguments().first()), name};

    try {
        return {command->run(Args(sub)), toGbk};
    } catch (UsageError& e) {
        e.command = name;
        throw;
    }
}

QByteArray Encode(const Outcome& outcome)
{
    if (!outcome.gbk || !outcome.output.utf8Text)
        return outcome.output.bytes;
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        throw GenerationError{"GBK is not available in this build of Qt"};
    QByteArray bytes = encoder(QString::fromUtf8(outcome.output.bytes));
    if (encoder.hasError())
        throw GenerationError{"the output holds characters that GBK cannot encode"};
    return bytes;
}

}  // namespace

int RunDriver(const QStringList& args, QByteArray& out, QByteArray& err)
{
    out.clear();
    err.clear();
    try {
        out = Encode(Run(args));
        return kExitSuccess;
    } catch (const UsageError& e) {
        QString program = QLatin1StringView(kProgram);
        if (!e.command.isEmpty())
            program += u' ' + e.command;
        err = QStringLiteral("%1: %2\nTry \"%1 --help\".\n").arg(program, e.message).toUtf8();
        return kExitUsage;
    } catch (const GenerationError& e) {
        err = QByteArray(kProgram) + ": " + QByteArray::fromStdString(e.message) + '\n';
        return kExitGenerationFailed;
    }
}

}  // namespace quorvel::cli
