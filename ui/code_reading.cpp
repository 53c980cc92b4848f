#include "ui/code_reading.h"

#include <array>
#include <vector>

#include <QStringList>

#include "generator/format.h"
#include "ui/pages/page_controls.h"

namespace quorvel::ui {
namespace {

// The box lists at most this many reasons, and this many lines of each
// register; it counts the rest.
constexpr int kMostReasons = 200;
constexpr int kMostLines = 5;

QString Name(Register reg) { return ToQString(Info(reg).name); }
QString Hex(std::uint32_t value) { return ToQString(FormatRegisterValue(value)); }
QString Quoted(std::string_view text) { return QStringLiteral("“%1”").arg(ToQString(text)); }

QString Line(LineNumber line) { return QStringLiteral("第%1行").arg(line); }

// "第3行", or "第3、9行，取第9行" for a register assigned more than once.
struct RegisterLines {
    std::vector<LineNumber> first;  // up to kMostLines
    std::uint64_t count = 0;
    LineNumber taken = 0;

    QString Text() const
    {
        QStringList lines;
        for (const LineNumber line : first)
            lines << QString::number(line);
        QString text = QStringLiteral("第%1").arg(lines.join(QStringLiteral("、")));
        if (count > first.size())
            text += QStringLiteral("…行，共%1处").arg(count);
        else
            text += QStringLiteral("行");
        if (count > 1)
            text += QStringLiteral("，取最后一处（第%1行）").arg(taken);
        return text;
    }
};

// Keeps what the box shows.
class BoxSink final : public DecodeSink {
public:
    void OnAssignment(const Assignment& a) override
    {
        if (a.form == AssignmentForm::Disabled) {
            if (disabled_.size() < kMostReasons)
                disabled_ << QStringLiteral("  %1 %2").arg(Line(a.line), Name(a.reg));
            ++disabledCount_;
            return;
        }
        RegisterLines& lines = lines_[static_cast<std::size_t>(a.reg)];
        if (lines.first.size() < kMostLines)
            lines.first.push_back(a.line);
        lines.count = a.assignmentsOfRegister;
        lines.taken = a.takenLine;
    }

    void OnProblem(const Problem& p) override
    {
        ++problemCount_;
        if (reasons_.size() >= kMostReasons)
            return;
        QString where;
        if (p.line > 0)
            where = Line(p.line) + QLatin1Char(' ');
        if (!p.name.empty())
            where += ToQString(p.name) + QStringLiteral("：");
        reasons_ << QStringLiteral("  ") + where + problemText(p);
    }

    bool Assigned(Register reg) const { return lines_[static_cast<std::size_t>(reg)].count > 0; }

    // "T0_Ctrl 第2行、T0 第3、9行，取最后一处（第9行）": the registers of
    // `registers` that the code assigns.
    QString Registers(std::span<const Register> registers) const
    {
        QStringList parts;
        for (const Register reg : registers) {
            if (Assigned(reg))
                parts << Name(reg) + QLatin1Char(' ') + lines_[static_cast<std::size_t>(reg)].Text();
        }
        return parts.join(QStringLiteral("；"));
    }

    QStringList Reasons() const
    {
        QStringList reasons = reasons_;
        if (problemCount_ > static_cast<std::uint64_t>(reasons_.size()))
            reasons << QStringLiteral("  ……另有%1条原因未列出").arg(problemCount_ - reasons_.size());
        return reasons;
    }

