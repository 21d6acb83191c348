#pragma once

namespace Vesk::Testing {

/// Destroys at once what earlier tests left in the loaded scenes, so that a test that shares its process with others
/// meets none of their cameras, overlays or components. The persistent scene keeps its objects, which the singletons
/// that live there hold.
void DestroyLoadedSceneObjects();

} // namespace Vesk::Testing
