// libFuzzer target: the GBK-aware search and between, against a plain walk. The first byte of the input chooses
// two needles from the bytes after it; the rest is the text.
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    tv::fuzz::check_search_input(input);
    return 0;
}
