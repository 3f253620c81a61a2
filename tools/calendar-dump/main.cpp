// calendar-dump FROM TO | calendar-dump --moments: the main window's calendar caption as UTF-8 text.
#include "calendar_dump.h"

#include <iostream>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

int main(int argc, char **argv) {
#ifdef _WIN32
    // The same bytes as on Linux: UTF-8 text with bare line ends, shown as UTF-8 by a console.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return tv::calendar_dump::run(args, std::cin, std::cout, std::cerr);
}
