#pragma once

#include "render/core/UltraRenderPipelineContext.h"

namespace Vesk {

/// A manager that a pipeline component drives once a frame. Managers are singletons that outlive the pipelines: each
/// frame's `InitContext` hands one the context, and the pipeline takes it back when it is disabled.
class UltraManager : public Object {
public:
    /// Stores the context. A manager decides here, by writing `enabled`, whether it runs this frame.
    virtual void InitContext(const Ref<UltraRenderPipelineContext>& context) { _ultraRPContext = context; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    bool enabled() const { return _enabled; }
    /// Runs `OnDisable` or `OnEnable` first when the state changes, and nothing otherwise.
    PATCHABLE void setEnabled(bool enabled);

    /// What a pipeline does when it is disabled: `OnDisable` when enabled, marked off, and the context forgotten if it
    /// is that pipeline's.
    PATCHABLE void Detach(const UltraRenderPipelineContext& context);

protected:
    Ref<UltraRenderPipelineContext> _ultraRPContext;
    bool _enabled = false;
};

} // namespace Vesk
