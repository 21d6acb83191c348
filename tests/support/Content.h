#pragma once

#include "packer/Packer.h"
#include "platform/device/Application.h"
#include "platform/graphics/Shader.h"

namespace Vesk::Testing {

/// Source files by path, such as {"UI/Panel.ab/Panel.template", R"({...})"}.
using Sources = std::vector<std::pair<std::string, std::string>>;

/// Packs sources and writes the result, by default into the package.
PackedContent Pack(const Sources& sources, const std::string& folder = Application::packagePath());

/// Every shader of the sample's content, packed as the built-in bundle's into the package.
void PackContentShaders();
/// One shader of the sample's content, such as "Lumo_Blur", made from its file.
Ref<Shader> ContentShader(std::string_view name);

/// A path under the project's root, or under the build folder.
std::string SourcePath(std::string_view relative);
std::string BuildPath(std::string_view relative);

} // namespace Vesk::Testing
