// The key library. A publisher ships its own in place of this one, which takes the keys from the client's settings.

#include "platform/device/Settings.h"

namespace {

int KeyByte(std::string_view setting, const char* fallback, int index) {
    const std::string key = Vesk::Settings::GetString(setting, fallback);
    return index >= 0 && index < std::ssize(key) ? static_cast<unsigned char>(key[index]) : 0;
}

} // namespace

extern "C" int GetResKey(int index) {
    return KeyByte("deskey.resource", "vesk-res", index);
}

extern "C" int GetIndexKey(int index) {
    return KeyByte("deskey.index", "vesk-idx", index);
}
