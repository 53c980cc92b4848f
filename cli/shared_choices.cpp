#include "cli/shared_choices.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "cli/text.h"
#include "generator/settings.h"

namespace quorvel::cli {
namespace {

bool SameBits(const Setting& a, const Setting& b) { return a.reg == b.reg && a.shift == b.shift && a.mask == b.mask; }

// Whether the page of `fields` holds bits of `reg` and is not read from the code.
template <class Record, std::size_t N>
bool PageUnread(const std::optional<Record>& record, const std::array<Field<Record>, N>& fields, Register reg)
{
    return !record && std::ranges::any_of(fields, [reg](const Field<Record>& f) { return f.setting->reg == reg; });
}

template <class Record, std::size_t N>
void AddChoices(Shared& shared, const std::optional<Record>& record, const std::array<Field<Record>, N>& fields,
                const std::string& file)
{
    if (!record)
        return;
    for (const Field<Record>& field : fields)
        shared.choices.push_back({field.setting, field.Get(*record), Str(Info(field.setting->reg).name) + " in " + file});
}

}  // namespace

const SharedChoice* Shared::ChoiceFor(const Setting& setting) const
{
    for (const SharedChoice& made : choices) {
        if (SameBits(*made.setting, setting))
            return &made;
    }
    return nullptr;
}

const UnreadRegister* Shared::Unread(Register reg) const
{
    for (const UnreadRegister& u : unread) {
        if (u.reg == reg)
            return &u;
    }
    return nullptr;
}

Shared Shared::Over(const Shared& fallback) const
{
    Shared merged = *this;
    merged.choices.insert(merged.choices.end(), fallback.choices.begin(), fallback.choices.end());
    merged.unread.insert(merged.unread.end(), fallback.unread.begin(), fallback.unread.end());
    if (!merged.storedTmb1) {
        merged.storedTmb1 = fallback.storedTmb1;
        merged.tmb1From = fallback.tmb1From;
    }
    return merged;
}

Shared SharedOfCode(const DecodeResult& code, const std::string& file)
{
    Shared shared;
    AddChoices(shared, code.clock, kClockFields, file);
    AddChoices(shared, code.timebase, kTimebaseFields, file);
    AddChoices(shared, code.adc, kAdcFields, file);
    if (code.timebase) {
        shared.storedTmb1 = code.timebase->tmb1;
        shared.tmb1From = Str(Info(timebase::kTmb1.reg).name) + " in " + file;
    }
    // The last assignment of a register whose page the code does not set.
    for (const Assignment& a : code.assignments) {
        if (a.form == AssignmentForm::Disabled || a.ordinal != a.assignmentsOfRegister)
            continue;
        const bool unread = PageUnread(code.clock, kClockFields, a.reg) ||
                            PageUnread(code.timebase, kTimebaseFields, a.reg) ||
                            PageUnread(code.adc, kAdcFields, a.reg);
        if (unread)
            shared.unread.push_back({a.reg, Str(Info(a.reg).name) + " in " + file + " at line " + std::to_string(a.line)});
    }
    return shared;
}

}  // namespace quorvel::cli
