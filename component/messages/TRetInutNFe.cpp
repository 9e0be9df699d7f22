/*
 * Reads an inutilização answer, also when it is stored together with its request. LerXml takes the
 * request's Id first, then the answer's fields from retInutNFe, and goes back to the first infInut
 * for the justification. Failures end up in MsgErro with a false result.
 */
#include "component/messages/TRetInutNFe.h"

#include <exception>

#include "component/messages/detail/LeituraRetorno.h"

namespace jox {

using detail::LerCabecalho;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerTexto;
using detail::MsgFalhaLeitura;
using detail::MsgRaizAusente;

bool TRetInutNFe::LerXml() {
  std::string raiz = "retInutNFe";
  MsgErro.clear();
  try {
    if (!Leitor.rExtrai(1, "inutNFe").empty()) Id = Leitor.rAtributo("Id");

    if (Leitor.rExtrai(1, raiz).empty()) {
      // An infInut on its own is accepted as the root. raiz keeps the name in use, so a later read
      // failure is reported under that element.
      raiz = "infInut";
      if (Leitor.rExtrai(1, raiz).empty()) {
        MsgErro = MsgRaizAusente(Leitor, "retInutNFe", "infInut");
        return false;
      }
    }
    LerCabecalho(Leitor, *this);
    ano = LerInteiro(Leitor, "ano");
    CNPJ = LerTexto(Leitor, "CNPJ");
    Modelo = LerInteiro(Leitor, "mod");
    Serie = LerInteiro(Leitor, "serie");
    nNFIni = LerInteiro(Leitor, "nNFIni");
    nNFFin = LerInteiro(Leitor, "nNFFin");
    dhRecbto = LerDataHora(Leitor, "dhRecbto");
    nProt = LerTexto(Leitor, "nProt");

    // In a stored request-and-answer document the first infInut is the request's, which
    // carries the justification.
    Leitor.rExtrai(1, "infInut");
    xJust = LerTexto(Leitor, "xJust");
    return true;
  } catch (const std::exception& e) {
    MsgErro = MsgFalhaLeitura(raiz, e.what());
    return false;
  }
}

}  // namespace jox
