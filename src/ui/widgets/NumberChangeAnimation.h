#pragma once

#include "platform/canvas/Text.h"

namespace Vesk {

/// A number that counts up or down to a new value while its font swells and shrinks back.
class SCRIPT_CLASS("Brenn.Plugins.UI") NumberChangeAnimation final : public Component {
public:
    /// How long a count takes, and the font size at its height. Until this is called a count does not swell.
    void SetTimeAndBigFont(float seconds, int bigSize);
    /// Counts to `number`, or shows it at once. The first number always shows at once; asking for the number being
    /// counted from or to ends the count on it.
    void SetNum(int number, bool animated);
    /// Shows ceil(value) at the font size ceil(size). A value beyond 64 bits or a size beyond an int throws.
    void SetText(float value, float size);

    bool isAnim = false;
    /// No number shown yet.
    int lastNum = std::numeric_limits<int>::min();
    int newNum = 0;
    float animTime = 0;
    float deltaNum = 0;
    float delta2BigSize = 0;
    float delta2SmallSize = 0;
    Ref<Text> numTxt;
    int minSize = 0;
    float onceTime = 0.5f;
    int maxSize = 0;
    float bigTimePercent = 0.6f;
    float toBigTime = 0;
    float toSmallTime = 0;

    NO_SCRIPT void Awake() override;
    NO_SCRIPT void Update() override;

private:
    /// Takes the text and its size, once: at wake, or at the first call if that comes first.
    void TakeText();
    void Show(int number, int size);
    /// The rates at which a count's font swells and shrinks back, from its sizes and times.
    void TakeSizeRates();

    /// A copy carries it, with the text and sizes taken: taken again from the copied text, a copy made mid-swell
    /// would take the swollen size for its own.
    STORED bool _isTextTaken = false;
};

} // namespace Vesk
