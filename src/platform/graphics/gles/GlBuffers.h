#pragma once

#include "platform/graphics/gles/GlName.h"

namespace Vesk::Gles {

/// The storage of a ComputeBuffer.
class GlBuffer final : public GpuResource {
public:
    /// Makes or refreshes the storage, and gives its name.
    static unsigned Of(const ComputeBuffer& buffer);

private:
    GlName _buffer{GlName::Kind::Buffer};
};

/// The vertices and indices of a Mesh.
class GlMesh final : public GpuResource {
public:
    /// Makes or refreshes the storage.
    static GlMesh& Of(const Mesh& mesh);

    /// With `arguments`, as often and as far as those say.
    void Draw(int subMesh, const ComputeBuffer* arguments);

private:
    struct Range {
        unsigned mode;
        size_t offset;
        int count;
    };

    void UploadVertices(const Mesh& mesh);
    void UploadIndices(const Mesh& mesh);

    GlName _array{GlName::Kind::VertexArray};
    GlName _vertices{GlName::Kind::Buffer};
    GlName _indices{GlName::Kind::Buffer};
    std::vector<Range> _ranges;
    bool _hasColors = false;
};

} // namespace Vesk::Gles
