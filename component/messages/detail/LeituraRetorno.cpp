/*
 * Converts single fields of an answer to C++ values and words the two failures that LerRaiz
 * reports, a missing root and a field that could not be converted.
 */
#include "component/messages/detail/LeituraRetorno.h"

#include "model/TextUtils.h"

namespace jox::detail {

std::string LerTexto(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcStr, tag).Texto();
}

int LerInteiro(const TLeitor& leitor, std::string_view tag) {
  return static_cast<int>(leitor.rCampo(tcInt, tag).InteiroLido());
}

TDateTime LerDataHora(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDatHor, tag).DataHoraLida();
}

// Differs from LerDataHora only in the field type asked of the reader, tcDat instead of tcDatHor.
TDateTime LerData(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDat, tag).DataHoraLida();
}

TkdwTipoAmbiente LerTpAmb(const TLeitor& leitor) {
  return CodigoToTipoAmbiente(LerTexto(leitor, "tpAmb"));
}

std::string MsgRaizAusente(const TLeitor& leitor, std::string_view raiz,
                           std::string_view alternativa) {
  // Blank content is tested first, so that an answer of spaces alone is reported as empty and not
  // as lacking its root.
  if (Trim(leitor.Arquivo).empty()) return "Resposta vazia: não há conteúdo para ler.";
  if (!alternativa.empty())
    return "Resposta inválida: não foi encontrado o elemento <" + std::string(raiz) +
           "> nem o elemento <" + std::string(alternativa) + ">.";
  return "Resposta inválida: o elemento <" + std::string(raiz) + "> não foi encontrado.";
}

std::string MsgFalhaLeitura(std::string_view raiz, std::string_view motivo) {
  return "Falha ao ler a resposta <" + std::string(raiz) + ">: " + std::string(motivo);
}

}  // namespace jox::detail
