/*
 * Checks whether bubblewrap can set up the namespaces it needs on this system. It first checks
 * that bubblewrap and the bus proxy are executable. Then it spawns bubblewrap with stdin and
 * stdout on /dev/null and stderr on a pipe, reads the pipe against a deadline, reaps the child,
 * and sorts the result into a SandboxCheck outcome. browser_sandbox runs the check once per
 * process and keeps the result. sandbox_off_line turns any result other than Usable into a
 * diagnostics line with a remedy.
 */
#include "ui/gtk/widgets/browser_sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv::ui::gtk {
namespace {

// The most of bubblewrap's message kept as the cause.
constexpr std::size_t kMaxCauseBytes = 300;

// Owns one file descriptor and closes it on reset or destruction. Copying is deleted, so only one
// owner ever closes a descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// posix_spawn's file actions, destroyed with the scope.
class FileActions {
public:
    // ok_ records whether init succeeded, so destroy runs only on initialized actions.
    FileActions() : ok_(posix_spawn_file_actions_init(&actions_) == 0) {}
    ~FileActions() {
        if (ok_)
            posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t *get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

// access with X_OK tests execute permission for the real user and group IDs.
bool executable(const std::string &path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// The first line of what bubblewrap wrote, without its "bwrap: " prefix, at most kMaxCauseBytes.
std::string first_line(std::string text) {
    // When there is no newline, find returns npos and the whole text is kept.
    text = text.substr(0, text.find('\n'));
    if (constexpr std::string_view kPrefix = "bwrap: "; text.starts_with(kPrefix))
        text.erase(0, kPrefix.size());
    if (text.size() > kMaxCauseBytes)
        text.resize(kMaxCauseBytes);
    return text;
}

using Clock = std::chrono::steady_clock;

// Reads the child's standard error until it closes it or the deadline passes; false on the latter.
bool read_until_closed(int fd, std::string &out, Clock::time_point deadline) {
    char buffer[512];
    for (;;) {
        // The time left is worked out again on every pass, so retries after EINTR or a partial
        // read never stretch past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        if (ready < 0)
            return true; // cannot wait any more: take what came
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 is end of file, reached once every copy of the write end is closed.
        if (n <= 0)
            return true;
        // Past 4096 bytes the pipe is still read, but the data is thrown away. Draining it this
        // way keeps a talkative child from blocking on a full pipe.
        if (out.size() < 4096)
            out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Waits for the child until the deadline; ends it (SIGKILL) after that. Its exit status, or -1.
int reap(pid_t child, Clock::time_point deadline) {
    // Checks the child with WNOHANG about every millisecond. A child ended by a signal gives -1,
    // like one that is killed.
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        // After SIGKILL, the blocking wait collects the child so it does not stay a zombie.
        if (Clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        ::usleep(1000);
    }
}

SandboxCheck refused(std::string cause) {
    return {SandboxCheck::Outcome::NamespaceRefused, std::move(cause)};
}

} // namespace

SandboxCheck check_browser_sandbox(const std::string &bubblewrap, const std::string &bus_proxy,
                                   std::chrono::milliseconds limit) {
    if (!executable(bubblewrap))
        return {SandboxCheck::Outcome::NoBubblewrap, bubblewrap + " is not installed"};
    if (!executable(bus_proxy))
        return {SandboxCheck::Outcome::NoBusProxy, bus_proxy + " is not installed"};

    int ends[2];
    // O_CLOEXEC keeps both ends out of the child. Only the dup2 copy reaches it, as stderr,
    // because dup2 does not carry the close-on-exec flag.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return refused(std::string("no pipe to run bubblewrap: ") + std::strerror(errno));
    Descriptor read_end(ends[0]);
    Descriptor write_end(ends[1]);
    FileActions actions;
    if (!actions.ok() || posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) ||
        posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0) ||
        posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDERR_FILENO))
        return refused("no memory to run bubblewrap");
    // The command run inside is bubblewrap itself, by the absolute path just checked: a bare
    // name would be looked up in PATH, and a PATH without it would turn a working sandbox off.
    const char *arguments[] = {
        bubblewrap.c_str(), "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", bubblewrap.c_str(),
        "--version",        nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, bubblewrap.c_str(), actions.get(), nullptr, const_cast<char *const *>(arguments), environ);
    // The parent closes its own write end at once. Otherwise the pipe would never reach end of
    // file and every check would run until the deadline.
    write_end.reset();
    if (spawned != 0)
        return refused(bubblewrap + " cannot be started: " + std::strerror(spawned));

    const Clock::time_point deadline = Clock::now() + limit;
    std::string said;
    const bool closed = read_until_closed(read_end.get(), said, deadline);
    // When the read timed out, reap is given the current time, so the child is killed after a
    // single check. When the pipe closed, the child has the rest of the limit to exit.
    const int status = reap(child, closed ? deadline : Clock::now());
    if (status == 0)
        return {};
    // A read timeout, or a child that died without a message, is reported as a timeout. With the
    // default limit, the cause reads "bubblewrap did not finish within 3000 ms".
    if (!closed || (status < 0 && said.empty()))
        return refused("bubblewrap did not finish within " + std::to_string(limit.count()) + " ms");
    // Output such as "bwrap: X\nY" becomes the cause "X". When bubblewrap wrote nothing, the exit
    // status is reported instead.
    const std::string cause = first_line(said);
    return refused(cause.empty() ? "bubblewrap failed with status " + std::to_string(status) : cause);
}

const SandboxCheck &browser_sandbox() {
    // A function-local static is set up once, and C++ makes that safe across threads. The first
    // call blocks for up to the check's limit.
    static const SandboxCheck check = check_browser_sandbox();
    return check;
}

std::string sandbox_off_line(const SandboxCheck &check) {
    std::string remedy;
    switch (check.outcome) {
    case SandboxCheck::Outcome::Usable:
        // A usable sandbox has nothing to report, so the line is empty.
        return {};
    case SandboxCheck::Outcome::NoBubblewrap:
        remedy = "install bubblewrap";
        break;
    case SandboxCheck::Outcome::NoBusProxy:
        remedy = "install xdg-dbus-proxy";
        break;
    case SandboxCheck::Outcome::NamespaceRefused:
        remedy = "allow unprivileged user namespaces for tvportal (the package's AppArmor profile "
                 "/etc/apparmor.d/tvportal, loaded with apparmor_parser -r, or the sysctls "
                 "user.max_user_namespaces and kernel.unprivileged_userns_clone)";
        break;
    }
    return "the browser's sandbox cannot start (" + check.cause +
           "); pages run without it, with the user's rights. To keep it on, " + remedy;
}

} // namespace tv::ui::gtk
