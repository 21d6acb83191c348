#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The player's small values, kept in the persistent folder. Every change is written at once. A key that holds a value
/// of another kind reads as missing.
class SCRIPT_CLASS("Stage") Preferences {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = {});

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

} // namespace Vesk
