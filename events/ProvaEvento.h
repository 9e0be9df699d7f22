#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "events/MarcasEventos.h"

namespace jox {

class TZeltNFe;

// The proof of a request SEFAZ registered, made from its mark as the component stores it: the
// processed event (procEventoNFe, from the request and her answer group, or the one her protocol
// query gave) or the processed inutilização (ProcInutNFe), and the file it is filed under.
class ProvaEvento {
 public:
  // None when her answer brings no proof (a cancellation taken with 151) or the mark holds no
  // answer. The folder comes from the component's configuration (made when missing); its
  // failure is the component's.
  static std::optional<ProvaEvento> DaMarca(TZeltNFe& zelt, const MarcaEvento& marca);

  const std::filesystem::path& arquivo() const { return arquivo_; }
  // The processed text, as its readers take it (without the XML declaration).
  const std::string& texto() const { return texto_; }

  // A marked request SEFAZ registered whose other steps are its operation's own (the EPEC, the
  // manifestation): its proof filed from the mark, which then goes; a mark without her answer
  // goes too (nothing is owed of it). The cause, the mark kept, when the proof cannot be filed.
  static std::optional<std::string> ArquivarEConcluir(TZeltNFe& zelt, MarcasEventos::Aberta& aberta,
                                                      const MarcasEventos& marcas);

  // A mark of an event that holds no answer of SEFAZ's (its line could not be written) while
  // the proof of its request is filed: the mark takes her answer from that proof (a REGISTRADO
  // line), so its other steps are finished as hers. False when there is no such proof (nothing
  // changed); EFile when the mark cannot take it.
  static bool RespostaDaProvaArquivada(TZeltNFe& zelt, MarcasEventos::Aberta& aberta);

  // Whether the file is the processed inutilização of that Id as SEFAZ answered it, homologated
  // (102) or voided before (563); synced when it is. EFile when it cannot be read or synced.
  static bool FaixaGuardada(const std::filesystem::path& arquivo, const std::string& id);

  // On the disk and synced. An earlier proof of the same request under the name stays as it is
  // (synced); anything else there (an answer that registers nothing, a file cut short) is
  // replaced whole. EFile when it cannot be written or synced.
  void arquivar() const;

 private:
  ProvaEvento(TipoMarcaEvento tipo, std::string id, std::filesystem::path arquivo,
              std::string texto, std::string bytes)
      : tipo_(tipo),
        id_(std::move(id)),
        arquivo_(std::move(arquivo)),
        texto_(std::move(texto)),
        bytes_(std::move(bytes)) {}

  TipoMarcaEvento tipo_;
  std::string id_;
  std::filesystem::path arquivo_;
  std::string texto_;
  std::string bytes_;
};

}  // namespace jox
