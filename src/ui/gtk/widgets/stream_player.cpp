#include "ui/gtk/widgets/stream_player.h"

#include "ui/gtk/widgets/stream_kind.h"
#include "ui/gtk/widgets/upstream_fetch.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/random.h>
#include <utility>
#include <webkit2/webkit2.h>

namespace tv::ui::gtk {
namespace {

constexpr const char *kScheme = "tvportal-player";
constexpr const char *kViewKey = "tvportal-stream-player";
constexpr std::size_t kReasonCap = 300;
constexpr std::string_view kPagePath = "/index.html";
constexpr const char *kBlackPage = "<!DOCTYPE html><html><body style=\"margin:0;background:#000\"></body></html>";

// The files the scheme serves from the player folder, by path, and nothing else.
struct PlayerFile {
    std::string_view path;
    const char *content_type;
};
constexpr std::array<PlayerFile, 5> kPlayerFiles = {{
    {"/index.html", "text/html"},
    {"/player.js", "text/javascript"},
    {"/player.css", "text/css"},
    {"/hls.min.js", "text/javascript"},
    {"/mpegts.js", "text/javascript"},
}};

struct Config {
    std::filesystem::path dir;
    std::function<void(std::string_view)> report;
};

Config &config() {
    static Config c;
    return c;
}

// A secret of this run that only the player pages hold: 128 random bits in hex.
const std::string &run_token() {
    static const std::string token = [] {
        std::array<unsigned char, 16> bytes{};
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
            if (n > 0)
                got += static_cast<std::size_t>(n);
        }
        std::string hex;
        for (unsigned char b : bytes) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", b);
            hex += pair;
        }
        return hex;
    }();
    return token;
}

// What a view was given to play last.
struct ViewPlayer {
    std::string page;   // the player page's address
    std::string stream; // the stream it plays
    std::string host;   // the host of its page's address
    bool reported = false;
};

ViewPlayer *player_of(WebKitWebView *view) {
    return static_cast<ViewPlayer *>(g_object_get_data(G_OBJECT(view), kViewKey));
}

void refuse(WebKitURISchemeRequest *request) {
    GError *error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void report_failure(ViewPlayer &player, std::string why);

void answer_with(WebKitURISchemeRequest *request, gchar *contents, gsize length, const char *content_type) {
    GInputStream *stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
    WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_content_type(response, content_type);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The player's files; without its page (not installed, or never configured) a black page that
// says why, so the viewer gets a black area rather than the browser's error page.
void serve_file(WebKitURISchemeRequest *request, const PlayerFile &file, ViewPlayer &player) {
    const std::filesystem::path path = config().dir / std::string(file.path.substr(1));
    gchar *contents = nullptr;
    gsize length = 0;
    if (!config().dir.empty() && g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
        answer_with(request, contents, length, file.content_type);
    } else if (file.path == kPagePath) {
        report_failure(player, "the player page is not installed: " + path.string());
        answer_with(request, g_strdup(kBlackPage), std::strlen(kBlackPage), "text/html");
    } else {
        GError *error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no %s", path.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    }
}

std::string parameter(GHashTable *params, const char *name) {
    const auto *value = params != nullptr ? static_cast<const char *>(g_hash_table_lookup(params, name)) : nullptr;
    return value != nullptr ? value : "";
}

// The player page says its stream did not play: one line, once per time the page is shown.
void report_failure(ViewPlayer &player, std::string why) {
    if (player.reported || !config().report)
        return;
    player.reported = true;
    if (why.size() > kReasonCap)
        why.resize(kReasonCap);
    config().report("stream did not play: " + player.stream + " (" + why + ")");
}

void on_request(WebKitURISchemeRequest *request, gpointer) {
    WebKitWebView *view = webkit_uri_scheme_request_get_web_view(request);
    ViewPlayer *player = view != nullptr ? player_of(view) : nullptr;
    const char *shown = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    // Only a view showing the player page it was given is answered.
    if (player == nullptr || shown == nullptr || player->page != shown) {
        refuse(request);
        return;
    }
    GUri *uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
    if (uri == nullptr || player->host != (g_uri_get_host(uri) ? g_uri_get_host(uri) : "")) {
        if (uri != nullptr)
            g_uri_unref(uri);
        refuse(request);
        return;
    }
    const std::string path = g_uri_get_path(uri);
    const char *query = g_uri_get_query(uri);
    GHashTable *params = query != nullptr ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr;
    g_uri_unref(uri);
    const bool with_token = parameter(params, "t") == run_token();

    if (path == "/fetch" && with_token) {
        fetch_upstream(request, parameter(params, "u").c_str());
    } else if (path == "/failed" && with_token) {
        report_failure(*player, parameter(params, "why"));
        GInputStream *empty = g_memory_input_stream_new();
        webkit_uri_scheme_request_finish(request, empty, 0, "text/plain");
        g_object_unref(empty);
    } else {
        const PlayerFile *file = nullptr;
        for (const PlayerFile &f : kPlayerFiles)
            if (f.path == path)
                file = &f;
        if (file != nullptr)
            serve_file(request, *file, *player);
        else
            refuse(request);
    }
    if (params != nullptr)
        g_hash_table_unref(params);
}

struct PendingShow {
    WebKitWebView *view;
    StreamKind kind;
    std::string stream;
};

gboolean show_now(gpointer data) {
    auto *pending = static_cast<PendingShow *>(data);
    char *escaped = g_uri_escape_string(pending->stream.c_str(), nullptr, FALSE);
    // Each page shown gets a host of its own, so WebKit gives it a fresh web process. Measured
    // with WebKitGTK 2.50: a second player page in the process of the first (a channel changed
    // from one HLS stream to another) never got its Media Source opened, and stayed black.
    static unsigned shown = 0;
    const std::string host = "player" + std::to_string(++shown);
    std::string page = "tvportal-player://" + host + "/index.html?";
    page += "t=" + run_token() + "&k=" + std::string(stream_kind_word(pending->kind)) + "&u=" + escaped;
    g_free(escaped);
    g_object_set_data_full(G_OBJECT(pending->view), kViewKey, new ViewPlayer{page, pending->stream, host},
                           [](gpointer p) { delete static_cast<ViewPlayer *>(p); });
    webkit_web_view_load_uri(pending->view, page.c_str());
    g_object_unref(pending->view);
    delete pending;
    return G_SOURCE_REMOVE;
}

} // namespace

void configure_stream_player(std::filesystem::path player_dir, std::function<void(std::string_view)> report) {
    config() = Config{std::move(player_dir), std::move(report)};
}

void install_stream_player(WebKitWebContext *context) {
    webkit_web_context_register_uri_scheme(context, kScheme, on_request, nullptr, nullptr);
    WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
    // Secure: the page may use media and workers as a page from https would. Not "local", which
    // would keep web pages from even asking: a local page's Media Source (blob:) cannot play in
    // WebKitGTK 2.50 (media error 4), so the view and token checks of on_request are the guard.
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
}

void show_stream_player(WebKitWebView *view, StreamKind kind, std::string_view stream_address) {
    std::string stream(stream_address);
    stream = stream.substr(0, stream.find('#'));
    g_idle_add(show_now, new PendingShow{static_cast<WebKitWebView *>(g_object_ref(view)), kind, stream});
}

bool is_player_of_view(WebKitWebView *view, std::string_view address) {
    const ViewPlayer *player = player_of(view);
    return player != nullptr && player->page == address;
}

} // namespace tv::ui::gtk
