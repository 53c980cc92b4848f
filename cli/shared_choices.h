// What the window keeps between its pages, as quorvel-gen keeps it between
// the pages of one call, and takes it from the firmware file it updates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generator/decode.h"
#include "generator/page_model.h"

namespace quorvel::cli {

// What the window keeps between its pages, for a page of a call to take
// from the others (or from the firmware file updated): the choices they
// make, which a setting of the same register bits on another page shows
// (the clock page's PLL is the timer calculator's), and the TMB1 choice the
// last timebase generation stored. `from` names who made each, for a
// refusal: "the clock page of this call", "OSC_Unit in main.c".
struct SharedChoice {
    const Setting* setting;
    int choice;
    std::string from;
};
// A register the file assigns in a way its page cannot be read from (a
// macro, |=): what it makes of the other pages' choices is not known.
// `where` names it: "OSC_Unit in main.c at line 4".
struct UnreadRegister {
    Register reg;
    std::string where;
};
struct Shared {
    std::vector<SharedChoice> choices;  // the first of the same bits counts
    std::optional<int> storedTmb1;
    std::string tmb1From;
    std::vector<UnreadRegister> unread;

    // The choice made for the bits of `setting`, if any.
    const SharedChoice* ChoiceFor(const Setting& setting) const;
    // Where `reg` is assigned and not read, if it is.
    const UnreadRegister* Unread(Register reg) const;
    // `this` where it says something, `fallback` where it does not.
    Shared Over(const Shared& fallback) const;
};

// What the code read from `file` gives the pages: the choices of its
// records, each made by its register there ("OSC_Unit in main.c"), its
// Timebase_Ctrl's TMB1 choice, and the registers of those pages that it
// assigns but cannot be read from.
Shared SharedOfCode(const DecodeResult& code, const std::string& file);

}  // namespace quorvel::cli
