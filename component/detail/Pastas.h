#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jox::detail {

// The folder under which the configuration's default folders and files lie: the working
// folder, where the application keeps its configuration file too.
std::filesystem::path PastaDeTrabalho();

// The path with a final separator (an empty path stays empty).
std::string ComSeparadorFinal(std::string path);

// Appends one folder level: a separator unless the path already ends in one, then the text.
void AdicionarNivel(std::string& path, std::string_view nivel);

}  // namespace jox::detail
