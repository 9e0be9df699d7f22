#pragma once

#include "app/core/AppContext.h"
#include "app/core/PaginaConfiguracao.h"

namespace jox {

// The homologation pre-run: once the same document number was rejected twice in production,
// that number is tried in the test environment, in its own work folder (HOMO), until SEFAZ's
// answer shows the errors are gone; then production is restored and the document issued again.
// The run state's flag and the panel P_HOMO say it is on.
class PreExecucao {
 public:
  PreExecucao(AppContext& ctx, PaginaConfiguracao& configuracao)
      : ctx_(ctx), configuracao_(configuracao) {}

  bool ligada() const { return ctx_.run.PreExecucaoHomologacao; }

  // Start: the panel with the document number, the HOMO work folder, the homologation
  // environment and its NFC-e security code. Issues nothing.
  void iniciar();
  // Return: the GERAXML work folder and, when production is the configured environment, the
  // production environment and security code. The caller issues the document again.
  void retornarProducao();

  // "Nota nº: " + the number with at least six digits + ", teve duas tentativas de emissão
  // rejeitadas." (padded, never cut).
  static std::string TextoDuasRejeicoes(long long numero);

  // Told when an answer in homologation shows the errors are gone, before the new issue.
  static constexpr char kRetornoHomologacao[] =
      "Recebemos o protocolo de autorização em Homologação,\ro que significa que os erros foram "
      "resolvidos !!!\rO processo em Produção irá começar agora automaticamente,\rpara a conclusão "
      "da emissão dessa N.F.e./N.F.C.e.";

 private:
  void pastaDeTrabalho(const char* nome);
  // The environment and its NFC-e security code on the component, in both sets.
  void ambiente(bool producao);

  AppContext& ctx_;
  PaginaConfiguracao& configuracao_;
};

}  // namespace jox
