/*
 * Checks the volumetric beams from their smallest parts up to drawn frames: settings and their
 * limits, cone meshes, noise volumes, then whole scenes. The scene tests share a fixture that
 * joins a camera, a config, a profile of beam records and a manager. A test changes a record, the
 * profile or the config, steps frames so that the manager refreshes its beams, and then reads
 * geometry, materials, pixels or log lines. The shared cone, noise texture, cached shader, shader
 * finder and log callbacks outlive a single test, so whoever changes one of them must put it back.
 */
#include "core/logging/BaseLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/assets/TextAsset.h"
#include "platform/graphics/Graphics.h"
#include "platform/scene/SceneManager.h"
#include "render/RenderFixture.h"
#include "render/vfx/VolumetricLightManager.h"
#include "render/vfx/VolumetricLightMaterialManager.h"
#include "support/Allocations.h"
#include "support/LogCapture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace Vesk {
namespace {

using namespace Testing;

// Holds one byte for each cell, so the 64x64x64 volume needs 262144 bytes. A file that cannot be
// opened raises nothing here: the iterators are equal at once and the asset is empty, which shows
// only later, when no noise texture can be made from it.
Ref<TextAsset> NoiseAsset() {
    std::ifstream file(SourcePath("sample/content/Arbor/Effects/VolumetricLight.ab/Noise3D_64x64x64.bytes"),
                       std::ios::binary);
    return New<TextAsset>(Bytes(std::istreambuf_iterator<char>(file), {}));
}

/// Writes the picture into the folder that VESK_PICTURES names, for a person to look at.
void Keep(const Ref<Texture2D>& picture, const std::string& name) {
    if (const char* folder = std::getenv("VESK_PICTURES")) {
        const Bytes png = picture->EncodeToPNG();
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::ssize(png));
    }
}

/// Every line the logger is given, also those that its filter drops as repeats.
class LoggedLines {
public:
    // The lines live in a static vector that outlasts this object, so they are cleared before the
    // callback is registered; otherwise a second instance would also count the lines of the first.
    // Since the list is shared, only one instance may be in use at a time.
    LoggedLines() {
        lines().clear();
        BaseLogger::RegisterLogMsgCallBack(&Take);
    }
    ~LoggedLines() { BaseLogger::UnRegisterLogMsgCallBack(&Take); }

    // Counts lines that contain the text, not occurrences: a line that holds it twice counts once.
    int Count(std::string_view text) const {
        return int(
            std::ranges::count_if(lines(), [&](const std::string& line) { return line.find(text) != line.npos; }));
    }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> taken;
        return taken;
    }
    // Static because the logger is given a plain function pointer, which cannot carry an object;
    // that is also why the lines are reached through a static function.
    static void Take(const std::string& text, LogLevel) { lines().push_back(text); }
};

// The record belongs to no profile yet. A manager takes it up only after AddVolumetricLight and a
// stepped frame.
Ref<VolumetricLightData> MakeBeam(bool enabled = true) {
    const Ref<VolumetricLightData> beam = New<VolumetricLightData>();
    beam->setEnabled(enabled);
    return beam;
}

/// A camera at z = -10 looking along +z, and a manager with an empty profile.
class VolumetricLightTest : public RenderFixture {
protected:
    // The config and profile must exist before MakeManager runs, since it hands the current values
    // of these fields to the new manager.
    VolumetricLightTest() {
        camera = MakeCamera("Main");
        camera->sceneObject()->tag = "MainCamera";
        config = New<VolumetricLightConfig>();
        profile = New<VolumetricLightPorfile>();
        manager = MakeManager("Beams");
    }

    // The manager goes off first, so that its beams are gone before the cone and the noise they
    // draw with. Both of those are global: left in place, the next test would be given a cone and
    // a volume made from this test's config.
    ~VolumetricLightTest() override {
        manager->setEnabled(false);
        VolumetricLightGlobalMesh::Destroy();
        VolumetricLightNoise::Destroy();
    }

    // Managers made here share one config and one profile, so a change to either reaches them all.
    // The destructor switches off only the fixture's own manager; a test that makes another takes
    // care of that one itself.
    Ref<VolumetricLightManager> MakeManager(const std::string& name) {
        const Ref<VolumetricLightManager> made = SceneObject::Create(name)->AddComponent<VolumetricLightManager>();
        made->volumetricLightConfig = config;
        made->volumetricLightPorfile = profile;
        return made;
    }

    /// A beam at the origin pointing up at the camera's picture, 1.6 long and 50 degrees wide.
    Ref<VolumetricLightData> AddUpBeam() {
        const Ref<VolumetricLightData> beam = MakeBeam();
        VolumetricLightSettings& settings = beam->settings();
        // Turned by -90 degrees about x, the beam's +z axis becomes +y. It then runs from y = -0.8
        // to y = -0.8 + 1.6 = 0.8, centred on the camera's axis, and its radius at the far end is
        // 1.6 * tan(25 degrees), about 0.75.
        settings.postion = {0, -0.8f, 0};
        settings.rotation = Quaternion::Euler(-90, 0, 0);
        settings.fallOffEnd = 1.6f;
        settings.spotAngle = 50;
        settings.color = Color(1, 0.8f, 0.2f);
        profile->AddVolumetricLight(beam);
        return beam;
    }

    // Looks only in the fixture's manager, and gives a null geometry both for a record it does not
    // hold and for one whose objects were not made yet. The result is a reference, so a caller
    // that steps frames should ask again or keep a copy of the Ref.
    const Ref<VolumetricLightGeometry>& GeometryOf(const Ref<VolumetricLightData>& data) const {
        for (const auto& [record, beam] : manager->contact())
            if (record == data)
                return beam->geometry();
        // Static so that the returned reference still has something to refer to after the call.
        static const Ref<VolumetricLightGeometry> none;
        return none;
    }

    Ref<Camera> camera;
    Ref<VolumetricLightConfig> config;
    Ref<VolumetricLightPorfile> profile;
    Ref<VolumetricLightManager> manager;
};

