#pragma once

#include "render/post/PostEffectSettings.h"

#include <functional>
#include <string>

namespace Vesk {

class PostEffectRenderer;

/// Where a custom effect runs.
enum class PostEffectEvent : int32_t { AfterAlpha = 0, BeforeStack = 1, AfterStack = 2 };

/// What the stack knows of one effect type.
struct PostEffectAttributes {
    /// Makes the renderer of the type.
    std::function<std::unique_ptr<PostEffectRenderer>()> renderer;
    /// 0 for the built-in chain.
    PostEffectEvent eventType = PostEffectEvent::AfterAlpha;
    std::string menuItem;
    bool allowInSceneView = true;
    bool builtinEffect = true;
};

/// The effect types in the order the stack discovers them. Each effect registers itself at start.
class PostEffectTypes {
public:
    struct Entry {
        std::string name;
        PostEffectAttributes attribute;
        std::function<Ref<PostEffectSettings>()> makeSettings;
    };

    /// Throws when the name is registered already.
    static void Add(Entry entry);
    /// Throws ArgumentError for a name that is not registered.
    static const Entry& Find(std::string_view name);
    /// -1 when absent.
    static int IndexOf(std::string_view name);
    static const std::vector<Entry>& All();

    /// Registers `Settings`, under its `kTypeName`, with `Renderer` to draw it. For an initialiser at namespace scope
    /// in the effect's source file, where the renderer is complete.
    template <class Settings, class Renderer>
    static bool Register(std::string menuItem, bool builtinEffect = true) {
        Add({std::string(Settings::kTypeName),
             {[] { return std::unique_ptr<PostEffectRenderer>(new Renderer()); }, PostEffectEvent::AfterAlpha,
              std::move(menuItem), true, builtinEffect},
             [] { return Ref<PostEffectSettings>(New<Settings>()); }});
        return true;
    }
};

} // namespace Vesk
