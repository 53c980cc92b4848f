// Conversions between UTF-8 and GBK, the code page of every file the program
// writes for the SPCE061A tool chain (generated code with --gbk, the saved
// reg061.h) and of the firmware it reads back.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

enum class GbkError {
    NoConverter,   // the C library offers no conversion between UTF-8 and GBK
    NotEncodable,  // the input is not valid in its encoding, or holds a character the other one has no code for
};

// Both convert through the C library's iconv, all or nothing.
std::variant<std::string, GbkError> Utf8ToGbk(std::string_view utf8);
std::variant<std::string, GbkError> GbkToUtf8(std::string_view gbk);

}  // namespace quorvel