TEST(VolumetricLightSettingsTest, DerivedValuesAndClamps) {
    VolumetricLightSettings settings;
    // With the values on creation, an end of 3, a spot angle of 35 and a start radius of 0.1, the
    // end radius is 3 * tan(17.5 degrees) = 0.9459 and the ratio of the radii 0.1 / 0.9459 =
    // 0.1057. The apex then lies 3 * 0.1057 / (1 - 0.1057) = 0.3547 behind the start.
    EXPECT_NEAR(settings.coneRadiusEnd(), 0.9459f, 1e-4f);
    EXPECT_NEAR(settings.coneRadiusStart / settings.coneRadiusEnd(), 0.1057f, 1e-4f);
    EXPECT_NEAR(settings.coneApexOffsetZ(), 0.3547f, 1e-4f);

    // One change to fresh settings and one value read back. Lambdas without captures convert to
    // these function pointers, and the two whole-number fields are read as float so that one
    // signature serves all rows.
    struct Case {
        const char* name;
        void (*change)(VolumetricLightSettings&);
        float (*read)(const VolumetricLightSettings&);
        float expected;
    };
    // Limits may hang on another field. The start is held 0.01 below the end, so 5 becomes 3 -
    // 0.01 = 2.99, and the inner angle is held at the spot angle, so 50 becomes 35.
    const Case cases[] = {
        {"end 0", [](auto& s) { s.fallOffEnd = 0; }, [](const auto& s) { return s.fallOffEnd; }, 0.01f},
        {"start past end", [](auto& s) { s.fallOffStart = 5; }, [](const auto& s) { return s.fallOffStart; }, 2.99f},
        {"spot 180", [](auto& s) { s.spotAngle = 180; }, [](const auto& s) { return s.spotAngle; }, 179.9f},
        {"inner past spot", [](auto& s) { s.innerSpotAngle = 50; }, [](const auto& s) { return s.innerSpotAngle; }, 35},
        {"sides", [](auto& s) { s.geomCustomSides = 1; }, [](const auto& s) { return float(s.geomCustomSides); }, 3},
        {"segments", [](auto& s) { s.geomCustomSegments = -4; },
         [](const auto& s) { return float(s.geomCustomSegments); }, 0},
        {"intensity", [](auto& s) { s.intensityInside = 9; }, [](const auto& s) { return s.intensityInside; }, 8},
        // A value that is not a number takes the field's value on creation, which no clamp would do.
        {"end NaN", [](auto& s) { s.fallOffEnd = NAN; }, [](const auto& s) { return s.fallOffEnd; }, 3},
        {"start NaN", [](auto& s) { s.fallOffStart = NAN; }, [](const auto& s) { return s.fallOffStart; }, 0},
        {"spot NaN", [](auto& s) { s.spotAngle = NAN; }, [](const auto& s) { return s.spotAngle; }, 35},
        {"inner NaN", [](auto& s) { s.innerSpotAngle = NAN; }, [](const auto& s) { return s.innerSpotAngle; }, 26.25f},
        {"radius NaN", [](auto& s) { s.coneRadiusStart = NAN; }, [](const auto& s) { return s.coneRadiusStart; }, 0.1f},
        {"intensity NaN", [](auto& s) { s.intensityOutside = NAN; }, [](const auto& s) { return s.intensityOutside; },
         1},
        {"clipping NaN", [](auto& s) { s.cameraClippingDistance = NAN; },
         [](const auto& s) { return s.cameraClippingDistance; }, 0.5f},
        // An infinity passes a bound on one side only; bounded on both, it takes the nearer end.
        {"end infinite", [](auto& s) { s.fallOffEnd = INFINITY; }, [](const auto& s) { return s.fallOffEnd; }, 3},
        {"start infinite", [](auto& s) { s.fallOffStart = INFINITY; }, [](const auto& s) { return s.fallOffStart; },
         2.99f},
        {"radius infinite", [](auto& s) { s.coneRadiusStart = INFINITY; },
         [](const auto& s) { return s.coneRadiusStart; }, 0.1f},
        {"clipping infinite", [](auto& s) { s.cameraClippingDistance = INFINITY; },
         [](const auto& s) { return s.cameraClippingDistance; }, 0.5f},
        {"end below", [](auto& s) { s.fallOffEnd = -INFINITY; }, [](const auto& s) { return s.fallOffEnd; }, 0.01f},
        {"spot infinite", [](auto& s) { s.spotAngle = INFINITY; }, [](const auto& s) { return s.spotAngle; }, 179.9f},
        {"intensity infinite", [](auto& s) { s.intensityInside = INFINITY; },
         [](const auto& s) { return s.intensityInside; }, 8},
    };
    // Settings are made anew for each row, so a row sees its own change alone and the other fields
    // keep their values on creation.
    for (const Case& test : cases) {
        VolumetricLightSettings changed;
        test.change(changed);
        changed.ClampProperties();
        EXPECT_FLOAT_EQ(test.read(changed), test.expected) << test.name;
    }

    // With equal radii the sides never meet and the apex formula would divide by 1 - 1 = 0. The
    // largest float stands for that case, which keeps the offset finite.
    VolumetricLightSettings cylinder;
    cylinder.coneRadiusStart = cylinder.coneRadiusEnd();
    EXPECT_EQ(cylinder.coneApexOffsetZ(), std::numeric_limits<float>::max());
}

