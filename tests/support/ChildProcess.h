#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Vesk::Testing {

/// A program that runs beside a test, such as a server. It is killed when this is destroyed, or when the test dies.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> command);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Waits for the next line of its standard output. Throws when that has ended.
    std::string ReadLine();

private:
    int _pid;
    std::FILE* _output;
};

} // namespace Vesk::Testing
