// Preloaded into a program under callgrind by bench/startup_profile: ends the process the moment
// it connects to the directory port (STOP_PORT, default 8173), so the instruction count covers
// exactly the work done before the start-up request. _exit lets callgrind write its profile.
#include <cstdlib>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the system header's names are reserved ones
extern "C" int connect(int fd, const sockaddr *address, socklen_t length) {
    using Connect = int (*)(int, const sockaddr *, socklen_t);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    static const int stop_port = [] {
        const char *port = std::getenv("STOP_PORT");
        return port != nullptr ? std::atoi(port) : 8173;
    }();
    if (address != nullptr && address->sa_family == AF_INET &&
        ntohs(reinterpret_cast<const sockaddr_in *>(address)->sin_port) == stop_port)
        _exit(0);
    return real(fd, address, length);
}