TEST(VolumetricLightMeshTest, CountsCapsAndSquareCones) {
    const Ref<Mesh> shared = VolumetricLightMeshGenerator::GenerateConeZ_Radius(1, 1, 1, 24, 5, true, true);
    // A cone has segments + 2 rings, here 24 * 7 = 168 vertices; the cap adds 24 + 1, giving 193,
    // and the second side doubles that to 386. The indices are 24 * 6 * 6 = 864 for the wall and
    // 24 * 3 = 72 for the cap, doubled to 1872.
    EXPECT_EQ(shared->vertexCount(), 386);
    EXPECT_EQ(shared->triangles().size(), 1872u);
    EXPECT_EQ(VolumetricLightMeshGenerator::GetVertexCount(24, 5, true, true), 386);

    // Four sides start at 45 degrees, so the section is a square along the axes.
    const Ref<Mesh> square = VolumetricLightMeshGenerator::GenerateConeZ_Radius(2, 1, 1, 4, 0, false, false);
    const Vector3 first = square->vertices()[0];
    EXPECT_NEAR(first.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(first.y, std::sqrt(0.5f), 1e-5f);
    // With no segments there are two rings of four, so vertex 4 is the first of the far ring and
    // lies at the full length of 2.
    EXPECT_FLOAT_EQ(square->vertices()[4].z, 2);
    EXPECT_EQ(square->bounds().center, Vector3(0, 0, 1));

    // A start radius of 0 fails the cap test before it is raised.
    const Ref<Mesh> pointed = VolumetricLightMeshGenerator::GenerateConeZ_Angle(1, 40, 8, 2, true, false);
    // Eight sides with 2 + 2 rings give 32 vertices. A cap would have added 9 more, so the count
    // shows that it was left out although it was asked for. The loop below then makes sure that no
    // index still points at a cap vertex.
    EXPECT_EQ(pointed->vertexCount(), 8 * 4);
    for (const int index : pointed->triangles())
        ASSERT_LT(index, pointed->vertexCount());
}

TEST(VolumetricLightMeshTest, BadCountsGiveAnEmptyMesh) {
    LogCapture log;
    constexpr int Most = std::numeric_limits<int>::max();
    // Past what a mesh counts, the sizes would wrap and the vertices be written outside their array.
    for (const auto& [sides, segments] : {std::pair{0, 2}, std::pair{-3, 2}, std::pair{8, -1}, std::pair{70000, 70000},
                                          std::pair{Most, 2}, std::pair{3, Most}}) {
        const Ref<Mesh> mesh = VolumetricLightMeshGenerator::GenerateConeZ_Radius(1, 1, 1, sides, segments, true, true);
        EXPECT_EQ(mesh->vertexCount(), 0) << sides << " " << segments;
        EXPECT_TRUE(mesh->triangles().empty());
    }
    // Two of the pairs have too few sides, but the logger may drop a repeated line, so only a
    // lower bound is sure.
    EXPECT_GE(log.Count("Assert numSides > 2"), 1);
    EXPECT_GE(log.Count("Assert numSegments >= 0"), 1);
    EXPECT_EQ(log.Count("A cone of 70000 sides and 70000 segments has more vertices or indices than a mesh holds"), 1);
    // Asked directly, the counting functions throw where the generator logs and returns an empty
    // mesh. A caller that sizes arrays with them has to expect the error.
    EXPECT_THROW(VolumetricLightMeshGenerator::GetVertexCount(Most, Most, true, true), ArgumentError);
    EXPECT_THROW(VolumetricLightMeshGenerator::GetIndicesCount(70000, 70000, false, false), ArgumentError);

    // The shared cone's counts come from content and take a beam's limits.
    const Ref<VolumetricLightConfig> config = New<VolumetricLightConfig>();
    // Both values are out of range on purpose: 100000 sides come down to 256 and -2 segments go up
    // to 0. That makes (256 * 2 + 257) * 2 = 1538 vertices.
    config->sharedMeshSides = 100000;
    config->sharedMeshSegments = -2;
    const Ref<Mesh> shared = VolumetricLightGlobalMesh::Get(config);
    EXPECT_EQ(shared->vertexCount(), VolumetricLightMeshGenerator::GetVertexCount(256, 0, true, true));
    // The cone is kept globally once made. Without this, a later test would be handed the one with
    // 256 sides.
    VolumetricLightGlobalMesh::Destroy();
}

TEST(VolumetricLightMeshTest, ACountThatFitsAMeshButNotMemoryGivesAnEmptyMesh) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator ends the process where an allocation that is too large fails";
#endif
    // In a child whose address space is capped a gigabyte above what it has, so that the cone's 8 GB of indices
    // cannot be had; the child says what it logged and what it made.
    int pipe[2];
    // The limit on address space cannot be raised again by an ordinary process and would starve
    // later tests, so it is set in a child. The pipe brings the child's result back, because a
    // failed expectation in the child would not count in the parent.
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        long pages = 0;
        // The first number in statm is the whole address space of the process in pages, which is
        // what RLIMIT_AS limits. With pages of 4096 bytes, 50000 pages plus the gigabyte give a
        // limit of 204800000 + 1073741824 bytes.
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
        const rlimit capped{limit, limit};
        // Stays empty if the size cannot be read or the limit cannot be set. The parent then hears
        // nothing and its comparison fails, so a run without the cap does not pass by accident.
        std::string said;
        if (pages > 0 && ::setrlimit(RLIMIT_AS, &capped) == 0) {
            LogCapture log;
            try {
                // 3 sides and 59652322 segments: just under 2^31 indices, which a mesh counts.
                const Ref<Mesh> mesh =
                    VolumetricLightMeshGenerator::GenerateConeZ_Radius(1, 1, 1, 3, 59652322, true, true);
                // The index count is (3 * 59652323 * 6 + 9) * 2 = 2147483646, one below the
                // largest int. The check on counts therefore lets it through, and the allocation
                // of four bytes for each index is what fails.
                said = std::to_string(mesh->vertexCount()) + " " +
                       std::to_string(log.Count("A cone of 3 sides and 59652322 segments needs more memory"));
            } catch (const std::exception& error) {
                said = error.what();
            }
        }
        (void)!::write(pipe[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string heard;
    char buffer[256];
    // Reads until the pipe ends, which happens only when no process holds its writing end any
    // more. That is why the parent closes its own copy first; otherwise this loop would wait for
    // ever.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        heard.append(buffer, size_t(got));
    ::close(pipe[0]);
    // Collects the child after its output has been read, so that no finished process is left
    // behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    // No vertices, and the line about memory logged once.
    EXPECT_EQ(heard, "0 1");
}

TEST(VolumetricLightUtilTest, PathsPackingAndMatrices) {
    const Ref<SceneObject> root = SceneObject::Create("A");
    const Ref<SceneObject> child = SceneObject::Create("B");
    child->transform()->SetParent(root->transform());
    EXPECT_EQ(VolumetricLightUtil::GetPath(child->transform()), "/A/B");
    // Red fills the highest of four base-64 digits: 63 * 262144 = 16515072. Four such digits stay
    // below 2^24, up to which a float holds every whole number exactly.
    EXPECT_FLOAT_EQ(VolumetricLightUtil::PackToFloat(Color(1, 0, 0, 0), 64), 63.0f * 64 * 64 * 64);
    // From a component, the one on its object is found or added there.
    const Ref<MeshFilter> filter = VolumetricLightUtil::GetOrAddComponent<MeshFilter>(child->transform());
    EXPECT_EQ(filter->sceneObject(), child);
    EXPECT_EQ(VolumetricLightUtil::GetOrAddComponent<MeshFilter>(child), filter);

    // A quarter turn about y takes +z to +x, after which the translation applies.
    const Matrix4x4 matrix = VolumetricLightUtil::VLModelToWorldMatrix({0, Mathf::PI / 2, 0}, {1, 2, 3});
    const Vector3 moved = matrix.MultiplyPoint3x4({0, 0, 1});
    EXPECT_NEAR(moved.x, 2, 1e-5f);
    EXPECT_NEAR(moved.y, 2, 1e-5f);
    EXPECT_NEAR(moved.z, 3, 1e-5f);
}

TEST(VolumetricLightNoiseTest, RefusesDataOfTheWrongSize) {
    LogCapture log;
    // One byte short of 64 * 64 * 64 = 262144, so a check that is off by one would be noticed.
    const Bytes almost(262143, 7);
    EXPECT_FALSE(VolumetricLightNoise::LoadTexture3D(New<TextAsset>(almost), 64));
    // No bytes match 0 * 0 * 0 exactly, yet a volume without size is refused as well.
    EXPECT_FALSE(VolumetricLightNoise::LoadTexture3D(New<TextAsset>(Bytes()), 0));
    // 2000 cubed is 8000000000, more than a 32-bit integer holds, so the expected size must be
    // worked out in a wider type.
    EXPECT_FALSE(VolumetricLightNoise::LoadTexture3D(New<TextAsset>(Bytes(8)), 2000));
    EXPECT_FALSE(VolumetricLightNoise::LoadTexture3D(nullptr, 64));
    EXPECT_EQ(log.Count("Noise 3D Data file has not the proper size 64x64x64"), 1);
    EXPECT_EQ(log.Count("Noise 3D Data file has not the proper size 0x0x0"), 1);
    EXPECT_EQ(log.Count("Noise 3D Data file has not the proper size 2000x2000x2000"), 1);
    EXPECT_EQ(log.Count("Fail to open Noise 3D Data"), 1);

    // The smallest case that succeeds here: 2 * 2 * 2 = 8 bytes.
    const Ref<Texture3D> volume = VolumetricLightNoise::LoadTexture3D(New<TextAsset>(Bytes(8, 9)), 2);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->depth(), 2);
}

TEST_F(VolumetricLightTest, InstancedMaterialsFollowTheModes) {
    config->setRenderingMode(RenderingMode::GPUInstancing);
    const Ref<VolumetricLightData> soft = AddUpBeam();
    soft->settings().blendingMode = BlendingMode::SoftAdditive;
    soft->settings().zTestMode = ZTestMode::Always;
    soft->settings().noiseMode = NoiseMode::WorldSpace;
    const Ref<VolumetricLightData> twin = AddUpBeam();
    // Copies all the settings and then changes only the length. The two beams thus agree on the
    // modes that choose a material and differ in a value that must not split them into two.
    twin->settings() = soft->settings();
    twin->settings().fallOffEnd = 1;
    const Ref<VolumetricLightData> plain = AddUpBeam();
    plain->settings().blendingMode = BlendingMode::TraditionalTransparency;
    config->noise3DData = NoiseAsset();
    StepFrames();

    const Ref<Material> material = GeometryOf(soft)->meshRenderer()->sharedMaterial();
    ASSERT_TRUE(material);
    // Compares the objects themselves: asking the material manager directly must return the very
    // material that the renderer already has, not an equal copy.
    EXPECT_EQ(material, VolumetricLightMaterialManager::GetInstancedMaterial(0, 14, config));
    EXPECT_EQ(material->GetInt("_BlendSrcFactor"), 4);
    EXPECT_EQ(material->GetInt("_BlendDstFactor"), 1);
    EXPECT_EQ(material->GetInt("_ZTestMode"), 8);
    EXPECT_EQ(material->GetInt("_StencilMode"), 5);
    EXPECT_TRUE(material->IsKeywordEnabled("VL_ALPHA_AS_BLACK"));
    EXPECT_TRUE(material->IsKeywordEnabled("VL_NOISE_3D"));
    EXPECT_TRUE(material->enableInstancing);

    // The twin shares the material; its cone values travel in its renderer's block.
    EXPECT_EQ(GeometryOf(twin)->meshRenderer()->sharedMaterial(), material);
    // One block serves both reads. Each call replaces its contents, so the second value is that of
    // the other beam and not a leftover of the first.
    const Ref<MaterialPropertyBlock> block = New<MaterialPropertyBlock>();
    GeometryOf(twin)->meshRenderer()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block->GetFloat("_DistanceFadeEnd"), 1);
    GeometryOf(soft)->meshRenderer()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block->GetFloat("_DistanceFadeEnd"), 1.6f);

    const Ref<Material> transparent = GeometryOf(plain)->meshRenderer()->sharedMaterial();
    EXPECT_FALSE(transparent->IsKeywordEnabled("VL_ALPHA_AS_BLACK"));
    EXPECT_EQ(transparent->GetInt("_BlendSrcFactor"), 5);
    EXPECT_EQ(transparent->GetInt("_BlendDstFactor"), 10);
    EXPECT_EQ(transparent->renderQueue(), 3000);
}

