#include "app/say.h"

#include <cstdio>

namespace quorvel::app {

bool Say(std::string_view utf8, Stream stream)
{
    std::FILE* file = stream == Stream::Output ? stdout : stderr;
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
    return std::fflush(file) == 0 && written;
}

}  // namespace quorvel::app
