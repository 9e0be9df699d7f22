#include "component/services/TWebServices.h"

#include "component/services/IDonoServicos.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TNFeRetRecepcao.h"

namespace jox {

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
  TNFeRecepcao& enviar = Enviar();
  TNFeRetRecepcao& retorno = Retorno();
  enviar.Clear();
  retorno.Clear();
  enviar.SetLote(ALote);
  enviar.SetSincrono(ASincrono);
  enviar.SetZipado(AZipado);

  if (!enviar.Executar()) dono_.GerarException(enviar.Msg());
  // A synchronous batch answered with a receipt and 103 goes on as an asynchronous one.
  if (ASincrono && (enviar.Recibo().empty() || enviar.cStat() != 103)) return true;

  retorno.SetRecibo(enviar.Recibo());
  if (!retorno.Executar()) dono_.GerarException(retorno.Msg());
  return true;
}

}  // namespace jox
