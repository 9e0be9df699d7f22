#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TLeitor.h"

namespace jox::detail {

// Field readers of the answer classes over the current group of a TLeitor; a missing field
// gives an empty text or zero.
std::string LerTexto(const TLeitor& leitor, std::string_view tag);
int LerInteiro(const TLeitor& leitor, std::string_view tag);
TDateTime LerDataHora(const TLeitor& leitor, std::string_view tag);
TDateTime LerData(const TLeitor& leitor, std::string_view tag);
TkdwTipoAmbiente LerTpAmb(const TLeitor& leitor);

// Why a read gave false, in the words the operator reads: an empty answer, or an answer
// without its root element (nor the alternative one, where the answer has two forms).
std::string MsgRaizAusente(const TLeitor& leitor, std::string_view raiz,
                           std::string_view alternativa = {});
// A field that could not be converted ended the read.
std::string MsgFalhaLeitura(std::string_view raiz, std::string_view motivo);

// The frame of an answer read: the root found (else false, with the reason in `msgErro`), then
// `corpo` reads the fields; a field that cannot be converted ends the read as false with its
// reason, and the fields read before it keep their new values.
template <class Corpo>
bool LerRaiz(TLeitor& leitor, std::string& msgErro, const std::string& raiz, Corpo&& corpo) {
  msgErro.clear();
  try {
    if (leitor.rExtrai(1, raiz).empty()) {
      msgErro = MsgRaizAusente(leitor, raiz);
      return false;
    }
    corpo();
    return true;
  } catch (const std::exception& e) {
    msgErro = MsgFalhaLeitura(raiz, e.what());
    return false;
  }
}

// The fields a SEFAZ answer opens with, from the current group: the root's versao, then the
// environment, application version, status, reason and state.
template <class Retorno>
void LerCabecalho(const TLeitor& leitor, Retorno& r) {
  r.versao = leitor.rAtributo("versao");
  r.tpAmb = LerTpAmb(leitor);
  r.verAplic = LerTexto(leitor, "verAplic");
  r.cStat = LerInteiro(leitor, "cStat");
  r.xMotivo = LerTexto(leitor, "xMotivo");
  r.cUF = LerInteiro(leitor, "cUF");
}

}  // namespace jox::detail
