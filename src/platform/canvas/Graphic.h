#pragma once

#include "platform/canvas/CanvasElement.h"
#include "platform/canvas/UIMesh.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture.h"

namespace Vesk {

/// Something that a canvas draws: by itself, a rectangle of one colour. Its mesh is kept until it is marked dirty or
/// its rectangle, colour or texture changes. A subclass that overrides a life-cycle call passes it on.
class SCRIPT_CLASS("Stage.UI") Graphic : public CanvasElement {
public:
    PROPERTY Color color() const { return _color; }
    PROPERTY void setColor(Color color) { _color = color; }
    /// None draws with `defaultMaterial`.
    PROPERTY Ref<Material> material() const { return _material ? _material : nullptr; }
    PROPERTY void setMaterial(const Ref<Material>& material);
    /// Of the shader "UI/Default". Another shader works under masks if it takes the same stencil properties.
    PROPERTY static Ref<Material> defaultMaterial();
    /// None leaves the material's own.
    PROPERTY virtual Ref<Texture> mainTexture() const { return nullptr; }

    bool raycastTarget = true;
    bool maskable = true;
    /// Multiplies the finished mesh's colours, as a button does while it is pressed.
    TRANSIENT Color tint = Color::white();

    virtual void SetVerticesDirty() { _areVerticesDirty = true; }
    virtual void SetMaterialDirty() { _isMaterialDirty = true; }
    void SetAllDirty();

    /// The rectangle, on whole pixels if the canvas asks for that.
    Rect GetPixelAdjustedRect() const;

    /// Whether the point is in the rectangle, and no group or filter on this object or above it turns it away.
    virtual bool Raycast(Vector2 screenPoint, const Ref<Camera>& camera);

    /// Whether it shows outside the shape of the masks above it, which `maskDepth` counts, and not inside.
    NO_SCRIPT virtual bool InvertsMask(int maskDepth) const { return false; }

    /// As last built, and a number that differs after each build.
    NO_SCRIPT const UIMesh& mesh() const { return _mesh; }
    NO_SCRIPT uint64_t meshVersion() const { return _meshVersion; }
    /// The main texture that the mesh was built for.
    NO_SCRIPT const Ref<Texture>& meshTexture() const { return _builtTexture; }

    NO_SCRIPT void OnFieldsLoaded() override { SetAllDirty(); }

protected:
    Graphic() = default;

    /// Fills an empty mesh. A subclass may call its base's and then rework the result.
    virtual void OnPopulateMesh(UIMesh& mesh);
    /// Runs after the material was marked dirty or the main texture changed.
    virtual void UpdateMaterial() {}
    /// Asked every frame, for changes that nobody reports.
    virtual bool IsMeshStale() const { return false; }

    /// Stores a value that the mesh depends on.
    template <class T>
    void Change(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            SetVerticesDirty();
        }
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override { SetVerticesDirty(); }

private:
    friend class Canvas;

    static void RebuildChanged();
    bool RebuildIfChanged();

    STORED Color _color = Color::white();
    STORED Ref<Material> _material;

    UIMesh _mesh;
    uint64_t _meshVersion = 0;
    Rect _builtRect;
    Color _builtColor;
    Ref<Texture> _builtTexture;
    size_t _enabledIndex = 0;
    bool _areVerticesDirty = true;
    bool _isMaterialDirty = true;
};

} // namespace Vesk
