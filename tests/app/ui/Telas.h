#pragma once

#include <filesystem>
#include <string>

class QWidget;

namespace jox::test {

// Writes a PNG of the widget as it is drawn now into the build's screenshot folder and gives its
// path, so a person can look at the screen; nothing compares it.
std::filesystem::path GravarTela(QWidget& widget, const std::string& nome);

}  // namespace jox::test
