/*
 * Runs one load through the simple loader, holds the caller until the callback has delivered the
 * result, and reads bytes out of what came.
 */
#include "launcher/driver/DriverLoads.h"

#include "platform/assets/TextAsset.h"
#include "resources/simple/SimpleLoader.h"

namespace Vesk {

Routine DriverLoads::LoadInto(std::string path, std::shared_ptr<Loaded> result, bool persistentFirst, int kind) {
    // The callback shares ownership of the result, so the result stays alive as long as the
    // callback does. The value is stored before the flag that releases the wait below.
    const auto take = [result](Any value) {
        result->value = std::move(value);
        result->isDone = true;
    };
    if (kind == SimpleLoader::UD_BYTES)
        co_await SimpleLoader::LoadBytes(std::move(path), take, nullptr, persistentFirst);
    else if (kind == SimpleLoader::UD_AB)
        co_await SimpleLoader::LoadAB(std::move(path), take, nullptr, persistentFirst);
    else
        co_await SimpleLoader::Load(std::move(path), take, nullptr, persistentFirst);
    while (!result->isDone)
        co_await NextFrame();
}

std::optional<Bytes> DriverLoads::BytesOf(const Any& value) {
    if (const auto bytes = value.TryGet<Bytes>())
        return *bytes;
    if (const Ref text = As<TextAsset>(value.object()))
        return text->bytes();
    return std::nullopt;
}

} // namespace Vesk
