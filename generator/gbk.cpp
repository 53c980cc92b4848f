#include "generator/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace quorvel {
namespace {

// iconv_t closed on every way out.
class Converter {
public:
    Converter() : cd_(iconv_open("GBK", "UTF-8")) {}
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

}  // namespace

std::variant<std::string, GbkError> Utf8ToGbk(std::string_view utf8)
{
    Converter converter;
    if (!converter.Valid())
        return GbkError::NoConverter;

    // GBK needs at most as many bytes as UTF-8 for the same character, so the
    // first buffer suffices; growing it on E2BIG only guards that reasoning.
    std::string gbk(utf8.size() + 16, '\0');
    // iconv's POSIX signature takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    std::size_t written = 0;
    for (;;) {
        char* out = gbk.data() + written;
        std::size_t outLeft = gbk.size() - written;
        const std::size_t rc = iconv(converter.Handle(), &in, &inLeft, &out, &outLeft);
        written = gbk.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        // EILSEQ: invalid UTF-8 or no GBK code; EINVAL: a sequence cut off at the end.
        if (errno != E2BIG)
            return GbkError::NotEncodable;
        gbk.resize(gbk.size() * 2);
    }
    gbk.resize(written);
    return gbk;
}

}  // namespace quorvel
