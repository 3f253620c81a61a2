/*
 * Hosts the WebBrowser ActiveX control inside a parent window and keeps it to the addresses that
 * is_navigable_address accepts. WebBrowserSite serves as the control's client site, in-place site
 * and frame. It silences the control's dialogs, context menu and command keys, and it receives the
 * DWebBrowserEvents2 calls. Each BeforeNavigate2 is checked, recorded in decisions, and cancelled
 * when refused. create gives the control its site, subscribes the site to the events and activates
 * the control in place, in that order; the destructor undoes these steps in reverse. The other
 * methods reach the control through the interfaces kept in Parts.
 */
#include "ui/win32/webbrowser_control.h"

#include "ui/browser_address.h"
#include "ui/win32/browser_keys.h"
#include "ui/win32/com_object.h"
#include "ui/win32/win32_text.h"

#include <cstdio>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <ole2.h>
#include <wrl/client.h>

namespace tv::ui::win32 {

using Microsoft::WRL::ComPtr;

namespace {

std::string hresult_text(HRESULT hr) {
    // Room for "0x", eight hex digits and the terminating null.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// The argument at `index` of an event, counted as the event declares them (DISPPARAMS holds them
// last first).
VARIANT *argument(DISPPARAMS *params, UINT index) {
    if (params == nullptr || index >= params->cArgs)
        return nullptr;
    // For BeforeNavigate2's seven arguments, index 1 (URL) is rgvarg[5] and index 6 (Cancel) is
    // rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - index];
}

// Sets an event's VARIANT_BOOL *Cancel.
void cancel(VARIANT *flag) {
    // Only a by-reference VARIANT_BOOL is written; a flag of any other type is left as it is.
    if (flag != nullptr && flag->vt == (VT_BYREF | VT_BOOL) && flag->pboolVal != nullptr)
        *flag->pboolVal = VARIANT_TRUE;
}

std::wstring text_of(const VARIANT *v) {
    // The URL arrives as a VARIANT by reference that holds a BSTR. One level of reference is
    // followed, and a null argument or any other type gives empty text.
    if (v != nullptr && v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr)
        v = v->pvarVal;
    if (v != nullptr && v->vt == VT_BSTR && v->bstrVal != nullptr)
        return std::wstring(v->bstrVal, SysStringLen(v->bstrVal));
    return {};
}

} // namespace

// The control's site: the client site and in-place frame it is activated in, the document host
// that keeps it silent, and the sink of its navigation events.
class WebBrowserSite final : public ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame, IDocHostUIHandler,
                                              IDocHostShowUI, IDispatch> {
public:
    explicit WebBrowserSite(HWND parent) : parent_(parent) {}

    // Every BeforeNavigate2 appends one entry, allowed or not, in the order they arrive. Nothing
    // here ever empties it.
    std::vector<NavigationDecision> decisions;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker **moniker) override {
        if (moniker != nullptr)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer **container) override {
        if (container != nullptr)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (for the in-place site and the frame alike)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override {
        if (window == nullptr)
            return E_POINTER;
        *window = parent_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        // The frame is this same object, so a reference is added for the caller to release, as a
        // COM out-parameter requires. Position and clip are the whole client area of the parent;
        // create calls set_bounds afterwards to set the real rectangle.
        if (frame != nullptr) {
            *frame = static_cast<IOleInPlaceFrame *>(this);
            AddRef();
        }
        if (document != nullptr)
            *document = nullptr;
        RECT area{};
        GetClientRect(parent_, &area);
        if (position != nullptr)
            *position = area;
        if (clip != nullptr)
            *clip = area;
        if (info != nullptr) {
            info->fMDIApp = FALSE;
            info->hwndFrame = parent_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, toolbars or status bar to share.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
    // S_FALSE: the frame has no accelerators, so the key goes on.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler: no context menu, no borders, no help, pages scaled to the window's DPI
    // (the process is DPI aware); everything else the control's own.
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT *, IUnknown *, IDispatch *) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO *info) override {
        if (info == nullptr)
            return E_POINTER;
        // The flags ask for no 3D border, no help menu, form controls in the visual-styles look
        // and scaling to DPI.
        info->dwFlags =
            DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DISABLE_HELP_MENU | DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_DPI_AWARE;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject *, IOleCommandTarget *, IOleInPlaceFrame *,
                                     IOleInPlaceUIWindow *) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow *, WINBOOL) override { return S_OK; }
    // The control's own commands on keys (print, find, reload, zoom, back): the host takes them, so
    // the control does nothing with them.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg, const GUID *, DWORD) override {
        // S_OK tells the control the key is handled, so it does not run its own command; S_FALSE
        // lets it handle the key as usual.
        return msg != nullptr && is_browser_command(key_press(*msg, modifiers_now())) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR *key, DWORD) override {
        if (key != nullptr)
            *key = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget *, IDropTarget **target) override {
        if (target != nullptr)
            *target = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch **external) override {
        if (external != nullptr)
            *external = nullptr;
        // Scripts find no object behind window.external.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR *out) override {
        if (out != nullptr)
            *out = nullptr;
        // S_FALSE with a null result leaves every address unchanged.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject *, IDataObject **out) override {
        if (out != nullptr)
            *out = nullptr;
        return S_FALSE;
    }

