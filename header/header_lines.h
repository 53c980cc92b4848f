// The built-in text of reg061.h in standard C++: the lines as UTF-8 and the
// bytes of the file as it is saved. quorvel-gen writes these bytes; the
// window's HeaderText() (header_text.h) is made from the same two.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

struct HeaderLines {
    std::vector<std::string> utf8;  // 421 lines, without line breaks
    std::string gbk;                // GBK bytes, CR LF after every line (the last included)
};

// Built once, on first use. Throws std::runtime_error when the C library
// cannot encode GBK.
const HeaderLines& BuiltInHeaderLines();

}  // namespace quorvel
