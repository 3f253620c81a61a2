#include "ui/win32/webview2_browser.h"

#include "ui/browser_address.h"
#include "ui/win32/browser_keys.h"
#include "ui/win32/com_object.h"
#include "ui/win32/temp_folder.h"
#include "ui/win32/win32_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <objbase.h>
#include <utility>
#include <vector>
#include <wrl/client.h>

#include "WebView2.h"

namespace tv::ui::win32 {
namespace {

using Microsoft::WRL::ComPtr;

using CreateEnvironmentFn = HRESULT(STDAPICALLTYPE *)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions *,
                                                      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *);
using BrowserVersionFn = HRESULT(STDAPICALLTYPE *)(PCWSTR, LPWSTR *);

// Channel pages start their video by themselves, as on Linux; Chromium would wait for a click in
// the page.
constexpr wchar_t kBrowserArguments[] = L"--autoplay-policy=no-user-gesture-required";

constexpr wchar_t kUserDataPrefix[] = L"tvportal-webview2";
// How long a user-data folder is waited for when the engine goes and the runtime cannot say when
// its browser process has ended (runtimes before BrowserProcessExited).
constexpr int kUserDataPatienceMs = 3000;

// Esc reaches the page first (its scripts, a video leaving full screen). Once every handler of the
// page has had it, one that none cancelled comes back to the portal as this message, from the top
// document or through it from a frame, and closes a window that Esc closes.
constexpr wchar_t kEscapeUnused[] = L"tvportal:escape-unused";
constexpr wchar_t kEscapeScript[] = LR"((() => {
  const unused = 'tvportal:escape-unused';
  const top = window === window.top;
  if (top)
    window.addEventListener('message', e => {
      if (e.data === unused && e.source !== window) window.chrome.webview.postMessage(unused);
    });
  window.addEventListener('keydown', e => {
    if (e.key !== 'Escape' || e.repeat) return;
    setTimeout(() => {
      if (e.defaultPrevented || document.fullscreenElement) return;
      if (top) window.chrome.webview.postMessage(unused);
      else window.top.postMessage(unused, '*');
    }, 0);
  });
})();)";

std::string hresult_text(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::wstring loader_beside_program() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n == 0)
            return {};
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);
    }
    return file.substr(0, file.find_last_of(L"\\/") + 1) + L"WebView2Loader.dll";
}

struct Loader {
    CreateEnvironmentFn create = nullptr;
    WebView2Probe probe;
};

