#pragma once

#include "platform/canvas/CanvasElement.h"

namespace Vesk {

/// The root of graphics that are drawn in the order of their tree. A canvas below another follows that one's mode,
/// camera and scale, and its sorting too unless it overrides that. Disabling a canvas hides everything below it.
class SCRIPT_CLASS("Stage") Canvas final : public CanvasElement {
public:
    enum class SCRIPT_CLASS() Mode {
        Overlay, ///< Covers the screen, on top of all cameras. A world unit is a pixel.
        Camera,  ///< Fills the view of `worldCamera` at `planeDistance`; an overlay while there is no camera.
        World,   ///< Stays where its transform puts it.
    };

    Canvas() { SkipFrameCalls(); }

    PROPERTY Mode renderMode() const { return Root()._renderMode; }
    PROPERTY void setRenderMode(Mode mode);
    /// The camera that screen points are seen through; none for an overlay.
    PROPERTY Ref<Camera> worldCamera() const;
    PROPERTY void setWorldCamera(const Ref<Camera>& camera);
    float planeDistance = 100;
    /// Whether graphics round their rectangles to whole pixels.
    bool pixelPerfect = false;

    bool overrideSorting = false;
    PROPERTY const std::string& sortingLayerName() const { return _sortingLayerName; }
    PROPERTY void setSortingLayerName(std::string name);
    PROPERTY int sortingLayerID() const { return _sortingLayerID; }
    int sortingOrder = 0;

    PROPERTY Ref<Canvas> rootCanvas() const { return const_cast<Canvas*>(&Root()); }
    PROPERTY bool isRootCanvas() const { return &Root() == this; }
    PROPERTY bool isOverlay() const { return renderMode() != Mode::World && !worldCamera(); }
    /// Pixels to a unit.
    PROPERTY float scaleFactor() const { return Root()._scaleFactor; }

    /// Fits the canvases to the screen, lays out the layout groups and rebuilds the graphics that changed, as every
    /// frame does before drawing.
    static void ForceUpdateCanvases();

    /// In the order in which they were enabled.
    NO_SCRIPT static std::span<Canvas* const> Enabled();
    /// The first enabled canvas from an object upwards, or null.
    NO_SCRIPT static Canvas* Nearest(const SceneObject* object);

    NO_SCRIPT void OnFieldsLoaded() override { setSortingLayerName(_sortingLayerName); }

private:
    void OnEnable() override;
    void OnDisable() override;

    const Canvas& Root() const;
    void SetScaleFactor(float scale);
    void FitToScreen();

    STORED Mode _renderMode = Mode::Overlay;
    STORED Ref<Camera> _worldCamera;
    STORED std::string _sortingLayerName = "Default";
    int _sortingLayerID = 0;
    float _scaleFactor = 1;
};

/// Lets pointers hit the graphics of the canvas on its object.
class SCRIPT_CLASS("Stage.UI") CanvasRaycaster final : public Component {
public:
    CanvasRaycaster() { SkipFrameCalls(); }
};

} // namespace Vesk