    QStringList Disabled() const
    {
        QStringList disabled = disabled_;
        if (disabledCount_ > static_cast<std::uint64_t>(disabled_.size()))
            disabled << QStringLiteral("  ……另有%1处").arg(disabledCount_ - disabled_.size());
        return disabled;
    }

private:
    std::array<RegisterLines, kRegisters.size()> lines_{};
    QStringList reasons_;
    std::uint64_t problemCount_ = 0;
    QStringList disabled_;
    std::uint64_t disabledCount_ = 0;
};

std::array<Register, 3> TimerRegisters(TimerId t)
{
    return {timer::ControlRegister(t), timer::ReloadRegister(t), timer::PwmRegister(t)};
}

QString TimerName(TimerId t) { return ToQString(timer::TimerName(t)); }

}  // namespace

QString problemText(const Problem& p)
{
    QString text;
    const QString value = Hex(p.value);
    switch (p.kind) {
    case ProblemKind::NoAssignment:
        text = QStringLiteral("代码中没有对页面寄存器的赋值");
        break;
    case ProblemKind::UnterminatedComment:
        text = QStringLiteral("注释“/*”没有结束（缺少“*/”）：其后的文字全被当作注释");
        break;
    case ProblemKind::UnterminatedDisabled:
        text = QStringLiteral("“#if 0”没有对应的“#endif”：其后的代码全不编译");
        break;
    case ProblemKind::JoinedLine:
        text = QStringLiteral("行尾的“\\”不在注释或预处理行中：编译器把下一行接到这一行，本程序不接，"
                              "附近的代码可能读得与编译的不同");
        break;
    case ProblemKind::GbkBackslash:
        text = QStringLiteral("GBK 字符") + (p.text.empty() ? QString() : Quoted(p.text)) +
               QStringLiteral("的第二个字节是反斜杠“\\”：逐字节读文件的编译器把它当作“\\”（在行尾注释末尾时把下一行"
                              "接进注释，在字符串中时转义其后的字节），按 GBK 读的编译器和本程序不这样读，附近的代码可能读得与编译的不同");
        break;
    case ProblemKind::LoneCarriageReturn:
        text = QStringLiteral("回车符（CR）后面没有换行符（LF）：编译器在此换行，本程序只在 LF 处换行，"
                              "其后的代码可能读得与编译的不同；请把文件的换行改为 LF 或 CR LF");
        break;
    case ProblemKind::NotTerminated:
        text = QStringLiteral("语句没有以“;”结束");
        break;
    case ProblemKind::NoValue:
        text = QStringLiteral("没有赋值");
        break;
    case ProblemKind::NameInValue:
        text = p.text == p.word
                   ? QStringLiteral("值 %1 是名字（宏或变量），其值在此无从得知").arg(ToQString(p.text))
                   : QStringLiteral("值 %1 含有名字 %2（宏或变量），其值在此无从得知")
                         .arg(ToQString(p.text), ToQString(p.word));
        break;
    case ProblemKind::ChainedAssignment:
        text = QStringLiteral("值 %1 中又有赋值：连续赋值不予读取").arg(ToQString(p.text));
        break;
    case ProblemKind::NotConstant:
        text = QStringLiteral("值 %1 既不是整数常量，也不是由整数常量组成的表达式").arg(ToQString(p.text));
        break;
    case ProblemKind::InvalidLiteral:
        text = QStringLiteral("%1 不是有效的整数常量").arg(ToQString(p.text));
        break;
    case ProblemKind::TooLarge:
        text = QStringLiteral("值 %1 超出16位").arg(ToQString(p.text));
        break;
    case ProblemKind::CompoundAssignment:
        text = QStringLiteral("用“%1”修改而不是直接赋值：最终的值无从得知").arg(ToQString(p.text));
        break;
    case ProblemKind::WholeTimerRegister: {
        const TimerId t = timer::TimerOfRegister(*p.reg);
        const QString control = Name(timer::ControlRegister(t));
        const QString pwm = Name(timer::PwmRegister(t));
        text = QStringLiteral("写入的是同时包含 %1 和 %2 的整个寄存器；定时器页只读取 %1 和 %2").arg(control, pwm);
        break;
    }
    case ProblemKind::StrayBits:
        text = QStringLiteral("位 %1 被置1，页面上没有哪项设置会置这些位").arg(value);
        break;
    case ProblemKind::MissingFixedBits:
        text = QStringLiteral("位 %1 为0，但页面总是置位 %2").arg(value, Hex(Info(*p.reg).fixedBits));
        break;
    case ProblemKind::NoChoice:
        text = QStringLiteral("%1（位 %2）的值为 %3，不是它的%4个选项之一")
                   .arg(Quoted(p.setting->caption), Hex(p.setting->mask))
                   .arg(p.value)
                   .arg(p.setting->ChoiceCount());
        break;
    case ProblemKind::SleepOptionCleared:
        text = QStringLiteral("%1未选中，但页面只在CPU时钟为%2时才允许取消它，其余时候总是选中")
                   .arg(Quoted(clock::kSleepRuns.caption),
                        Quoted(clock::kCpuClockChoices[clock::kSleepCpuClock].caption));
        break;
    case ProblemKind::NoTimerSource:
        text = QStringLiteral("%1 不是 %2 任何时钟源的控制值").arg(value, TimerName(timer::TimerOfRegister(*p.reg)));
        break;
    case ProblemKind::NeedsControl:
        text = QStringLiteral("缺少 %1：没有时钟源，定时器页无法设置")
                   .arg(Name(timer::ControlRegister(timer::TimerOfRegister(*p.reg))));
        break;
    case ProblemKind::NoSourceFrequency:
        text = QStringLiteral("时钟源%1没有确定的频率，页面不为它计算初值")
                   .arg(Quoted(timer::SourceAt(timer::TimerOfRegister(*p.reg), p.source).caption));
        break;
    case ProblemKind::PwmAboveMax:
        text = QStringLiteral("PWM 值 %1 大于 %2").arg(p.value).arg(timer::kPwmMax);
        break;
    }
    if (p.more > 0)
        text += QStringLiteral("（本行另有%1处同类问题）").arg(p.more);
    return text;
}

CodeReading readCode(const QString& code, const DecodeContext& context)
{
    BoxSink sink;
    CodeReading reading;
    reading.pages = DecodeRegisterCode(code.toStdString(), context, sink).pages;

    QStringList set;
    const auto pageLine = [&](PageId page, std::span<const Register> registers) {
        set << QStringLiteral("  %1（%2）")
                   .arg(ToQString(kPages[static_cast<std::size_t>(page)].caption), sink.Registers(registers));
    };
    const DecodedPages& pages = reading.pages;
    if (pages.clock)
        pageLine(PageId::Clock, PageRegisters(PageId::Clock));
    if (pages.timebase)
        pageLine(PageId::Timebase, PageRegisters(PageId::Timebase));
    // The page shows one timer: T0 when it was read, otherwise T1.
    const bool t0 = pages.Timer(TimerId::T0).has_value();
    const bool t1 = pages.Timer(TimerId::T1).has_value();
    if (t0 || t1) {
        const TimerId shown = t0 ? TimerId::T0 : TimerId::T1;
        const TimerId other = t0 ? TimerId::T1 : TimerId::T0;
        reading.timer = shown;
        const auto shownRegisters = TimerRegisters(shown);
        pageLine(PageId::Timer, shownRegisters);
        const auto otherRegisters = TimerRegisters(other);
        const bool otherInCode = sink.Assigned(otherRegisters[0]) || sink.Assigned(otherRegisters[1]) ||
                                 sink.Assigned(otherRegisters[2]);
        if (otherInCode && pages.Timer(other)) {
            set << QStringLiteral("  定时器页显示的是 %1。代码也设置了 %2（%3），但定时器页一次只显示一个定时器；"
                                  "只留 %2 的代码再按代码设置页面，即可显示 %2。")
                       .arg(TimerName(shown), TimerName(other), sink.Registers(otherRegisters));
        } else if (otherInCode) {
            set << QStringLiteral("  定时器页显示的是 %1。代码中 %2 的设置（%3）无法读取，原因见“未设置”。")
                       .arg(TimerName(shown), TimerName(other), sink.Registers(otherRegisters));
        }
    }
    if (pages.adc)
        pageLine(PageId::Adc, PageRegisters(PageId::Adc));
    if (pages.interrupt)
        pageLine(PageId::Interrupt, PageRegisters(PageId::Interrupt));

    QStringList sections;
    if (!set.isEmpty())
        sections << QStringLiteral("已按代码设置：\n") + set.join(u'\n');
    if (const QStringList reasons = sink.Reasons(); !reasons.isEmpty())
        sections << QStringLiteral("未设置：\n") + reasons.join(u'\n');
    if (const QStringList disabled = sink.Disabled(); !disabled.isEmpty())
        sections << QStringLiteral("未读取（“#if 0”中的代码不编译）：\n") + disabled.join(u'\n');
    reading.report = sections.join(QStringLiteral("\n\n"));
    return reading;
}

}  // namespace quorvel::ui
