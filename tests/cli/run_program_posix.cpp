#include "tests/cli/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

extern char** environ;

namespace quorvel::test {
namespace {

// Both ends close on exec; the child's copies on 1 and 2 do not.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        CloseWrite();
        if (read >= 0)
            close(read);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseWrite()
    {
        if (write >= 0)
            close(write);
        write = -1;
    }
};

// Feeds `input` and reads both pipes to their ends at once, so that no pipe
// can fill and stall the child. A child that stops reading ends the input.
void Exchange(Pipe& in, std::string_view input, Pipe& out, Pipe& err, ProgramResult& result)
{
    std::array<pollfd, 3> fds = {{{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}}};
    std::array<std::string*, 2> sinks = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    const auto endInput = [&] {
        in.CloseWrite();
        fds[2].fd = -1;
    };
    if (input.empty())
        endInput();
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const ssize_t n = ::write(fds[2].fd, input.data(), input.size());
            if (n > 0)
                input.remove_prefix(static_cast<std::size_t>(n));
            if (input.empty() || (n < 0 && errno != EINTR && errno != EAGAIN))
                endInput();
        }
        for (std::size_t i = 0; i < sinks.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const ProgramIo& io)
{
    // A child that exits before it has read all of its input must not end the test.
    static const bool sigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sigpipeIgnored;

    ProgramResult result;
    Pipe in;
    Pipe out;
    Pipe err;
    if (in.read < 0 || out.read < 0 || err.read < 0)
        return result;
    fcntl(in.write, F_SETFL, O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (io.input)
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (io.stdoutPath)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, io.stdoutPath, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    out.CloseWrite();
    err.CloseWrite();
    close(in.read);
    in.read = -1;
    if (spawned != 0)
        return result;

    Exchange(in, io.input.value_or(std::string()), out, err, result);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    if (WIFEXITED(status))
        result.code = WEXITSTATUS(status);
    return result;
}

const char* FullDevice() { return "/dev/full"; }

std::optional<std::string> PosixTool(const std::string& name) { return "/bin/" + name; }

bool ArgumentsAreBytes() { return true; }

}  // namespace quorvel::test
