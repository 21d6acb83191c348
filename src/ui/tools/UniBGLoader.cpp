/*
 * Gives a request its own controller, which stands between the loader and the callback, and loads
 * pictures in a coroutine. Cancelling clears the controller's callback but does not stop the
 * coroutine, so a late texture still reaches `OnLoaded` and is destroyed there.
 */
#include "ui/tools/UniBGLoader.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/canvas/Sprite.h"
#include "resources/simple/SimpleLoader.h"

namespace Vesk {

void UniBGLoader::CallbackController::OnLoaded(const Ref<LoadItem>& item) {
    if (oriOnLoaded)
        oriOnLoaded(item);
    else if (item)
        item->Destroy();
}

void UniBGLoader::Load(std::string, LoadFinished onLoaded) {
    CancelLoad();
    _lastedCBController = New<CallbackController>(std::move(onLoaded));
}

void UniBGLoader::CancelLoad() {
    if (const Ref<CallbackController> controller = std::exchange(_lastedCBController, nullptr))
        controller->oriOnLoaded = nullptr;
}

void SLUniBGLoader::SLLoadItem::Destroy() {
    DestroyImmediate(std::exchange(_tex, nullptr));
}

void SLUniBGLoader::Load(std::string resPath, LoadFinished onLoaded) {
    // The base call must come first, since it makes the controller that the lambda captures.
    UniBGLoader::Load(resPath, std::move(onLoaded));
    // The lambda holds the controller and not the loader: by the time the answer comes,
    // `_lastedCBController` may belong to a newer request.
    const auto onFinished = [controller = _lastedCBController](Any result) {
        if (result.IsNone())
            return;
        Ref<Texture2D> texture = As<Texture2D>(result.object());
        if (const Ref<Sprite> sprite = As<Sprite>(result.object()); !texture && sprite)
            texture = sprite->texture();
        if (!texture) {
            ZLogger::Error("SLUniBGLoader load res not a texture/sprite(set texture) ({0})", result.TypeName());
            return;
        }
        controller->OnLoaded(New<SLLoadItem>(texture));
    };
    BaseCoroutineHelper::Instance()->StartCoroutine(SimpleLoader::Load(std::move(resPath), onFinished, nullptr, true));
}

} // namespace Vesk
