// The UTF-8 text of the standard-C++ parts (captions, messages, code) as
// Qt's strings: the one conversion the windows use.
#pragma once

#include <string_view>

#include <QString>

namespace quorvel::ui {

inline QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace quorvel::ui
