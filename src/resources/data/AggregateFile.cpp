/*
 * Reads bytes or text out of a loaded bundle by asset name, and starts the load of such a bundle
 * with a callback that is put off by a frame.
 */
#include "resources/data/AggregateFile.h"

#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/assets/TextAsset.h"

namespace Vesk {

namespace {

// Takes the callback by value: the coroutine outlives the call that started it and needs its own
// copy.
Routine CallNextFrame(Action callback) {
    co_await NextFrame();
    callback();
}

} // namespace

std::optional<Bytes> AggregateFile::GetBytes(const std::string& name) const {
    const auto asset = GetTA(name);
    // An empty asset gives an empty value, and only a missing one gives nullopt.
    return asset ? std::optional(asset->bytes()) : std::nullopt;
}

std::optional<std::string> AggregateFile::GetText(const std::string& name) const {
    const auto asset = GetTA(name);
    return asset ? std::optional(asset->text()) : std::nullopt;
}

Ref<AggregateFile> AggregateFileAssist::Load(std::string resPath, Action onLoaded) {
    const auto onEnded = [onLoaded](const auto&...) {
        if (onLoaded)
            CoroutineHelper::Instance()->StartCoroutine(CallNextFrame(onLoaded));
    };
    return New<AggregateFile>(LoadABItem::Create(std::move(resPath), onEnded, onEnded, false));
}

} // namespace Vesk
