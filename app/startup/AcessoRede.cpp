#include "app/startup/AcessoRede.h"

namespace jox {

HttpResponse AcessoRede::get(const std::string& url, bool soCabecalhos) const {
  HttpGetRequest pedido;
  pedido.url = url;
  pedido.timeout = config.tempoLimite;
  pedido.extraCaPath = config.pastaCa;
  pedido.headersOnly = soCabecalhos;
  pedido.maxResponseBytes = config.maxResposta;
  return http.Get(pedido);
}

}  // namespace jox