    // IDocHostShowUI: every message box (alert, confirm, script errors) is answered as dismissed
    // without being shown, and no help is opened.
    HRESULT STDMETHODCALLTYPE ShowMessage(HWND, LPOLESTR, LPOLESTR, DWORD, LPOLESTR, DWORD, LRESULT *result) override {
        // IDCANCEL makes a confirm read as Cancel; S_OK tells the control that the host has
        // handled the message, so the control shows nothing.
        if (result != nullptr)
            *result = IDCANCEL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch *) override { return S_OK; }

    // IDispatch: the events of DWebBrowserEvents2.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        // No type information: events are told apart by DISPID alone, so no names are looked up.
        if (count != nullptr)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override {
        if (info != nullptr)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                                     UINT *) override {
        switch (event) {
        case DISPID_BEFORENAVIGATE2: { // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
            // The decision is taken on the UTF-8 form of the URL; the wide form is what gets
            // recorded.
            const std::wstring address = text_of(argument(params, 1));
            const bool allowed = is_navigable_address(utf8_from_wide(address));
            decisions.push_back({address, allowed});
            // The entry is recorded either way, so the owner also sees the addresses that were
            // refused.
            if (!allowed)
                cancel(argument(params, 6));
            break;
        }
        case DISPID_NEWWINDOW2: // (ppDisp, Cancel)
            // Every request for a new window is refused, so the control never opens a window of
            // its own.
            cancel(argument(params, 1));
            break;
        case DISPID_NEWWINDOW3: // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
            cancel(argument(params, 1));
            break;
        case DISPID_FILEDOWNLOAD: { // (ActiveDocument, Cancel): what the control would not show itself
            const VARIANT *document = argument(params, 0);
            // ActiveDocument is VARIANT_TRUE when the control will show the file itself. Anything
            // else, including a missing or differently typed argument, cancels the download.
            if (document == nullptr || document->vt != VT_BOOL || document->boolVal == VARIANT_FALSE)
                cancel(argument(params, 1));
            break;
        }
        default:
            break;
        }
        // S_OK for every DISPID, handled or not.
        return S_OK;
    }

private:
    // IUnknown maps to the IOleClientSite base, so every query for IUnknown returns the same
    // pointer, as COM identity requires. DWebBrowserEvents2 maps to IDispatch because the
    // connection point asks for its sink under that id.
    void *interface_for(REFIID iid) override {
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            return static_cast<IOleClientSite *>(this);
        if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            return static_cast<IOleInPlaceSite *>(this);
        if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            return static_cast<IOleInPlaceFrame *>(this);
        if (iid == IID_IDocHostUIHandler)
            return static_cast<IDocHostUIHandler *>(this);
        if (iid == __uuidof(IDocHostShowUI))
            return static_cast<IDocHostShowUI *>(this);
        if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
            return static_cast<IDispatch *>(this);
        return nullptr;
    }
    // The window the control is placed in, also reported as the frame's window and the frame
    // handle.
    HWND parent_;
};

