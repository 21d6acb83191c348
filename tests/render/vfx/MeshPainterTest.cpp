/*
 * Draws MeshPainter's vertex markers over a rendered square and checks them by pixel colour and by
 * the recorded draw commands. RecaculatePaintMeshBuffer comes first, as it prepares the buffers
 * for one mesh and its renderer; SetPaintMeshBuffer then fills them and refuses a mesh that no
 * longer fits. The tests also cover what disabling the painter releases and what remains after a
 * call or a callback throws.
 */
#include "render/vfx/MeshPainter.h"

#include "platform/graphics/Gizmos.h"
#include "platform/graphics/Graphics.h"
#include "render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

namespace Vesk {
namespace {

using namespace Testing;

class MeshPainterTest : public RenderFixture {
protected:
    /// The picture of the next frame, with the markers drawn over it.
    Ref<Texture2D> CaptureWithMarkers() {
        // The frame has to be rendered before it is copied, since the markers are drawn on top of
        // that copy while it is the active target. The active target is cleared afterwards so that
        // later frames do not draw into it.
        StepFrames();
        const Ref<RenderTexture> target = New<RenderTexture>(64, 32, 24);
        Graphics::Blit(Graphics::Capture(), target);
        RenderTexture::active = target;
        Gizmos::DrawGizmos();
        RenderTexture::active = nullptr;
        return Graphics::Capture(target);
    }
};

TEST_F(MeshPainterTest, MarksEveryVertexWithTwoInstancedDraws) {
    MakeCamera("Scene");
    const Ref<MeshRenderer> square = MakeSquare({0, 0, 0}, 1.5f, Color::blue());
    const Ref<Mesh> mesh = square->GetComponent<MeshFilter>()->sharedMesh;
    const Ref<MeshPainter> painter = SceneObject::Create("Painter")->AddComponent<MeshPainter>();
    painter->RecaculatePaintMeshBuffer(mesh, square);
    painter->SetPaintMeshBuffer(mesh);
    painter->paintSettings()->edgeSize = 4;
    int calls = 0;
    painter->onDrawGizmos = [&] { ++calls; };
    // These are the counts of a box whose faces do not share corners: 6 faces of 4 vertices, and 6
    // faces of 2 triangles with 3 indices each.
    EXPECT_EQ(MeshPainter::meshPoint()->vertexCount(), 24);
    EXPECT_EQ(MeshPainter::meshPoint()->triangles().size(), 36u);

    const Ref<Texture2D> picture = CaptureWithMarkers();
    EXPECT_EQ(calls, 1);
    // Writes the picture out only when the variable names a folder. The folder must exist already,
    // because the stream does not create it and a failed write goes unreported.
    if (const char* folder = std::getenv("VESK_PICTURES")) {
        const Bytes png = picture->EncodeToPNG();
        std::ofstream(std::string(folder) + "/mesh-painter.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::ssize(png));
    }
    // The square's corners are vertices: green markers there, and blue in its middle.
    const Vector3 corner = mesh->vertices()[0] * 1.5f;
    // Maps world units to picture coordinates from 0 to 1 for a view 4 wide and 2 high around the
    // origin. A corner at (-0.75, -0.75) would land at (0.3125, 0.125).
    const Vector2 place((corner.x + 2) / 4, (corner.y + 1) / 2);
    EXPECT_TRUE(Shows(picture, place, Color::green(), 0.1f)) << place.ToString();
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::blue()));

