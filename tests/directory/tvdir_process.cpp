/*
 * Runs the tvdir program as a child process and collects one of its output streams. run_wired puts
 * TVDIR_PATH before the arguments, opens a close-on-exec pipe and forks. The child clears the
 * proxy variables, lets the wire callback redirect its descriptors, then execs. The parent reads
 * the pipe to its end and then reaps the child.
 */
#include "tvdir_process.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tv::tvdir::test {

namespace {

// Runs tvdir with `wire` setting up the child's standard output and error from the pipe's write end.
template <typename Wire> ToolRun run_wired(std::vector<std::string> args, Wire wire) {
    args.insert(args.begin(), TVDIR_PATH);
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::array<int, 2> pipe_fds{};
    if (pipe2(pipe_fds.data(), O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        wire(pipe_fds[1]);
        execv(argv[0], argv.data());
        // Reached only if execv fails; the parent then reports exit code 127.
        _exit(127);
    }
    // Without this close the parent's own write end keeps the pipe open, and read never sees end
    // of file.
    close(pipe_fds[1]);
    ToolRun run;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            run.out.append(buffer, static_cast<std::size_t>(got));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, as does a failed pipe2 through ToolRun's default.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

ToolRun run_tvdir(std::vector<std::string> args) {
    return run_wired(std::move(args), [](int pipe_end) {
        dup2(pipe_end, STDOUT_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
    });
}

ToolRun run_tvdir_into(std::vector<std::string> args, const std::string &stdout_file) {
    return run_wired(std::move(args), [&](int pipe_end) {
        const int file = open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDOUT_FILENO);
        dup2(pipe_end, STDERR_FILENO);
    });
}

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, so a final newline adds no empty last line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tv::tvdir::test
