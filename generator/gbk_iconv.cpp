#include "generator/gbk_system.h"

#include <cerrno>
#include <iconv.h>

namespace quorvel::gbk_system {
namespace {

// iconv_t closed on every way out.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return cd_; }

private:
    iconv_t cd_;
};

// `firstSize` is what the output needs at most by the two encodings' lengths;
// growing the buffer on E2BIG only guards that reasoning.
std::variant<std::string, GbkError> Convert(const char* to, const char* from, std::string_view text,
                                            std::size_t firstSize)
{
    Converter converter(to, from);
    if (!converter.Valid())
        return GbkError::NoConverter;

    std::string converted(firstSize + 16, '\0');
    // iconv's POSIX signature takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t written = 0;
    for (;;) {
        char* out = converted.data() + written;
        std::size_t outLeft = converted.size() - written;
        const std::size_t rc = iconv(converter.Handle(), &in, &inLeft, &out, &outLeft);
        written = converted.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        // EILSEQ: an invalid sequence or no code for it; EINVAL: a sequence cut off at the end.
        if (errno != E2BIG)
            return GbkError::NotEncodable;
        converted.resize(converted.size() * 2);
    }
    converted.resize(written);
    return converted;
}

}  // namespace

// GBK needs at most as many bytes as UTF-8 for the same character.
std::variant<std::string, GbkError> FromUtf8(std::string_view utf8)
{
    return Convert("GBK", "UTF-8", utf8, utf8.size());
}

// A GBK character of two bytes takes at most three in UTF-8; one of one byte, one.
std::variant<std::string, GbkError> ToUtf8(std::string_view gbk)
{
    return Convert("UTF-8", "GBK", gbk, gbk.size() + gbk.size() / 2);
}

}  // namespace quorvel::gbk_system
