// libFuzzer target: the input as a page: the marked section and the lookups of the 81 keys, each against a
// plain walk, and the one-walk lookup against each lookup.
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    tv::fuzz::check_section_and_lookups(input, false);
    return 0;
}
