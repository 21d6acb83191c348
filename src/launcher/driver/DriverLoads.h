#pragma once

#include "platform/object/Any.h"
#include "platform/object/Containers.h"
#include "platform/tasks/Routine.h"

#include <memory>
#include <optional>
#include <string>

namespace Vesk {

/// The launcher's waits on the simple loader: its steps load one file, wait for it, and read what came.
class DriverLoads {
public:
    /// What a simple load handed over, kept until the routine that waits for it goes on.
    struct Loaded {
        bool isDone = false;
        Any value;
    };

    /// Loads a file with the simple loader as `SimpleLoader::UD_BYTES`, `UD_AB` or, for any other kind, its main
    /// asset, persistent folder first unless told otherwise, and waits for it.
    static Routine LoadInto(std::string path, std::shared_ptr<Loaded> result, bool persistentFirst, int kind);
    /// The bytes of a loaded file or text asset; none for anything else.
    static std::optional<Bytes> BytesOf(const Any& value);
};

} // namespace Vesk
