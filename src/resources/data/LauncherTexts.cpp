/*
 * Loads the launcher's text file and passes its content to TPHelper, whose loader hook is set
 * during static initialization. A failed load or refused content is logged.
 */
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "resources/simple/SimpleLoader.h"

// The loader of TPHelper's texts, which lies a layer below the simple loaders.

namespace Vesk {

namespace {

void OnI18NDriverFileLoadFinished(Any result) {
    if (result.IsNone())
        return ZLogger::Error("INContent文件加载失败，i18nContent将使用初始化的空值");
    if (const auto bytes = SimpleLoader::GetBytes(result); bytes && TPHelper::SetI18NContent(AsText(*bytes)))
        ZLogger::Info("INContent文件获取成功，i18nContent初始化完毕");
    else
        ZLogger::Error("INContent文件数据获取错误 ({0})， i18nContent将使用初始化的空值", result.TypeName());
    // Runs whether or not the content was accepted; only an empty result, which leaves nothing to
    // destroy, returns earlier.
    SimpleLoader::DestroyTextAsset(result);
}

Routine LoadTexts(std::string path) {
    return SimpleLoader::Load(std::move(path), OnI18NDriverFileLoadFinished, nullptr, true);
}

[[maybe_unused]] const auto installed = TPHelper::loadI18NFile = LoadTexts;

} // namespace

} // namespace Vesk
