// libFuzzer target: the number grammar a switch is read with, and tvdir's test for a leading number.
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    tv::fuzz::check_number(input);
    return 0;
}