TEST_F(VolumetricLightTest, ModesOutsideTheirTablesGiveNoMaterial) {
    LogCapture log;
    const Ref<VolumetricLightData> beam = AddUpBeam();
    // Count is one past the last mode, so a table lookup with it would read beyond the end. The
    // beam keeps its objects and only lacks a material.
    beam->settings().blendingMode = BlendingMode::Count;
    StepFrames();
    EXPECT_FALSE(GeometryOf(beam)->meshRenderer()->sharedMaterial());
    EXPECT_FALSE(VolumetricLightMaterialManager::GetInstancedMaterial(3, 24, config));
    EXPECT_GE(log.Count("Assert"), 2);

    // A valid mode is enough to recover. Neither the record nor the profile has to be touched,
    // because the frame's refresh asks for the material again.
    beam->settings().blendingMode = BlendingMode::Additive;
    StepFrames();
    EXPECT_TRUE(GeometryOf(beam)->meshRenderer()->sharedMaterial());
}

TEST_F(VolumetricLightTest, CameraValuesTellInsideFromOutside) {
    const Ref<VolumetricLightData> beam = MakeBeam();
    beam->settings().fallOffEnd = 20;
    profile->AddVolumetricLight(beam);
    // The camera stands at z = -10: behind a beam at the origin, then on its axis inside it.
    StepFrames();
    // Looks the geometry up at each call. The beam is taken out and added again further down, so a
    // geometry kept from the first frame would belong to the old beam.
    const auto inside = [&] { return GeometryOf(beam)->customMaterial()->GetVector("_CameraParams").w; };
    EXPECT_FLOAT_EQ(inside(), -1);
    // The camera is now -10 - (-12) = 2 along an axis of length 20, so it is inside.
    beam->settings().postion = {0, 0, -12};
    beam->isDirty = true;
    // A frame passes between removing and adding. The manager sees the record leave and makes its
    // beam anew at the new position, rather than finding the same list as before.
    profile->RemoveVolumetricLight(beam);
    StepFrames();
    profile->AddVolumetricLight(beam);
    StepFrames();
    EXPECT_FLOAT_EQ(inside(), 1);
    const Vector4 params = GeometryOf(beam)->customMaterial()->GetVector("_CameraParams");
    EXPECT_NEAR(params.z, 1, 1e-5f);
    // The camera has not moved, but with an orthographic camera the beam counts as seen from
    // outside.
    config->cameraOrthographic = true;
    StepFrames();
    EXPECT_FLOAT_EQ(inside(), -1);
}

