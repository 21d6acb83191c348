#pragma once

#include "core/events/EventDispatcher.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/assets/Bundle.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Input.h"
#include "platform/scene/FrameLoop.h"
#include "support/FreshState.h"
#include "ui_presentation/loading/GameLoadingView.h"

namespace Vesk::Testing {

/// Ends a game that a test started as the quit would, and drops what outlives a quit in one process: the open bundles,
/// the event router's listeners, the version lists, the loading screen's view, its showing and its progress, the
/// Android side, whose methods the test defined, and the keys and fingers held down, so that the next test's press is
/// seen as one. The quit released the logger, which starts again. The next test then starts the game afresh.
inline void EndGame() {
    FrameLoop::Quit();
    for (const Ref<Bundle>& bundle : Bundle::GetAllLoadedBundles())
        bundle->Unload(true);
    EventDispatcher::Cleanup();
    GameVersionMgr::Instance()->Init();
    GameLoadingView::Instance()->SetViewGO(nullptr, nullptr);
    GameLoadingView::Instance()->SetActive(true, true);
    GameLoadingView::Instance()->SetProgress(0, std::string());
    AndroidActivity::currentActivity = nullptr;
    InputFeed::CancelAll();
    RestartLogger();
}

} // namespace Vesk::Testing
