#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileBytes.h"
#include "platform/FolderEntries.h"

namespace jox {

// The folder walks every stored-document tool shares. Listings are in name order ignoring case
// (the order the watch folder's files are taken in), not the file system's own, so a scan gives
// the same result on every machine.

// The entries of the folder (files and folders); none when it does not exist or cannot be read.
std::vector<std::filesystem::directory_entry> EntradasOrdenadas(const std::filesystem::path& pasta);

// The same entries, each with its own type as the listing gives it (a link as a link), in the
// same order: for a walk that needs no more of an entry than that.
std::vector<FolderEntries::Entry> EntradasOrdenadasComTipo(const std::filesystem::path& pasta);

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

// The tools that copy, pack or back up a month's files take only regular files, their links never
// followed (a link could bring in any file of the machine): why an entry, seen as it is, is no
// regular file ("é um link simbólico", "é uma pasta", "não é um arquivo comum"), for the report
// that names it; empty for a regular file.
std::string MotivoNaoArquivoComum(const std::filesystem::directory_entry& entrada);

// Why a month's file read as TryReadRegularFileBytes reads it gave no bytes, in the words of the
// report that names it ("é um link simbólico", "é uma pasta", "não é um arquivo comum", "não
// pôde ser lido: " and the cause).
std::string MotivoDaFalha(const ReadError& erro);

}  // namespace jox
