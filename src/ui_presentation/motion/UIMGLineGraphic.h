#pragma once

#include "platform/animation/AnimationListener.h"
#include "platform/canvas/Graphic.h"

#include <tuple>

namespace Vesk {

/// What the line graphics of the motion layer share: a small mesh inside the rectangle whose vertices carry the
/// line's parameters, which the kind's shader turns into a ring, a polygon outline or a bar. Each kind draws with one
/// material, shared by all its graphics. Clips and scripts may write the fields; the mesh follows.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGLineGraphic : public Graphic, public AnimationListener {
public:
    /// Multiplied by the graphic's colour.
    Color col = Color::white();
    float width = 0.1f;
    /// The part of the line that is drawn, from 0 to 1.
    float fillAmount = 1;
    bool isDottingLine = false;
    float dottingInteral = 0;
    float dottingOffset = 0;
    float dottingNum = 70;
    bool tailLine = false;

    /// The kind's shared material, made on first use. Setting it replaces the material of every graphic of the kind.
    PROPERTY Ref<Material> material() const { return const_cast<UIMGLineGraphic*>(this)->SharedMaterial(); }
    PROPERTY void setMaterial(const Ref<Material>& material) { ReplaceSharedMaterial(material); }

    void OnDidApplyAnimation() override;

protected:
    UIMGLineGraphic() = default;

    /// The channels that every vertex carries: uv1, uv2 and uv3.
    struct Channels {
        Vector2 uv1, uv2, uv3;
    };

    void OnPopulateMesh(UIMesh& mesh) override;
    bool IsMeshStale() const override;
    /// The kind's shared material, made on first use.
    virtual Ref<Material> SharedMaterial() = 0;
    virtual void ReplaceSharedMaterial(const Ref<Material>& material) = 0;
    virtual Channels Pack() const = 0;
    virtual void Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const = 0;

    /// A square frame around the centre: eight vertices between an outer and an inner square.
    static void Frame(UIMesh& mesh, Rect area, const UIVertex& pattern, float outerLow, float outerHigh, float innerLow,
                      float innerHigh);

    /// A material made from the shader of that name, or the one still held when it lives; none without the shader.
    Ref<Material> Shared(Ref<Material>& held, const char* shaderName);

private:
    using Snapshot = std::tuple<Color, float, float, bool, float, float, float, bool, Vector2, Vector2, Vector2>;
    Snapshot Take() const;

    Snapshot _built{};
    bool _missingShaderNamed = false;
};

/// A ring, drawn by the shader "Q5/Outine/CircleLine".
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGCircleLine final : public UIMGLineGraphic {
public:
    float blurSize = 0.005f;

    /// Shared by every ring.
    static inline Ref<Material> mat;

    Ref<Material> GetMat() { return SharedMaterial(); }
    /// Replaces the material of every ring.
    static void SetMat(const Ref<Material>& material) { mat = material; }
    /// Softens the edge by about half a pixel of the rectangle's width.
    void AutoSetBlurSize();

private:
    Ref<Material> SharedMaterial() override { return Shared(mat, "Q5/Outine/CircleLine"); }
    void ReplaceSharedMaterial(const Ref<Material>& material) override { mat = material; }
    Channels Pack() const override;
    void Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const override;
};

/// A regular polygon outline, drawn by the shader "Q5/Outine/PolygonLine".
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGPolygonLine final : public UIMGLineGraphic {
public:
    UIMGPolygonLine();

    int edgeNum = 4;

    static inline Ref<Material> mat;

    Ref<Material> GetMat() { return SharedMaterial(); }
    static void SetMat(const Ref<Material>& material) { mat = material; }

private:
    Ref<Material> SharedMaterial() override { return Shared(mat, "Q5/Outine/PolygonLine"); }
    void ReplaceSharedMaterial(const Ref<Material>& material) override { mat = material; }
    Channels Pack() const override;
    void Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const override;
};

/// A horizontal bar that grows from the left edge, drawn by the shader "Q5/Outine/StraightLine".
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGStraightLine final : public UIMGLineGraphic {
public:
    static inline Ref<Material> mat;

    Ref<Material> GetMat() { return SharedMaterial(); }
    static void SetMat(const Ref<Material>& material) { mat = material; }

private:
    Ref<Material> SharedMaterial() override { return Shared(mat, "Q5/Outine/StraightLine"); }
    void ReplaceSharedMaterial(const Ref<Material>& material) override { mat = material; }
    Channels Pack() const override;
    void Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const override;
};

} // namespace Vesk
