// Runs a program as a user would, without a shell in between (so arguments need no
// shell quoting), and returns its exit code and what it printed. Standard output and
// standard error go to files beside each other in the temporary folder; carriage
// returns are dropped, so that Windows text output compares with "\n".
#pragma once

#include "os.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace testsupport {

// Text helpers for a program's output.
inline bool contains(const std::string &text, const std::string &part) {
    // True when `part` occurs anywhere in `text`; an empty `part` always matches, since find of an
    // empty string succeeds at position 0.
    return text.find(part) != std::string::npos;
}

// Splits on '\n' only. A trailing newline adds no empty last element, but inner blank lines stay:
// "a\n\nb\n" gives {"a", "", "b"}, and empty text gives an empty list.
inline std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> list;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        list.push_back(text.substr(start, end - start));
    if (start < text.size()) list.push_back(text.substr(start));
    return list;
}

struct ProgramRun {
    int exitCode = -1; // -1 when the program could not be started or did not exit
    std::string out;
    std::string err;
};

// Reads the whole file as bytes, drops every '\r' so Windows "a\r\n" compares equal to "a\n", then
// deletes the file; a missing file reads as empty text.
inline std::string readOutputFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string clean;
    for (char c : text)
        if (c != '\r') clean += c;
    // Deleted once read, so the next run under the same process id starts from nothing and the
    // temporary folder is left clean.
    std::remove(path.c_str());
    return clean;
}

#if defined(_WIN32)
// One argument as the C runtime's command-line parser splits it back out.
inline std::string quoteArgument(const std::string &argument) {
    // A non-empty argument with no blank, tab, newline, vertical tab or quote passes unchanged; an
    // empty one must be quoted, or it would vanish from the command line.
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

inline ProgramRun runProgram(const std::string &program, const std::vector<std::string> &args) {
    const std::string base =
        platform::tempFolder() + "run-program-" + std::to_string(GetCurrentProcessId());
    const std::string outPath = base + ".out", errPath = base + ".err";
    // Inheritable handles, so that CreateProcessA, called with bInheritHandles TRUE, hands them to
    // the child as its standard streams.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    auto open = [&](const std::string &path, DWORD access, DWORD disposition) {
        return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = open("NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = open(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = open(errPath, GENERIC_WRITE, CREATE_ALWAYS);

    std::string commandLine = quoteArgument(program);
    for (const std::string &argument : args) commandLine += " " + quoteArgument(argument);
    ProgramRun run;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
        DWORD code = 0;
        // The 60 s limit keeps a hung program from stalling the tests; a terminated program keeps
        // exitCode at -1.
        if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1); // hung: reported as not exited
        else if (GetExitCodeProcess(process.hProcess, &code))
            run.exitCode = int(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Any handle that failed to open is INVALID_HANDLE_VALUE and is skipped rather than closed.
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    run.out = readOutputFile(outPath);
    run.err = readOutputFile(errPath);
    return run;
}
#else
inline ProgramRun runProgram(const std::string &program, const std::vector<std::string> &args) {
    const std::string base = platform::tempFolder() + "run-program-" + std::to_string(getpid());
    const std::string outPath = base + ".out", errPath = base + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null, so a program that reads input sees end of file at once instead
    // of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // argv[0] is the program path as given. posix_spawn, unlike posix_spawnp, does no PATH search,
    // so `program` must be a path.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : args) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    ProgramRun run;
    pid_t child = 0;
    int status = 0;
    // exitCode is set only when the child ended through exit; a child killed by a signal, or one
    // that failed to spawn, leaves -1.
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    run.out = readOutputFile(outPath);
    run.err = readOutputFile(errPath);
    return run;
}
#endif

} // namespace testsupport
