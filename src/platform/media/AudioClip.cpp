/*
 * Maps three sound file extensions to one loader, which puts the entry's bytes into a new
 * AudioClip undecoded.
 */
#include "platform/media/AudioClip.h"

#include "platform/assets/AssetFormat.h"

namespace Vesk {

namespace {

Ref<EngineObject> LoadAudioClip(const BundleEntry& entry, ContentReader&) {
    return New<AudioClip>(entry.data);
}

const AssetFormat formats[] = {{".wav", LoadAudioClip}, {".ogg", LoadAudioClip}, {".mp3", LoadAudioClip}};

} // namespace

} // namespace Vesk
