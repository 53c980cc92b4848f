// The names quorvel-gen gives to what is its own (the program, the commands
// and options that set no control of a page), and how it names the choices
// of a setting on the command line. The page model names everything else.
#pragma once

#include <string>
#include <string_view>

#include "generator/page_model.h"

namespace quorvel::cli {

inline constexpr std::string_view kProgram = "quorvel-gen";
inline constexpr std::string_view kHelpOption = "help";
inline constexpr std::string_view kVersionOption = "version";
inline constexpr std::string_view kGbkOption = "gbk";
inline constexpr std::string_view kOutputOption = "output";  // -o FILE
inline constexpr char kOutputShortOption = 'o';
// The file name that -o takes for standard output.
inline constexpr std::string_view kStandardOutputOperand = "-";
inline constexpr std::string_view kNoCommentsOption = "no-comments";  // "显示注释" cleared
inline constexpr std::string_view kReloadCommand = "reload";
inline constexpr std::string_view kHeaderCommand = "header";
inline constexpr std::string_view kDecodeCommand = "decode";
inline constexpr std::string_view kJsonOption = "json";
inline constexpr std::string_view kCommandsOption = "commands";
inline constexpr std::string_view kUpdateCommand = "update";
// Between the pages of one call: it ends one page's options, as "--" ends
// the options of a command, and the next page's command follows.
inline constexpr std::string_view kPageSeparator = "--";
// The operand that names standard input as the file to read.
inline constexpr std::string_view kStandardInputOperand = "-";

inline std::string Dashed(std::string_view name) { return "--" + std::string(name); }

// How the choices of a setting are named besides their captions.
enum class Naming {
    Index,        // by their index
    Token,        // by their tokens ("2", "3")
    CaptionOnly,  // the tokens are the captions ("T0", "T1")
};

Naming NamingOf(const Setting& setting);

// What names choice `c` on the command line besides its caption.
std::string ChoiceName(const Setting& setting, int c);

// The value a written command gives for choice `c`: its token where the
// choices have tokens, else its caption where that names it back, else its
// index. Captions read better than indices, and the page shows them.
std::string ChoiceArgument(const Setting& setting, int c);

}  // namespace quorvel::cli
