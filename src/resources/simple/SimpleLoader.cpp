/*
 * Loads single files as routines and hands each result to the caller's delegate. Load sends a path
 * that ends in .ab to LoadMainAsset, which opens the bundle from disk; other paths and the typed
 * loads meet in LoadUWRData, where the kind chooses the request and the form of the result. Both
 * ways wait in WaitWithProgress, report through Finish, and release their bundle or request only
 * after the callback has returned.
 */
#include "resources/simple/SimpleLoader.h"

#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "platform/assets/TextAsset.h"
#include "platform/object/ScopeExit.h"
#include "platform/web/WebRequest.h"
#include "resources/items/AssetBundleExtensions.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

namespace {

using OnLoadFinished = SimpleLoader::OnLoadFinished;
using OnProgress = SimpleLoader::OnProgress;

/// Always lets a frame pass, so that no load calls back inside the call that starts it.
Routine WaitWithProgress(Ref<AsyncOperation> operation, OnProgress onProgress, std::string source) {
    // Progress is read before each wait, so even an operation that is already done gives one
    // report and costs one frame. The last value may be below 1; only onLoadFinished marks the
    // end.
    do {
        if (const auto error = GuardedCall(onProgress, operation->progress()))
            ZLogger::Error("SimpleLoader onProgress call error ({0})({1})", source, *error);
        co_await NextFrame();
    } while (!operation->isDone());
}

// Keeps an error of the callback from leaving the routine, so that the callers still get to the
// Unload or Dispose that follows.
void Finish(const OnLoadFinished& onLoadFinished, const Any& obj, const std::string& source) {
    if (const auto error = GuardedCall(onLoadFinished, obj))
        ZLogger::Error("SimpleLoader onLoadFinished call error ({0})({1})", source, *error);
}

Routine LoadMainAsset(std::string path, OnLoadFinished onLoadFinished, OnProgress onProgress) {
    const Ref<BundleRequest> opening = Bundle::LoadFromFileAsync(path);
    // A routine that is stopped on its way, with its owner for one, still closes the bundle.
    bool hasEnded = false;
    // The guard reads hasEnded and opening by reference. Both are declared before it and so are
    // destroyed after it, also when the routine is destroyed while it waits.
    const ScopeExit closeIfStopped([&] {
        if (!hasEnded)
            AssetBundleExtensions::CloseWhenOpened(opening);
    });
    co_await WaitWithProgress(opening, onProgress, path);
    ZLogger::Info("load successful ({0})", path);

    const Ref<Bundle> bundle = opening->bundle();
    Ref<EngineObject> asset;
    if (!bundle) {
        ZLogger::Error("ab load not have ab({0})", path);
    } else if (const Ref<AssetRequest> request = AssetBundleExtensions::GetMainAssetAsync(bundle)) {
        co_await request;
        asset = request->asset();
    } else {
        ZLogger::Error("ab load not have asset({0})", path);
    }
    // The guard runs on the normal way out as well. From here the Unload below closes the bundle,
    // and the guard must not do it again.
    hasEnded = true;
    Finish(onLoadFinished, asset, path);
    if (bundle)
        bundle->Unload(false);
}

Any ResultOf(const Ref<WebRequest>& request, int kind) {
    switch (kind) {
    case SimpleLoader::UD_TEXT:
        return request->text();
    case SimpleLoader::UD_BYTES:
        return request->data();
    case SimpleLoader::UD_TEXTURE:
        return request->texture();
    case SimpleLoader::UD_AB:
        return request->bundle();
    // UD_DH and unknown kinds give the request itself, not a copy of its data.
    default:
        return request;
    }
}

void ReportUnreadable(const Any& obj) {
    ZLogger::Error("[SimpleLoader] {0} ({1}) is neither a text asset nor a request", obj, obj.TypeName());
}

} // namespace