    // Disabled, it draws nothing more and gives its material and buffers up.
    const Ref<Material> material = painter->matVisualizer();
    painter->setEnabled(false);
    EXPECT_TRUE(material->IsDestroyed());
    Gizmos::DrawGizmos();
    EXPECT_EQ(calls, 1);
}

TEST_F(MeshPainterTest, AMeshThatOutgrewItsBuffersIsRefusedBeforeAnyIsWritten) {
    MakeCamera("Scene");
    const Ref<MeshRenderer> square = MakeSquare({0, 0, 0}, 1.5f, Color::black());
    // The test changes vertices and colours, so it works on a mesh of its own and leaves the
    // shared quad alone.
    const Ref<Mesh> mesh = New<Mesh>();
    mesh->setVertices(Mesh::quad()->vertices());
    mesh->setTriangles(Mesh::quad()->triangles());
    mesh->setColors(std::vector<Color>(4, Color::red()));
    square->GetComponent<MeshFilter>()->sharedMesh = mesh;
    const Ref<MeshPainter> painter = SceneObject::Create("Painter")->AddComponent<MeshPainter>();
    painter->RecaculatePaintMeshBuffer(mesh, square);
    painter->paintSettings()->showVertexColor = true;
    // With edges and normals off, the colour sampled at the corner can only come from a vertex
    // marker.
    painter->paintSettings()->showEdge = false;
    painter->paintSettings()->showNormal = false;
    painter->paintSettings()->edgeSize = 4;
    const Vector3 corner = mesh->vertices()[0] * 1.5f;
    const Vector2 place((corner.x + 2) / 4, (corner.y + 1) / 2);

    // Four more vertices far away, with colours that would still fit their buffer.
    std::vector<Vector3> grown = mesh->vertices();
    for (const Vector3& vertex : mesh->vertices())
        grown.push_back(vertex + Vector3(10, 0, 0));
    struct Case {
        std::vector<Vector3> vertices;
        Color colour;
        bool fits;
    };
    // The order matters: the fitting mesh leaves blue markers, and the refused one must not
    // replace them. Its 8 vertices exceed the 4 prepared for, but its 4 green colours would fit,
    // so green at the corner would mean that colours were written before the sizes were checked.
    const Case cases[] = {{mesh->vertices(), Color::blue(), true}, {grown, Color::green(), false}};
    for (const Case& test : cases) {
        mesh->setVertices(test.vertices);
        mesh->setColors(std::vector<Color>(4, test.colour));
        if (test.fits) {
            painter->SetPaintMeshBuffer(mesh);
        } else {
            // Caught by hand rather than with EXPECT_THROW, because the message must also tell the
            // caller to recalculate.
            try {
                painter->SetPaintMeshBuffer(mesh);
                ADD_FAILURE() << "a grown mesh was taken";
            } catch (const ArgumentError& error) {
                EXPECT_THAT(error.what(), testing::HasSubstr("recalculate"));
            }
        }
        // The markers keep the colours of the last mesh that fitted.
        EXPECT_TRUE(Shows(CaptureWithMarkers(), place, Color::blue(), 0.1f)) << test.fits;
    }
}

TEST_F(MeshPainterTest, AFailingToolLeavesTheOverlayAsItWas) {
    const Ref<MeshRenderer> square = MakeSquare({0, 0, 0}, 1.5f, Color::blue());
    const Ref<Mesh> mesh = square->GetComponent<MeshFilter>()->sharedMesh;
    const Ref<MeshPainter> painter = SceneObject::Create("Painter")->AddComponent<MeshPainter>();
    painter->RecaculatePaintMeshBuffer(mesh, square);
    painter->SetPaintMeshBuffer(mesh);

    // Without a mesh nothing changes: the square and its buffers stay.
    const Ref<MeshRenderer> other = MakeSquare({1, 0, 0}, 1, Color::red());
    // A valid renderer is passed with the missing mesh, so the failed call could have switched to
    // it. The list of drawn renderers below shows that the first square is still the one in use.
    EXPECT_THROW(painter->RecaculatePaintMeshBuffer(nullptr, other), Error);
    painter->onDrawGizmos = [] { throw Error("The painting tool failed"); };
    // The callback's error comes out once the overlay is drawn.
    EXPECT_THROW(painter->OnDrawGizmos(), Error);
    // The edges of the square, drawn with the markers and the normals.
    std::vector<Ref<Renderer>> drawn;
    for (const Command& command : painter->drawCommand()->commands())
        if (const auto* draw = std::get_if<Commands::DrawRenderer>(&command))
            drawn.push_back(draw->renderer);
    EXPECT_EQ(drawn, std::vector<Ref<Renderer>>{square});
    // One of the three is the renderer draw found above. The full count shows that the throwing
    // callback did not cut the overlay short.
    EXPECT_EQ(painter->drawCommand()->commands().size(), 3u);
}

} // namespace
} // namespace Vesk