struct WebBrowserControl::Parts {
    HWND parent = nullptr;
    ComPtr<WebBrowserSite> site;
    ComPtr<IOleObject> object;
    ComPtr<IWebBrowser2> browser;
    ComPtr<IConnectionPoint> events;
    // Stays 0 until Advise succeeds; the destructor unadvises only when it is not 0.
    DWORD cookie = 0;
    bool visible = false;
};

std::unique_ptr<WebBrowserControl> WebBrowserControl::create(HWND parent, const RECT &area, std::string &why_not) {
    auto parts = std::make_unique<Parts>();
    parts->parent = parent;
    // Attach takes the pointer without adding a reference.
    parts->site.Attach(new WebBrowserSite(parent));
    // On failure no control exists yet, and parts frees the site when it goes.
    HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void **>(parts->object.GetAddressOf()));
    if (FAILED(hr)) {
        why_not = "the WebBrowser control is not installed: " + hresult_text(hr);
        return nullptr;
    }
    // From here on the destructor undoes what was done.
    std::unique_ptr<WebBrowserControl> control(new WebBrowserControl(std::move(parts)));
    Parts &p = *control->parts_;
    IOleClientSite *site = static_cast<IOleClientSite *>(p.site.Get());
    // The site is given before anything else. On any failure the control returns null and its
    // destructor releases whatever was set up.
    if (FAILED(hr = p.object->SetClientSite(site)) ||
        FAILED(hr = p.object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(p.browser.GetAddressOf())))) {
        why_not = "the WebBrowser control refused its site: " + hresult_text(hr);
        return nullptr;
    }
    // Silent before anything loads: no script-error or other dialogs of its own.
    p.browser->put_Silent(VARIANT_TRUE);
    // Kept out of the list of top-level browser windows and out of drag and drop.
    p.browser->put_RegisterAsBrowser(VARIANT_FALSE);
    p.browser->put_RegisterAsDropTarget(VARIANT_FALSE);
    ComPtr<IConnectionPointContainer> points;
    if (SUCCEEDED(
            p.browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(points.GetAddressOf()))))
        points->FindConnectionPoint(DIID_DWebBrowserEvents2, p.events.GetAddressOf());
    // The site is passed to Advise as its IDispatch. The returned cookie is what the destructor
    // later unadvises with.
    if (!p.events || FAILED(hr = p.events->Advise(static_cast<IDispatch *>(p.site.Get()), &p.cookie))) {
        // Without its events the control could go anywhere a page sends it: not used.
        why_not = "the WebBrowser control's navigation events are not available: " + hresult_text(hr);
        return nullptr;
    }
    RECT position = area;
    // In-place activation creates the control's window inside the parent; UI activation is left to
    // focus.
    if (FAILED(hr = p.object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, parent, &position))) {
        why_not = "the WebBrowser control could not be activated: " + hresult_text(hr);
        return nullptr;
    }
    control->set_bounds(area);
    // Starts hidden until the owner calls show(true).
    control->show(false);
    return control;
}

