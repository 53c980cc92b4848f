// Conversions between UTF-8 and GBK, the code page of every file the program
// writes for the SPCE061A tool chain (generated code with --gbk, the saved
// reg061.h) and of the firmware it reads back.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

enum class GbkError {
    NoConverter,   // the system offers no conversion between UTF-8 and GBK
    NotEncodable,  // the input is not valid in its encoding, or holds a character the other one has no code for
};

// Both convert all or nothing, through the system's own tables (the C
// library's iconv; Windows' code page 936), and accept and refuse the same
// characters everywhere: GBK's 21,920 codes, none of the user-defined ones.
std::variant<std::string, GbkError> Utf8ToGbk(std::string_view utf8);
std::variant<std::string, GbkError> GbkToUtf8(std::string_view gbk);

}  // namespace quorvel
