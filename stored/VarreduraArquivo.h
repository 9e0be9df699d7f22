#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace jox {

// How the finders of the search screen walk one year of an archive (NFE, Evento or
// Inutilizadas): month folders "P" + year + "_" + month under the archive's root, from a month
// down to January, each month's XML files in name order; a file is recognised by fixed
// character positions of its name.

// A finder's number as the names hold it: zeros in front to nine characters (a longer number is
// written as it is, and so never matches).
std::string NumeroNoveDigitos(long long numero);

// Characters `de` to `ate` of the name, counted from 1; a shorter name gives what it has.
std::string TrechoDoNome(std::string_view nome, std::size_t de, std::size_t ate);

// The archive's root of a month folder setting (E_PATHNFE, E_PATHEVENTO, E_PATHINU): the folder
// that holds the month folders.
std::filesystem::path RaizDoArquivo(const std::filesystem::path& pastaDoMes);

// The PDF filed beside an XML: the same path with the ending ".xml" (any case) as ".pdf"; the
// folders and the rest of the name keep their case and any "xml" they hold.
std::filesystem::path PdfDoXml(const std::filesystem::path& xml);

struct Varredura {
  std::filesystem::path raiz;
  std::string ano;      // as typed on the screen
  int mesInicial = 12;  // scanned down to 1
  // Hears the two-digit month before its folder is read (C_MESACHA), and "00" after a scan
  // that found nothing.
  std::function<void(const std::string& mes)> aoMudarMes;
  // Whether an XML file is the one sought.
  std::function<bool(const std::filesystem::path& arquivo)> aceita;
  // The last file of the month that `aceita` takes, instead of the first (the correction letter
  // of the highest sequence replaces the others).
  bool ultimoDoMes = false;
};

// The first file taken, month by month; none when no month holds one.
std::optional<std::filesystem::path> Varrer(const Varredura& v);

}  // namespace jox
