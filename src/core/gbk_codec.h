#pragma once
// The platform's GBK converter, one run at a time: glibc's iconv on Linux (gbk_codec_iconv.cpp),
// code page 936 on Windows (gbk_codec_win32.cpp). Both give code page 936's reading of every byte
// sequence, the user-defined areas included (gbk_user_defined.h). Used by gbk_convert.cpp only.
#include <cstddef>
#include <string>
#include <string_view>

namespace tv::gbk_codec {

// Decodes GBK to UTF-8 up to the first byte that does not start a valid sequence (or a lead
// byte that ends the text). Appends the UTF-8 to out; returns the number of bytes decoded.
std::size_t decode_run(std::string_view gbk_text, std::string &out);

// Encodes UTF-8 to GBK up to the first invalid UTF-8 sequence or character GBK cannot hold.
// Appends the GBK to out; returns the number of bytes encoded.
std::size_t encode_run(std::string_view utf8, std::string &out);

} // namespace tv::gbk_codec
