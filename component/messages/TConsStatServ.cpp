/*
 * Builds the request that asks whether a service is running. The constructor fixes version,
 * namespace, root suffix and whether the state code is sent; environment and state are set before
 * each run.
 */
#include "component/messages/TConsStatServ.h"

#include <utility>

#include "component/detail/MensagemComum.h"

namespace jox {

TConsStatServ::TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                             bool AGerarcUF)
    : versao_(std::move(AVersao)),
      nameSpace_(std::move(ANameSpace)),
      tagGrupoMsg_(std::move(AtagGrupoMsg)),
      gerarcUF_(AGerarcUF) {}

bool TConsStatServ::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("consStatServ" + tagGrupoMsg_ + " " + nameSpace_ +
                 detail::AtributoVersao(versao_));
  Gerador.wCampo(tcStr, "FP03", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(tpAmb),
                 "Identificação do Ambiente");
  // The flag alone decides here: when it is off, a filled cUF is silently left out of the message.
  if (gerarcUF_)
    Gerador.wCampo(tcInt, "FP04", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  Gerador.wCampo(tcStr, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
  Gerador.wGrupo("/consStatServ" + tagGrupoMsg_);
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsStatServ::ObterNomeArquivo() const {
  // The name comes from the current time, so keep the returned value rather than calling again.
  return detail::CarimboAgora() + "-ped-sta.xml";
}

}  // namespace jox
