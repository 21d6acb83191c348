/*
 * Ties a volume's life and weight to a timeline clip. CreatePlayable builds a scene object with a
 * global volume and hands it to a new behaviour, the track's mixer passes blend weights to those
 * behaviours each frame, and OnPlayableDestroy takes the volume down.
 */
#include "render/post/PostEffectTrack.h"

#include "platform/object/Format.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

void PostEffectBehaviour::ProcessFrame(const Frame& frame) {
    for (const Input& input : inputs) {
        // Inputs of another kind, or whose volume is already gone, are skipped.
        const auto clip = As<PostEffectBehaviour>(input.playable);
        if (clip && clip->postEffectVolume)
            clip->postEffectVolume->weight = input.weight;
    }
}

void PostEffectBehaviour::OnPlayableDestroy() {
    // The field is emptied before the volume is destroyed, so a second call finds nothing to do.
    const Ref<PostEffectVolume> volume = std::exchange(postEffectVolume, nullptr);
    if (volume)
        UltraRuntimeUtilities::DestroyPostEffectVolume(volume, false, true);
}

Ref<Playable> PostEffectClip::CreatePlayable(Director& director) {
    // Each playable gets its own copy of the template, so the volume assigned below is never
    // shared between them.
    const Ref<PostEffectBehaviour> behaviour = New<PostEffectBehaviour>(*_template);
    const Ref<SceneObject> object = SceneObject::Create("Quick Volume");
    const Ref<PostEffectVolume> volume = object->AddComponent<PostEffectVolume>();
    volume->priority = 1;
    volume->isGlobal = true;
    // The clip's profile itself, not a copy: edits to it show in the cut-scene at once.
    volume->setProfile(postEffectProfile);
    object->setName(Format("PostEffectClip.CreatePlayable:QuickVolume[{0}]",
                           postEffectProfile ? postEffectProfile->name() : std::string("Default")));
    behaviour->postEffectVolume = volume;
    return behaviour;
}

Ref<Playable> PostEffectTrack::CreateMixer(Director& director) {
    return New<PostEffectBehaviour>();
}

} // namespace Vesk