TEST_F(VolumetricLightTest, BeamsDrawTheirConeWithAndWithoutNoise) {
    AddUpBeam();
    const Ref<Texture2D> plain = Frame();
    Keep(plain, "beam.png");
    // Lit along the axis near its start, fading towards the far end, and dark beside the cone.
    const Color start = plain->GetPixel(32, 4);
    const Color end = plain->GetPixel(32, 26);
    EXPECT_GT(start.r, 0.3f);
    EXPECT_GT(start.r, start.b);
    EXPECT_GT(start.r, end.r);
    EXPECT_TRUE(Shows(plain, {0.1f, 0.2f}, Color::black()));
    EXPECT_TRUE(Shows(plain, {0.9f, 0.2f}, Color::black()));

    // The only beam in the list, as the returned record was not kept above.
    profile->volumetricLightDatas->items[0]->settings().noiseMode = NoiseMode::WorldSpace;
    profile->volumetricLightDatas->items[0]->settings().noiseIntensity = 1;
    config->noise3DData = NoiseAsset();
    const Ref<Texture2D> noisy = Frame();
    Keep(noisy, "beam-noise.png");
    ASSERT_TRUE(VolumetricLightNoise::noiseTexture());
    // The noise changes the beam from place to place, and darkens it on the whole.
    float difference = 0;
    float plainSum = 0;
    float noisySum = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 24; x < 40; ++x) {
            difference += std::abs(plain->GetPixel(x, y).r - noisy->GetPixel(x, y).r);
            plainSum += plain->GetPixel(x, y).r;
            noisySum += noisy->GetPixel(x, y).r;
        }
    EXPECT_GT(difference, 1);
    EXPECT_LT(noisySum, plainSum);
}

TEST_F(VolumetricLightTest, BeamsTakeTheShaderOfASecondLoad) {
    AddUpBeam();
    // Both modes are run because they keep their materials in different places, one in each beam
    // and one in the shared table, and each must let go of the destroyed shader.
    for (const RenderingMode mode : {RenderingMode::SinglePass, RenderingMode::GPUInstancing}) {
        SCOPED_TRACE(int(mode));
        config->setRenderingMode(mode);
        EXPECT_GT(Frame()->GetPixel(32, 4).r, 0.3f);
        // The shaders go and come again: the one found now is another.
        const Ref<Shader> gone = VolumetricLightMaterialManager::beamShader();
        ASSERT_TRUE(gone);
        DestroyImmediate(gone);
        // The search must bring a different shader object, or the second frame would prove nothing
        // about replacing the old one.
        ASSERT_NE(ShaderUtils::Find(VolumetricLightMaterialManager::kBeamShaderName), gone);
        EXPECT_GT(Frame()->GetPixel(32, 4).r, 0.3f);
    }
}

