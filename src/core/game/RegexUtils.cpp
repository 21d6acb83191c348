#include "core/game/RegexUtils.h"

#include "core/logging/ZLogger.h"
#include "platform/text/Regex.h"

namespace Vesk {

namespace {

/// Compiled on first use: a list of banned words is long, and every chat line runs through it.
struct Pattern {
    std::string source;
    std::optional<Regex> compiled;

    bool Matches(std::string_view text) {
        try {
            if (!compiled)
                compiled.emplace(source);
            return compiled->IsMatch(text);
        } catch (const Error& error) {
            ZLogger::Warning("Exception content {0} pattern {1} e.Message {2}", text, source, error);
            return false;
        }
    }
};

std::vector<Pattern> patternList;

} // namespace

void RegexUtils::InitPatternList(const Ref<LuaTable>& patterns) {
    // Refused before the list is cleared, so that the patterns in use stay.
    if (!patterns)
        throw ArgumentError("InitPatternList needs a table of patterns, and was given nil");
    patternList.clear();
    for (const Any& key : patterns->Keys())
        if (const auto source = patterns->Get<Any>(key).TryGet<std::string>(); source && key.TryGet<int64_t>())
            patternList.push_back({*source});
}

bool RegexUtils::CheckMatch(std::string_view text, std::string_view pattern) {
    return Pattern{std::string(pattern)}.Matches(text);
}

bool RegexUtils::CheckMatch(std::string_view text) {
    try {
        for (size_t i = 0; i < patternList.size(); ++i)
            if (patternList[i].Matches(text))
                return true;
    } catch (const std::exception& error) {
        ZLogger::Warning("Exception content {0} e.Message {1}", text, error);
    }
    return false;
}

} // namespace Vesk
