#pragma once
// The two-byte GBK sequences that code page 936 reads as private-use characters (U+E000 to
// U+E864) and glibc's GBK table does not know: the three user-defined areas and the cells left
// unassigned inside the standard rows. Windows reads them so; the Linux converter adds them to
// glibc's table so that both platforms read every byte sequence alike.
#include <array>
#include <optional>

namespace tv {

// The private-use character code page 936 reads for lead and trail, if it is one of those.
std::optional<char32_t> gbk_user_defined_to_unicode(unsigned char lead, unsigned char trail);

// The two bytes that code page 936 writes for a private-use character of that range.
std::optional<std::array<unsigned char, 2>> gbk_user_defined_from_unicode(char32_t character);

} // namespace tv
