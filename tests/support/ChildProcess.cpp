/*
 * Forks a program with its standard output tied to a pipe, which the parent reads line by line
 * until it kills and reaps the child.
 */
#include "support/ChildProcess.h"

#include "platform/object/Error.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace Vesk::Testing {

ChildProcess::ChildProcess(std::vector<std::string> command) {
    std::vector<char*> arguments;
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    // `execvp` finds the end of the arguments by this null.
    arguments.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0 || (_pid = fork()) < 0)
        throw Error("Could not start " + command.front());
    if (_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(ends[1], STDOUT_FILENO);
        execvp(arguments.front(), arguments.data());
        _exit(127);
    }
    // While the parent held this write end open, reading would never meet the end of the output.
    close(ends[1]);
    _output = fdopen(ends[0], "r");
}

ChildProcess::~ChildProcess() {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    std::fclose(_output);
}

std::string ChildProcess::ReadLine() {
    std::string line;
    // A last line without a newline is dropped: the end of the output throws.
    for (int c; (c = std::fgetc(_output)) != '\n'; line += static_cast<char>(c))
        if (c == EOF)
            throw Error("The child process has ended");
    return line;
}

} // namespace Vesk::Testing
