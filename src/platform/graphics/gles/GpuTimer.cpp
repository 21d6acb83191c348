#include "platform/graphics/gles/GpuTimer.h"

#include "platform/graphics/gles/Device.h"

#include <GLES3/gl31.h>
// The extensions' header needs the types of the one above.
#include <GLES2/gl2ext.h>

#include <array>
#include <string_view>

namespace Vesk {
namespace {

// A ring of queries, so that the driver never has to wait for a result.
constexpr size_t RingSize = 8;

struct Queries {
    std::array<GLuint, RingSize> names{};
    size_t first = 0;
    size_t count = 0;
    bool open = false;
    double lastSeconds = 0;
};

Queries queries;

/// Takes the results that have arrived. Some drivers report none as available until asked to wait for one, so the
/// oldest is waited for once it is three frames old.
void Collect() {
    while (queries.count > (queries.open ? 1u : 0u)) {
        const GLuint name = queries.names[queries.first];
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(name, GL_QUERY_RESULT_AVAILABLE, &available);
        const size_t ended = queries.count - (queries.open ? 1 : 0);
        if (!available && ended < 3)
            return;
        GLuint nanoseconds = 0;
        glGetQueryObjectuiv(name, GL_QUERY_RESULT, &nanoseconds);
        // A disjoint operation, such as a change of clock, spoils the intervals that overlap it.
        GLint disjoint = 0;
        glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
        if (!disjoint)
            queries.lastSeconds = nanoseconds / 1e9;
        queries.first = (queries.first + 1) % RingSize;
        --queries.count;
    }
}

} // namespace

bool GpuTimer::IsSupported() {
    if (!Device::IsOpen())
        return false;
    static const bool supported = [] {
        const GLubyte* text = glGetString(GL_EXTENSIONS);
        return text && std::string_view(reinterpret_cast<const char*>(text)).find("GL_EXT_disjoint_timer_query") !=
                           std::string_view::npos;
    }();
    return supported;
}

void GpuTimer::Begin() {
    if (!IsSupported() || queries.open)
        return;
    if (queries.names[0] == 0)
        glGenQueries(RingSize, queries.names.data());
    Collect();
    if (queries.count == RingSize)
        return;
    glBeginQuery(GL_TIME_ELAPSED_EXT, queries.names[(queries.first + queries.count) % RingSize]);
    ++queries.count;
    queries.open = true;
}

void GpuTimer::End() {
    if (!queries.open)
        return;
    glEndQuery(GL_TIME_ELAPSED_EXT);
    // Without a swap nothing else sends the commands on, and the result would never arrive.
    glFlush();
    queries.open = false;
    Collect();
}

double GpuTimer::LastSeconds() {
    return queries.lastSeconds;
}

void GpuTimer::Release() {
    if (queries.names[0] != 0 && Device::IsOpen())
        glDeleteQueries(RingSize, queries.names.data());
    queries = {};
}

} // namespace Vesk
