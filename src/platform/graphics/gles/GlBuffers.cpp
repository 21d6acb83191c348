/*
 * Keeps the driver's copies of compute buffers and meshes, which live in the objects' own GPU
 * slots. Asking for a copy makes it if needed and uploads again only when the slot is marked
 * stale. A mesh becomes one vertex buffer, one index buffer and a vertex array that remembers how
 * they are laid out, so drawing a sub-mesh needs only the array and the range recorded at upload.
 */
#include "platform/graphics/gles/GlBuffers.h"

#include <GLES3/gl31.h>

namespace Vesk::Gles {
namespace {

constexpr GLuint ColorLocation = 2;

// Views one of the mesh's lists without copying it, so it must not outlive the mesh's data. A list
// whose length differs from the vertex count gets size 0 and counts as absent. For 3 vertices, a
// list of 2-float values has size 24 and 2 components.
struct Stream {
    template <class T>
    Stream(const std::vector<T>& list, const Mesh& mesh)
        : data(list.data()), size(std::ssize(list) == mesh.vertexCount() ? list.size() * sizeof(T) : 0),
          components(sizeof(T) / sizeof(float)) {}

    const void* data;
    size_t size;
    int components;
};

} // namespace

unsigned GlBuffer::Of(const ComputeBuffer& buffer) {
    const GLuint name = ResourceIn<GlBuffer>(buffer.gpu())._buffer.Get();
    // Reading the flag clears it, so unchanged contents are not sent again over what a shader may
    // have written.
    if (std::exchange(buffer.gpu().isStale, false)) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        glBufferData(GL_COPY_WRITE_BUFFER, std::ssize(buffer.contents()), buffer.contents().data(), GL_DYNAMIC_COPY);
    }
    return name;
}

GlMesh& GlMesh::Of(const Mesh& mesh) {
    GlMesh& storage = ResourceIn<GlMesh>(mesh.gpu());
    if (std::exchange(mesh.gpu().isStale, false)) {
        // The vertex array has to be bound first, because it records the attribute pointers and
        // the index buffer that the uploads set.
        glBindVertexArray(storage._array.Get());
        storage.UploadVertices(mesh);
        storage.UploadIndices(mesh);
    }
    return storage;
}

void GlMesh::Draw(int subMesh, const ComputeBuffer* arguments) {
    // A count of 0 also marks a sub-mesh that UploadIndices turned down.
    if (subMesh < 0 || subMesh >= std::ssize(_ranges) || _ranges[subMesh].count == 0)
        return;
    const Range& range = _ranges[subMesh];
    glBindVertexArray(_array.Get());
    // A disabled attribute takes this constant, so meshes without colours draw as white.
    if (!_hasColors)
        glVertexAttrib4f(ColorLocation, 1, 1, 1, 1);
    // The count, the instances and the first index then come from the start of the arguments
    // buffer, and the range gives only the topology.
    if (arguments) {
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, GlBuffer::Of(*arguments));
        glDrawElementsIndirect(range.mode, GL_UNSIGNED_INT, nullptr);
    } else {
        // GL takes an offset into the bound buffer in a pointer's place.
        glDrawElements(range.mode, range.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(range.offset)); // NOLINT(performance-no-int-to-ptr)
    }
    ++Device::statistics().drawCalls;
}

// The lists lie one after another in a single buffer. With 4 vertices, positions take 48 bytes and
// uv 32, so the buffer has 80 bytes and uv starts at 48.
void GlMesh::UploadVertices(const Mesh& mesh) {
    // By location, as the shaders' prelude declares them.
    const Stream streams[] = {{mesh.vertices(), mesh}, {mesh.normals(), mesh}, {mesh.colors(), mesh}, {mesh.uv(), mesh},
                              {mesh.uv2(), mesh},      {mesh.uv3(), mesh},     {mesh.uv4(), mesh}};
    size_t total = 0;
    for (const Stream& stream : streams)
        total += stream.size;
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total), nullptr, GL_STATIC_DRAW);

    size_t offset = 0;
    for (GLuint location = 0; location < std::size(streams); ++location) {
        const Stream& stream = streams[location];
        if (stream.size == 0) {
            // An earlier upload may have enabled it, and it would still point at data that is
            // gone.
            glDisableVertexAttribArray(location);
            continue;
        }
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(stream.size), stream.data);
        glVertexAttribPointer(location, stream.components, GL_FLOAT, false, 0,
                              reinterpret_cast<const void*>(offset)); // NOLINT(performance-no-int-to-ptr)
        glEnableVertexAttribArray(location);
        offset += stream.size;
    }
    _hasColors = streams[ColorLocation].size > 0;
}

void GlMesh::UploadIndices(const Mesh& mesh) {
    _ranges.clear();
    size_t total = 0;
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
        const std::vector<int>& indices = mesh.GetIndices(i);
        // An index beyond the last vertex would make the driver read past the buffer. Such a
        // sub-mesh keeps its place with a count of 0, so the numbers of the others stay right.
        const bool fits = std::ranges::all_of(indices, [&](int index) { return index < mesh.vertexCount(); });
        const GLenum mode = mesh.GetTopology(i) == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
        _ranges.push_back({mode, total, fits ? int(indices.size()) : 0});
        // Offsets are in bytes: after a first sub-mesh of 6 indices, the second starts at 24.
        total += _ranges.back().count * sizeof(int);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(total), nullptr, GL_STATIC_DRAW);
    for (int i = 0; i < mesh.subMeshCount(); ++i)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(_ranges[i].offset),
                        GLsizeiptr(_ranges[i].count * sizeof(int)), mesh.GetIndices(i).data());
}

} // namespace Vesk::Gles
