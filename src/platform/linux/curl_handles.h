#pragma once
// Owning wrappers for libcurl's handles, and the library's process-wide set-up, shared by the
// portal's HTTP client and the maintainer's tool.
#include <curl/curl.h>

#include <memory>

namespace tv::platform::linux_desktop {

struct EasyDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM *handle) const { curl_multi_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU *handle) const { curl_url_cleanup(handle); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Sets libcurl up once for the process (torn down at exit); false when that failed.
bool curl_ready();

} // namespace tv::platform::linux_desktop
