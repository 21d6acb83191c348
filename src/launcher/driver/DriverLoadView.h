#pragma once

#include "platform/object/Object.h"

namespace Vesk {

class SceneObject;
class Text;
class Transform;

/// The launcher's loading view: a percentage over the shared background. A progress set before the view exists is
/// kept and shown once it does.
class SCRIPT_CLASS("Vesk") DriverLoadView final : public Object {
public:
    PROPERTY static Ref<DriverLoadView> Instance();

    void Init(const Ref<SceneObject>& view);
    /// In percent.
    void SetProgress(float percent);
    void SetParent(const Ref<Transform>& parent);
    void Destroy();

    PROPERTY float progress() const { return _progress; }

private:
    void Show();

    float _progress = 0;
    Ref<SceneObject> _viewGO;
    Ref<Text> _progInfoText;
};

} // namespace Vesk
