#include "cli/shared_choices.h"

#include <array>
#include <cstddef>

#include "cli/text.h"
#include "generator/settings.h"

namespace quorvel::cli {
namespace {

bool SameBits(const Setting& a, const Setting& b) { return a.reg == b.reg && a.shift == b.shift && a.mask == b.mask; }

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

Shared Shared::Over(const Shared& fallback) const
{
    Shared merged = *this;
    merged.choices.insert(merged.choices.end(), fallback.choices.begin(), fallback.choices.end());
    if (!merged.storedTmb1) {
        merged.storedTmb1 = fallback.storedTmb1;
        merged.tmb1From = fallback.tmb1From;
    }
    return merged;
}

Shared SharedOfCode(const DecodedPages& code, const std::string& file)
{
    Shared shared;
    AddChoices(shared, code.clock, kClockFields, file);
    AddChoices(shared, code.timebase, kTimebaseFields, file);
    AddChoices(shared, code.adc, kAdcFields, file);
    if (code.timebase) {
        shared.storedTmb1 = code.timebase->tmb1;
        shared.tmb1From = Str(Info(timebase::kTmb1.reg).name) + " in " + file;
    }
    return shared;
}

}  // namespace quorvel::cli
