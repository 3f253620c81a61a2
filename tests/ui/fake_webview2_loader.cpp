// A stand-in for the WebView2 SDK's WebView2Loader.dll, for the Win32 browser's tests under Wine
// (which has no WebView2 runtime): it says a runtime is installed, keeps what
// CreateCoreWebView2EnvironmentWithOptions is given, and completes the creation when the test
// says so, with the result the test chooses.
#include <string>
#include <windows.h>

#include "WebView2.h"

namespace {

ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *pending = nullptr;
std::wstring user_data;
std::wstring browser_arguments;
std::wstring target_version;

std::wstring take(LPWSTR text) {
    std::wstring copy = text != nullptr ? text : L"";
    CoTaskMemFree(text);
    return copy;
}

} // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR *version) {
    static const wchar_t kVersion[] = L"999.0.0.0 fake";
    *version = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kVersion));
    CopyMemory(*version, kVersion, sizeof kVersion);
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions *options,
                                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *done) {
    user_data = user_data_folder != nullptr ? user_data_folder : L"";
    LPWSTR text = nullptr;
    if (options != nullptr && SUCCEEDED(options->get_AdditionalBrowserArguments(&text)))
        browser_arguments = take(text);
    if (options != nullptr && SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&text)))
        target_version = take(text);
    done->AddRef();
    pending = done;
    return S_OK;
}

// What the last creation was given.
extern "C" __declspec(dllexport) const wchar_t *tv_fake_user_data() {
    return user_data.c_str();
}
extern "C" __declspec(dllexport) const wchar_t *tv_fake_browser_arguments() {
    return browser_arguments.c_str();
}
extern "C" __declspec(dllexport) const wchar_t *tv_fake_target_version() {
    return target_version.c_str();
}

// Completes the pending creation with `result` and no environment; false when none is pending.
extern "C" __declspec(dllexport) bool tv_fake_complete(HRESULT result) {
    if (pending == nullptr)
        return false;
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *done = pending;
    pending = nullptr;
    done->Invoke(result, nullptr);
    done->Release();
    return true;
}
