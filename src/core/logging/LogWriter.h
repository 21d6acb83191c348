#pragma once

#include "core/logging/LogLevel.h"
#include "platform/io/File.h"

#include <mutex>
#include <optional>

namespace Vesk {

/// This run's log file. It reports its own failures to the engine's console, and goes on without the file.
class LogWriter {
public:
    /// The most that one run writes to its file. A script that fails every frame with a new text each time would
    /// otherwise fill the device's storage in a long session, and with it every download; the lines past this still
    /// reach the console and the sinks.
    static constexpr int64_t MostFileBytes = 32 << 20;

    /// Deletes all but the newest files of earlier runs, leaving those that running clients still write, and opens
    /// a new one.
    LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;
    ~LogWriter();

    /// Writes a line at once and, with `mirror`, repeats it on the engine's console.
    void WriteLog(const std::string& line, LogLevel level, bool mirror);
    static void EngineDebugOutput(const std::string& text, LogLevel level);

    const std::string& GetCurLogFilePath() const { return _logFilePath; }
    /// Sorted by name, which is by age; nothing when the folder cannot be listed.
    std::optional<std::vector<std::string>> GetCurLogFilePaths() const;

    void Release();

private:
    /// How many files exist after the start, the new one included.
    static constexpr size_t _levelLogFileNum = 3;

    std::vector<std::string> ListLogFiles() const;
    void ClearLogFile(size_t filesToLeave) const;
    /// False when the text would take the file past `MostFileBytes`: a last line says so instead, once.
    bool Write(std::string_view text);

    const std::string _logPath;
    std::string _logFilePath;
    std::mutex _locker;
    std::optional<File> _file;
    int64_t _written = 0;
    bool _isFull = false;
    /// Open, with a shared lock, while this run writes the file.
    int _inUse = -1;
};

} // namespace Vesk
