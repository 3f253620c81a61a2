#include "ui/win32/temp_folder.h"

#include <string>
#include <system_error>
#include <windows.h>

namespace tv::ui::win32 {
namespace {

constexpr int kRetryMs = 100;
constexpr int kNamesTried = 100;

std::filesystem::path temp_root() {
    std::wstring root(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(root.size()), root.data());
    if (n == 0 || n >= root.size())
        return {};
    root.resize(n);
    return root;
}

} // namespace

TempFolder::TempFolder(std::wstring_view prefix) {
    const std::filesystem::path root = temp_root();
    if (root.empty())
        return;
    const std::wstring stem = std::wstring(prefix) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    const DWORD start = GetTickCount();
    for (int i = 0; i < kNamesTried; ++i) {
        std::filesystem::path candidate = root / (stem + std::to_wstring(start + static_cast<DWORD>(i)));
        // CreateDirectoryW fails on a name that exists: the folder is new and ours alone.
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = std::move(candidate);
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

TempFolder::~TempFolder() {
    remove();
}

bool TempFolder::remove(int patience_ms) {
    if (path_.empty())
        return true;
    for (int waited = 0;; waited += kRetryMs) {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (!std::filesystem::exists(path_, error)) {
            path_.clear();
            return true;
        }
        if (waited >= patience_ms)
            return false;
        Sleep(kRetryMs);
    }
}

} // namespace tv::ui::win32
