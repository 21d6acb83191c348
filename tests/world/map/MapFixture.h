#pragma once

#include "pathfinding/GridMaps.h"
#include "pathfinding/grid/JPSMgr.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/graphics/Camera.h"
#include "resources/Answers.h"
#include "resources/data/LuaFile.h"
#include "world/map/MapItem.h"
#include "world/map/MinimapJson.h"

namespace Vesk::Testing {

/// Two maps, A and B, with their parts: scenes, a navigation mesh, links, a minimap record and the grids of A.
class MapTest : public testing::Test {
protected:
    /// Grid "a": an open field 10 by 5 world units, crossed at x = 5 by a wall with a gap at z from 2 to 3 and an
    /// opening at its northern end.
    static Ref<JPSGrid> FieldWithGap() {
        return BakeGrid({40, 20}, [](Cell cell) {
            return (cell.x == 20 || cell.x == 21) && (cell.y < 8 || (cell.y > 11 && cell.y < 16));
        });
    }

    static std::string Text(const Bytes& bytes) { return std::string(AsText(bytes)); }

    static std::string MinimapFile() {
        const Ref<Camera> camera = SceneObject::Create("MinimapCamera")->AddComponent<Camera>();
        camera->transform()->setPosition({5, 20, 2.5f});
        camera->transform()->setEulerAngles({90, 0, 0});
        const Ref<LuaWriter> writer = LuaFile::WriteToFile(std::nullopt);
        writer->WriteString(*MinimapJson::ToJson(camera));
        DestroyImmediate(camera->sceneObject());
        return Text(writer->bytes());
    }

    /// A record that names no matrix of its camera: all of them read as 0.
    static std::string BlindMinimapFile() {
        const Ref<LuaWriter> writer = LuaFile::WriteToFile(std::nullopt);
        writer->WriteString(R"({"fov": 40})");
        return Text(writer->bytes());
    }

    static std::string GridIndex(const std::vector<std::string>& names) {
        const Ref<LuaWriter> writer = LuaFile::WriteToFile(std::nullopt);
        writer->WriteInt(int(names.size()));
        for (const std::string& name : names)
            writer->WriteString(name);
        return Text(writer->bytes());
    }

    MapTest() {
        const std::string grids = "Arbor/Data/Scene/super_jps_total.ab/";
        const std::string field = Text(FieldWithGap()->EntryBytes());
        StartResourceManager({
            {"Maps/A.ab/Maps/A.scene", R"({"objects": [{"name": "Town"}, {"name": "Obstacles", "children": [
                {"name": "gate"}, {"name": "fence"}]}]})"},
            {"Maps/B.ab/Maps/B.scene", R"({"objects": [{"name": "Field"}]})"},
            {"Maps/C.ab/Maps/C.scene", R"({"objects": [{"name": "Cave"}]})"},
            {"Nav.ab/Nav.navmesh", R"({"surfaces": [{"center": [5, -0.5, 2.5], "size": [10, 1, 5]}]})"},
            {"Links.ab/Links.navlinks", "[]"},
            {"Mini.ab/Mini.bytes", MinimapFile()},
            {"Blind.ab/Blind.bytes", BlindMinimapFile()},
            {"Plain.ab/Plain.txt", "not a record"},
            {grids + "jps_total.bytes", GridIndex({"a", "broken"})},
            {grids + "jps_a_0.bytes", field},
            {grids + "jps_a_1.bytes", field},
            {grids + "jps_broken_0.bytes", field},
        });
        bool read = false;
        JPSMgr::LoadTotal([&] { read = true; });
        RunUntil([&] { return read; });
        script.Run(R"(
            Escape = native.Vesk.Game.Escape
            heard = {}
            function request(path, fields)
                local md = Escape.MapData()
                md.MapPath = path
                for key, value in pairs(fields or {}) do md[key] = value end
                md:AddCallBack(function(param) heard[#heard + 1] = param end)
                return md
            end
        )");
    }

    // The container of path grids belongs to the start-up; a test that left it open would keep its bundle loaded.
    ~MapTest() override { JPSMgr::CloseLoad(); }

    LogCapture log;
    Script script;
};

} // namespace Vesk::Testing
