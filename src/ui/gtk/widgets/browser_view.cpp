#include "ui/gtk/widgets/browser_view.h"

#include "player/stream_kind.h"
#include "ui/browser_address.h"
#include "ui/gtk/widgets/browser_sandbox.h"
#include "ui/gtk/widgets/sandbox_bus.h"
#include "ui/gtk/widgets/stream_player.h"

#include <array>
#include <webkit2/webkit2.h>

namespace tv::ui::gtk {
namespace {

using player::bare_stream_kind;

constexpr std::array<double, 5> kTextSizeZoom = {0.7, 0.85, 1.0, 1.15, 1.3};

// Context-menu entries that would save to disk, open windows or open the inspector.
constexpr std::array<WebKitContextMenuAction, 10> kRemovedMenuActions = {
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,   WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,  WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
};

void cancel_download(WebKitWebContext *, WebKitDownload *download, gpointer) {
    webkit_download_cancel(download);
}

// One ephemeral context for every browser of the process: cookies, caches and storage live
// in memory only. Its web processes run in WebKit's sandbox (bubblewrap), turned on here before
// the first view starts one: channel pages come over plain HTTP, so a renderer bug they reach
// must not run with the user's rights. Where the system does not let the sandbox start
// (browser_sandbox.h), it stays off, since WebKit would end the program at the first page. A
// session bus whose folder the sandbox may not be given is withheld first. (gtk_init_toolkit
// does both already and reports; this covers programs that start GTK otherwise.)
WebKitWebContext *portal_web_context() {
    static WebKitWebContext *context = [] {
        withhold_unshareable_session_bus();
        WebKitWebContext *c = webkit_web_context_new_ephemeral();
        webkit_web_context_set_sandbox_enabled(c, browser_sandbox().usable() ? TRUE : FALSE);
        g_signal_connect(c, "download-started", G_CALLBACK(cancel_download), nullptr);
        install_stream_player(c);
        return c;
    }();
    return context;
}

gboolean handled(WebKitWebView *, gpointer, gpointer) {
    return TRUE;
}

GtkWidget *no_new_window(WebKitWebView *, WebKitNavigationAction *, gpointer) {
    return nullptr;
}

gboolean deny_permission(WebKitWebView *, WebKitPermissionRequest *request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
}

gboolean cancel_file_chooser(WebKitWebView *, WebKitFileChooserRequest *request, gpointer) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}

gboolean cancel_authentication(WebKitWebView *, WebKitAuthenticationRequest *request, gpointer) {
    webkit_authentication_request_cancel(request);
    return TRUE;
}

gboolean cancel_color_chooser(WebKitWebView *, WebKitColorChooserRequest *request, gpointer) {
    webkit_color_chooser_request_cancel(request);
    return TRUE;
}

gboolean trim_context_menu(WebKitWebView *, WebKitContextMenu *menu, GdkEvent *, WebKitHitTestResult *, gpointer) {
    GList *items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList *l = items; l != nullptr; l = l->next) {
        auto *item = static_cast<WebKitContextMenuItem *>(l->data);
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
        for (WebKitContextMenuAction removed : kRemovedMenuActions)
            if (action == removed)
                webkit_context_menu_remove(menu, item);
    }
    g_list_free(items);
    return FALSE;
}

const char *uri_of(WebKitURIRequest *request) {
    const char *uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    return uri != nullptr ? uri : "";
}

// A web page, or the built-in player page this view was given.
bool navigable_request(WebKitWebView *view, WebKitURIRequest *request) {
    const char *uri = uri_of(request);
    return is_navigable_address(uri) || is_player_of_view(view, uri);
}

// A main document that is a bare stream rather than a page: the built-in player takes it.
StreamKind bare_stream_of(WebKitResponsePolicyDecision *response) {
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
        return StreamKind::None;
    WebKitURIResponse *answer = webkit_response_policy_decision_get_response(response);
    const char *type = webkit_uri_response_get_mime_type(answer);
    const char *uri = webkit_uri_response_get_uri(answer);
    if (uri == nullptr || !is_loadable_address(uri))
        return StreamKind::None;
    return bare_stream_kind(type != nullptr ? type : "", uri);
}

// Whether a decision is dropped: new-window navigations; navigations that the page starts
// (links, scripts, forms, meta refresh, each redirect) to anything but a web page, the blank
// page or the player page the portal gave the view; a main document arriving from anywhere
// else; responses the view cannot show (which would become downloads).
bool refused(WebKitWebView *view, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type) {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        return true;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction *action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        return !navigable_request(view, webkit_navigation_action_get_request(action));
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
            !navigable_request(view, webkit_response_policy_decision_get_request(response)))
            return true;
        return !webkit_response_policy_decision_is_mime_type_supported(response);
    }
    default:
        return false;
    }
}

// A bare stream as main document is dropped and the player shown in its place; refused
// decisions are ignored; the rest are left to WebKit.
gboolean decide_policy(WebKitWebView *view, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (const StreamKind kind = bare_stream_of(response); kind != StreamKind::None) {
            webkit_policy_decision_ignore(decision);
            show_stream_player(view, kind,
                               webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response)));
            return TRUE;
        }
    }
    if (!refused(view, decision, type))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// A crashed page stays as it is until the next address is set; nothing is shown.
void ignore_termination(WebKitWebView *, WebKitWebProcessTerminationReason, gpointer) {}

WebKitWebView *create_view(int text_size, bool silent) {
    WebKitSettings *settings = webkit_settings_new();
    webkit_settings_set_zoom_text_only(settings, TRUE);
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitWebsitePolicies *policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    auto *view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", portal_web_context(), "settings",
                                              settings, "website-policies", policies, nullptr));
    g_object_unref(policies);
    g_object_unref(settings);
    webkit_web_view_set_zoom_level(view, text_size_zoom(text_size));

    g_signal_connect(view, "create", G_CALLBACK(no_new_window), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(deny_permission), nullptr);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(cancel_file_chooser), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(trim_context_menu), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(ignore_termination), nullptr);
    g_signal_connect(view, "show-notification", G_CALLBACK(handled), nullptr);
    g_signal_connect(view, "print", G_CALLBACK(handled), nullptr);
    if (silent) {
        g_signal_connect(view, "script-dialog", G_CALLBACK(handled), nullptr);
        g_signal_connect(view, "authenticate", G_CALLBACK(cancel_authentication), nullptr);
        g_signal_connect(view, "run-color-chooser", G_CALLBACK(cancel_color_chooser), nullptr);
    }
    return view;
}

} // namespace

double text_size_zoom(int text_size) {
    if (text_size < 0 || text_size >= static_cast<int>(kTextSizeZoom.size()))
        return 1.0;
    return kTextSizeZoom[static_cast<std::size_t>(text_size)];
}

BrowserView::BrowserView(int text_size, bool silent)
    : view_(create_view(text_size, silent)), widget_(Gtk::manage(Glib::wrap(GTK_WIDGET(view_)))) {}

void BrowserView::load(std::string_view utf8_address) {
    if (is_loadable_address(utf8_address))
        webkit_web_view_load_uri(view_, std::string(utf8_address).c_str());
}

std::string BrowserView::uri() const {
    const char *uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

} // namespace tv::ui::gtk
