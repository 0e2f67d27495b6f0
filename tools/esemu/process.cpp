// Process start-up for the launcher: POSIX exec and spawn, or Win32 CreateProcess.
#include "process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace esemu {

#if defined(_WIN32)

namespace {

// One argument as the C runtime's command-line parser splits it back out.
std::string quoteArgument(const std::string &argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// Starts the program with the launcher's standard handles and waits for it. The
// console's Ctrl+C reaches the child too; the launcher ignores it and reports the
// child's exit code, as cmd.exe does.
int startAndWait(const std::string &program, const std::vector<std::string> &args, bool searchPath,
                 bool reportErrors) {
    std::string commandLine = quoteArgument(program);
    for (const std::string &argument : args) commandLine += " " + quoteArgument(argument);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::fflush(nullptr);
    // Without an application name, CreateProcess searches the launcher's folder, the
    // current folder, the system folders and PATH, and adds ".exe" to a bare name.
    if (!CreateProcessA(searchPath ? nullptr : program.c_str(), commandLine.data(), nullptr,
                        nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        if (reportErrors) {
            if (missing)
                std::fprintf(stderr, "esemu: %s: not found\n", program.c_str());
            else
                std::fprintf(stderr, "esemu: cannot run %s (error %lu)\n", program.c_str(),
                             static_cast<unsigned long>(error));
        }
        return reportErrors ? (missing ? exitNotFound : exitCannotRun) : -1;
    }
    SetConsoleCtrlHandler(nullptr, TRUE);
    WaitForSingleObject(process.hProcess, INFINITE);
    SetConsoleCtrlHandler(nullptr, FALSE);
    DWORD code = 0;
    const bool exited = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exited ? static_cast<int>(code) : -1;
}

} // namespace

void prependToSearchPath(const char *name, const std::string &folder) {
    std::string value = folder;
    while (value.size() > 3 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
    const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size > 0) {
        std::string old(size, '\0');
        old.resize(GetEnvironmentVariableA(name, old.data(), size));
        if (!old.empty()) value += ";" + old;
    }
    SetEnvironmentVariableA(name, value.c_str());
}

int replaceWith(const std::string &program, const std::vector<std::string> &args, bool searchPath) {
    return startAndWait(program, args, searchPath, true);
}

int runAndWait(const std::string &program, const std::vector<std::string> &args) {
    return startAndWait(program, args, false, false);
}

#else

namespace {

std::vector<char *> argumentVector(const std::string &program,
                                   const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : args) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace

void prependToSearchPath(const char *name, const std::string &folder) {
    std::string value = folder;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // An empty entry would mean the current folder, so an empty old value adds none.
    const char *old = std::getenv(name);
    if (old && *old) value += std::string(":") + old;
    setenv(name, value.c_str(), 1);
}

int replaceWith(const std::string &program, const std::vector<std::string> &args, bool searchPath) {
    std::vector<char *> argv = argumentVector(program, args);
    std::fflush(nullptr);
    // execvp searches PATH for a name without a slash, and hands a file that is not a
    // binary to /bin/sh, as a shell does.
    if (searchPath)
        execvp(program.c_str(), argv.data());
    else
        execv(program.c_str(), argv.data());
    const int error = errno;
    if (error == ENOENT) {
        std::fprintf(stderr, "esemu: %s: not found\n", program.c_str());
        return exitNotFound;
    }
    std::fprintf(stderr, "esemu: cannot run %s: %s\n", program.c_str(), std::strerror(error));
    return exitCannotRun;
}

int runAndWait(const std::string &program, const std::vector<std::string> &args) {
    std::vector<char *> argv = argumentVector(program, args);
    std::fflush(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

} // namespace esemu
