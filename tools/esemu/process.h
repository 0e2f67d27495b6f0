// Starting other programs: the launcher's only dealings with processes, kept apart
// because the platform layer has no process functions.
#pragma once

#include <string>
#include <vector>

namespace esemu {

// Exit codes of a program that could not be started, as a shell reports them.
constexpr int exitCannotRun = 126;
constexpr int exitNotFound = 127;

// Puts `folder` first in the variable `name` (a list separated by ':' or ';').
void prependToSearchPath(const char *name, const std::string &folder);

// Runs `program` with `args` in place of this process where the system allows it (POSIX
// exec), otherwise as a child whose exit code it returns. `searchPath` looks a bare name
// up the way a shell does. Returns only when the program cannot be started (after an
// "esemu: ..." line on standard error, with exitNotFound or exitCannotRun) or, on
// Windows, with the program's exit code.
int replaceWith(const std::string &program, const std::vector<std::string> &args, bool searchPath);

// Runs `program` (a path) with `args`, sharing this process's standard streams, and
// returns its exit code; -1 when it could not be started or did not exit normally.
int runAndWait(const std::string &program, const std::vector<std::string> &args);

} // namespace esemu
