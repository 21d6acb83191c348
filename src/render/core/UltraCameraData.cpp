/*
 * Hangs seven command buffers on a camera at fixed events while the component is enabled, and
 * takes them off again afterwards. Enabling creates the buffers, looks the camera up, which
 * attaches them, and then registers with the camera manager. The state queries repeat that lookup
 * through `renderCamera`, so a camera that appears later gets the buffers at the next query that
 * reaches it.
 */
#include "render/core/UltraCameraData.h"

#include "render/core/RenderCameraManager.h"

namespace Vesk {
namespace {

// Ties a buffer's member to its name and event. Attaching and removing walk the same table, so a
// buffer leaves the event it was added to.
struct BufferSlot {
    Ref<CommandBuffer> UltraCameraData::*field;
    const char* name;
    CameraEvent event;
};

// The row order is also the index order of `buffers()`. A new buffer needs both a row and a higher
// `BufferCount`; with a row too few, the last entry would hold a null member pointer.
const BufferSlot Slots[UltraCameraData::BufferCount] = {
    {&UltraCameraData::legacyCommanderBeforeOpaque, "UltraRP-BeforeOpaque", CameraEvent::BeforeForwardOpaque},
    {&UltraCameraData::legacyCommanderAfterOpaque, "UltraRP-AfterOpaque", CameraEvent::AfterForwardOpaque},
    {&UltraCameraData::legacyCommanderBeforeAlpha, "UltraRP-BeforeAlpha", CameraEvent::BeforeForwardAlpha},
    {&UltraCameraData::legacyCommanderAfterAlpha, "UltraRP-AfterAlpha", CameraEvent::AfterForwardAlpha},
    {&UltraCameraData::legacyCommanderAfterLensFlare, "UltraRP-AfterLensFlare", CameraEvent::AfterHaloAndLensFlares},
    {&UltraCameraData::legacyCommanderPost, "UltraRP-Post", CameraEvent::BeforeImageEffects},
    {&UltraCameraData::legacyCommanderFinalBlit, "UltraRP-FinalBlit", CameraEvent::AfterEverything},
};

} // namespace

// More than a getter: while the component is on, a call may attach the buffers and reset the
// camera's binding. Once the camera holds them, further calls change nothing.
Ref<Camera> UltraCameraData::renderCamera() {
    if (!_renderCamera)
        _renderCamera = GetComponent<Camera>();
    // A camera added after the data, or in place of a destroyed one, takes the buffers too.
    if (_isOn && _renderCamera && _bufferHost.get() != _renderCamera.get())
        AttachBuffers(*_renderCamera);
    return _renderCamera;
}

void UltraCameraData::AttachBuffers(Camera& camera) {
    for (const BufferSlot& slot : Slots)
        camera.commandBuffers.Add(slot.event, this->*slot.field);
    sourceOpaqueSortMode = camera.opaqueSortMode;
    // Set before the manager is called, so that a `renderCamera` call from there would not attach
    // the buffers twice.
    _bufferHost = Ref(&camera);
    // A camera in place of another is not bound to the shared target yet.
    RenderCameraManager::Instance()->ForgetBinding(*this);
}

bool UltraCameraData::activeBufferInUltraRP() {
    // With the flag off, the camera is not even looked up.
    return overrideInUltraRP && vaildInRendering();
}

bool UltraCameraData::vaildInRendering() {
    const Ref<Camera> camera = renderCamera();
    return camera && camera->isActiveAndEnabled();
}

float UltraCameraData::depth() {
    const Ref<Camera> camera = renderCamera();
    return camera ? camera->depth : 0;
}

CameraClearFlags UltraCameraData::cameraFlag() {
    const Ref<Camera> camera = renderCamera();
    return camera ? camera->clearFlags : CameraClearFlags::SolidColor;
}

const Ref<CommandBuffer>& UltraCameraData::ultraRPFinalBlit() {
    return onCapture || activeBufferInUltraRP() ? legacyCommanderFinalBlit : legacyCommanderPost;
}

std::array<CommandBuffer*, UltraCameraData::BufferCount> UltraCameraData::buffers() const {
    std::array<CommandBuffer*, BufferCount> all{};
    for (int i = 0; i < BufferCount; ++i)
        all[i] = (this->*Slots[i].field).get();
    return all;
}

void UltraCameraData::ClearBuffers() {
    // The null test covers a component that was never enabled and so has no buffers yet.
    for (CommandBuffer* buffer : buffers())
        if (buffer)
            buffer->Clear();
}

void UltraCameraData::OnEnable() {
    for (const BufferSlot& slot : Slots)
        this->*slot.field = New<CommandBuffer>(slot.name);
    // The buffers must exist and this flag must be set before `renderCamera` runs, as it attaches
    // nothing while the flag is off. The emptied host makes it attach the new buffers even to the
    // same camera as before.
    _isOn = true;
    _bufferHost = nullptr;
    renderCamera();
    RenderCameraManager::Instance()->Register(this);
    dataName = sceneObject()->name();
}

void UltraCameraData::OnDisable() {
    // Cleared first, so that a camera lookup during deregistration cannot hang the buffers again.
    _isOn = false;
    RenderCameraManager::Instance()->Deregister(this);
    overrideInUltraRP = false;
    // The cleanup works on the camera that took the buffers, which need not be the one cached in
    // `_renderCamera`. If none took them, there is nothing to undo.
    const Ref<Camera> camera = std::exchange(_bufferHost, nullptr);
    if (!camera)
        return;
    camera->opaqueSortMode = sourceOpaqueSortMode;
    for (const BufferSlot& slot : Slots)
        camera->commandBuffers.Remove(slot.event, this->*slot.field);
    camera->setTargetTexture(nullptr);
    camera->depthTextureMode = DepthTextureMode::None;
    // Another data on the same camera still wants it in the pipeline, and is bound again.
    const Ref<RenderCameraManager>& manager = RenderCameraManager::Instance();
    // This component cannot match itself, because its own host was emptied above.
    for (const Ref<UltraCameraData>& other : manager->cameraDatas())
        if (other->_bufferHost.get() == camera.get())
            manager->ForgetBinding(*other);
}

} // namespace Vesk