// The loader from the program's own folder only (never one found on the search path), kept
// loaded for the life of the process.
const Loader &loader() {
    static const Loader found = [] {
        Loader l;
        const std::wstring path = loader_beside_program();
        HMODULE dll = path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (dll == nullptr) {
            l.probe.detail = "no WebView2Loader.dll beside the program";
            return l;
        }
        l.create = reinterpret_cast<CreateEnvironmentFn>(
            reinterpret_cast<void *>(GetProcAddress(dll, "CreateCoreWebView2EnvironmentWithOptions")));
        const auto version = reinterpret_cast<BrowserVersionFn>(
            reinterpret_cast<void *>(GetProcAddress(dll, "GetAvailableCoreWebView2BrowserVersionString")));
        if (l.create == nullptr || version == nullptr) {
            l.probe.detail = "WebView2Loader.dll lacks the loader's functions";
            return l;
        }
        LPWSTR text = nullptr;
        const HRESULT hr = version(nullptr, &text);
        if (FAILED(hr) || text == nullptr) {
            l.probe.detail =
                "no WebView2 runtime: " + hresult_text(FAILED(hr) ? hr : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
            if (text != nullptr)
                CoTaskMemFree(text);
            return l;
        }
        l.probe.usable = true;
        l.probe.detail = utf8_from_wide(text);
        CoTaskMemFree(text);
        return l;
    }();
    return found;
}

// The user-data folders of engines that have gone, each with its environment, until the browser
// process has let the folder go (BrowserProcessExited) or the program ends.
struct LeftUserData {
    std::shared_ptr<TempFolder> folder;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment;
};
struct LeftBehind {
    std::vector<LeftUserData> folders;
    // At the program's end COM is already shut down: the environments are not released any more,
    // and the folders go as TempFolder removes them.
    ~LeftBehind() {
        for (LeftUserData &one : folders)
            one.environment.Detach();
    }
};
std::vector<LeftUserData> &left_user_data() {
    static LeftBehind left;
    return left.folders;
}

// Folders of runs that have ended are swept once, before the first engine makes its own.
void sweep_once() {
    static const bool swept = (sweep_ended_runs(kUserDataPrefix), true);
    (void)swept;
}

// A COM object answering one WebView2 handler interface (all of whose Invoke take two arguments)
// with a function. Reference counted; the view holds it as long as it needs it.
template <typename Interface, typename A, typename B> class Handler final : public ComObject<Interface> {
public:
    template <typename F> Handler(const IID &iid, F &&f) : iid_(iid), f_(std::forward<F>(f)) {}
    HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override { return f_(a, b); }

private:
    void *interface_for(REFIID iid) override {
        return iid == IID_IUnknown || iid == iid_ ? static_cast<Interface *>(this) : nullptr;
    }
    const IID iid_;
    std::function<HRESULT(A, B)> f_;
};

template <typename Interface, typename A, typename B, typename F> ComPtr<Interface> handler(const IID &iid, F &&f) {
    ComPtr<Interface> h;
    h.Attach(new Handler<Interface, A, B>(iid, std::forward<F>(f)));
    return h;
}

wchar_t *co_task_copy(const wchar_t *text) {
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    auto *copy = static_cast<wchar_t *>(CoTaskMemAlloc(bytes));
    if (copy != nullptr)
        std::memcpy(copy, text, bytes);
    return copy;
}

// The environment's options: the browser arguments above, and the runtime version this SDK was
// made for (what the SDK's own options object reports).
class Options final : public ComObject<ICoreWebView2EnvironmentOptions> {
public:
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR *value) override {
        return copy_out(kBrowserArguments, value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR *value) override { return copy_out(L"", value); }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR *value) override {
        return copy_out(TV_WEBVIEW2_TARGET_VERSION, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL *allow) override {
        if (allow == nullptr)
            return E_POINTER;
        *allow = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

private:
    void *interface_for(REFIID iid) override {
        return iid == IID_IUnknown || iid == IID_ICoreWebView2EnvironmentOptions
                   ? static_cast<ICoreWebView2EnvironmentOptions *>(this)
                   : nullptr;
    }
    static HRESULT copy_out(const wchar_t *text, LPWSTR *value) {
        if (value == nullptr)
            return E_POINTER;
        *value = co_task_copy(text);
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
};

// A navigation of the page or of one of its frames: only to web pages, the blank page and a
// frame's inline content, as on Linux.
HRESULT refuse_unsafe_navigation(ICoreWebView2 *, ICoreWebView2NavigationStartingEventArgs *args) {
    LPWSTR uri = nullptr;
    if (SUCCEEDED(args->get_Uri(&uri)) && uri != nullptr) {
        const bool allowed = is_navigable_address(utf8_from_wide(uri));
        CoTaskMemFree(uri);
        if (allowed)
            return S_OK;
    }
    return args->put_Cancel(TRUE);
}

class WebView2Browser final : public BrowserEngine {
public:
    WebView2Browser(HWND parent, const RECT &area, std::function<void(EngineStop)> stopped,
                    std::function<void(bool)> focus_out)
        : parent_(parent), stopped_(std::move(stopped)), focus_out_(std::move(focus_out)), bounds_(area) {}

    ~WebView2Browser() override {
        alive_.reset();
        const bool told_when_gone = remove_user_data_when_browser_ends();
        if (controller_)
            controller_->Close();
        view_.Reset();
        controller_.Reset();
        environment_.Reset();
        // Without word from the runtime, the files are waited for now, as they are let go.
        if (!told_when_gone)
            user_data_->remove(kUserDataPatienceMs);
    }

    // Asks the loader for an environment; why not, when it refuses at once.
    std::string start() {
        if (user_data_->path().empty())
            return "no temporary folder for its user data";
        std::weak_ptr<int> alive = alive_;
        auto done =
            handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment *>(
                IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                [this, alive](HRESULT hr, ICoreWebView2Environment *environment) {
                    if (!alive.expired())
                        on_environment(hr, environment);
                    return S_OK;
                });
        ComPtr<ICoreWebView2EnvironmentOptions> options;
        options.Attach(new Options);
        const HRESULT hr = loader().create(nullptr, user_data_->path().c_str(), options.Get(), done.Get());
        return SUCCEEDED(hr) ? std::string() : "the environment was refused: " + hresult_text(hr);
    }

    void navigate(const std::wstring &address) override {
        address_ = address;
        if (view_)
            view_->Navigate(address_.c_str());
    }

    void set_bounds(const RECT &area) override {
        bounds_ = area;
        if (controller_)
            controller_->put_Bounds(bounds_);
    }

    void show(bool visible) override {
        visible_ = visible;
        if (controller_)
            controller_->put_IsVisible(visible_ ? TRUE : FALSE);
    }

    void focus() override {
        if (controller_)
            controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }

    void parent_moved() override {
        if (controller_)
            controller_->NotifyParentWindowPositionChanged();
    }

private:
    void fail(std::string why) {
        if (stopped_)
            stopped_(EngineStop{std::move(why), false, {}});
    }

    // The folder is handed to the list of those left behind, with the environment whose browser
    // process holds it; when that process ends, the folder goes. False when the runtime has no
    // such event.
    bool remove_user_data_when_browser_ends() {
        ComPtr<ICoreWebView2Environment5> environment;
        if (!environment_ || FAILED(environment_->QueryInterface(
                                 IID_ICoreWebView2Environment5, reinterpret_cast<void **>(environment.GetAddressOf()))))
            return false;
        std::weak_ptr<TempFolder> folder = user_data_;
        EventRegistrationToken token{};
        const HRESULT added = environment->add_BrowserProcessExited(
            handler<ICoreWebView2BrowserProcessExitedEventHandler, ICoreWebView2Environment *,
                    ICoreWebView2BrowserProcessExitedEventArgs *>(
                IID_ICoreWebView2BrowserProcessExitedEventHandler,
                [folder](ICoreWebView2Environment *, ICoreWebView2BrowserProcessExitedEventArgs *) {
                    if (const auto gone = folder.lock())
                        gone->remove(0);
                    return S_OK;
                })
                .Get(),
            &token);
        if (FAILED(added))
            return false;
        std::vector<LeftUserData> &left = left_user_data();
        std::erase_if(left, [](const LeftUserData &one) { return one.folder->path().empty(); }); // removed already
        left.push_back(LeftUserData{user_data_, environment_});
        return true;
    }

    // The browser's processes ended under the page (a crash, the runtime updated, the system ended
    // them): the view shows nothing more and says so with the page it showed.
    void watch_processes() {
        std::weak_ptr<int> alive = alive_;
        EventRegistrationToken token{};
        view_->add_ProcessFailed(
            handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2 *, ICoreWebView2ProcessFailedEventArgs *>(
                IID_ICoreWebView2ProcessFailedEventHandler,
                [this, alive](ICoreWebView2 *, ICoreWebView2ProcessFailedEventArgs *args) {
                    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                    if (alive.expired() || FAILED(args->get_ProcessFailedKind(&kind)))
                        return S_OK;
                    // Other processes (the GPU's, a frame's, a utility's) the runtime brings back itself.
                    const char *what =
                        kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED  ? "its browser process ended"
                        : kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ? "the page's process ended"
                        : kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE
                            ? "the page stopped answering"
                            : nullptr;
                    if (what == nullptr)
                        return S_OK;
                    std::wstring showing = address_;
                    if (LPWSTR source = nullptr; view_ && SUCCEEDED(view_->get_Source(&source)) && source != nullptr) {
                        if (*source != L'\0')
                            showing = source;
                        CoTaskMemFree(source);
                    }
                    if (stopped_)
                        stopped_(EngineStop{what, true, showing});
                    return S_OK;
                })
                .Get(),
            &token);
    }

    void on_environment(HRESULT hr, ICoreWebView2Environment *environment) {
        if (FAILED(hr) || environment == nullptr) {
            fail("the environment could not be created: " + hresult_text(FAILED(hr) ? hr : E_FAIL));
            return;
        }
        environment_ = environment;
        std::weak_ptr<int> alive = alive_;
        auto done =
            handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller *>(
                IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                [this, alive](HRESULT result, ICoreWebView2Controller *controller) {
                    if (!alive.expired())
                        on_controller(result, controller);
                    return S_OK;
                });
        if (const HRESULT created = environment_->CreateCoreWebView2Controller(parent_, done.Get()); FAILED(created))
            fail("the view could not be created: " + hresult_text(created));
    }

    void on_controller(HRESULT hr, ICoreWebView2Controller *controller) {
        if (FAILED(hr) || controller == nullptr) {
            fail("the view could not be created: " + hresult_text(FAILED(hr) ? hr : E_FAIL));
            return;
        }
        controller_ = controller;
        if (FAILED(controller_->get_CoreWebView2(&view_)) || !view_) {
            controller_->Close();
            controller_.Reset();
            fail("the view has no page");
            return;
        }
        keep_quiet();
        hand_on_focus();
        hand_back_escape();
        watch_processes();
        controller_->put_Bounds(bounds_);
        controller_->put_IsVisible(visible_ ? TRUE : FALSE);
        if (!address_.empty())
            view_->Navigate(address_.c_str());
    }

    // Tab past the page's last element (Shift+Tab before its first) goes on to the next control.
    void hand_on_focus() {
        std::weak_ptr<int> alive = alive_;
        EventRegistrationToken token{};
        controller_->add_MoveFocusRequested(
            handler<ICoreWebView2MoveFocusRequestedEventHandler, ICoreWebView2Controller *,
                    ICoreWebView2MoveFocusRequestedEventArgs *>(
                IID_ICoreWebView2MoveFocusRequestedEventHandler,
                [this, alive](ICoreWebView2Controller *, ICoreWebView2MoveFocusRequestedEventArgs *args) {
                    COREWEBVIEW2_MOVE_FOCUS_REASON reason = COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC;
                    if (alive.expired() || !focus_out_ || FAILED(args->get_Reason(&reason)) ||
                        reason == COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC)
                        return S_OK;
                    args->put_Handled(TRUE);
                    focus_out_(reason == COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT);
                    return S_OK;
                })
                .Get(),
            &token);
    }

    // The view reads its keys in the browser's own process, so the portal's message loop never
    // sees them. Esc goes to the page first; one that the page did not use (kEscapeScript) comes
    // back to that loop as a key of the browser control's window, where it closes a window that
    // Esc closes; a page showing an element full screen uses Esc to leave full screen, and keeps
    // it. The browser's own command keys do nothing (switched off in keep_quiet; a runtime without
    // that switch has them taken here).
    void hand_back_escape() {
        std::weak_ptr<int> alive = alive_;
        EventRegistrationToken token{};
        controller_->add_AcceleratorKeyPressed(
            handler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller *,
                    ICoreWebView2AcceleratorKeyPressedEventArgs *>(
                IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
                [alive](ICoreWebView2Controller *, ICoreWebView2AcceleratorKeyPressedEventArgs *args) {
                    COREWEBVIEW2_KEY_EVENT_KIND kind{};
                    UINT key = 0;
                    if (alive.expired() || FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key)))
                        return S_OK;
                    KeyPress press;
                    press.message = kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN ? WM_SYSKEYDOWN
                                    : kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN      ? WM_KEYDOWN
                                                                                        : WM_KEYUP;
                    press.key = key;
                    const Modifiers held = modifiers_now();
                    press.shift = held.shift;
                    press.ctrl = held.ctrl;
                    press.alt = held.alt || press.message == WM_SYSKEYDOWN;
                    if (is_browser_command(press))
                        args->put_Handled(TRUE);
                    return S_OK;
                })
                .Get(),
            &token);
        view_->AddScriptToExecuteOnDocumentCreated(kEscapeScript, nullptr);
        view_->add_WebMessageReceived(
            handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2 *,
                    ICoreWebView2WebMessageReceivedEventArgs *>(
                IID_ICoreWebView2WebMessageReceivedEventHandler,
                [this, alive](ICoreWebView2 *, ICoreWebView2WebMessageReceivedEventArgs *args) {
                    LPWSTR text = nullptr;
                    if (alive.expired() || FAILED(args->TryGetWebMessageAsString(&text)) || text == nullptr)
                        return S_OK;
                    const bool escape = std::wcscmp(text, kEscapeUnused) == 0;
                    CoTaskMemFree(text);
                    if (escape)
                        PostMessageW(parent_, WM_KEYDOWN, VK_ESCAPE, 1);
                    return S_OK;
                })
                .Get(),
            &token);
    }

    // No dialogs, windows, downloads or menus of the view's own; nowhere but web pages.
    void keep_quiet() {
        ComPtr<ICoreWebView2Settings> settings;
        if (SUCCEEDED(view_->get_Settings(&settings)) && settings) {
            settings->put_AreDefaultScriptDialogsEnabled(FALSE);
            settings->put_AreDefaultContextMenusEnabled(FALSE);
            settings->put_AreDevToolsEnabled(FALSE);
            settings->put_IsStatusBarEnabled(FALSE);
            settings->put_AreHostObjectsAllowed(FALSE);
            // One message only, Esc unused by the page (hand_back_escape); every other is ignored.
            settings->put_IsWebMessageEnabled(TRUE);
            ComPtr<ICoreWebView2Settings3> with_keys;
            if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings3,
                                                   reinterpret_cast<void **>(with_keys.GetAddressOf()))))
                with_keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
        }
        EventRegistrationToken token{};
        // With the default dialogs off, an unanswered dialog counts as dismissed (confirm: false).
        view_->add_ScriptDialogOpening(
            handler<ICoreWebView2ScriptDialogOpeningEventHandler, ICoreWebView2 *,
                    ICoreWebView2ScriptDialogOpeningEventArgs *>(
                IID_ICoreWebView2ScriptDialogOpeningEventHandler,
                [](ICoreWebView2 *, ICoreWebView2ScriptDialogOpeningEventArgs *) { return S_OK; })
                .Get(),
            &token);
        view_->add_PermissionRequested(handler<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2 *,
                                               ICoreWebView2PermissionRequestedEventArgs *>(
                                           IID_ICoreWebView2PermissionRequestedEventHandler,
                                           [](ICoreWebView2 *, ICoreWebView2PermissionRequestedEventArgs *args) {
                                               return args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
                                           })
                                           .Get(),
                                       &token);
        // Handled without a new view: window.open answers null and no window opens.
        view_->add_NewWindowRequested(
            handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2 *,
                    ICoreWebView2NewWindowRequestedEventArgs *>(
                IID_ICoreWebView2NewWindowRequestedEventHandler,
                [](ICoreWebView2 *, ICoreWebView2NewWindowRequestedEventArgs *args) { return args->put_Handled(TRUE); })
                .Get(),
            &token);
        auto navigation = handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2 *,
                                  ICoreWebView2NavigationStartingEventArgs *>(
            IID_ICoreWebView2NavigationStartingEventHandler, refuse_unsafe_navigation);
        view_->add_NavigationStarting(navigation.Get(), &token);
        view_->add_FrameNavigationStarting(navigation.Get(), &token);
        ComPtr<ICoreWebView2_4> with_downloads;
        if (SUCCEEDED(
                view_->QueryInterface(IID_ICoreWebView2_4, reinterpret_cast<void **>(with_downloads.GetAddressOf()))))
            with_downloads->add_DownloadStarting(handler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2 *,
                                                         ICoreWebView2DownloadStartingEventArgs *>(
                                                     IID_ICoreWebView2DownloadStartingEventHandler,
                                                     [](ICoreWebView2 *, ICoreWebView2DownloadStartingEventArgs *args) {
                                                         args->put_Handled(TRUE);
                                                         return args->put_Cancel(TRUE);
                                                     })
                                                     .Get(),
                                                 &token);
        ComPtr<ICoreWebView2_10> with_authentication;
        if (SUCCEEDED(view_->QueryInterface(IID_ICoreWebView2_10,
                                            reinterpret_cast<void **>(with_authentication.GetAddressOf()))))
            with_authentication->add_BasicAuthenticationRequested(
                handler<ICoreWebView2BasicAuthenticationRequestedEventHandler, ICoreWebView2 *,
                        ICoreWebView2BasicAuthenticationRequestedEventArgs *>(
                    IID_ICoreWebView2BasicAuthenticationRequestedEventHandler,
                    [](ICoreWebView2 *, ICoreWebView2BasicAuthenticationRequestedEventArgs *args) {
                        return args->put_Cancel(TRUE);
                    })
                    .Get(),
                &token);
    }

    // First member: removed after everything else (or, with BrowserProcessExited, later).
    std::shared_ptr<TempFolder> user_data_ = (sweep_once(), std::make_shared<TempFolder>(kUserDataPrefix));
    HWND parent_;
    std::function<void(EngineStop)> stopped_;
    std::function<void(bool)> focus_out_;
    RECT bounds_;
    bool visible_ = false;
    std::wstring address_; // shown once the view exists
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> view_;
    // Callbacks that arrive after the engine went find this expired and do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace

const WebView2Probe &probe_webview2() {
    return loader().probe;
}

std::unique_ptr<BrowserEngine> make_webview2_browser(HWND parent, const RECT &area,
                                                     std::function<void(EngineStop)> stopped,
                                                     std::function<void(bool)> focus_out, std::string &why_not) {
    if (!loader().probe.usable) {
        why_not = loader().probe.detail;
        return nullptr;
    }
    auto browser = std::make_unique<WebView2Browser>(parent, area, std::move(stopped), std::move(focus_out));
    why_not = browser->start();
    if (!why_not.empty())
        return nullptr;
    return browser;
}

void remove_webview2_user_data(int patience_ms) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(patience_ms, 0));
    for (LeftUserData &one : left_user_data()) {
        const ULONGLONG now = GetTickCount64();
        one.folder->remove(now < deadline ? static_cast<int>(deadline - now) : 0);
    }
}

} // namespace tv::ui::win32
