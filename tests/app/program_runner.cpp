/*
 * Starts the program under test with fork and execv, gathers its output over pipes and turns its
 * end into one number. RunProgram reads from both pipes and then reaps the child; RunningProgram
 * keeps the process id and the error pipe, reading when it is asked or waits, with exitStatus_
 * below 0 until the child is reaped. The socket helpers at the end serve the headless tests:
 * choose a port, connect with retries, send a request and read reply lines.
 */
#include "app/program_runner.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace bam::testing {

namespace {

// Starts the program with its standard output and error on the given pipes, in an
// environment without a display.
int Spawn(const std::vector<std::string>& arguments, int outFd, int errFd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    std::vector<char*> argv;
    std::string program = BAM_EXECUTABLE;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// An exit with status 2 gives 2; an end by SIGKILL, signal 9, gives 128 + 9 = 137. A child whose
// execv failed shows as 127.
int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// Reads what is there on `fd` into `text`; false at the end of the stream.
bool ReadSome(int fd, std::string& text) {
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    text.append(buffer, static_cast<size_t>(got));
    return true;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    // The parent closes its write ends next; while it held them open, the reads would not reach
    // the end of the stream.
    const int pid = Spawn(arguments, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 60000) > 0) {
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
            if (!ReadSome(fd.fd, fd.fd == out[0] ? run.standardOutput : run.standardError)) {
                ::close(fd.fd);
                // poll passes over a negative descriptor, so the other pipe can still be waited
                // for alone.
                fd.fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitStatus = StatusOf(status);
    return run;
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments) {
    int err[2];
    if (::pipe(err) != 0) return;
    const int devNull = ::open("/dev/null", O_WRONLY);
    pid_ = Spawn(arguments, devNull, err[1]);
    ::close(devNull);
    ::close(err[1]);
    errorPipe_ = err[0];
}

RunningProgram::~RunningProgram() {
    if (exitStatus_ < 0 && pid_ > 0) Stop(SIGKILL);
    if (errorPipe_ >= 0) ::close(errorPipe_);
}

void RunningProgram::ReadAvailable(int timeoutMs) {
    if (errorPipe_ < 0) return;
    pollfd fd{errorPipe_, POLLIN, 0};
    while (::poll(&fd, 1, timeoutMs) > 0) {
        if (!ReadSome(errorPipe_, error_)) {
            ::close(errorPipe_);
            errorPipe_ = -1;
            return;
        }
        // Only the first wait may block; after that the loop takes what is already there.
        timeoutMs = 0;
    }
}

int RunningProgram::Stop(int signal) {
    // Once reaped, the process id may belong to another process, so no signal is sent.
    if (exitStatus_ >= 0) return exitStatus_;
    ::kill(pid_, signal);
    return WaitForExit(30);
}

int RunningProgram::WaitForExit(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (exitStatus_ < 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitStatus_ = StatusOf(status);
            break;
        }
        if (std::chrono::steady_clock::now() > end) return -1;
        // Paces the loop and empties the pipe, so the child does not block on a full one while it
        // is waited for.
        ReadAvailable(20);
    }
    while (errorPipe_ >= 0) ReadAvailable(1000);
    return exitStatus_;
}

const std::string& RunningProgram::StandardError() {
    ReadAvailable(0);
    return error_;
}

int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port makes bind pick a free port, which getsockname then reports.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

int ConnectWithin(int port, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // A new socket for each try: after a failed connect the state of the old one is
        // unspecified.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
        ::close(s);
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Exchange(int socket, const std::string& request, int expectedLines, double seconds) {
    ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    pollfd fd{socket, POLLIN, 0};
    int lines = 0;
    while (lines<expectedLines&& ::poll(&fd, 1, static_cast<int>(seconds * 1000))> 0) {
        const size_t before = reply.size();
        if (!ReadSome(socket, reply)) break;
        // The search steps back one byte to catch a CR LF split between reads: after "dog=1\r" (6
        // bytes) a following "\n" is found from index 5. A pair already counted starts one byte
        // earlier and is not met again.
        for (size_t at = before == 0 ? 0 : before - 1; (at = reply.find("\r\n", at)) != std::string::npos; at += 2) {
            ++lines;
        }
    }
    return reply;
}

}  // namespace bam::testing
