// A stand-in for the desktop tools the portal starts on Windows (calc.exe and the others, copied
// beside tvportal.exe, where CreateProcess looks first): appends its own program name to the file
// that TV_TOOLS_RECORD_W names and ends. It opens nothing.
#include <cstdio>
#include <cwchar>
#include <windows.h>

int main() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t *slash = std::wcsrchr(path, L'\\');
    const wchar_t *name = slash == nullptr ? path : slash + 1;
    wchar_t record[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TV_TOOLS_RECORD_W", record, MAX_PATH) == 0)
        return 1;
    FILE *file = _wfopen(record, L"a");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%ls\n", name);
    std::fclose(file);
    return 0;
}
