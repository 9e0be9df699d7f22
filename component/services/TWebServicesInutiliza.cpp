/*
 * Voids a range of document numbers: the CNPJ is reduced to digits and checked, the request fields
 * are filled and the service is run. A refusal is passed to the owner's GerarException with the
 * service's message.
 */
#include "component/services/IDonoServicos.h"
#include "component/services/TNFeInutilizacao.h"
#include "component/services/TWebServices.h"
#include "model/EZeltNFeException.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"

namespace jox {

bool TWebServices::Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano,
                             int Modelo, int Serie, int NumeroInicial, int NumeroFinal) {
  const std::string cnpj = OnlyNumbers(ACNPJ);
  // Checked before the service is touched, so an invalid CNPJ leaves its fields from the previous
  // request as they were.
  if (!IsValidCNPJCPF(cnpj)) throw EZeltNFeException("CNPJ: " + cnpj + ", inválido.");

  TNFeInutilizacao& inutilizacao = Inutilizacao();
  inutilizacao.CNPJ = cnpj;
  inutilizacao.Modelo = Modelo;
  inutilizacao.Serie = Serie;
  inutilizacao.Ano = Ano;
  inutilizacao.NumeroInicial = NumeroInicial;
  inutilizacao.NumeroFinal = NumeroFinal;
  inutilizacao.SetJustificativa(AJustificativa);

  // A range refused by the authority (563 among them) is a failure for the caller, with the
  // authority's reason.
  const bool resultado = inutilizacao.Executar();
  // Should GerarException return instead of throwing, the caller still gets false.
  if (!resultado) Dono().GerarException(inutilizacao.Msg());
  return resultado;
}

}  // namespace jox
