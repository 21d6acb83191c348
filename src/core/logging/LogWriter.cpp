#include "core/logging/LogWriter.h"

#include "core/logging/BaseLogger.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/io/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace Vesk {

namespace fs = std::filesystem;

LogWriter::LogWriter() : _logPath(Application::persistentDataPath() + "/log/") {
    std::error_code reportedWhenListing;
    fs::create_directories(_logPath, reportedWhenListing);
    ClearLogFile(_levelLogFileNum - 1);

    // A second client started in the same hundredth of a second finds the name taken: truncating that file would
    // write both runs' lines over each other, so it takes a name of its own beside it.
    const std::string stamp = Clock::FormatLocal("yyMMddHHmmssff");
    _logFilePath = _logPath + Format("log_game{0}.txt", stamp);
    for (int taken = 1; taken < 100; ++taken) {
        _inUse = open(_logFilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (_inUse >= 0 || errno != EEXIST)
            break;
        _logFilePath = _logPath + Format("log_game{0}_{1}.txt", stamp, taken);
    }
    // Held for as long as this run writes it, so that another client's start leaves it alone.
    if (_inUse >= 0)
        flock(_inUse, LOCK_SH);
    try {
        if (_inUse < 0)
            throw FileError("create", _logFilePath);
        _file.emplace(_logFilePath, File::Mode::Append);
        Write("\xEF\xBB\xBF");
    } catch (const FileError& error) {
        Console::LogError(error.what());
    }
}

LogWriter::~LogWriter() {
    Release();
}

void LogWriter::WriteLog(const std::string& line, LogLevel level, bool mirror) {
    try {
        // Told once, after the lock: a listener of the console may log in turn.
        if (!Write(line + '\n'))
            Console::LogWarning(Format("{0}the log file {1} is full: the later lines of this run are not written to it",
                                       BaseLogger::LOGGER_PREFIX, _logFilePath));
    } catch (const FileError& error) {
        Console::LogError(error.what());
    }
    if (mirror)
        EngineDebugOutput(line, level);
}

void LogWriter::EngineDebugOutput(const std::string& text, LogLevel level) {
    const std::string line = std::string(BaseLogger::LOGGER_PREFIX) + text;
    if (level == LogLevel::DEBUG || level == LogLevel::INFO)
        Console::Log(line);
    else if (level == LogLevel::WARNING)
        Console::LogWarning(line);
    else if (level == LogLevel::ERROR || level == LogLevel::EXCEPT || level == LogLevel::CRITICAL)
        Console::LogError(line);
}

std::optional<std::vector<std::string>> LogWriter::GetCurLogFilePaths() const {
    try {
        return ListLogFiles();
    } catch (const fs::filesystem_error& error) {
        Console::LogError(Format("get log filePaths error({0})", error));
        return std::nullopt;
    }
}

void LogWriter::Release() {
    std::scoped_lock lock(_locker);
    _file.reset();
    if (_inUse >= 0)
        close(std::exchange(_inUse, -1));
}

std::vector<std::string> LogWriter::ListLogFiles() const {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(_logPath))
        if (const std::string name = entry.path().filename(); name.starts_with("log_game") && name.ends_with(".txt"))
            paths.push_back(entry.path());
    std::ranges::sort(paths);
    return paths;
}

void LogWriter::ClearLogFile(size_t filesToLeave) const {
    std::vector<std::string> paths;
    try {
        paths = ListLogFiles();
    } catch (const fs::filesystem_error& error) {
        Console::LogError(Format("can't get log files ({0})", error));
    }
    // The names carry the local time, which runs back when the device changes its time zone westward: by name, the
    // next starts would delete the newest runs' files and keep an older one. The time of the last write does not.
    std::vector<std::pair<fs::file_time_type, std::string>> byLastWrite;
    for (std::string& path : paths) {
        std::error_code gone;
        const fs::file_time_type written = fs::last_write_time(path, gone);
        byLastWrite.emplace_back(gone ? fs::file_time_type::min() : written, std::move(path));
    }
    std::ranges::sort(byLastWrite);
    paths.clear();
    // The file of a client that still runs is its own to keep, however old its last line.
    for (auto& [written, path] : byLastWrite)
        if (!LockFile::IsHeld(path))
            paths.push_back(std::move(path));
    for (size_t i = 0; i + filesToLeave < paths.size(); ++i)
        if (std::error_code error; !fs::remove(paths[i], error))
            Console::LogWarning(Format("delete {0} failed ({1})", paths[i], error.message()));
}

bool LogWriter::Write(std::string_view text) {
    std::scoped_lock lock(_locker);
    if (!_file || _isFull)
        return true;
    if (_written + static_cast<int64_t>(text.size()) > MostFileBytes) {
        _isFull = true;
        _file->Write(AsBytes(Clock::FormatLocal("yyyy-MM-dd HH:mm:ss,fff") +
                             " [WARNING]: the log file is full: the later lines of this run are not written to it\n"));
        return false;
    }
    _file->Write(AsBytes(text));
    _written += static_cast<int64_t>(text.size());
    return true;
}

} // namespace Vesk
