#include "platform/linux/curl_handles.h"

namespace tv::platform::linux_desktop {
namespace {

// libcurl's process-wide state, set up on first use and torn down at exit.
class CurlGlobal {
public:
    CurlGlobal() : ok_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlGlobal() {
        if (ok_)
            curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal &) = delete;
    CurlGlobal &operator=(const CurlGlobal &) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

} // namespace

bool curl_ready() {
    static const CurlGlobal global;
    return global.ok();
}

} // namespace tv::platform::linux_desktop
