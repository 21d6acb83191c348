#pragma once

#include "platform/canvas/Image.h"

namespace Vesk {

/// An animated face in a chat line: flips the frames "<name>0001", "<name>0002", ... of the face atlas on an image.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIImageAnimationFace final : public Object {
public:
    /// Seconds that each frame shows.
    static constexpr float FPS_TIME = 0.25f;
    /// Where the frames are looked up; scripts may point it elsewhere.
    static inline std::string faceAtlasName = "Icon_FaceIcon";

    /// Takes every frame that the atlas has from 1 on, shows the first and plays. Without one it shows nothing.
    /// Frame numbers follow "000" as they are, so frame 10 is "<name>00010": the atlases are named that way.
    UIImageAnimationFace(Ref<Image> image, const std::string& name);

    void Play() { bPlay = true; }
    /// True counts scaled frame time, false the real one.
    void SetTimeScaleFlag(bool flag) { scaledFlag = flag; }
    /// Moves on by at most one frame. After the last one it shows the first, and goes on only if `loop` is set.
    void Update();

    bool loop = true;
    int curIndex = 0;
    float checkTime = 0;
    bool scaledFlag = true;
    bool bPlay = false;
    Ref<Image> curImg;
    Ref<Sprite> curSprite;
    std::vector<Ref<Sprite>> spriteList;

private:
    void Show(int index);
};

} // namespace Vesk
