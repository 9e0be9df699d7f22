#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

// The event files of one document over five months: from the given month and year on, every
// file of the month's event folder (working folder + "/Evento/P<yyyy>_<mm>") whose name holds
// the key is copied into `pastaCopia` (an empty path copies nothing; an existing file is never
// overwritten), and the text of every event XML that the authority registered ("registrada" or
// "registrado" closing its xEvento) is collected. Only regular files are taken, their links never
// followed; an entry of the key that is anything else, or cannot be read, is named and passed over.
// A copy that fails, or whose name the copy folder holds by something that is no file (a folder,
// a link), ends the search, named. A missing folder adds nothing. The finders, the
// reprint, the month tools and the accountant's archive share it.
struct ResultadoBuscaEventos {
  // The texts collected, one after the other, each followed by a line break (M_RESEV).
  std::string textos;
  // The files copied, in the order found.
  int copiados = 0;
  // "Arquivo ignorado: Evento/P<yyyy>_<mm>/<name>: <reason>", one per entry passed over.
  std::vector<std::string> ignorados;
  // The copy that failed and ended the search, named with its reason; empty when none did.
  std::string falha;

  // A registered cancellation among the texts ("Evento>Cancelamento", any case): the document
  // is printed as cancelled.
  bool cancelada() const;
};

ResultadoBuscaEventos BuscaEventos(const std::filesystem::path& pastaTrabalho, int mes, int ano,
                                   std::string_view chave, const std::filesystem::path& pastaCopia);

// The month folder name: "P" + four-digit year + "_" + two-digit month.
std::string PastaDoMes(int ano, int mes);

}  // namespace jox
