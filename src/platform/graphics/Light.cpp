/*
 * Keeps one shared list of the enabled lights, which each light joins and leaves by itself and
 * main() searches.
 */
#include "platform/graphics/Light.h"

#include "platform/scene/Layers.h"

namespace Vesk {
namespace {

std::vector<Light*> enabledLights;

} // namespace

const std::vector<Light*>& Light::Enabled() {
    return enabledLights;
}

Ref<Light> Light::main() {
    Light* brightest = nullptr;
    // The comparison is strict, so of equally bright lights the earlier in the list wins.
    for (Light* light : enabledLights)
        if (light->type == LightType::Directional && (!brightest || light->intensity > brightest->intensity))
            brightest = light;
    return brightest;
}

void Light::OnEnable() {
    enabledLights.push_back(this);
}

void Light::OnDisable() {
    RemoveFirst(enabledLights, this);
}

} // namespace Vesk
