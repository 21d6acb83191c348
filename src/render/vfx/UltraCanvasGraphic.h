#pragma once

#include "platform/canvas/Graphic.h"
#include "platform/graphics/Mesh.h"

namespace Vesk {

/// A UI graphic that the pipeline ticks, instead of the engine, while it is enabled.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraCanvasGraphic : public Graphic {
protected:
    UltraCanvasGraphic() = default;

    virtual void ExcuteUpdate() {}
    virtual void ExcuteLateUpate() {}
    virtual void ExcuteFixedUpdate() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UIExtendManager;
};

/// Shows a mesh in the UI: its vertices, scaled by 100, its first texture coordinates and its triangles, in the
/// graphic's colour.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraCanvaseMesh final : public UltraCanvasGraphic {
public:
    Ref<Mesh> mesh;

    PROPERTY const Ref<Texture>& texture() const { return _texture; }
    /// Marks the vertices and the material dirty when it changes.
    PATCHABLE PROPERTY void setTexture(const Ref<Texture>& texture);

    /// The texture when there is one, else the material's, else white.
    PATCHABLE Ref<Texture> mainTexture() const override;

private:
    void OnPopulateMesh(UIMesh& uiMesh) override;

    STORED Ref<Texture> _texture;
};

/// Change-detecting setters for the UI graphics' properties: each assigns in place and says whether it changed.
class UltraSetPropertyUtility {
public:
    static bool SetColor(Color& current, Color value) {
        if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a)
            return false;
        current = value;
        return true;
    }
    template <class T>
    static bool SetStruct(T& current, const T& value) {
        if (current == value)
            return false;
        current = value;
        return true;
    }
    template <class T>
    static bool SetClass(Ref<T>& current, const Ref<T>& value) {
        if ((!current.identity() && !value.identity()) || (current.identity() && current == value))
            return false;
        current = value;
        return true;
    }
};

} // namespace Vesk
