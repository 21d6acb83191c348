#include "core/game/ScreenResizeHelper.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Screen.h"
#include "platform/object/Console.h"

namespace Vesk {

namespace {

constexpr float ReferenceWidth = 1920;
constexpr float ReferenceHeight = 1080;

} // namespace

void ScreenResizeHelper::Init() {
    TakeSize();
    RemoveAllCallback();
}

void ScreenResizeHelper::Update() {
    if (Screen::width() == _width && Screen::height() == _height)
        return;
    TakeSize();
    // The size is taken already, so every callback must hear of it: a script's that raises is logged and passed.
    _onScreenResize.ForEach([](const OnScreenResize& callback) { Guarded(callback); });
}

void ScreenResizeHelper::TakeSize() {
    _width = Screen::width();
    _height = Screen::height();
    GetResolutionScale();
}

void ScreenResizeHelper::AddCallback(const OnScreenResize& osr) {
    _onScreenResize.ForEach([&](const OnScreenResize& entry) {
        if (entry == osr)
            ZLogger::Warning("ScreenResizeHelper AddCallback duplicate ({0})", osr);
    });
    _onScreenResize += osr;
}

void ScreenResizeHelper::ClearupCallback() {
    std::exchange(_onScreenResize, {}).ForEach([](const OnScreenResize& entry) { _onScreenResize += entry; });
}

bool ScreenResizeHelper::isFitWidth() {
    return static_cast<float>(_width) / _height <= ReferenceWidth / ReferenceHeight;
}

void ScreenResizeHelper::GetResolutionScale() {
    _resolutionScale = isFitWidth() ? ReferenceWidth / _width : ReferenceHeight / _height;
}

Vector2 ScreenResizeHelper::ScreenSize() {
    if (isFitWidth())
        return {ReferenceWidth, static_cast<float>(_height) / _width * ReferenceWidth};
    return {static_cast<float>(_width) / _height * ReferenceHeight, ReferenceHeight};
}

Vector2 ScreenResizeHelper::BGSizeDelta() {
    // A screen without an area has no finite scale.
    const float longSide = _resolutionScale * std::max(_width, _height);
    const float side = (std::isfinite(longSide) ? std::trunc(longSide) : 0) + 2;
    return {side, side};
}

} // namespace Vesk
