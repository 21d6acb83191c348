#pragma once

#include "platform/object/Containers.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// A sound file as it was packed (".wav", ".ogg" or ".mp3"). The game's sound engine decodes it; we only carry it.
class SCRIPT_CLASS("Stage") AudioClip final : public Asset {
public:
    explicit AudioClip(Bytes data = {}) : _data(std::move(data)) {}

    /// Empty once unloaded.
    PROPERTY const Bytes& data() const { return _data; }
    PROPERTY bool isLoaded() const { return !_data.empty(); }

    /// Frees the sound and keeps the asset.
    void UnloadAudioData() { _data = Bytes(); }

private:
    void OnDestroy() override { UnloadAudioData(); }

    Bytes _data;
};

} // namespace Vesk
