/*
 * Reads the queued RPS lines in two passes and feeds both the provider's request and the DANFSe
 * fields. The first pass gathers all service descriptions, because the second hands the complete
 * list to the request with every key.
 */
#include "nfse/LeitorRPS.h"

#include "model/TextUtils.h"

namespace jox {

LeituraRPS LeitorRPS::Ler(BufferLinhas& memo, RequisicaoNFSe& requisicao, CamposDANFSe& campos,
                          const PreenchimentoDANFSe::Empresa& empresa) {
  LeituraRPS leitura;
  // This pass does not stop at "FIM", so descriptions after it are collected too.
  memo.percorrer([&](int, const CamposLinha& c) {
    if (UpperCase(c[1]) == "DESCRICAOOBSERVACAO") leitura.servico.push_back(c[2]);
    return true;
  });
  campos.FR_SERVICOS = leitura.servico;

  memo.percorrer([&](int, const CamposLinha& c) {
    // Only the end line written exactly so ends the keys; "fim" is read past.
    if (c[1] == "FIM") return false;
    const std::string chave = UpperCase(c[1]);
    requisicao.chave(chave, c, leitura.servico);
    PreenchimentoDANFSe::Chave(campos, chave, c, empresa);
    if (chave == "EMISSAONOTA") {
      leitura.numero = c[3];
      const std::size_t n = Utf8Length(leitura.numero);
      // "123" becomes "000123"; the test also keeps the unsigned 6 - n from wrapping on longer
      // numbers.
      if (n < 6) leitura.numero.insert(0, 6 - n, '0');
    } else if (chave == "TOMAEMAIL") {
      leitura.emailTomador = c[2];
    }
    return true;
  });
  return leitura;
}

}  // namespace jox