TEST_F(VolumetricLightTest, FollowsTheProfile) {
    const Ref<VolumetricLightData> shown = AddUpBeam();
    const Ref<VolumetricLightData> hidden = MakeBeam(false);
    profile->AddVolumetricLight(hidden);
    StepFrames();
    // A disabled record is already tracked, but its geometry is made only once it is enabled.
    // Hence two entries and one null geometry.
    ASSERT_EQ(manager->contact().size(), 2u);
    EXPECT_TRUE(GeometryOf(shown)->visible());
    EXPECT_FALSE(GeometryOf(hidden));

    // Enabling creates the objects in the same frame; disabling hides them.
    hidden->setEnabled(true);
    StepFrames();
    ASSERT_TRUE(GeometryOf(hidden));
    EXPECT_TRUE(GeometryOf(hidden)->visible());
    shown->setEnabled(false);
    StepFrames();
    EXPECT_FALSE(GeometryOf(shown)->visible());

    // A record listed twice has one beam.
    profile->AddVolumetricLight(hidden);
    StepFrames();
    EXPECT_EQ(manager->contact().size(), 2u);

    // A new list object makes every beam again.
    const Ref<SceneObject> before = GeometryOf(hidden)->rootObject();
    // The new list holds the same records, so only the identity of the list tells the manager that
    // it changed.
    profile->volumetricLightDatas = New<VolumetricLightDataList>(profile->volumetricLightDatas->items);
    StepFrames();
    EXPECT_TRUE(before->IsDestroyed());
    EXPECT_TRUE(GeometryOf(hidden)->valid());

    // Disabled after its profile was taken away, the manager still takes its beams out of the scene.
    const Ref<SceneObject> last = GeometryOf(hidden)->rootObject();
    // Cleaning up must go by the manager's own contacts: there is no profile left to walk through
    // when it is disabled.
    manager->volumetricLightPorfile = nullptr;
    StepFrames();
    manager->setEnabled(false);
    EXPECT_TRUE(last->IsDestroyed());
    EXPECT_TRUE(manager->contact().empty());
}

TEST_F(VolumetricLightTest, TwoManagersOfOneProfileEachFollowEveryChange) {
    const Ref<VolumetricLightManager> second = MakeManager("Second");
    // The fixture's lookup knows only its own manager, so this one is told which to search. It
    // returns the Ref by value, which also lets it return an empty one.
    const auto geometryIn = [](const Ref<VolumetricLightManager>& of, const Ref<VolumetricLightData>& data) {
        for (const auto& [record, beam] : of->contact())
            if (record == data)
                return beam->geometry();
        return Ref<VolumetricLightGeometry>();
    };
    const Ref<VolumetricLightData> kept = AddUpBeam();
    StepFrames();
    const Ref<VolumetricLightData> added = AddUpBeam();
    const Ref<VolumetricLightData> gone = AddUpBeam();
    StepFrames();
    ASSERT_TRUE(geometryIn(manager, gone));
    ASSERT_TRUE(geometryIn(second, gone));
    const Ref<SceneObject> goneFirst = geometryIn(manager, gone)->rootObject();
    const Ref<SceneObject> goneSecond = geometryIn(second, gone)->rootObject();
    profile->RemoveVolumetricLight(gone);
    kept->settings().geomMeshType = MeshType::Custom;
    kept->settings().geomCustomSides = 5;
    kept->settings().geomCustomSegments = 0;
    // Announces the edits made straight to the settings. Without a changed mark, the managers need
    // not make the cone again.
    kept->OnValidate();
    StepFrames();
    // Whichever manager comes first clears the profile's and the record's flags; the other sees the changes all the
    // same.
    for (const Ref<VolumetricLightManager>& each : {manager, second}) {
        SCOPED_TRACE(each->sceneObject()->name());
        EXPECT_EQ(each->contact().size(), 2u);
        ASSERT_TRUE(geometryIn(each, added));
        EXPECT_TRUE(geometryIn(each, added)->valid());
        EXPECT_FALSE(geometryIn(each, gone));
        ASSERT_TRUE(geometryIn(each, kept));
        // Five sides with no segments give 5 * 2 = 10 vertices, doubled to 20 for the two sides of
        // the surface.
        EXPECT_EQ(geometryIn(each, kept)->coneMesh()->vertexCount(), 5 * 2 * 2);
    }
    EXPECT_TRUE(goneFirst->IsDestroyed());
    EXPECT_TRUE(goneSecond->IsDestroyed());
    // Custom cones are not shared: each manager makes its own from the same record, so destroying
    // one leaves the other beam's mesh alone.
    EXPECT_NE(geometryIn(manager, kept)->coneMesh(), geometryIn(second, kept)->coneMesh());
    // The fixture disables only its own manager, and this one should not outlast the shared cone.
    second->setEnabled(false);
}

TEST_F(VolumetricLightTest, BeamsMakeAgainTheObjectsThatSomethingElseDestroyed) {
    const Ref<VolumetricLightData> first = AddUpBeam();
    const Ref<VolumetricLightData> second = AddUpBeam();
    StepFrames();
    const auto rootOf = [](const Ref<VolumetricLightGeometry>& geometry) { return geometry->rootObject(); };
    const auto innerOf = [](const Ref<VolumetricLightGeometry>& geometry) {
        return geometry->meshRenderer()->sceneObject();
    };
    // The plus turns each lambda into a plain function pointer. Two lambdas have different types
    // and could not stand in one list otherwise.
    for (const auto& objectOf : {+rootOf, +innerOf}) {
        const Ref<SceneObject> lost = objectOf(GeometryOf(first));
        DestroyImmediate(lost);
        // The beam after it still refreshes in the same frame.
        second->settings().color = Color::red();
        LogCapture log;
        StepFrames();
        EXPECT_EQ(log.Count("destroyed"), 0);
        ASSERT_TRUE(GeometryOf(first)->valid());
        EXPECT_TRUE(GeometryOf(first)->visible());
        EXPECT_TRUE(GeometryOf(first)->rootObject());
        EXPECT_NE(objectOf(GeometryOf(first)), lost);
        EXPECT_EQ(GeometryOf(second)->customMaterial()->GetColor("_ColorFlat"), Color::red());
        second->settings().color = Color::white();
    }

    // Drawn by a script without a root or a config, a beam refuses before it makes an object.
    const Ref<SceneObject> root = SceneObject::Create("Loose");
    // Counted after the loose root was made. A beam drawn without a root would show up as a new
    // scene root, and one drawn without a config as a child of this root, so both places are
    // checked.
    const size_t roots = SceneManager::AllRoots().size();
    for (const bool hasRoot : {false, true}) {
        const Ref<VolumetricLightCom> loose = New<VolumetricLightCom>();
        loose->Init(MakeBeam());
        EXPECT_THROW(loose->OnDrawVolumetricLight(hasRoot ? root : nullptr, hasRoot ? nullptr : config),
                     MissingObjectError);
        EXPECT_EQ(SceneManager::AllRoots().size(), roots);
        EXPECT_TRUE(root->children().empty());
    }
}

