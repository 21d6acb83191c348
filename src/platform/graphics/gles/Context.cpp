/*
 * Opens the OpenGL ES device once and keeps what is known about it: whether it is open, what the
 * driver can do, and the running statistics. Opening adopts the current EGL context or makes one
 * without a surface, then queries the driver and sets the state that the drawing code relies on.
 * Capabilities and error checks open the device by themselves, whereas reading the statistics does
 * not.
 */
#include "platform/device/Settings.h"
#include "platform/graphics/gles/Device.h"
#include "platform/object/Format.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl31.h>

namespace Vesk {
namespace {

bool isOpen = false;
Device::Capabilities deviceCapabilities;
Device::Statistics deviceStatistics;

void MakeSurfacelessContext() {
    constexpr EGLint Version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLContext context = EGL_NO_CONTEXT;
    if (eglInitialize(display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API))
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, Version);
    // No surface is bound, so drawing with this context has to go to framebuffer objects.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        throw Error(Format("There is no OpenGL ES 3.1 to draw with (EGL error {0})", eglGetError()));
}

int GetInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::string_view GetText(GLenum name) {
    const GLubyte* text = glGetString(name);
    // glGetString gives null when it fails, which a string_view cannot be built from.
    return text ? reinterpret_cast<const char*>(text) : "";
}

Device::Capabilities QueryCapabilities() {
    const std::string_view extensions = GetText(GL_EXTENSIONS);
    return {.name = std::string(GetText(GL_RENDERER)),
            .floatTargets = Settings::GetBool("graphics.floatTargets", true) &&
                            extensions.find("GL_EXT_color_buffer_float") != extensions.npos,
            .floatFiltering = extensions.find("GL_OES_texture_float_linear") != extensions.npos,
            .storageBuffersInDraws = GetInteger(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS) > 0 &&
                                     GetInteger(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS) > 0,
            .mostThreadsInGroup = GetInteger(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS),
            .mostSamples = std::max(GetInteger(GL_MAX_SAMPLES), 1),
            .isLinear = Settings::GetBool("graphics.linearColorSpace", false)};
}

} // namespace

void Device::Open() {
    // Later calls cost only this test, so callers may open the device whenever they need it.
    if (isOpen)
        return;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        MakeSurfacelessContext();
    deviceCapabilities = QueryCapabilities();
    // Rows are uploaded without padding. With GL's default alignment of 4, a row of 3 one-byte
    // pixels would be read as 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDisable(GL_DITHER);
    // The scissor stays on for good, as glClear ignores the viewport and only the scissor box
    // confines it.
    glEnable(GL_SCISSOR_TEST);
    // Set last, so that after a failure the next call tries again.
    isOpen = true;
}

bool Device::IsOpen() {
    return isOpen;
}

const Device::Capabilities& Device::capabilities() {
    Open();
    return deviceCapabilities;
}

Device::Statistics& Device::statistics() {
    return deviceStatistics;
}

void Device::CheckErrors() {
    Open();
    if (const GLenum error = glGetError())
        throw Error(Format("The graphics driver refused a call (GL error {0})", error));
}

} // namespace Vesk
