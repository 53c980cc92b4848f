#include "cli/reload_output.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/options.h"
#include "cli/text.h"
#include "generator/errors.h"
#include "generator/format.h"
#include "generator/reload.h"

namespace quorvel::cli {
namespace {

std::string_view Tmb1Caption(int storedTimebaseCtrl)
{
    return timebase::kTmb1Choices[static_cast<std::size_t>(timebase::Tmb1OfStored(storedTimebaseCtrl))].caption;
}

std::string_view PllCaption(int pll) { return clock::kPllChoices[static_cast<std::size_t>(pll)].caption; }

std::string OriginText(Origin origin, Register from)
{
    if (origin == Origin::Code)
        return "from " + Str(Info(from).name);
    if (origin == Origin::Unread)
        return "assumed as at start-up: " + Str(Info(from).name) + " in the code is not read";
    return "assumed as at start-up: no " + Str(Info(from).name) + " in the code";
}

Json OriginJson(Origin origin) { return origin == Origin::Code ? "code" : "assumed"; }

}  // namespace

void ReportReload(std::string& text, const Assignment& a, const ReloadMeaning& m)
{
    const TimerId t = timer::TimerOfRegister(a.reg);
    if (m.source && m.clock) {
        text += "  clock: " + std::to_string(*m.clock) + " Hz, from the source " +
                Str(timer::SourceAt(t, *m.source).caption);
        if (m.pll)
            text += " with the PLL at " + Str(PllCaption(*m.pll)) + " (" + OriginText(m.pllOrigin, Register::OscUnit) +
                    ")";
        if (m.storedTimebaseCtrl) {
            text += " with TMB1 at " + Str(Tmb1Caption(*m.storedTimebaseCtrl)) + " (" +
                    OriginText(m.timebaseOrigin, Register::TimebaseCtrl) + ")";
        }
        text += '\n';
    }
    if (m.frequency && m.clock) {
        const std::uint32_t divisor = ReloadDivisor(*a.value);
        text += "  frequency: " + std::to_string(*m.frequency) + " Hz (" + std::to_string(*m.clock) + " Hz / " +
                std::to_string(divisor) + " = " + ExactQuotient(*m.clock, divisor) + " Hz)\n";
    }
    if (m.commentFrequency) {
        text += "  wanted in the comment: " + Printable(*m.commentFrequency) + " Hz, ";
        if (m.commentAgrees)
            text += "for which \"初值计算\" gives this reload\n";
        else if (m.commentGives)
            text += "for which \"初值计算\" gives " + FormatRegisterValue(*m.commentGives) + " instead\n";
        else
            text += "for which \"初值计算\" gives no reload\n";
    }
}

Json ReloadJson(const Assignment& a, const ReloadMeaning& m)
{
    const TimerId t = timer::TimerOfRegister(a.reg);
    Json pll;
    if (m.pll)
        pll = Json::Object({{"item", PllCaption(*m.pll)}, {"from", OriginJson(m.pllOrigin)}});
    Json timebaseJson;
    if (m.storedTimebaseCtrl) {
        timebaseJson = Json::Object({{"value", *m.storedTimebaseCtrl},
                                     {"tmb1", Tmb1Caption(*m.storedTimebaseCtrl)},
                                     {"from", OriginJson(m.timebaseOrigin)}});
    }
    Json exact;
    if (m.clock)
        exact = ExactQuotient(*m.clock, ReloadDivisor(*a.value));
    return Json::Object({
        {"source", m.source ? Json(timer::SourceAt(t, *m.source).caption) : Json()},
        {"clock", Maybe(m.clock)},
        {"pll", pll},
        {"timebase", timebaseJson},
        {"frequency", Maybe(m.frequency)},
        {"exact_frequency", exact},
        {"wanted", Maybe(m.commentFrequency)},
        {"wanted_gives", m.commentGives ? Json(int{*m.commentGives}) : Json()},
        {"wanted_agrees", m.commentAgrees},
    });
}

std::vector<std::pair<std::string_view, std::string>> ReloadArguments(const std::optional<ReloadMeaning>& meaning,
                                                                       const ComputedReload& reload)
{
    std::vector<std::pair<std::string_view, std::string>> args;
    const auto Value = [&args](std::string_view option, std::string value) {
        args.emplace_back(option, std::move(value));
    };
    // A comment's text that quorvel-gen would refuse to write is left out.
    const bool writable = meaning && meaning->commentFrequency &&
                          !CodeTextError(timer::kWantedCaption, *meaning->commentFrequency);
    // The calculator runs again where the page would show the wanted
    // frequency in Edit1, as the code reader decided.
    if (writable && !reload.wantedFrequency.empty()) {
        if (meaning->pll && *meaning->pll != timer::kPll2.defaultChoice)
            Value(timer::kPll2.option.name, ChoiceArgument(timer::kPll2, *meaning->pll));
        const int tmb1 = timebase::Tmb1OfStored(meaning->storedTimebaseCtrl.value_or(0));
        if (meaning->storedTimebaseCtrl && tmb1 != timebase::kTmb1.defaultChoice)
            Value(timebase::kTmb1.option.name, ChoiceArgument(timebase::kTmb1, tmb1));
        Value(timer::kWantedOption, *meaning->commentFrequency);
        return args;
    }
    Value(timer::kReloadOption, FormatRegisterValue(reload.value));
    if (writable)
        Value(timer::kWantedOption, *meaning->commentFrequency);
    return args;
}

}  // namespace quorvel::cli
