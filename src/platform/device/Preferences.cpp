/*
 * Holds the preferences as one JSON object in memory, loaded from the persistent folder on first
 * use. Getters read that object alone, while a change updates it and then rewrites the whole file.
 * All access goes through Values, which needs the application's folders to be set.
 */
#include "platform/device/Preferences.h"

#include "platform/device/Application.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/object/Console.h"

#include <filesystem>

namespace Vesk {
namespace {

std::string FilePath() {
    return Application::persistentDataPath() + "/preferences.json";
}

Json& Values() {
    static std::string loadedFrom;
    static Json values;
    // The path is remembered before the file is read, so a file that fails to load is not tried
    // again at each call. A different persistent folder changes the path and loads anew.
    if (const std::string path = FilePath(); std::exchange(loadedFrom, path) != path) {
        // Emptied first, so that a missing or unreadable file leaves an empty object and nothing
        // from a former folder.
        values = Json::Members();
        if (std::filesystem::exists(path))
            Guarded([&] { values = Json::Parse(ReadTextFile(path)).AsObject(); });
    }
    return values;
}

/// A full disk is logged, and the values still hold for this run. Scripts keep what they like here, and the device's
/// identifier is kept here too, so nobody but the player reads it.
void Save() {
    Guarded([] { WriteFileAtomically(FilePath(), AsBytes(Values().ToString()), ".tmp", File::Access::OwnerOnly); });
}

void Store(const std::string& key, Json value) {
    // Setting a value that is already there costs no write to the disk.
    if (Values()[key].ToString() == value.ToString())
        return;
    Values().Set(key, std::move(value));
    Save();
}

} // namespace

int Preferences::GetInt(const std::string& key, int fallback) {
    const Json& value = Values()[key];
    return value.IsInteger() ? static_cast<int>(value.AsInteger()) : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    const Json& value = Values()[key];
    // Types are not converted: after SetInt of 5, this gives the fallback and not 5.
    return value.IsNumber() && !value.IsInteger() ? static_cast<float>(value.AsNumber()) : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    const Json& value = Values()[key];
    return value.IsString() ? value.AsString() : fallback;
}

void Preferences::SetInt(const std::string& key, int value) {
    Store(key, value);
}

void Preferences::SetFloat(const std::string& key, float value) {
    Store(key, value);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    Store(key, value);
}

bool Preferences::HasKey(const std::string& key) {
    return !Values()[key].IsNull();
}

void Preferences::DeleteKey(const std::string& key) {
    Json::Members members = Values().AsObject();
    // Works on a copy of the members, so an unknown key leaves both the values and the file alone.
    if (std::erase_if(members, [&](const Json::Member& member) { return member.name == key; }) == 0)
        return;
    Values() = std::move(members);
    Save();
}

void Preferences::DeleteAll() {
    Values() = Json::Members();
    Save();
}

} // namespace Vesk
