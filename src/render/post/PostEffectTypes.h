#pragma once

#include "render/post/PostEffectSettings.h"

#include <functional>
#include <string>

namespace Vesk {

class PostEffectRenderer;

/// Where a custom effect runs.
enum class PostEffectEvent : int32_t { AfterAlpha = 0, BeforeStack = 1, AfterStack = 2 };

/// Compares events by value, and hashes an event to its value: the key comparer of the stack's table of events.
struct PostEffectEventComparer {
    static bool Equals(PostEffectEvent x, PostEffectEvent y) { return x == y; }
    static int32_t GetHashCode(PostEffectEvent event) { return int32_t(event); }

    bool operator()(PostEffectEvent x, PostEffectEvent y) const { return Equals(x, y); }
    size_t operator()(PostEffectEvent event) const { return size_t(uint32_t(GetHashCode(event))); }
};

/// What the stack knows of one effect type.
struct PostEffectAttributes {
    using RendererMaker = std::function<std::unique_ptr<PostEffectRenderer>()>;

    /// A custom effect, drawn at `eventType`.
    PostEffectAttributes(RendererMaker renderer, PostEffectEvent eventType, std::string menuItem, bool allowInSceneView)
        : renderer(std::move(renderer)), eventType(eventType), menuItem(std::move(menuItem)),
          allowInSceneView(allowInSceneView), builtinEffect(false) {}
    /// An effect of the fixed built-in chain; its event stays 0.
    PostEffectAttributes(RendererMaker renderer, std::string menuItem, bool allowInSceneView)
        : renderer(std::move(renderer)), menuItem(std::move(menuItem)), allowInSceneView(allowInSceneView),
          builtinEffect(true) {}

    /// Makes the renderer of the type.
    RendererMaker renderer;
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

    /// Registers `Settings`, under its `kTypeName`, as an effect of the built-in chain with `Renderer` to draw it. For
    /// an initialiser at namespace scope in the effect's source file, where the renderer is complete.
    template <class Settings, class Renderer>
    static bool Register(std::string menuItem) {
        Add({std::string(Settings::kTypeName),
             {MakeRenderer<Renderer>, std::move(menuItem), true},
             MakeSettings<Settings>});
        return true;
    }
    /// The same for a custom effect, drawn at `event`.
    template <class Settings, class Renderer>
    static bool Register(PostEffectEvent event, std::string menuItem) {
        Add({std::string(Settings::kTypeName),
             {MakeRenderer<Renderer>, event, std::move(menuItem), true},
             MakeSettings<Settings>});
        return true;
    }

private:
    template <class Renderer>
    static std::unique_ptr<PostEffectRenderer> MakeRenderer() {
        return std::unique_ptr<PostEffectRenderer>(new Renderer());
    }
    template <class Settings>
    static Ref<PostEffectSettings> MakeSettings() {
        return New<Settings>();
    }
};

} // namespace Vesk
