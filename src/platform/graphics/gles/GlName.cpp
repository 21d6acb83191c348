/*
 * Makes and deletes driver objects through a table of function pairs indexed by kind, so that one
 * class can own them all. The first Get opens the device and makes the object, and the destructor
 * gives it back; both keep the statistics in step.
 */
#include "platform/graphics/gles/GlName.h"

#include <GLES3/gl31.h>

namespace Vesk::Gles {
namespace {

struct Lifetime {
    void (*make)(GLsizei count, GLuint* names);
    void (*free)(GLsizei count, const GLuint* names);
};

/// By kind.
const Lifetime Lifetimes[] = {
    {glGenTextures, glDeleteTextures},
    {glGenRenderbuffers, glDeleteRenderbuffers},
    {glGenFramebuffers, glDeleteFramebuffers},
    {glGenBuffers, glDeleteBuffers},
    {glGenVertexArrays, glDeleteVertexArrays},
    {[](GLsizei, GLuint* name) { *name = glCreateProgram(); },
     [](GLsizei, const GLuint* name) { glDeleteProgram(*name); }},
};

} // namespace

GlName::~GlName() {
    // A name that was never used has nothing to delete and needs no context.
    if (!_name)
        return;
    Lifetimes[int(_kind)].free(1, &_name);
    --Device::statistics().liveObjects;
}

unsigned GlName::Get() {
    if (!_name) {
        // GL calls need a current context, which opening the device provides.
        Device::Open();
        Lifetimes[int(_kind)].make(1, &_name);
        ++Device::statistics().liveObjects;
        ++Device::statistics().objectsCreated;
    }
    return _name;
}

} // namespace Vesk::Gles
