#pragma once
// Running the tvdir tool as a process from the tests, and small text helpers they share.
#include <string>
#include <vector>

namespace tv::tvdir::test {

struct ToolRun {
    int exit_code = -1;
    std::string out;
};

// Runs tvdir with the arguments, stdout captured, stderr discarded, proxies of the environment
// unset so that loopback requests go straight to the test's servers.
ToolRun run_tvdir(std::vector<std::string> args);

// Runs tvdir as "tvdir ARGS > stdout_file" runs in a shell (the file emptied first); `out` holds
// what it wrote to standard error.
ToolRun run_tvdir_into(std::vector<std::string> args, const std::string &stdout_file);

std::string file_text(const std::string &path);
std::vector<std::string> split_lines(const std::string &text);

} // namespace tv::tvdir::test
