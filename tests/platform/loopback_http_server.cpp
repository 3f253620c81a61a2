#include "loopback_http_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tv::test {
namespace {

#ifdef _WIN32
// Winsock under the names the server uses. A socket handle is a kernel handle, whose value fits
// in an int (Windows keeps handles 32-bit significant for 32-bit processes).
using ssize_t = int;
// Windows has no SIGPIPE, so the flag has nothing to suppress there.
constexpr int MSG_NOSIGNAL = 0;
// With this zero, stall polls only POLLIN, so a peer that closes shows up as readable and the peek
// then returns 0.
constexpr short POLLRDHUP = 0;
constexpr int MSG_DONTWAIT = 0; // the peek below runs only after poll said the socket is readable
constexpr int SHUT_WR = SD_SEND;
constexpr int SOCK_CLOEXEC = 0;
// Maps INVALID_SOCKET to -1 so the shared `< 0` failure checks hold on both platforms.
int socket_of(SOCKET s) {
    return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}
SOCKET native(int fd) {
    return static_cast<SOCKET>(fd);
}
int close(int fd) {
    return closesocket(native(fd));
}
int poll(pollfd *fds, unsigned long count, int timeout_ms) {
    return WSAPoll(fds, count, timeout_ms);
}
// The flags argument is dropped; the only value passed, SOCK_CLOEXEC, is 0 here anyway.
int accept4(int fd, sockaddr *address, int *length, int) {
    return socket_of(accept(native(fd), address, length));
}
pollfd poll_entry(int fd, short events) {
    return pollfd{native(fd), events, 0};
}
// A TCP socket; Winsock is started once for the process, before the first one.
int open_socket() {
    // The static is initialised once, even with several threads; if WSAStartup failed, every later
    // call returns -1 without retrying.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started ? socket_of(socket(AF_INET, SOCK_STREAM, 0)) : -1;
}
#else
pollfd poll_entry(int fd, short events) {
    return pollfd{fd, events, 0};
}
int open_socket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
#endif

using Clock = std::chrono::steady_clock;
// Every wait loop polls in steps of this length, so stopping_ and the deadlines are rechecked at
// least every 50 ms.
constexpr int poll_step_ms = 50;
// Caps the head read: once 64 KiB has arrived without a blank line, read_head stops and returns
// the partial head.
constexpr std::size_t max_head_bytes = 64 * 1024;
constexpr auto head_read_limit = std::chrono::milliseconds(2000);

// Sole owner of a descriptor, closed on scope exit unless release() handed it on; copying is
// deleted so no descriptor is closed twice.
class SocketFd {
public:
    explicit SocketFd(int fd) : fd_(fd) {}
    ~SocketFd() {
        if (fd_ >= 0)
            close(fd_);
    }
    SocketFd(const SocketFd &) = delete;
    SocketFd &operator=(const SocketFd &) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Port 0 asks bind for any free port; htons and htonl put the port and address in network byte
// order.
sockaddr_in loopback_address(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Reads back the port the kernel chose for a socket bound to port 0; throws if getsockname fails.
int bound_port(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("getsockname failed");
    return ntohs(address.sin_port);
}

// Reads until the blank line that ends the head; empty when the client sent none in time.
std::string read_head(int fd) {
    std::string head;
    const auto deadline = Clock::now() + head_read_limit;
    char buffer[4096];
    // The loop ends on the blank line, the size cap or the 2 s deadline. A poll timeout only loops
    // again; EOF or a recv error breaks out with what has arrived so far.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < max_head_bytes && Clock::now() < deadline) {
        pollfd p = poll_entry(fd, POLLIN);
        if (poll(&p, 1, poll_step_ms) <= 0)
            continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

// Takes the text between the first two spaces: "GET /a?b HTTP/1.1\r\n..." gives "/a?b". With no
// first space, first is npos, and the check returns an empty path.
std::string request_path(const std::string &head) {
    const auto first = head.find(' ');
    const auto second = head.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return {};
    return head.substr(first + 1, second - first - 1);
}

} // namespace

// Writes the whole buffer, resuming after partial writes through remove_prefix. It returns false
// when send fails or the peer has closed (n <= 0), and also when stopping_ ends the loop before
// every byte went out.
bool ResponseStream::send(std::string_view bytes) {
    while (!bytes.empty() && !stopping_) {
        pollfd p = poll_entry(fd_, POLLOUT);
        if (poll(&p, 1, poll_step_ms) <= 0)
            continue;
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return bytes.empty();
}

// Holds the connection without sending for up to limit. It returns early when the server stops, or
// when poll says readable and a one-byte peek gets 0 or an error, meaning the peer closed.
// MSG_PEEK leaves any data unread.
void ResponseStream::stall(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    char byte = 0;
    while (!stopping_ && Clock::now() < deadline) {
        pollfd p = poll_entry(fd_, POLLIN | POLLRDHUP);
        if (poll(&p, 1, poll_step_ms) > 0 && recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            return;
    }
}

LoopbackHttpServer::LoopbackHttpServer(Responder responder, std::chrono::milliseconds lifetime)
    : responder_(std::move(responder)) {
    // Held by SocketFd so that a throw from bind, listen or getsockname closes it. Ownership
    // passes to listener_ only after all of these succeed.
    SocketFd listener(open_socket());
    const sockaddr_in address = loopback_address(0);
    if (listener.get() < 0 || bind(listener.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener.get(), 16) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = bound_port(listener.get());
    listener_ = listener.release();
    // The thread starts last, so serve sees port_ and listener_ already set.
    thread_ = std::thread(&LoopbackHttpServer::serve, this, Clock::now() + lifetime);
}

// The join returns once serve notices stopping_, which can take one poll step plus any responder
// still running. The listener is closed only after that, so the thread never polls a closed
// descriptor.
LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

// The path is appended as given, so it must begin with "/".
std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Returns a copy under the lock, so callers can read while the serve thread appends.
std::vector<ReceivedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Connections are handled one after another on this thread, so a slow responder delays the next
// accept. The lifetime deadline is checked only between poll steps.
void LoopbackHttpServer::serve(Clock::time_point deadline) {
    while (!stopping_ && Clock::now() < deadline) {
        pollfd p = poll_entry(listener_, POLLIN);
        if (poll(&p, 1, poll_step_ms) <= 0)
            continue;
        SocketFd client(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() < 0)
            continue;
        ++connections_;
        // The connection is counted even when no head arrives and nothing is recorded.
        answer(client.get());
    }
}

void LoopbackHttpServer::answer(int client) {
    ReceivedRequest request;
    request.head = read_head(client);
    // A client that sent nothing within 2 s gets no response and leaves no record.
    if (request.head.empty())
        return;
    request.path = request_path(request.head);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    ResponseStream stream(client, stopping_);
    // The responder runs on the serve thread.
    responder_(request, stream);
    // Half-closing the write side tells the client the response has ended. The descriptor itself
    // is closed when serve's SocketFd goes out of scope.
    shutdown(client, SHUT_WR);
}

// Each extra header must end in "\r\n", because the blank line follows directly. For example,
// http_response(200, "OK", "hi", "") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection:
// close\r\n\r\nhi".
std::string http_response(int status, std::string_view reason, std::string_view body, std::string_view extra_headers) {
    std::string response = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    response += "Connection: close\r\n";
    response += extra_headers;
    response += "\r\n";
    response += body;
    return response;
}

// Binds to port 0, reads back the port, and closes the socket on return. The port was free at that
// moment, but another process may take it before the caller binds it.
int unused_loopback_port() {
    SocketFd probe(open_socket());
    const sockaddr_in address = loopback_address(0);
    if (probe.get() < 0 || bind(probe.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot bind on 127.0.0.1");
    return bound_port(probe.get());
}

} // namespace tv::test
