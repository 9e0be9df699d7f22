#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "manifestation/ListaManifestacoes.h"

namespace jox {

class TZeltNFe;
class IFormularioDocumento;
class MarcasEventos;

// The recipient's manifestation of the NF-e shown ("Sim, tenho certeza que desejo enviar a
// manifestação !") and the finder of the proof of a recorded one. Only an event SEFAZ
// registered (135 or 136) is printed and recorded, in the first free slot, and the month's file
// is written at once; any other answer is shown and changes nothing. Its mark keeps her answer
// and each step done after it (ConclusaoManifestacao); one whose mark holds her registration is
// never sent again: sending it again finishes it from the mark, doing only what was not done.
class EnvioManifestacao {
 public:
  static constexpr char kDuplicidade[] =
      "Esta manifestação já foi utilizada para esta N.F.e., verifique o erro de Duplicidade.";
  static constexpr char kNaoLocalizado[] = "O Comprovante do Evento não foi localizado !";

  EnvioManifestacao(TZeltNFe& zelt, ListaManifestacoes& lista, IOuvinteManifestacao& ouvinte,
                    IFormularioDocumento& formulario)
      : zelt_(zelt), lista_(lista), ouvinte_(ouvinte), formulario_(formulario) {}

  // The manifestation chosen sent for the NF-e shown. Gives SEFAZ's cStat, none when nothing was
  // answered (refused before the exchange, or the component's exception).
  std::optional<int> enviar(const ContextoManifestacao& ctx);

  // IMPMANIFEVE for summary row `linha` (1 to 4: Image83, Image112, Image114, Image113): VEEvento
  // emptied, the event folders searched from the chooser's year down to the oldest year
  // folder, the proof's XML and PDF copied into VEEvento and shown. The XML found, none after
  // the not-found message.
  std::optional<std::filesystem::path> IMPMANIFEVE(const ContextoManifestacao& ctx, int linha);
  // S_TMPMANIFANO: the year the last search stopped in, the proof's year or, when none was
  // found, the oldest year it reached (the chooser's year when it searched none); 0 before any
  // search or when the chooser holds no year.
  int anoPesquisado() const { return anoPesquisado_; }

  // The first free slot of the NF-e shown (1 to 4), none when all four are taken.
  static std::optional<int> PrimeiroSlotLivre(const EstadoManifestacao& e);

 private:
  // Her answer to an earlier send, in hand, that its mark could not take (a full disk): written
  // there whole before the same manifestation goes, so it never goes twice. False, told, when it
  // still cannot be.
  bool guardarRespostaEmMaos(const MarcasEventos& marcas, const std::string& id);

  TZeltNFe& zelt_;
  ListaManifestacoes& lista_;
  IOuvinteManifestacao& ouvinte_;
  IFormularioDocumento& formulario_;
  int anoPesquisado_ = 0;
  // By the request's Id: SEFAZ's answer group that registers it.
  std::map<std::string, std::string> respostasEmMaos_;
};

}  // namespace jox
