// The system's own conversion between UTF-8 and GBK, one file per system
// (gbk_iconv.cpp, gbk_win32.cpp). generator/gbk holds the rules both keep.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "generator/gbk.h"

namespace quorvel::gbk_system {

// All or nothing. `utf8` is well-formed UTF-8.
std::variant<std::string, GbkError> FromUtf8(std::string_view utf8);
std::variant<std::string, GbkError> ToUtf8(std::string_view gbk);

}  // namespace quorvel::gbk_system
