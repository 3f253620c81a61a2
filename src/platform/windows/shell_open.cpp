#include "platform/windows/shell_open.h"

#include "platform/windows/wide_text.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace tv::platform::windows_desktop {
namespace {

// The shell may hand an item to a COM handler, so the calling thread needs COM; one it set up
// itself is kept, one set up here is released after the call.
class ComForCall {
public:
    ComForCall() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComForCall() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComForCall(const ComForCall &) = delete;
    ComForCall &operator=(const ComForCall &) = delete;

private:
    HRESULT result_;
};

} // namespace

std::string shell_run(const std::wstring &program, const std::wstring &parameters) {
    ComForCall com;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = L"";
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return {};
    return system_message(GetLastError());
}

std::string shell_open(const wchar_t *verb, std::string_view utf8_item) {
    const std::wstring item = wide_from_utf8(utf8_item);
    ComForCall com;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = verb;
    info.lpFile = item.c_str();
    info.lpDirectory = L"";
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return {};
    return system_message(GetLastError());
}

} // namespace tv::platform::windows_desktop
