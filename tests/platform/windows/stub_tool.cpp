// A stand-in for a desktop tool: records the command line it was started with to the file named by
// TV_STUB_RECORD (one line, UTF-8) and ends. Started as "...busy", it is not ready for input for
// 5 s, so a launcher that waits for readiness must give up first.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path);
    wchar_t record[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TV_STUB_RECORD", record, MAX_PATH) > 0) {
        const std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
        char utf8[4096] = {};
        const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8, sizeof utf8,
                                             nullptr, nullptr);
        const HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, utf8, static_cast<DWORD>(size > 0 ? size : 0), &written, nullptr);
            CloseHandle(file);
        }
    }
    if (self.find(L"busy") != std::wstring::npos)
        Sleep(5000);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // now ready for input
    return 0;
}
