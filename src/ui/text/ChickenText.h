#pragma once

#include "platform/canvas/Text.h"
#include "platform/object/Containers.h"
#include "ui/text/ChickenSubText.h"

namespace Vesk {

class SmallDuck;

/// A text whose runs `<name>...</name>` are drawn with the font material "name" of `fontMatPath`, by one child
/// graphic a material. Each character of a run also gets a second texture coordinate whose x runs across the whole
/// run, for gradients and masks.
class SCRIPT_CLASS("Brenn.Plugins.UI") ChickenText final : public Text {
public:
    /// The folder of the run materials.
    static inline std::string fontMatPath = "Orrin/Common/Mat/Font/";

    PROPERTY const std::string& OrigionText() const { return origionText; }
    PROPERTY void setOrigionText(const std::string& text) { SetOriginText(text); }
    void SetOriginText(const std::string& text);
    /// Parses the source text again, loads the materials that are new and gives each one its child graphic.
    void UpdateTextFromOriginText();
    /// Loads every material again.
    void UpdateSubTextFontTex();

    void ClearAll();
    void ClearHelpData();
    void ClearSubText();
    void ClearMatCache();
    /// Appends the name and material of every loaded material to the two lists, pairwise.
    void GetCacheMatData(std::vector<std::string>& keys, std::vector<Ref<Material>>& values) const;

    /// The text's own material; without one, that of its font: the default material drawing the font's atlas.
    /// None without a font.
    PROPERTY Ref<Material> materialForRendering() const;
    PROPERTY bool UseDuckLoad() const { return true; }

    /// The shown text, with the runs' tags taken out.
    NO_SCRIPT std::string ParseOriginText(const std::string& input);

    std::string origionText;
    /// Across the run (true), or 0 to 1 on every character (false).
    bool areaMaskUV = true;
    std::vector<int32_t> charMatUse;
    std::vector<std::string> matList;
    OrderedMap<std::string, int32_t> findMatIndex;
    std::unordered_map<int32_t, Vector2> uv1Dic;
    OrderedMap<std::string, Ref<ChickenSubText>> subTextDic;
    OrderedMap<std::string, Ref<Material>> cacheMatDic;
    std::vector<Ref<SmallDuck>> duckSet;
    std::vector<std::string> emptySubText;

    NO_SCRIPT void Awake() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    /// Adds to the shown text, each character marked with the innermost open run's material.
    void AppendShown(std::u32string_view characters);
    /// "<name>" opens a run of that material, "</name>" closes it; "<>" is shown.
    void ReadTag(std::u32string_view tag);
    /// Gives UV1 to the characters that the innermost open run holds itself, which are the last of
    /// `_runCharacters`: those of the runs inside it, closed before it, have theirs already.
    void CloseRun(int material, int start);
    void LoadMaterials();
    void OnMaterialLoaded(const std::string& name, const Ref<EngineObject>& loaded);
    void AssignSubTexts();
    /// The run material of a character of the shown text, or -1.
    int MaterialOf(size_t character) const;

    std::u32string _shown;
    std::vector<int32_t> _matIndexStack;
    std::vector<int32_t> _startIndexStack;
    /// The shown characters of the open runs, innermost last, and where the characters of each open run begin among
    /// them. A run that closes walks only its own characters, so that deeply nested runs take linear time.
    std::vector<int32_t> _runCharacters;
    std::vector<size_t> _runCharactersFrom;
    /// How many characters the last parse gave.
    size_t _parsedLength = 0;
    /// The text that the last parse gave; a text set directly in its place has no runs.
    std::string _parsedShown;
    /// Made again when the font or its atlas changes.
    mutable Ref<Material> _fontMaterial;
    mutable Ref<Font> _fontMaterialFont;
};

} // namespace Vesk
