// A directory key is checked when the program is compiled: a misspelt key does not compile.
// Built as it is, this must compile; with TV_MISSPELT_KEY it must not (tests/compile_fail).
#include "directory/directory_keys.h"

#ifdef TV_MISSPELT_KEY
[[maybe_unused]] constexpr tv::directory::DirectoryKey kKey{"央视综台"}; // 央视综合 with one character wrong
#else
[[maybe_unused]] constexpr tv::directory::DirectoryKey kKey{"央视综合"};
#endif
