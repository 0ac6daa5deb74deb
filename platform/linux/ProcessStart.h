#pragma once
// Starting native programs: detached without a zombie, or waiting for their exit. Arguments
// are handed over as argv, never through a shell, so no character in them is special.

#include <string>
#include <vector>

namespace platform::native {

// The full path of an executable regular file named `name` in a folder of $PATH (then of
// `extraFolders`); `name` itself when it contains '/'. Empty when there is none. A relative
// folder of $PATH (an empty entry is ".") counts from the current folder, and the path
// returned is then absolute, so a program started in another folder is the one found here.
std::string findProgram(const std::string& name, const std::vector<std::string>& extraFolders = {});

// Starts argv[0] (a path) with the arguments argv[1..] in `workingDirectory` (the current
// one when empty), as a grandchild that the system adopts, so nothing is left to reap. A
// program started in another folder gets a PATH without its relative folders, so that
// nothing it runs by name comes from that folder.
// Returns 0 once the program runs, otherwise the errno of the failed start (ENOENT, EACCES,
// ENOEXEC, ...), which the exec reports back through a close-on-exec pipe.
int startDetached(const std::vector<std::string>& argv, const std::string& workingDirectory);

// Runs argv[0] (a path) with stdin, stdout and stderr on /dev/null and waits for it.
// Returns its exit status, or -1 when it could not run or ended by a signal.
int runAndWait(const std::vector<std::string>& argv);

// Starts argv[0] (a path) detached, as startDetached does, and watches it for up to
// `waitMilliseconds`. Returns its exit status when it ended within that time (127 when it
// could not run, 126 when a signal ended it), and 0 when it is still running; it then runs
// on as an orphan that the system reaps. For openers such as xdg-open, which report within
// moments that nothing could show a file, but may also stay as long as what they started.
int startAndWatch(const std::vector<std::string>& argv, int waitMilliseconds);

}  // namespace platform::native
