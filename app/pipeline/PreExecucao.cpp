#include "app/pipeline/PreExecucao.h"

#include <filesystem>
#include <string>

#include "app/core/DocumentSession.h"
#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

using C = Controle;

std::string PreExecucao::TextoDuasRejeicoes(long long numero) {
  std::string texto = std::to_string(numero);
  // Padded to six digits, never cut.
  if (texto.size() < 6) texto.insert(0, 6 - texto.size(), '0');
  return "Nota nº: " + texto + ", teve duas tentativas de emissão rejeitadas.";
}

void PreExecucao::pastaDeTrabalho(const char* nome) {
  const std::string pasta =
      (std::filesystem::path(ctx_.estado.text(C::E_CAMINHOEXE)) / nome).string();
  ctx_.estado.setText(C::E_PATHGERAXML, pasta);
  ctx_.zelt.Configuracoes().Arquivos().PathNFe = pasta;
}

void PreExecucao::iniciar() {
  long long numero = 0;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() > 0)
    numero = notas.Items(0).NFe().Ide.nNF;
  else
    numero = ParseInteger<long long>(ctx_.run.NumeroNFAtual, 0).value_or(0);
  ctx_.estado.setText(C::L_2REJ, TextoDuasRejeicoes(numero));
  ctx_.estado.setVisible(C::P_HOMO);
  ctx_.run.PreExecucaoHomologacao = true;
  pastaDeTrabalho("HOMO");
  ambiente(false);
}

void PreExecucao::ambiente(bool producao) {
  // A mode of the window as a whole: the operator's configuration follows it as the chain's does,
  // so the next document takes it as it enters the chain.
  configuracao_.aplicarAmbiente(producao);
  ctx_.documento.foraDaCadeia([this, producao] { configuracao_.aplicarAmbiente(producao); });
}

void PreExecucao::retornarProducao() {
  ctx_.estado.setVisible(C::P_HOMO, false);
  ctx_.run.PreExecucaoHomologacao = false;
  pastaDeTrabalho("GERAXML");
  if (ctx_.estado.checked(C::R_AMBPROD)) ambiente(true);
}

}  // namespace jox