/// Switches its manager off at the first line that says the beam shader is missing, as a listener of the log may.
struct SwitchOffOnMissingShader {
    // The logger takes a plain function, so the target and the choice are static and only one of
    // these may be active at a time.
    SwitchOffOnMissingShader(const Ref<VolumetricLightManager>& manager, bool destroy) {
        target() = manager;
        destroys() = destroy;
        BaseLogger::RegisterLogMsgCallBack(&Take);
    }
    // Unregisters before it lets go of the manager, so that no line arrives in between.
    ~SwitchOffOnMissingShader() {
        BaseLogger::UnRegisterLogMsgCallBack(&Take);
        target() = nullptr;
    }
    static Ref<VolumetricLightManager>& target() {
        static Ref<VolumetricLightManager> manager;
        return manager;
    }
    static bool& destroys() {
        static bool destroy = false;
        return destroy;
    }
    static void Take(const std::string& text, LogLevel) {
        if (!target() || text.find("Invalid Volumetric Light Beam Shader") == text.npos)
            return;
        // Empties the target before acting. Lines logged while the manager shuts down then return
        // early instead of switching it off a second time, and the local Ref holds the manager
        // until that is finished.
        const Ref<VolumetricLightManager> manager = std::exchange(target(), nullptr);
        if (destroys())
            DestroyImmediate(manager->sceneObject());
        else
            manager->setEnabled(false);
    }
};

TEST_F(VolumetricLightTest, ALogListenerMaySwitchTheManagerOffWhileABeamRefreshes) {
    LogCapture log;
    if (const Ref<Shader> cached = VolumetricLightMaterialManager::beamShader())
        DestroyImmediate(cached);
    // Replacing the finder is not enough while a shader is cached, which is why the cached one was
    // destroyed just before.
    ShaderUtils::SetShaderFind([](const std::string&) { return Ref<Shader>(); });
    // The listener does not check who logged the line. With the fixture's manager still running,
    // its beams could trigger the switch outside the refresh of the manager under test.
    manager->setEnabled(false);
    for (const bool destroy : {false, true}) {
        // Three beams, so that others are still waiting when the refresh of one of them is cut
        // short.
        const Ref<VolumetricLightManager> switched = MakeManager(destroy ? "Destroyed" : "Disabled");
        for (int i = 0; i < 3; ++i)
            AddUpBeam();
        {
            const SwitchOffOnMissingShader listener(switched, destroy);
            StepFrames();
        }
        EXPECT_TRUE(switched->contact().empty()) << destroy;
        if (!destroy)
            for (const Ref<SceneObject>& object : switched->sceneObject()->children())
                EXPECT_TRUE(object->IsDestroyed());
        // Clears the records of this round, so that the next manager starts with its own three.
        profile->volumetricLightDatas = New<VolumetricLightDataList>();
        StepFrames();
    }
    // The finder is shared by the whole process. An empty function brings back the usual search
    // for the tests that follow.
    ShaderUtils::SetShaderFind({});
    // The rest of the refresh finds the beam disposed of and raises nothing.
    for (const std::string& line : log.lines())
        EXPECT_NE(line.find("Invalid Volumetric Light Beam Shader"), line.npos) << line;
}

/// Runs an action at the first line that says a beam's sorting layer is invalid, which a beam logs while it makes its
/// objects.
struct ActOnInvalidLayer {
    // Holds the action in a static slot, as the registered function carries no state. An action
    // may capture locals by reference, so this object must not outlive them.
    explicit ActOnInvalidLayer(std::function<void()> act) {
        action() = std::move(act);
        BaseLogger::RegisterLogMsgCallBack(&Take);
    }
    ~ActOnInvalidLayer() {
        BaseLogger::UnRegisterLogMsgCallBack(&Take);
        action() = nullptr;
    }
    static std::function<void()>& action() {
        static std::function<void()> held;
        return held;
    }
    // Takes the action out of its slot before running it, so it runs once even if it logs the same
    // line again or a later beam does.
    static void Take(const std::string& text, LogLevel) {
        if (text.find("invalid sortingLayerID") != text.npos)
            if (const std::function<void()> act = std::exchange(action(), nullptr))
                act();
    }
};

TEST_F(VolumetricLightTest, ALogListenerMayTakeWhatABeamIsMakingAway) {
    struct Case {
        const char* name;
        std::function<void(VolumetricLightManager&)> act;
    };
    // Each action pulls away something that the beam still needs in the middle of making its
    // objects. The last child of the manager is taken to be the root being made, and that root's
    // first child the inner object.
    const Case cases[] = {
        {"its root", [](VolumetricLightManager& beams) { DestroyImmediate(beams.sceneObject()->children().back()); }},
        {"its inner object",
         [](VolumetricLightManager& beams) {
             DestroyImmediate(beams.sceneObject()->children().back()->transform()->GetChild(0)->sceneObject());
         }},
        {"the config", [](VolumetricLightManager& beams) { beams.volumetricLightConfig = nullptr; }},
    };
    const auto shown = [&](const Ref<VolumetricLightData>& beam) {
        const Ref<VolumetricLightGeometry>& geometry = GeometryOf(beam);
        return geometry && geometry->valid() && geometry->visible();
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        profile->volumetricLightDatas = New<VolumetricLightDataList>();
        const Ref<VolumetricLightData> first = AddUpBeam();
        // This layer is not valid, so making the beam logs the line that the listener waits for.
        first->settings().sortingLayerID = 12345;
        const Ref<VolumetricLightData> second = AddUpBeam();
        {
            const ActOnInvalidLayer listener([&] { test.act(*manager); });
            // No error leaves the frame, and the beam after it is still shown.
            StepFrames();
        }
        EXPECT_TRUE(shown(second));
        // The first is made again on the next frame.
        manager->volumetricLightConfig = config;
        StepFrames();
        EXPECT_TRUE(shown(first));
    }
}

