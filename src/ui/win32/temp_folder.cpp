/*
 * Creates a folder of this run's own under the user's temporary folder, and clears folders left
 * there by runs that have ended. Each folder is named prefix-<process id>-<number>. The
 * constructor takes the number from the tick count, process_of reads the id back from a name, and
 * look_up decides from that id whether the run that made the folder is still going.
 * TempFolder::remove retries until the folder is gone or its patience runs out, and the destructor
 * calls it, so the object owns its folder for as long as it lives.
 */
#include "ui/win32/temp_folder.h"

#include <string>
#include <system_error>
#include <windows.h>

namespace tv::ui::win32 {
namespace {

constexpr int kRetryMs = 100;
constexpr int kNamesTried = 100;

// GetTempPathW returns 0 on failure, and returns the size it needs when the buffer is too small,
// so both cases yield an empty path, which callers take as having no temporary folder.
std::filesystem::path temp_root() {
    std::wstring root(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(root.size()), root.data());
    if (n == 0 || n >= root.size())
        return {};
    root.resize(n);
    return root;
}

// Whether a process is running, and the file name of its program (lower-cased; empty when it
// cannot be asked).
struct ProcessLookup {
    bool running = false;
    std::wstring program;
};

// Keeps what follows the last backslash or slash. With neither, find_last_of gives npos and npos +
// 1 wraps to 0, so the whole string stays. Lower-casing lets program names compare without regard
// to case.
std::wstring file_name_lower(std::wstring path) {
    path = path.substr(path.find_last_of(L"\\/") + 1);
    CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

ProcessLookup look_up(DWORD pid) {
    ProcessLookup found;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        // Access denied: a process of another user, running.
        found.running = GetLastError() == ERROR_ACCESS_DENIED;
        return found;
    }
    DWORD exit_code = 0;
    found.running = GetExitCodeProcess(process, &exit_code) && exit_code == STILL_ACTIVE;
    // QueryFullProcessImageNameW takes the buffer size in characters and replaces it with the
    // length written, without the null, so resize cuts the string to the name.
    std::wstring image(MAX_PATH * 2, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
        image.resize(size);
        found.program = file_name_lower(image);
    }
    CloseHandle(process);
    return found;
}

std::wstring own_program() {
    std::wstring file(MAX_PATH * 2, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    // GetModuleFileNameW returns the full buffer size when the name was cut short; such a name,
    // like a failure (0), becomes empty.
    file.resize(n < file.size() ? n : 0);
    return file_name_lower(file);
}

// The process id of a folder named prefix-<id>-<number>, or 0.
DWORD process_of(std::wstring_view name, std::wstring_view prefix) {
    // For prefix tv and the name tv-1234-5678, the digits after tv- give 1234 and the next
    // character is a dash, so the result is 1234. For tv-1234 the digits run to the end, and for
    // tv-x-1 there are no digits, so both give 0.
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name[prefix.size()] != L'-')
        return 0;
    DWORD pid = 0;
    std::size_t i = prefix.size() + 1;
    for (; i < name.size() && name[i] >= L'0' && name[i] <= L'9'; ++i)
        pid = pid * 10 + static_cast<DWORD>(name[i] - L'0');
    return i < name.size() && name[i] == L'-' ? pid : 0;
}

} // namespace

int sweep_ended_runs(std::wstring_view prefix) {
    const std::filesystem::path root = temp_root();
    if (root.empty())
        return 0;
    const std::wstring program = own_program();
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const DWORD pid = process_of(it->path().filename().wstring(), prefix);
        // Skips names that do not match, this run's own folder, and entries that are not folders.
        if (pid == 0 || pid == GetCurrentProcessId() || !it->is_directory(error))
            continue;
        const ProcessLookup process = look_up(pid);
        // A live process counts as still owning its folder when its program could not be read
        // (look_up leaves the name empty for another user's process) or when it is this same
        // program. A live process of another program has reused the id, so the folder is left
        // over.
        if (process.running && (process.program.empty() || process.program == program))
            continue;
        std::error_code ignored;
        // A folder counts only when remove_all removed something and reported no error, so a
        // partly removed folder is not counted.
        if (std::filesystem::remove_all(it->path(), ignored) > 0 && !ignored)
            ++removed;
    }
    return removed;
}

TempFolder::TempFolder(std::wstring_view prefix) {
    const std::filesystem::path root = temp_root();
    if (root.empty())
        return;
    // With process id 4242 and a tick count of 1000, the names tried are prefix-4242-1000,
    // prefix-4242-1001 and so on, up to kNamesTried names.
    const std::wstring stem = std::wstring(prefix) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    const DWORD start = GetTickCount();
    for (int i = 0; i < kNamesTried; ++i) {
        std::filesystem::path candidate = root / (stem + std::to_wstring(start + static_cast<DWORD>(i)));
        // CreateDirectoryW fails on a name that exists: the folder is new and ours alone.
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = std::move(candidate);
            return;
        }
        // Any failure other than an existing name ends the search and leaves path_ empty.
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
    // Tries at once, then again every kRetryMs. With the default 3000 ms, the last try comes after
    // about 30 sleeps. The errors of remove_all are not looked at: only whether the folder still
    // exists decides.
    for (int waited = 0;; waited += kRetryMs) {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (!std::filesystem::exists(path_, error)) {
            // Clearing path_ makes later calls, the destructor's among them, return true at once.
            path_.clear();
            return true;
        }
        if (waited >= patience_ms)
            return false;
        Sleep(kRetryMs);
    }
}

} // namespace tv::ui::win32
