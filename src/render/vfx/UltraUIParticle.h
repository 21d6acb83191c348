#pragma once

#include "platform/particles/ParticleRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "render/vfx/UltraCanvasGraphic.h"

namespace Vesk {

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") UiParticleRenderMode { Billboard, StreachedBillboard };

/// Shows the live particles of the system on its object as part of the canvas, so that they sort and mask with the UI.
/// The system's own renderer is kept off; each particle becomes one quad.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraUIParticle : public UltraCanvasGraphic {
public:
    PROPERTY const Ref<ParticleSystem>& uiParticleSystem() const { return _particleSystem; }
    PATCHABLE PROPERTY void setUiParticleSystem(const Ref<ParticleSystem>& system);
    PROPERTY UiParticleRenderMode renderMode() const { return _renderMode; }
    PATCHABLE PROPERTY void setRenderMode(UiParticleRenderMode mode);
    PATCHABLE PROPERTY Ref<Texture> mainTexture() const override;

    PATCHABLE void SetMaterialDirty() override;

    /// The pipeline's per-frame update: advances the system on the real clock when asked to, and asks for a rebuild.
    PATCHABLE void ExcuteUpdate() override;

    /// Extra height for each unit of speed in stretched mode.
    STORED float _stretchedSpeedScale = 1;
    /// Times the particle's own height in stretched mode.
    STORED float _stretchedLenghScale = 1;
    /// Simulates on the real clock, so particles move on while the game is paused.
    STORED bool _ignoreTimescale = false;

protected:
    void Awake() override;
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void GenerateParticlesBillboards(UIMesh& mesh);
    void DrawParticleBillboard(const Particle& particle, UIMesh& mesh) const;
    void GetStrechedBillboardsSizeAndRotation(const Particle& particle, float normalizedAge, Vector2& size,
                                              Quaternion& rotation) const;
    /// Lower left, upper left, upper right, lower right.
    std::array<Vector2, 4> SheetCoordinates(const Particle& particle, float age) const;

    STORED Ref<ParticleSystem> _particleSystem;
    STORED UiParticleRenderMode _renderMode = UiParticleRenderMode::Billboard;
    Ref<ParticleRenderer> _particleSystemRenderer;
    std::vector<Particle> _particles;
};

} // namespace Vesk
