// WinINet over TLS: an https address is redirected to https only, never down to plain HTTP. The
// loopback HTTPS server (tls_redirect_server.py, three requests) is started by scripts/lib/wine-test
// --tls-server, which gives its port and certificate; the certificate is trusted in the test's
// throwaway prefix only.
#include "platform/windows/wininet_http.h"

#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <windows.h>
// after windows.h, whose types it uses
#include <wincrypt.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using tv::platform::windows_desktop::WinInetHttp;
using tv::test::http_response;
using tv::test::LoopbackHttpServer;
using tv::test::ReceivedRequest;
using tv::test::ResponseStream;

// Adds the PEM certificate to the current user's trusted roots of this Wine prefix.
bool trust(const std::string &pem_path) {
    std::ifstream in(pem_path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string pem = buffer.str();
    DWORD size = 0;
    if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                             nullptr, &size, nullptr, nullptr))
        return false;
    std::string der(size, '\0');
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              reinterpret_cast<BYTE *>(der.data()), &size, nullptr, nullptr))
        return false;
    const HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (store == nullptr)
        return false;
    const bool added =
        CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE *>(der.data()), size,
                                         CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added;
}

TEST(WinInetHttpTls, RedirectsFromHttpsStayHttps) {
    const char *port = std::getenv("TV_TLS_PORT");
    const char *cert = std::getenv("TV_TLS_CERT_W");
    if (port == nullptr || cert == nullptr)
        GTEST_SKIP() << "no TLS server: run by scripts/lib/wine-test --tls-server";
    ASSERT_TRUE(trust(cert));
    const std::string tls = "https://localhost:" + std::string(port); // the certificate's name
    LoopbackHttpServer plain(
        [](const ReceivedRequest &, ResponseStream &out) { out.send(http_response(200, "OK", "plain body")); });
    WinInetHttp http;
    // The trusted server's redirect to another https address is followed ...
    const auto followed = http.get(tls + "/to/" + tls + "/final");
    EXPECT_EQ(followed.body, "tls body") << followed.error;
    EXPECT_EQ(followed.status, 200);
    // ... one to plain HTTP is not: the body stays empty and nothing reaches the plain server.
    const auto refused = http.get(tls + "/to/" + plain.url("/secret"));
    EXPECT_EQ(refused.body, "");
    EXPECT_EQ(refused.status, 302);
    EXPECT_NE(refused.error.find("https stays on https"), std::string::npos) << refused.error;
    EXPECT_EQ(plain.connections(), 0);
}

} // namespace
