// The reasons for what code read back could not be set on the pages, in
// plain English, as decode names them on standard error and in its JSON.
#include <string>

#include "cli/decode_output.h"
#include "cli/text.h"
#include "generator/format.h"

namespace quorvel::cli {

std::string ProblemMessage(const Problem& p)
{
    std::string text;
    switch (p.kind) {
    case ProblemKind::NoAssignment:
        text = "no register assignment found";
        break;
    case ProblemKind::UnterminatedComment:
        text = "a comment opened with /* is never closed: the rest of the text is read as a comment";
        break;
    case ProblemKind::UnterminatedDisabled:
        text = "#if 0 without #endif: the preprocessor drops the rest of the text";
        break;
    case ProblemKind::JoinedLine:
        text = "a backslash ends the line outside a comment or a directive: the compiler joins the next line to "
               "it, the code reader does not, so the code around it may be read otherwise than it is compiled";
        break;
    case ProblemKind::GbkBackslash:
        text = "the GBK character " + (p.text.empty() ? std::string() : p.text + " ") +
               "ends in the byte of a backslash, which a compiler that reads the file byte by byte takes for one "
               "(ending a line comment, it joins the next line to the comment; in a literal, it escapes the byte "
               "after it), and one that reads GBK and the code reader do not: the code around it may be compiled "
               "otherwise than it is read";
        break;
    case ProblemKind::LoneCarriageReturn:
        text = "a CR without an LF after it: the compiler ends the line there, the code reader only at an LF, so "
               "the code after it may be read otherwise than it is compiled; give the file LF or CR LF line breaks";
        break;
    case ProblemKind::NotTerminated:
        text = "the statement does not end with ';'";
        break;
    case ProblemKind::NoValue:
        text = "has no value";
        break;
    case ProblemKind::NameInValue:
        text = "is set to " + p.text + (p.text == p.word ? std::string() : ", which names " + p.word) +
               ": a macro or a variable, whose value is not known here";
        break;
    case ProblemKind::ChainedAssignment:
        text = "is set to " + p.text + ", which assigns again: a chained assignment is not read";
        break;
    case ProblemKind::NotConstant:
        text = "is set to " + p.text + ", which is neither an integer literal nor a constant expression of literals";
        break;
    case ProblemKind::InvalidLiteral:
        text = p.text + " is not a valid integer literal";
        break;
    case ProblemKind::TooLarge:
        text = "the value " + p.text + " does not fit in 16 bits";
        break;
    case ProblemKind::CompoundAssignment:
        text = "is changed with " + p.text + ", not set: the value it ends with is not known";
        break;
    case ProblemKind::WholeTimerRegister: {
        const TimerId t = timer::TimerOfRegister(*p.reg);
        const std::string control = Str(Info(timer::ControlRegister(t)).name);
        const std::string pwm = Str(Info(timer::PwmRegister(t)).name);
        text = "writes the whole register that holds " + control + " and " + pwm + "; the timer page reads only " +
               control + " and " + pwm;
        break;
    }
    case ProblemKind::StrayBits:
        text = "bits " + FormatRegisterValue(p.value) + " are set, which no setting of the page sets";
        break;
    case ProblemKind::MissingFixedBits:
        text = "bits " + FormatRegisterValue(p.value) + " are clear, but the page always sets " +
               FormatRegisterValue(Info(*p.reg).fixedBits);
        break;
    case ProblemKind::NoChoice:
        text = "\"" + Str(p.setting->caption) + "\" (bits " + FormatRegisterValue(p.setting->mask) + ") holds " +
               std::to_string(p.value) + ", which is none of its " + std::to_string(p.setting->ChoiceCount()) +
               " choices";
        break;
    case ProblemKind::SleepOptionCleared:
        text = "\"" + Str(clock::kSleepRuns.caption) +
               "\" is clear, but the page offers that choice only with the CPU clock \"" +
               Str(clock::kCpuClockChoices[clock::kSleepCpuClock].caption) + "\" and checks it for every other";
        break;
    case ProblemKind::NoTimerSource:
        text = FormatRegisterValue(p.value) + " is the control value of no clock source of " +
               Str(timer::TimerName(timer::TimerOfRegister(*p.reg)));
        break;
    case ProblemKind::NeedsControl:
        text = "needs " + Str(Info(timer::ControlRegister(timer::TimerOfRegister(*p.reg))).name) +
               ": without the clock source the timer page cannot be set";
        break;
    case ProblemKind::NoSourceFrequency:
        text = "the clock source \"" + Str(timer::SourceAt(timer::TimerOfRegister(*p.reg), p.source).caption) +
               "\" has no known frequency, and the page offers no reload for it";
        break;
    case ProblemKind::PwmAboveMax:
        text = "the PWM value " + std::to_string(p.value) + " is above " + std::to_string(timer::kPwmMax);
        break;
    }
    if (p.more > 0)
        text += " (and " + std::to_string(p.more) + " more like it on this line)";
    return text;
}

std::string ProblemLine(const Problem& p)
{
    std::string line;
    if (p.line > 0)
        line += "line " + std::to_string(p.line) + ": ";
    if (!p.name.empty())
        line += p.name + ": ";
    return line + ProblemMessage(p);
}

}  // namespace quorvel::cli
