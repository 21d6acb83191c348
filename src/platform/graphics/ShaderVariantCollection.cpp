#include "platform/graphics/ShaderVariantCollection.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Console.h"

namespace Vesk {

void ShaderVariantCollection::WarmUp() const {
    // Drivers put off part of the work until the first draw, so each variant draws one pixel.
    const Ref<RenderTexture> previous = RenderTexture::active;
    const Ref<RenderTexture> pixel = RenderTexture::GetTemporary(1, 1);
    for (const Variant& variant : variants) {
        Guarded([&] {
            const auto material = New<Material>(variant.shader);
            for (const std::string& keyword : variant.keywords)
                material->EnableKeyword(keyword);
            Graphics::Blit(Texture2D::whiteTexture(), pixel, material);
        });
    }
    RenderTexture::ReleaseTemporary(pixel);
    RenderTexture::active = previous;
}

} // namespace Vesk