Routine SimpleLoader::Load(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                           bool isFindInPersistentDataPath) {
    // The test is case-sensitive: "ui/main.ab" is opened as a bundle, "ui/main.AB" is fetched as a
    // plain request. Bundles are opened by file path, requests by URI, hence the different
    // PathUtils calls.
    if (!filePath.ends_with(".ab"))
        co_await LoadUWRData(filePath, UD_DH, onLoadFinished, onProgress, isFindInPersistentDataPath);
    else if (isFindInPersistentDataPath)
        co_await LoadMainAsset(PathUtils::GetAutoResRealFilePath(filePath), onLoadFinished, onProgress);
    else
        co_await LoadMainAsset(PathUtils::GetSAResRealFilePath(filePath), onLoadFinished, onProgress);
}

// Not a coroutine itself: it hands back the routine of LoadUWRData, which holds its own copies of
// the arguments.
Routine SimpleLoader::LoadText(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                               bool isFindInPersistentDataPath) {
    return LoadUWRData(filePath, UD_TEXT, onLoadFinished, onProgress, isFindInPersistentDataPath);
}

Routine SimpleLoader::LoadBytes(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                                bool isFindInPersistentDataPath) {
    return LoadUWRData(filePath, UD_BYTES, onLoadFinished, onProgress, isFindInPersistentDataPath);
}

Routine SimpleLoader::LoadTexture2D(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                                    bool isFindInPersistentDataPath) {
    return LoadUWRData(filePath, UD_TEXTURE, onLoadFinished, onProgress, isFindInPersistentDataPath);
}

Routine SimpleLoader::LoadAB(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                             bool isFindInPersistentDataPath) {
    return LoadUWRData(filePath, UD_AB, onLoadFinished, onProgress, isFindInPersistentDataPath);
}

Routine SimpleLoader::LoadUWRData(std::string filePath, int wdType, OnLoadFinished onLoadFinished,
                                  OnProgress onProgress, bool isFindInPersistentDataPath) {
    const std::string uri =
        isFindInPersistentDataPath ? PathUtils::GetAutoResURI(filePath) : PathUtils::GetSAResURI(filePath);
    // A bundle needs its own sort of request, so this kind is settled before sending. The others
    // share a plain one and differ in what ResultOf reads from it.
    const Ref<WebRequest> request = wdType == UD_AB ? WebRequest::GetBundle(uri) : WebRequest::Get(uri);
    co_await WaitWithProgress(request->Send(), onProgress, uri);

    Any result;
    if (request->hasFailed() && wdType == UD_DH) {
        ZLogger::Error("[SimpleLoader] load failed ({0})-({1})", uri, request->error());
    } else if (request->hasFailed()) {
        ZLogger::Error("[SimpleLoader] LoadUWRData load failed ({0})-({1})", uri, request->error());
    } else if (result = ResultOf(request, wdType); result.IsNone()) {
        // A file that was read but is no picture, or no bundle, fails as well, and the log says so.
        ZLogger::Error("[SimpleLoader] LoadUWRData load failed ({0})-({1})", uri,
                       wdType == UD_TEXTURE ? "the file is not a picture" : "the file is not a bundle");
    } else {
        ZLogger::Info("load successful ({0})", uri);
    }
    Finish(onLoadFinished, result, uri);
    // Must follow the callback: for UD_DH the result is this very request.
    request->Dispose();
}

// Nothing means that the object is of the wrong type, which keeps that case apart from an empty
// text.
std::optional<std::string> SimpleLoader::GetText(const Any& obj) {
    if (const auto asset = As<TextAsset>(obj.object()))
        return asset->text();
    if (const auto request = As<WebRequest>(obj.object()))
        return request->text();
    ReportUnreadable(obj);
    return std::nullopt;
}

std::optional<Bytes> SimpleLoader::GetBytes(const Any& obj) {
    if (const auto asset = As<TextAsset>(obj.object()))
        return asset->bytes();
    if (const auto request = As<WebRequest>(obj.object()))
        return request->data();
    ReportUnreadable(obj);
    return std::nullopt;
}

// The cast is the filter: a request passed here becomes null and is not destroyed.
void SimpleLoader::DestroyTextAsset(const Any& obj) {
    DestroyImmediate(As<TextAsset>(obj.object()));
}

} // namespace Vesk
