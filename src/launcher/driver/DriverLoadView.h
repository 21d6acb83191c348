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
    /// Puts a message in place of the progress while the view lasts: what a dialog would have said when there is none
    /// to say it.
    NO_SCRIPT void ShowNotice(std::string notice);
    /// Whether the view has a text to show them on.
    NO_SCRIPT bool hasText() const { return bool(_progInfoText); }
    void SetParent(const Ref<Transform>& parent);
    void Destroy();

    PROPERTY float progress() const { return _progress; }

private:
    void Show();

    float _progress = 0;
    std::string _notice;
    Ref<SceneObject> _viewGO;
    Ref<Text> _progInfoText;
};

} // namespace Vesk
