// GBK conversion on glibc's iconv, whose "GBK" table lacks what code page 936 reads as
// private-use characters; those cells are added from gbk_user_defined.h.
#include "core/gbk_codec.h"
#include "core/gbk_user_defined.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace tv::gbk_codec {
namespace {

// One iconv descriptor per direction and thread, opened on first use and closed at exit.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as possible; stops at the first invalid or incomplete sequence.
    // Returns the number of input bytes consumed; appends the output to out.
    std::size_t convert(std::string_view in, std::string &out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.data());
        std::size_t src_left = in.size();
        std::array<char, 4096> buffer{};
        while (src_left > 0) {
            char *dst = buffer.data();
            std::size_t dst_left = buffer.size();
            const std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(buffer.data(), buffer.size() - dst_left);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                break;
        }
        return in.size() - src_left;
    }

private:
    iconv_t cd_;
};

Converter &gbk_to_utf8() {
    thread_local Converter c("UTF-8", "GBK");
    return c;
}

Converter &utf8_to_gbk() {
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

// The private-use characters are all three bytes long in UTF-8 (EE 80 80 to EE A1 A4).
void append_utf8(char32_t c, std::string &out) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

std::optional<char32_t> three_byte_character(std::string_view utf8) {
    if (utf8.size() < 3)
        return std::nullopt;
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    const auto b1 = static_cast<unsigned char>(utf8[1]);
    const auto b2 = static_cast<unsigned char>(utf8[2]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return std::nullopt;
    return static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

} // namespace

std::size_t decode_run(std::string_view gbk_text, std::string &out) {
    std::size_t done = 0;
    for (;;) {
        done += gbk_to_utf8().convert(gbk_text.substr(done), out);
        if (gbk_text.size() - done < 2)
            return done;
        const auto c = gbk_user_defined_to_unicode(static_cast<unsigned char>(gbk_text[done]),
                                                   static_cast<unsigned char>(gbk_text[done + 1]));
        if (!c)
            return done;
        append_utf8(*c, out);
        done += 2;
    }
}

std::size_t encode_run(std::string_view utf8, std::string &out) {
    std::size_t done = 0;
    for (;;) {
        done += utf8_to_gbk().convert(utf8.substr(done), out);
        const auto c = three_byte_character(utf8.substr(done));
        const auto bytes = c ? gbk_user_defined_from_unicode(*c) : std::nullopt;
        if (!bytes)
            return done;
        out += static_cast<char>((*bytes)[0]);
        out += static_cast<char>((*bytes)[1]);
        done += 3;
    }
}

} // namespace tv::gbk_codec
