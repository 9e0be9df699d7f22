#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

// The folder walks every stored-document tool shares. Listings are in name order ignoring case
// (how the program has always seen a folder), so a scan gives the same result on every machine.

// The entries of the folder (files and folders); none when it does not exist or cannot be read.
std::vector<std::filesystem::directory_entry> EntradasOrdenadas(const std::filesystem::path& pasta);

// Whether the name ends with the extension (".xml"), ignoring case.
bool TemExtensao(const std::filesystem::path& arquivo, std::string_view extensao);

// Whether the name is a stored document's: it ends in "-nfe.xml", in any case ("<key>-nfe.xml").
// A copy such as "<key>-nfe.xml.bak" is no document.
bool NomeDeDocumento(const std::filesystem::path& arquivo);

// Deletes every file of the folder; subfolders and their content stay, a file that cannot be
// deleted (read-only folder, in use) stays, and nothing is reported. `aCadaEntrada` runs once
// per entry of the folder, after its attempt (the gauges of the tools count them).
void ApagarArquivos(const std::filesystem::path& pasta,
                    const std::function<void()>& aCadaEntrada = {});

// A stored document's text as UTF-8, whatever encoding it was written in (a byte-order mark,
// UTF-8, else Windows-1252); empty when the file cannot be read.
std::string LerTextoArquivo(const std::filesystem::path& arquivo);

}  // namespace jox
