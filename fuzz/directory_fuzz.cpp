// libFuzzer target: everything that reads a directory page, on the whole input: the section and lookups
// with every value's number and escape, tvdir's show and check, the conversions, and the search.
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    tv::fuzz::check_section_and_lookups(input, true);
    tv::fuzz::check_tvdir(input);
    tv::fuzz::check_conversions(input);
    tv::fuzz::check_search_input(input);
    return 0;
}
