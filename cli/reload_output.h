// What a T0 or T1 reload read back from code says, in each form decode
// writes: its clock and the PLL or TMB1 that clock was taken with, its
// frequency, and the wanted frequency its comment names. The calculator's
// inputs from other pages are named here, for the report, the JSON and the
// commands alike.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/json.h"
#include "generator/decode.h"

namespace quorvel::cli {

// The report's lines about the reload of `a`, appended to `text`.
void ReportReload(std::string& text, const Assignment& a, const ReloadMeaning& m);

// The JSON object about the reload of `a`.
Json ReloadJson(const Assignment& a, const ReloadMeaning& m);

// The timer command's options (without dashes) and values that write the
// reload line again: the calculator's, with the PLL or TMB1 it was given,
// where the comment's frequency gives the value (`meaning` is the reload the
// page takes); otherwise the value itself and the comment's text.
std::vector<std::pair<std::string_view, std::string>> ReloadArguments(const std::optional<ReloadMeaning>& meaning,
                                                                       const ComputedReload& reload);

}  // namespace quorvel::cli
