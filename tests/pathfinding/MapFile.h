#pragma once

#include "pathfinding/GridMaps.h"
#include "platform/object/Format.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

// A public map of text rows and its queries, for the benchmark and for the test that pins every search tree. Such maps
// are not part of the project, so both take the file's path from VESK_GRID_MAP.

namespace Vesk::Testing {

struct MapQuery {
    Cell start;
    Cell goal;
};

struct MapFile {
    std::string name;
    Ref<JPSGrid> grid;
    std::vector<MapQuery> queries;
};

/// The map named by VESK_GRID_MAP, in which '.' is free, with a border of walls since our grids need one, and the
/// queries of FILE.map.scen moved onto it. Nothing when the variable is not set.
inline std::optional<MapFile> ReadMapFile() {
    const char* path = std::getenv("VESK_GRID_MAP");
    if (!path)
        return std::nullopt;
    std::ifstream map(path), scenario(std::string(path) + ".scen");
    if (!map || !scenario)
        throw Error(Format("Cannot read {0} and its queries", path));

    std::string word, line;
    int width = 0, height = 0;
    while (map >> word && word != "map")
        if (word == "width" || word == "height")
            map >> (word == "width" ? width : height);
        else
            map >> word;
    std::vector<std::string> rows(height);
    for (std::string& row : rows)
        if (!(map >> row) || std::ssize(row) != width)
            throw Error(Format("{0} is not a map of {1} by {2} cells", path, width, height));
    const Ref<JPSGrid> grid = BakeGrid({width + 2, height + 2}, [&](Cell cell) {
        return cell.x == 0 || cell.y == 0 || cell.x > width || cell.y > height || rows[cell.y - 1][cell.x - 1] != '.';
    });

    std::vector<MapQuery> queries;
    std::getline(scenario, line);
    while (std::getline(scenario, line)) {
        std::istringstream fields(line);
        int bucket, mapWidth, mapHeight;
        MapQuery query;
        if (fields >> bucket >> word >> mapWidth >> mapHeight >> query.start.x >> query.start.y >> query.goal.x >>
            query.goal.y) {
            query.start = query.start + Cell{1, 1};
            query.goal = query.goal + Cell{1, 1};
            queries.push_back(query);
        }
    }
    return MapFile{std::filesystem::path(path).stem().string(), grid, std::move(queries)};
}

} // namespace Vesk::Testing
