#pragma once

#include "platform/tasks/Routine.h"

#include <optional>

namespace Vesk {

/// Content variants ("theme parks"), and the table of the launcher's texts. Game data and localised data each have a
/// variant, which is a folder under "ArborThemePark/".
class SCRIPT_CLASS("Vesk") TPHelper {
public:
    static constexpr std::string_view DEFAULT_THEMEPARKNAME = "mmo";
    static constexpr std::string_view DEFAULT_THEMEPARKMAPCONTENT = "cn";
    static constexpr std::string_view THEAMEPARK_PREFIX = "ArborThemePark/";

    static inline std::string themeParkName{DEFAULT_THEMEPARKNAME};
    static inline std::string themeParkMapContent{DEFAULT_THEMEPARKMAPCONTENT};
    static inline std::string themeParkCustomContent;

    /// The path of game data.
    static std::string GetTPPath(std::string_view path) { return GetTPPath(path, themeParkName); }
    static std::string GetTPPath(std::string_view path, std::string_view variant);
    /// The path of localised data.
    static std::string GetTPMapPath(std::string_view path) { return GetTPPath(path, themeParkMapContent); }
    static std::string GetTPMapPath(std::string_view path, std::string_view variant) {
        return GetTPPath(path, variant);
    }

    /// Loads the texts, from the persistent folder if they are there.
    static Routine InitI18NContent();
    /// The key itself when there is no such text.
    static std::string I18NGetContent(std::optional<std::string_view> key);
    static void ClearI18NContent();

    /// Takes a JSON object of texts as the table. Anything else gives false and leaves the table as it was.
    NO_SCRIPT static bool SetI18NContent(std::string_view json);
    /// Loads the file at a path and passes it to `SetI18NContent`. The resource layer fills this in.
    NO_SCRIPT static inline Routine (*loadI18NFile)(std::string path) = nullptr;
};

} // namespace Vesk
