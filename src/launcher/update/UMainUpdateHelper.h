#pragma once

#include "platform/object/Object.h"

#include <memory>

namespace Vesk {

class SWDownloadFile;

/// One single-file download slot of the game update; the run keeps three.
class SCRIPT_CLASS("Vesk") UMainUpdateHelper final : public Object {
public:
    static constexpr int umainUpdateThreadNum = 3;
    /// After a failure dialog is confirmed, failures within this time restart without a dialog.
    static constexpr float dontConfirmTime = 1.0f;
    /// The MD5 check's shown size advances by this many bytes per frame, and holds this far short of the end until the
    /// hash is ready.
    static constexpr int readFileSpeed = 10 * 1024 * 1024;
    static constexpr float readFileLeftWait = 1258291.25f;

    /// Starts the resumable download of a file, at `index` in the run's list.
    PATCHABLE void StartLoad(const std::string& filePath, int index);
    /// Drives the download once a frame and gives its bytes so far; delivers its result.
    PATCHABLE int64_t Update();
    /// Stops the download without a result.
    void Stop();

    PROPERTY int index() const { return _index; }
    /// The current download has delivered its result.
    PROPERTY bool done() const;
    /// That result: 0 done, -1 download failed, -2 MD5 mismatch, -3 receive or write error, -4 abandoned.
    PROPERTY int result() const;

private:
    /// What the download's callback delivers; shared with the callback, which the download keeps.
    struct Outcome {
        bool done = false;
        int result = 0;
    };

    int _index = -1;
    std::shared_ptr<Outcome> _outcome;
    Ref<SWDownloadFile> _nowLoader;
    bool _loading = false;
};

} // namespace Vesk