WebBrowserControl::WebBrowserControl(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

WebBrowserControl::~WebBrowserControl() {
    // Events are unadvised first, so no Invoke reaches the site during teardown. Then loading
    // stops, the control is deactivated and closed without saving, and the site is cleared so the
    // control lets go of it.
    Parts &p = *parts_;
    if (p.events && p.cookie != 0)
        p.events->Unadvise(p.cookie);
    if (p.browser)
        p.browser->Stop();
    ComPtr<IOleInPlaceObject> in_place;
    if (p.object &&
        SUCCEEDED(p.object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(in_place.GetAddressOf()))))
        in_place->InPlaceDeactivate();
    if (p.object) {
        p.object->Close(OLECLOSE_NOSAVE);
        p.object->SetClientSite(nullptr);
    }
    // The interfaces are released in the reverse order of their acquisition; the site itself goes
    // with parts_.
    p.events.Reset();
    p.browser.Reset();
    p.object.Reset();
}

void WebBrowserControl::navigate(const std::wstring &address) {
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    // VariantClear frees this BSTR. The empty VARIANTs mean no flags, target, post data or
    // headers.
    url.bstrVal = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
    VARIANT none;
    VariantInit(&none);
    // The result is not looked at; a refused address shows up in decisions instead.
    parts_->browser->Navigate2(&url, &none, &none, &none, &none);
    VariantClear(&url);
}

void WebBrowserControl::set_bounds(const RECT &area) {
    ComPtr<IOleInPlaceObject> in_place;
    if (SUCCEEDED(
            parts_->object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(in_place.GetAddressOf()))))
        in_place->SetObjectRects(&area, &area);
}

void WebBrowserControl::show(bool visible) {
    // Kept so that focus can tell whether UI activation would show a hidden control.
    parts_->visible = visible;
    ComPtr<IOleInPlaceObject> in_place;
    HWND window = nullptr;
    if (SUCCEEDED(parts_->object->QueryInterface(IID_IOleInPlaceObject,
                                                 reinterpret_cast<void **>(in_place.GetAddressOf()))) &&
        SUCCEEDED(in_place->GetWindow(&window)) && window != nullptr)
        ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

void WebBrowserControl::focus() {
    Parts &p = *parts_;
    ComPtr<IOleInPlaceObject> in_place;
    HWND window = nullptr;
    if (FAILED(p.object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(in_place.GetAddressOf()))) ||
        FAILED(in_place->GetWindow(&window)) || window == nullptr)
        return;
    // UI activation hands the focus to the document, whose Tab then goes from link to link. A
    // hidden control is not activated so, as that would show it.
    if (p.visible) {
        RECT area{};
        GetClientRect(p.parent, &area);
        p.object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite *>(p.site.Get()), 0, p.parent, &area);
    }
    HWND now = GetFocus();
    // Focus is set only when it is neither on the control's window nor inside it, so a focused
    // link inside the page keeps it.
    if (now != window && !IsChild(window, now))
        SetFocus(window);
}

// A browser's own command key (browser_keys.h) is used up here: neither the page nor the control
// acts on it.
bool WebBrowserControl::take_key(MSG &msg) {
    if (is_browser_command(key_press(msg, modifiers_now())))
        return true;
    // Any other key goes to the control's active object, so the document can use Tab and the like;
    // S_OK means the key was used.
    ComPtr<IOleInPlaceActiveObject> active;
    if (FAILED(parts_->object->QueryInterface(IID_IOleInPlaceActiveObject,
                                              reinterpret_cast<void **>(active.GetAddressOf()))))
        return false;
    return active->TranslateAccelerator(&msg) == S_OK;
}

const std::vector<NavigationDecision> &WebBrowserControl::decisions() const {
    // Refers to the site's vector, which lives as long as the control and grows as navigations
    // arrive.
    return parts_->site->decisions;
}

std::wstring WebBrowserControl::location() const {
    BSTR location = nullptr;
    std::wstring text;
    if (SUCCEEDED(parts_->browser->get_LocationURL(&location)) && location != nullptr)
        text.assign(location, SysStringLen(location));
    // get_LocationURL allocates the BSTR. SysFreeString accepts null, so the string is freed on
    // both paths.
    SysFreeString(location);
    return text;
}

} // namespace tv::ui::win32
