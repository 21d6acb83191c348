/*
 * Carries out command buffers on the device. Run passes each command to the Execute overload for
 * its type; those turn target ids into textures through SourceOf and DestinationOf, and draws end
 * in Draw. A runner has a home target, which stands for the camera's, and sets the outer target
 * again when it is destroyed, so runners can nest. The temporaries and the inverted culling are
 * shared by all runners.
 */
#include "platform/graphics/CommandRunner.h"

#include "platform/graphics/Graphics.h"
#include "platform/object/Console.h"

namespace Vesk {
namespace {

const int mainTextureId = Shader::PropertyToID("_MainTex");
const int viewId = Shader::PropertyToID("_MatrixV");
const int projectionId = Shader::PropertyToID("_MatrixP");
const int viewProjectionId = Shader::PropertyToID("_MatrixVP");

struct Loan {
    int id;
    Ref<RenderTexture> texture;
    // Serves only to tell whose loan it is, and is never followed.
    const CommandRunner* owner;
};

// In the order of lending. A nested runner can find the textures of an outer one here, but
// releases only its own.
std::vector<Loan> temporaries;
bool invertsCulling = false;

template <class F>
void ReleaseTemporaries(F isMeant) {
    std::erase_if(temporaries, [&](const Loan& temporary) {
        if (!isMeant(temporary))
            return false;
        // The id may have been given another texture since, which must stay.
        if (Shader::GetGlobalTexture(temporary.id) == temporary.texture)
            Shader::SetGlobalTexture(temporary.id, nullptr);
        RenderTexture::ReleaseTemporary(temporary.texture);
        return true;
    });
}

const Ref<Material>& CopyMaterial() {
    static const Ref<Material> material = New<Material>();
    // Tested at each use and not just when the material is made, so a shader that has gone is
    // replaced.
    if (!material->shader)
        material->shader = Shader::unlit();
    return material;
}

} // namespace

CommandRunner::CommandRunner(TargetSet home, Rect viewport, Ref<Camera> camera)
    : _home(std::move(home)), _viewport(viewport), _camera(std::move(camera)) {
    BindHome();
}

CommandRunner::~CommandRunner() {
    // Returns what the buffers did not release themselves, and leaves the loans of other runners
    // alone.
    ReleaseTemporaries([&](const Loan& temporary) { return temporary.owner == this; });
    Device::SetTarget(_outerTarget, _outerViewport);
}

void CommandRunner::Run(const CommandBuffer& buffer) {
    if (buffer.commands().empty())
        return;
    // What is restored is the target at the start of the buffer, not the home target: while a
    // shadow map is drawn, that is the map.
    const TargetSet target = Device::target();
    const Rect viewport = Device::viewport();
    _buffer = &buffer;
    // One guard spans the whole loop, so a command that throws also ends the commands after it.
    Guarded([&] {
        for (const Command& command : buffer.commands())
            std::visit([this](const auto& one) { Execute(one); }, command);
    });
    Device::SetTarget(target, viewport);
}

void CommandRunner::Draw(const DrawItem& item, const Shader& shader, int pass, bool ignoresDepth,
                         const ComputeBuffer* arguments) {
    // AllPasses takes the passes in order without those for depth, while an index draws its pass
    // of either kind. An index that the shader lacks, such as 5 of 2 passes, matches nothing and
    // draws nothing. Draws that ignore depth, such as overlays and blits, also ignore inverted
    // culling.
    for (int i = 0; i < shader.passCount(); ++i)
        if (pass == CommandBuffer::AllPasses ? !shader.passes()[i].isDepthOnly : pass == i)
            Device::Draw({*item.mesh, item.subMesh, item.matrix, shader, i, *item.material, item.values, arguments,
                          invertsCulling && !ignoresDepth, ignoresDepth});
}

void CommandRunner::SetView(const Matrix4x4& view, const Matrix4x4& projection) {
    Shader::SetGlobalMatrix(viewId, view);
    Shader::SetGlobalMatrix(projectionId, projection);
    Shader::SetGlobalMatrix(viewProjectionId, projection * view);
}

void CommandRunner::Execute(const Commands::Blit& command) {
    // Looked up before the target changes, as the source may be the currently active target, which
    // would then mean the destination.
    const Ref<Texture> source = SourceOf(command.source);
    Execute(Commands::SetTarget{command.destination});

    static ShaderValues values;
    values.SetObject(mainTextureId, source);
    // Overrides the camera's global for this draw, so that the matrix below alone places the quad:
    // scaled by two, a corner at 0.5 lands on 1, the edge of the clip space.
    values.SetMatrix(viewProjectionId, Matrix4x4::identity());
    // A destroyed material still has an identity, so it is kept and the draw is skipped. Only a
    // blit recorded without a material copies.
    const DrawItem item{.mesh = Mesh::quad(),
                        .material = command.material.identity() ? command.material : CopyMaterial(),
                        .matrix = Matrix4x4::TRS({}, {}, {2, 2, 1}),
                        .values = &values};
    if (item.IsDrawable())
        Draw(item, *item.material->shader, command.pass, true);
    // The values are static, so the source is taken out again rather than left there until the
    // next blit.
    values.SetObject(mainTextureId, nullptr);
}

void CommandRunner::Execute(const Commands::SetGlobals& command) {
    Shader::globals().Overlay(*_buffer->ValuesAt(command.values));
}

void CommandRunner::Execute(const Commands::SetGlobalTexture& command) {
    Shader::SetGlobalTexture(command.id, SourceOf(command.texture));
}

void CommandRunner::Execute(const Commands::SetKeyword& command) {
    Shader::globals().SetKeyword(command.id, command.isEnabled);
}

void CommandRunner::Execute(const Commands::GetTemporary& command) {
    // Asking twice for an id replaces this runner's earlier texture. One that another runner lent
    // under the same id stays.
    Execute(Commands::ReleaseTemporary{command.id});
    const Ref<RenderTexture> texture = RenderTexture::GetTemporary(command.descriptor);
    texture->filterMode = command.filter;
    temporaries.push_back({command.id, texture, this});
    Shader::SetGlobalTexture(command.id, texture);
}

void CommandRunner::Execute(const Commands::ReleaseTemporary& command) {
    ReleaseTemporaries([&](const Loan& temporary) { return temporary.id == command.id && temporary.owner == this; });
}

void CommandRunner::Execute(const Commands::SetTarget& command) {
    // Starts with everything that belongs to the colour's target, its depth included; a second
    // colour or a depth given apart then replaces just that part.
    TargetSet target = DestinationOf(command.color);
    if (command.secondColor)
        target.secondColor = DestinationOf(*command.secondColor).color;
    if (command.depth)
        target.depth = DestinationOf(*command.depth).depth;
    // The camera may cover only a part of its target, so returning to it brings back its own
    // viewport. Any other target is used whole.
    Device::SetTarget(target, command.color.kind == RenderTargetId::Kind::CameraTarget ? _viewport : target.area());
}

void CommandRunner::Execute(const Commands::SetViewport& command) {
    Device::SetTarget(Device::target(), command.pixels);
}

void CommandRunner::Execute(const Commands::Clear& command) {
    Device::Clear(command.depth, command.color, command.background);
}

void CommandRunner::Execute(const Commands::DrawMesh& command) {
    const DrawItem item{command.mesh, command.subMesh, command.material, command.matrix,
                        _buffer->ValuesAt(command.values)};
    // A draw without arguments is an ordinary one. If it had arguments that were destroyed since,
    // they still have an identity, and the draw is skipped instead of turning into an ordinary
    // one.
    if (item.IsDrawable() && (command.arguments || !command.arguments.identity()))
        Draw(item, *item.material->shader, command.pass, false, command.arguments.get());
}

void CommandRunner::Execute(const Commands::DrawRenderer& command) {
    // Without a camera there is nothing to hand to SubmitDraws, so the draw is dropped.
    if (!command.renderer || !_camera)
        return;
    static DrawList items;
    items.clear();
    command.renderer->SubmitDraws(*_camera, items);
    // The renderer supplies the mesh, matrix and values of the first item for this submesh, and
    // the command only the material. If no item has the submesh, nothing is drawn.
    if (const auto item = std::ranges::find(items, command.subMesh, &DrawItem::subMesh); item != items.end()) {
        item->material = command.material;
        if (item->IsDrawable())
            Draw(*item, *item->material->shader, command.pass);
    }
    items.clear();
}

void CommandRunner::Execute(const Commands::InvertCulling& command) {
    invertsCulling = command.isInverted;
}

void CommandRunner::Execute(const Commands::SetComputeValues& command) {
    if (command.shader)
        command.shader->values.Overlay(*_buffer->ValuesAt(command.values));
}

void CommandRunner::Execute(const Commands::SetComputeTexture& command) {
    if (command.shader)
        command.shader->values.SetObject(command.id, SourceOf(command.texture));
}

void CommandRunner::Execute(const Commands::Dispatch& command) {
    if (command.shader)
        Device::Dispatch(*command.shader, command.kernel, command.groups);
}

Ref<Texture> CommandRunner::SourceOf(const RenderTargetId& id) const {
    // A source may be any texture, so it is returned as it is, without the cast to a render
    // texture that a destination needs. None means the screen only as a destination.
    if (id.kind == RenderTargetId::Kind::None || id.kind == RenderTargetId::Kind::Texture)
        return id.texture;
    return DestinationOf(id).color;
}

TargetSet CommandRunner::DestinationOf(const RenderTargetId& id) const {
    switch (id.kind) {
    case RenderTargetId::Kind::None:
        return Graphics::screen();
    case RenderTargetId::Kind::Texture:
        return As<RenderTexture>(id.texture);
    case RenderTargetId::Kind::CameraTarget:
        return _home;
    case RenderTargetId::Kind::CurrentActive:
        return Device::target();
    case RenderTargetId::Kind::Temporary:
        break;
    }
    // Searched from the newest, so a nested runner's texture hides an outer one of the same id. An
    // unknown id gives an empty set of targets.
    const auto found = std::ranges::find(temporaries.rbegin(), temporaries.rend(), id.temporary, &Loan::id);
    return found == temporaries.rend() ? TargetSet() : found->texture;
}

} // namespace Vesk
