#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jox {

// The event files of one document over five months: from the given month and year on, every
// file of the month's event folder (working folder + "/Evento/P<yyyy>_<mm>") whose name holds
// the key is copied into `pastaCopia` (an empty path copies nothing; an existing file is never
// overwritten), and the text of every event XML that the authority registered ("registrada" or
// "registrado" closing its xEvento) is collected. A missing folder or an unreadable file adds
// nothing. The finders, the reprint, the month tools and the accountant's archive share it.
struct ResultadoBuscaEventos {
  // The texts collected, one after the other, each followed by a line break (M_RESEV).
  std::string textos;
  // The files copied, in the order found.
  int copiados = 0;

  // A registered cancellation among the texts ("Evento>Cancelamento", any case): the document
  // is printed as cancelled.
  bool cancelada() const;
};

ResultadoBuscaEventos BuscaEventos(const std::filesystem::path& pastaTrabalho, int mes, int ano,
                                   std::string_view chave, const std::filesystem::path& pastaCopia);

// The month folder name: "P" + four-digit year + "_" + two-digit month.
std::string PastaDoMes(int ano, int mes);

}  // namespace jox
