// The options quorvel-gen's commands are made of: a setting of the page
// model as an option, and the options every command shares.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "generator/page_model.h"

namespace quorvel::cli {

inline constexpr std::string_view kFileOperand = "FILE";

// "0 24.576MHz, 1 20.48MHz", "2 "2mA@VDD = 3V", 3 ...", "T0, T1".
std::string ChoiceList(const Setting& setting);

// The option that sets `setting`: a flag choosing its flag choice, or a value
// naming a choice. `set` stores the choice.
OptionDef SettingOption(const Setting& setting, std::function<void(int)> set);

// An option whose help is `help` as it stands.
OptionDef FixedHelpOption(std::string_view name, char shortName, std::string_view help);
OptionDef HelpOption();
OptionDef VersionOption();
OptionDef GbkOption();
OptionDef OutputOption();
// "显示注释" cleared: --no-comments clears `showComments`.
OptionDef NoCommentsOption(bool& showComments);

// "OSC_Unit", "AD_Ctrl, ADMUX_Ctrl and DA_Ctrl".
std::string RegisterNames(PageId page, std::string_view lastSeparator);

}  // namespace quorvel::cli
