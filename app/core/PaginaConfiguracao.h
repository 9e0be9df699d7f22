#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/DocumentSession.h"

namespace jox {

class AparenciaJanela;

// The settings page P_CONFIG: its controls are the settings, so each handler gives a setting
// its effect at once (on the document component, the DANFE options and the labels of the main
// panel). The handlers are bound to the controls' state, so reading config.jox runs them too.
class PaginaConfiguracao {
 public:
  PaginaConfiguracao(AppContext& ctx, AparenciaJanela& aparencia);

  // "Abrir as abas com as configurações do aplicativo".
  void Image36Click() { abrirConfiguracoes(); }
  // " Sair das Configurações: ".
  void Image11Click() { sairDasConfiguracoes(); }
  // What leaving the page gives the settings, whichever way it is left (its return button, a
  // close request): the mail addresses and the host trimmed and in lower case.
  void aoSairDaPagina();

  // Whether a document is in the emission's chain (a step waits for its tick or is working);
  // the emission sets it. Empty: none ever is.
  std::function<bool()> cadeiaOcupada;
  // The page was left with a setting changed (any setting config.jox keeps): what failed the
  // emission of a file may have been mended. Told once per visit, when the page is left, so a
  // setting typed letter by letter (a PIN) is never tried half typed. Empty: nobody listens.
  std::function<void()> aoMudarConfiguracao;

  // A folder edit lost the focus: a text that does not end with the separator gets one.
  void aoSairDaPasta(Controle edit);
  // The "..." buttons: the operator picks a folder for the edit.
  void escolherPasta(Controle edit);
  // The colour of the DANFE's alternate item rows.
  void Image107Click() { escolherCorAlternada(); }
  // ">>>": enables the conciliation button of the contingency screen.
  void Button2Click();
  // A contact CNPJ edit lost the focus; false (and the focus back in the edit) when invalid.
  bool aoSairDoCnpjContato(Controle edit);
  // "Largura do código" was left: 0 (the form's own width) or a width the forms can draw. Any
  // other is refused with the range, the width taken last comes back and the focus returns to
  // the box (false).
  bool aoSairDaLarguraCodigo();

  // What the operator reads when the page is left with a setting changed while a document is on
  // its way (its model and number once its import has read them).
  static std::string TextoAjustesDuranteEmissao(
      const std::optional<DocumentSession::Identificacao>& documento);

  // The CNPJ check on `texto`: "ERRO" when a check digit is wrong, else the text unchanged (an
  // empty mask passes).
  static std::string TESTACNPJ(const std::string& texto);

  // Whether the company's NFC-e security code pair of that environment is given (by the settings
  // page or the bulletin): its identifier and its code both set.
  bool parCscCarregado(bool producao) const;
  // The environment on the component, its label and its NFC-e security code pair (the
  // environment buttons' handler; the homologation pre-run switches the same way).
  void aplicarAmbiente(bool producao);

 private:
  // From the main panel to the page. With no document in the chain the status area is reset for
  // the next one.
  void abrirConfiguracoes();
  // Back to the main panel; nothing is written to disk. With no document in the chain, back to
  // the start panel and, in automatic mode, the poller; with one, back to the running chain,
  // which restarts the poller itself when it ends.
  void sairDasConfiguracoes();
  // The operator picks the colour; the edit takes its name and the sample shows it.
  void escolherCorAlternada();

  void ligarManipuladores();
  // The pair of that environment on the component, when it is given; false when not.
  bool aplicarCsc(bool producao);
  // An edit of a pair changed: the pair of the environment in use follows it.
  void aoMudarCsc(bool producao);

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  // The settings as config.jox would hold them when the page opened.
  std::string configuracaoAoAbrir_;
  // The last code column width taken (config.jox gives only those the forms draw).
  int larguraCodigoAceita_ = 0;
};

}  // namespace jox
