/*
 * Draws each frame from a hook in the render phase and serves the immediate calls that draw or
 * read pixels outside it. Both share two flags: whether a frame is being rendered, and whether the
 * last one ran with the device closed. Calls that need pixels go through `OpenWithPicture` first,
 * which uses these flags to make up a skipped frame. The screen is a render texture made on
 * demand, and it stands in wherever no target is given.
 */
#include "platform/graphics/Graphics.h"

#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/graphics/CameraOrder.h"
#include "platform/graphics/CameraRendering.h"
#include "platform/io/File.h"
#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/FrameHook.h"

namespace Vesk {
namespace {

bool isRendering = false;
bool wasFrameSkipped = false;

/// Without this, a camera that does not clear would draw over the last frame.
void ClearScreen() {
    const TargetSet screen = Graphics::screen();
    const CommandRunner runner(screen, screen.area());
    Device::Clear(true, true, Color::black());
}

void RenderFrame() {
    isRendering = true;
    // Resets the flag even when something below throws; left set, it would stop `OpenWithPicture`
    // from ever making up a frame.
    const ScopeExit end([] { isRendering = false; });
    // Noted once, before the cameras run. If one of them opens the device midway, the frame still
    // counts as skipped, and the next call that needs pixels draws it in full.
    wasFrameSkipped = !Device::IsOpen();
    if (!wasFrameSkipped)
        ClearScreen();

    static std::vector<Ref<Camera>> cameras;
    const auto depthOf = [](const Ref<Camera>& camera) { return OrderDepth(*camera); };
    // Sorts into a copy by rising depth, and `upper_bound` puts equals behind those already there:
    // depths 0, 1, 0 run as first, third, second.
    for (const Ref<Camera>& camera : Camera::allCameras())
        cameras.insert(std::ranges::upper_bound(cameras, OrderDepth(*camera), {}, depthOf), camera);
    for (const Ref<Camera>& camera : cameras)
        if (camera && camera->isActiveAndEnabled())
            Guarded([&] { CameraRendering::Render(camera); });
    // The list is static to reuse its memory, so it must let go of the cameras here or it would
    // hold them until the next frame.
    cameras.clear();
    Renderer::AnnounceVisibility();

    if (!wasFrameSkipped) {
        CameraRendering::RenderOverlays();
        Device::CheckErrors();
    }
}

void OpenWithPicture() {
    Device::Open();
    // Inside a frame this must not start another, which would change the camera list while the
    // outer loop walks it.
    if (wasFrameSkipped && !isRendering)
        RenderFrame();
}

TargetSet TargetOrScreen(const Ref<RenderTexture>& texture) {
    // Tests whether a texture was given, not whether it still exists. A destroyed one is passed on
    // instead of turning into the screen, which lets `Capture` refuse it.
    return texture.identity() ? texture : Graphics::screen();
}

const FrameHook renderHook(FramePhase::Render, RenderFrame);

} // namespace

void Graphics::Open() {
    Device::Open();
}

bool Graphics::isOpen() {
    return Device::IsOpen();
}

bool Graphics::isLinearColorSpace() {
    return Device::IsOpen() ? Device::capabilities().isLinear : Settings::GetBool("graphics.linearColorSpace", false);
}

std::string Graphics::deviceName() {
    return Device::capabilities().name;
}

bool Graphics::SupportsRenderTextureFormat(RenderTextureFormat format) {
    return Device::Supports(format);
}

bool Graphics::supportsComputeShaders() {
    return Device::capabilities().mostThreadsInGroup >= 256 && Device::capabilities().storageBuffersInDraws;
}

std::pair<int, int> Graphics::screenSize() {
    const int width = std::max(Screen::width(), 1);
    const int height = std::max(Screen::height(), 1);
    const int longest = std::max(width, height);
    if (longest <= Texture::MaxSize)
        return {width, height};
    const auto shrunk = [&](int side) {
        // Adding half of `longest` rounds to the nearest pixel, in 64 bits so that the product
        // fits. If the limit were 8192, 10000 by 5000 would become 8192 by 4096. The lower bound
        // keeps a very thin side from reaching 0.
        return std::clamp(int((int64_t(side) * Texture::MaxSize + longest / 2) / longest), 1, Texture::MaxSize);
    };
    return {shrunk(width), shrunk(height)};
}

const Ref<RenderTexture>& Graphics::screen() {
    static Ref<RenderTexture> picture;
    const auto [width, height] = screenSize();
    if (!picture || picture->width() != width || picture->height() != height)
        picture = New<RenderTexture>(width, height, 24);
    return picture;
}

void Graphics::RenderCamera(const Ref<Camera>& camera) {
    if (!camera)
        throw ArgumentError("The camera to render is none or has been destroyed");
    OpenWithPicture();
    // Renders through its own reference, as the caller's may be reassigned while the camera
    // renders.
    CameraRendering::Render(Ref(camera));
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    OpenWithPicture();
    const TargetSet target = TargetOrScreen(RenderTexture::active);
    CommandRunner(target, target.area()).Run(buffer);
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
                    int pass) {
    OpenWithPicture();
    CommandRunner({}, {}).Execute({source, destination, material, pass});
}

Ref<Texture2D> Graphics::Capture(const Ref<RenderTexture>& source) {
    OpenWithPicture();
    const Ref<RenderTexture> target = TargetOrScreen(source).color;
    if (!target)
        throw MissingObjectError("The texture to read has been destroyed");
    const bool isPlain =
        target->format() == RenderTextureFormat::Default || target->format() == RenderTextureFormat::ARGB32;
    Ref<Texture2D> copy =
        New<Texture2D>(target->width(), target->height(), isPlain ? TextureFormat::RGBA32 : TextureFormat::RGBAFloat);
    // The bytes go straight into the copy, rather than each pixel to floats and back.
    if (isPlain && !Device::HoldsFloats(*target))
        Device::ReadPixels32(*target, copy->rawPixels());
    else
        copy->SetPixels(Device::ReadPixels(*target));
    return copy;
}

void Graphics::SaveScreenshot(const std::string& path) {
    const Ref<Texture2D> picture = Capture();
    const std::span<uint8_t> bytes = picture->rawPixels();
    // Alpha is the last of each pixel's four bytes. What drawing left there would make parts of
    // the file see-through.
    for (size_t alpha = 3; alpha < bytes.size(); alpha += 4)
        bytes[alpha] = 255;
    WriteFileAtomically(path, picture->EncodeToPNG());
}

} // namespace Vesk
