#pragma once
// The tool ends for its caller as soon as its work is done, even while one of its threads is
// held by a mount that stopped answering.
//
// Why: a reader thread left waiting on a FUSE request that the server has taken cannot be
// ended, not even by SIGKILL, and the kernel keeps a process with such a thread, its exit
// status and its open files (the caller's pipes) until the server answers. So the process
// the caller started only supervises: it forks at once, the child (the worker) does the
// whole run, and the supervisor ends with the worker's exit status as soon as the worker has
// said it. A worker that is held afterwards is no longer anything the caller waits for.

namespace cli {

// At the start of main. Returns in the worker (or in the one process when no child could be
// made). The supervisor never returns: it ends with the status the worker hands over
// (EndOfWork), else as the worker ended: with its exit status, or killed by the same
// signal.
//
// Signals. The terminal's (Ctrl+C, Ctrl+\, a hang-up) reach both processes, which share the
// process group: the supervisor does not act on them, the worker gets its own. SIGHUP,
// SIGINT, SIGQUIT and SIGTERM that another process sends with kill() are passed on to the
// worker: that is how `kill PID` and `timeout` stop the run. (A kill() of the whole group
// thus reaches the worker twice; its handlers only raise a flag.) Ctrl+Z stops both, and the
// shell's `fg` continues both. A signal ignored at the start stays ignored in both, except
// SIGINT and SIGTERM, which the tool always catches. When the supervisor is killed, the
// worker is killed too (until it has handed over its status).
void SplitOffWorker();

// In the worker at the end of the run, with main's exit status; returns it. When the worker
// has other threads (a reader held in a mount), the caller is let go now: standard output
// and error are flushed and pointed at /dev/null, so a reader of a pipe sees its end, and
// the supervisor ends with `status`. A worker with no other thread nothing can hold: it
// ends as usual, and the supervisor passes on that end with whatever the exit handlers add
// (a leak checker's verdict).
int EndOfWork(int status);

}  // namespace cli
