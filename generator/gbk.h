// UTF-8 text to GBK bytes, the code page of every file the program writes for
// the SPCE061A tool chain (generated code with --gbk, the saved reg061.h).
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

enum class GbkError {
    NoConverter,   // the C library offers no UTF-8 to GBK conversion
    NotEncodable,  // not valid UTF-8, or a character GBK has no code for
};

// Converts through the C library's iconv, all or nothing.
std::variant<std::string, GbkError> Utf8ToGbk(std::string_view utf8);

}  // namespace quorvel
