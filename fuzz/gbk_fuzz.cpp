// libFuzzer target: the GBK conversions and tvdir's one-line escape of a value.
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    tv::fuzz::check_conversions(input);
    tv::fuzz::check_escape(input);
    return 0;
}
