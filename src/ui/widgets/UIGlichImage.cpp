#include "ui/widgets/UIGlichImage.h"

#include "platform/scene/SceneObject.h"
#include "render/vfx/ContentKeys.h"

namespace Vesk {

void UIGlichImage::OnPopulateMesh(UIMesh& mesh) {
    Image::OnPopulateMesh(mesh);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto half = static_cast<unsigned>(i / 2), odd = static_cast<unsigned>(i % 2);
        mesh.vertices[i].color.r = static_cast<uint8_t>(0u - half);
        mesh.vertices[i].color.g = static_cast<uint8_t>(0u - (half ^ odd));
    }
}

void UIGlichImage::UpdateMaterial() {
    Image::UpdateMaterial();
    const Ref<Material> shown = material();
    if (!isPopulateMeshUpdateMatPro || !shown)
        return;
    shown->SetFloat("_Segment", segment);
    shown->SetFloat("_ColorDrift", colorDrift);
    shown->SetFloat("_Weight", weight);
    if (const Ref<Sprite> picture = sprite())
        shown->SetVector("_UVRect", picture->outerUV());
}

void UIChannelNoiseAnim::Init(const Ref<SceneObject>& target) {
    const Ref<SceneObject> object = target ? target : sceneObject();
    if (const Ref<Graphic> graphic = object->GetComponent<Graphic>()) {
        // The start initialises, and scripts do so again: a copy of this driver's own copy would carry the keywords
        // switched on so far, which, its record forgotten, it would then never switch off. A copy of the driver, made
        // with its object, is handed the same material, which is not its own: it makes one.
        if (noiseMat && noiseMat == _made && graphic->material() == noiseMat)
            return;
        const Ref<Material> source = graphic->material() ? graphic->material() : Graphic::defaultMaterial();
        noiseMat = _made = New<Material>(source);
        graphic->setMaterial(noiseMat);
    }
    Keywords().Forget();
}

void UIChannelNoiseAnim::SetNoiseMat(const Ref<Material>& material) {
    if (material)
        noiseMat = material;
}

void UIChannelNoiseAnim::Update() {
    if (noiseMat)
        Keywords().Write(*noiseMat, {TimeValue, Fade, LineBlockStrength, Contrast, Saturation, Brightness, UseRGBSplit,
                                     UseLineBlock, UseScanLine, UseBlock});
}

void UIAnimationCurve::OnFieldsLoaded() {
    Component::OnFieldsLoaded();
    SortContentKeys(*this, "positionCurve", positionCurve.get());
    SortContentKeys(*this, "deltaPosCurve", deltaPosCurve.get());
    SortContentKeys(*this, "scaleCurve", scaleCurve.get());
    SortContentKeys(*this, "commonCurve", commonCurve.get());
}

} // namespace Vesk