TEST_F(VolumetricLightTest, ChurnLeavesNoObjectMeshOrMaterial) {
    // Keeps Refs to objects after their beams are gone, so that each can be asked at the end
    // whether it was destroyed.
    std::vector<Ref<EngineObject>> made;
    // An ASSERT leaves only the function it stands in, so a failure here ends this lambda and not
    // the test.
    const auto remember = [&](const Ref<VolumetricLightData>& data) {
        const Ref<VolumetricLightGeometry>& geometry = GeometryOf(data);
        ASSERT_TRUE(geometry);
        made.insert(made.end(), {geometry->rootObject(), geometry->meshRenderer()->sceneObject(), geometry->coneMesh(),
                                 geometry->customMaterial()});
    };
    const Ref<VolumetricLightManager> second = MakeManager("Second");
    for (int round = 0; round < 3; ++round) {
        const Ref<VolumetricLightData> shared = AddUpBeam();
        const Ref<VolumetricLightData> custom = AddUpBeam();
        custom->settings().geomMeshType = MeshType::Custom;
        StepFrames();
        remember(shared);
        remember(custom);
        // One beam is hidden and the other removed in the same frame, which covers two ways for a
        // beam to leave the picture.
        custom->setEnabled(false);
        profile->RemoveVolumetricLight(shared);
        StepFrames();
        // Switching the mode makes a shared cone of the other sidedness.
        config->setRenderingMode(round % 2 ? RenderingMode::SinglePass : RenderingMode::MultiPass);
        custom->setEnabled(true);
        StepFrames();
        // The custom beam is remembered again, because the change of mode may have given it other
        // objects than those recorded above.
        remember(custom);
        profile->volumetricLightDatas = New<VolumetricLightDataList>();
        StepFrames();
    }
    // Disabling one manager destroys the shared cone under the other's beams, which make it again.
    const Ref<VolumetricLightData> last = AddUpBeam();
    StepFrames();
    const Ref<Mesh> cone = GeometryOf(last)->coneMesh();
    second->setEnabled(false);
    StepFrames();
    EXPECT_TRUE(cone->IsDestroyed());
    ASSERT_TRUE(GeometryOf(last)->valid());
    EXPECT_NE(GeometryOf(last)->coneMesh(), cone);
    manager->setEnabled(false);
    StepFrames();

    // Entries may be null where a beam had no object of that kind; those have nothing to destroy.
    for (const Ref<EngineObject>& object : made)
        if (object)
            EXPECT_TRUE(object->IsDestroyed()) << object->name();
    EXPECT_TRUE(manager->contact().empty());
}

TEST_F(VolumetricLightTest, MissingShaderIsLoggedEveryFrame) {
    LogCapture quiet;
    // Counts what is given to the logger before its filter. Otherwise the repeats of the second
    // and third frame could be missing from the count.
    LoggedLines log;
    // The shader stays cached once found, also by an earlier test of the same process.
    if (const Ref<Shader> cached = VolumetricLightMaterialManager::beamShader())
        DestroyImmediate(cached);
    ShaderUtils::SetShaderFind([](const std::string&) { return Ref<Shader>(); });
    const Ref<VolumetricLightData> beam = AddUpBeam();
    beam->settings().noiseMode = NoiseMode::WorldSpace;
    config->noise3DData = New<TextAsset>(Bytes(100));
    StepFrames(3);
    ShaderUtils::SetShaderFind({});
    EXPECT_EQ(log.Count("Invalid Volumetric Light Beam Shader"), 3);
    EXPECT_FALSE(GeometryOf(beam)->meshRenderer()->sharedMaterial());

    // With the shader back, a short noise file is logged at every refresh and the beam still draws.
    StepFrames(2);
    // The count covers all five frames. Two lines therefore also show that the three frames
    // without a shader never got as far as loading the noise.
    EXPECT_EQ(log.Count("Noise 3D Data file has not the proper size 64x64x64"), 2);
    EXPECT_TRUE(GeometryOf(beam)->meshRenderer()->sharedMaterial());
}

} // namespace
} // namespace Vesk

namespace Vesk {
namespace {

// Run once for each mode, as custom and instanced materials are refreshed in different ways.
TEST_F(VolumetricLightTest, AWarmRefreshAllocatesNothing) {
    for (const RenderingMode mode : {RenderingMode::SinglePass, RenderingMode::GPUInstancing}) {
        config->setRenderingMode(mode);
        const Ref<VolumetricLightData> beam = AddUpBeam();
        beam->settings().noiseMode = NoiseMode::WorldSpace;
        config->noise3DData = NoiseAsset();
        // The first frames may allocate while objects, materials and the noise texture are made.
        // Counting starts only after them.
        StepFrames(3);
        // Keeps its own Ref, so the measured loop calls the geometry directly. The lookup and the
        // rest of a frame stay out of the count.
        const Ref<VolumetricLightGeometry> geometry = GeometryOf(beam);
        ASSERT_TRUE(geometry);
        const int64_t before = Testing::AllocationCount();
        for (int i = 0; i < 10; ++i) {
            geometry->UpdateMaterialAndBounds(config);
            geometry->UpdateCameraRelatedProperties();
        }
        EXPECT_EQ(Testing::AllocationCount() - before, 0) << int(mode);
        // Takes this beam away, so that the next mode begins with a beam of its own and not with
        // two.
        profile->RemoveVolumetricLight(beam);
        StepFrames();
    }
}

} // namespace
} // namespace Vesk
