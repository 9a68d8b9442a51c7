#include "tests/support/PrivateDisplay.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace Wyrmhollow::Testing {

pid_t startPrivateDisplay(const std::string& screen, std::chrono::seconds wait)
{
    // Everything the child needs is made before the fork: the test program
    // may have other threads, and a child that allocates before exec can
    // hang on a lock one of them held.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const pid_t server = fork();
    if (server == 0) {
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c;
    const int waitMs = static_cast<int>(std::chrono::milliseconds(wait).count());
    while (poll(&ready, 1, waitMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        if (server > 0) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
        return -1;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return server;
}

} // namespace Wyrmhollow::Testing
