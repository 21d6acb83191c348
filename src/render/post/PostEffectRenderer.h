#pragma once

#include "render/post/PostEffectSettings.h"

namespace Vesk {

class PostEffectRenderContext;

/// Draws one post effect from its live settings.
class PostEffectRenderer {
public:
    virtual ~PostEffectRenderer() = default;

    virtual void Init() {}
    virtual bool CameraDepthTextureEnable() const { return false; }
    virtual void ResetHistory() { _resetHistory = true; }
    virtual void Release() { ResetHistory(); }
    virtual void Render(PostEffectRenderContext& context) = 0;
    /// Throws when the settings are of another effect.
    virtual void SetSettings(const Ref<PostEffectSettings>& settings) = 0;

protected:
    bool _resetHistory = true;
};

/// A renderer of the settings class T.
template <class T>
class PostEffectRendererOf : public PostEffectRenderer {
public:
    void SetSettings(const Ref<PostEffectSettings>& settings) override {
        T* typed = dynamic_cast<T*>(settings.get());
        if (!typed)
            throw ArgumentError("The renderer was given settings of another effect");
        _settings = Ref<T>(typed);
    }
    const Ref<T>& settings() const { return _settings; }

private:
    Ref<T> _settings;
};

} // namespace Vesk
