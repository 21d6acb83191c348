#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"
#include "platform/object/Object.h"

#include <unordered_map>
#include <unordered_set>

namespace Vesk {

class ExchangeMat;
class SmallDuck;
class Material;
class MaterialPropertyBlock;
class Mesh;
class Renderer;
class RenderTexture;
class SceneObject;
class SkinnedMeshRenderer;
class Texture;

/// How the fight changes the look of characters: whole characters drawn with another material and back, draw order,
/// stencil and shadow strength changed and restored, rim progress and colours through one shared property block, and
/// one body part with a replacement material.
///
/// A change hands back the old values in the order it walks the character (every skinned renderer, inactive ones
/// included, and its material slots); the reset takes them back on the same object. An empty slot is passed over.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") MatUtil {
public:
    /// The exchange materials, by index.
    static inline std::vector<std::string> matPath = {
        "Orrin/Characters/Appearance/Rim/RimMat", "Orrin/Characters/Appearance/Unchose/UnchoseMat",
        "Orrin/Characters/Appearance/ActorRim/ActorRimMat", "Orrin/Characters/Appearance/Rim/RimRedMat",
        "Orrin/Characters/Appearance/XuYing/XuYingMat"};
    /// All exchange materials have reported, loaded or not.
    PROPERTY static bool init() { return _init; }
    static inline bool _init = false;

    /// Where the heat-map material is loaded from.
    static inline std::string heatMatPath = "Orrin/Characters/Appearance/HeatMap/HeatMapMat";

    /// Starts loading the exchange materials and the heat-map material through the pool.
    PATCHABLE static void LoadSpecialMat();
    /// Gives back their load handles and forgets the heat-map material; the free clones stay until `Clear`.
    PATCHABLE static void ReleaseSpecialMat();
    /// Destroys the free clones of every exchange material.
    PATCHABLE static void Clear();
    /// Gives the character's skinned renderers clones of exchange material `index`, keeping what they had.
    PATCHABLE static std::vector<Ref<SkinnedMeshRenderer>> ExChangeTo(int index, const Ref<SceneObject>& go);
    /// Puts back on each slot the material that its clone replaced, and frees the clones. A slot that wears no clone of
    /// a look, as after a first way back, keeps what it wears.
    PATCHABLE static void ExChangeToOrigin(int index, const std::vector<Ref<SkinnedMeshRenderer>>& list);
    /// The way back for every skinned renderer under `go`, whatever look its clones come from: for a model that goes
    /// back to the pool while its wearer shows a look, so that its next wearer does not show it.
    NO_SCRIPT static void TakeOffLooks(const Ref<SceneObject>& go);

    /// Through the one shared block, which carries every value set on it so far. Here and in the changes below, a value
    /// that is not finite is an ArgumentError, before anything is written.
    PATCHABLE static void SetRimValue(const std::vector<Ref<SkinnedMeshRenderer>>& list, float value);
    PATCHABLE static void SetMatColorValue(const std::vector<Ref<SkinnedMeshRenderer>>& list, const std::string& key,
                                           Vector4 color);
    /// Into each renderer's shared material, which all its users see.
    PATCHABLE static void SetMatFloatValue(const std::vector<Ref<Renderer>>& list, const std::string& key, float value);

    PATCHABLE static std::vector<int> ChangeRenderQueue(const Ref<SceneObject>& go, int renderQueue);
    /// Throws RangeError, after the earlier materials, for a list that is too short.
    PATCHABLE static void ResetRenderQueue(const Ref<SceneObject>& go, const std::vector<int>& queueList);
    /// Only materials that have "_Stencil".
    PATCHABLE static std::vector<float> ChangeStencil(const Ref<SceneObject>& go, float stencil);
    /// Past the end of the list, 1.
    PATCHABLE static void ResetStencil(const Ref<SceneObject>& go, const std::vector<float>& stencilList);
    PATCHABLE static std::vector<float> SetShadowCasterStrength(const Ref<SceneObject>& go, float value);

    /// On the first skinned renderer whose object is named `partName`: with `change`, a copy of `material` with the
    /// part's texture, and the part's material is handed back; without, `material` goes back on and the copy is
    /// destroyed, when the part wears one that this made. None when no part has the name.
    PATCHABLE static Ref<Material> ChangeMatReplaceMainTex(const Ref<SceneObject>& go, const std::string& partName,
                                                           const Ref<Material>& material, bool change);

    /// A copy of `templateObject` whose mesh filter draws a quad of side `scale` on the ground at each position, with
    /// the block on its mesh renderer. Takes at least two positions.
    PATCHABLE static Ref<SceneObject> DrawMatLineGrid(const std::vector<Vector3>& posList, float scale,
                                                      const Ref<MaterialPropertyBlock>& mpb,
                                                      const Ref<SceneObject>& templateObject);
    /// Builds the ground grid's mesh; the render pipeline provides it.
    using LineGridMesh = Delegate<Ref<Mesh>(const std::vector<Vector3>& positions, float scale)>;
    NO_SCRIPT static inline LineGridMesh lineGridMesh;

    PATCHABLE static Ref<MaterialPropertyBlock> GenMaterialPropertyBlockForTexture(const std::string& name,
                                                                                   const Ref<Texture>& texture);
    /// On the object's mesh renderer.
    PATCHABLE static void SetMaterialPropertyBlock(const Ref<MaterialPropertyBlock>& mpb, const Ref<SceneObject>& go);

    /// Sums soft discs (x, y, radius in pixels, weight) and colours the sum into a new texture that the caller owns.
    /// None until the heat-map material has loaded.
    PATCHABLE static Ref<RenderTexture> GenHeatMap(int width, int height, const std::vector<Vector4>& heatPoints);

    /// How many exchange materials have reported, of how many; for tests.
    NO_SCRIPT static int loadCount() { return _loadCount; }
    NO_SCRIPT static int loadNum() { return _loadNum; }

    /// The heat-map material, once loaded; for the loader and for tests.
    NO_SCRIPT static void SetHeatMaterial(const Ref<Material>& material);

    /// The exchange materials, one for each path; for the loader and for tests.
    NO_SCRIPT static inline std::vector<Ref<ExchangeMat>> exchangeList;

private:
    static MaterialPropertyBlock& SharedBlock();
    static ExchangeMat& Exchange(int index);

    /// The clones of the looks that `ExChangeTo` handed out and `ExChangeToOrigin` has not yet had back, each with the
    /// material it replaced. Kept by clone, not by name: characters' private copies share their material's name, and
    /// one character's way back must not hand it another's copy.
    struct Look {
        Ref<Material> origin;
        /// Whose pool the clone goes back to.
        Ref<ExchangeMat> exchange;
    };
    static inline std::unordered_map<Ref<Material>, Look> _lookClones;
    static inline size_t _lookSweepAt = 0;
    /// The part materials that `ChangeMatReplaceMainTex` made and has not yet destroyed.
    static inline std::unordered_set<Ref<Material>> _partCopies;
    static inline size_t _partSweepAt = 0;
    static void Done();

    static inline int _loadCount = 0;
    static inline int _loadNum = 0;
    static inline Ref<SmallDuck> _matHeatDuck;
    static inline Ref<Material> _matHeat;
    static inline bool _matHeatOK = false;
};

} // namespace Vesk
