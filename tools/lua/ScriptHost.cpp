#include "lua/ScriptHost.h"

#include "packer/Packer.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/InputScript.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/scene/ManualFrames.h"

namespace Vesk {

void ScriptHost::step(int frames, float secondsPerFrame) {
    StepFrames(frames, secondsPerFrame);
}

void ScriptHost::run_until(const Delegate<bool()>& condition) {
    RunUntil(condition);
}

void ScriptHost::pack(const OrderedMap<std::string, Bytes>& sources, const std::optional<std::string>& folder) {
    Packer packer;
    for (const auto& [path, data] : sources)
        packer.AddFile(path, data);
    packer.Pack().WriteTo(folder.value_or(Application::packagePath()));
}

void ScriptHost::pack_folders(const std::vector<std::string>& sources, const std::optional<std::string>& folder) {
    Packer packer;
    for (const std::string& source : sources)
        packer.AddFolder(source);
    packer.Pack().WriteTo(folder.value_or(Application::packagePath()));
}

void ScriptHost::setting(std::string_view name, std::string_view json) {
    Settings::Set(name, Json::Parse(json));
}

void ScriptHost::resize(int width, int height) {
    Screen::SetSize(width, height);
}

void ScriptHost::screenshot(const std::string& path) {
    Graphics::SaveScreenshot(path);
}

void ScriptHost::press(float x, float y, int finger) {
    InputFeed::Press(finger, {x, y});
}

void ScriptHost::move(float x, float y, int finger) {
    InputFeed::Move(finger, {x, y});
}

void ScriptHost::release(int finger) {
    InputFeed::Release(finger);
}

void ScriptHost::key(Key key, bool isDown) {
    InputFeed::SetKey(key, isDown);
}

void ScriptHost::axis(std::string name, float value) {
    InputFeed::SetAxis(std::move(name), value);
}

void ScriptHost::type_text(std::string text) {
    InputFeed::TypeText(std::move(text));
}

void ScriptHost::accelerate(float x, float y, float z) {
    InputFeed::SetAcceleration({x, y, z});
}

void ScriptHost::play_input(std::string_view json) {
    InputScript::Play(json);
}

} // namespace Vesk
