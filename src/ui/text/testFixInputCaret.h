#pragma once

#include "platform/canvas/InputField.h"

namespace Vesk {

/// Keeps an input field's caret redrawn on devices that forget to: it gives the caret the plain UI material and nudges
/// it by half a unit five times a second.
class SCRIPT_CLASS("Brenn.Plugins.UI") testFixInputCaret final : public Component {
public:
    Ref<InputField> inputfield;
    /// The caret's transform, once found.
    Ref<Transform> caretgo;
    /// Counts the steps, 0 to 2.
    int flag = 0;

    /// Moves the caret by +0, +0.5 and -0.5 units over three calls.
    void tick();

    /// Schedules `tick` after a second and then every 0.2 seconds; scripts may call it themselves.
    void OnEnable() override;
    /// Cancels the schedule.
    void OnDisable() override;

private:
    void Start() override;
    static Routine FindCaret(Ref<testFixInputCaret> self);
    static Routine Tick(Ref<testFixInputCaret> self);

    Ref<Task> _ticking;
};

} // namespace Vesk
