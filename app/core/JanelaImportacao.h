#pragma once

#include <functional>

#include "app/core/AppState.h"
#include "app/core/IWaiter.h"
#include "app/core/RunState.h"
#include "txt/ContextoImportacao.h"
#include "txt/IOuvinteImportacao.h"
#include "txt/VariaveisImportacao.h"

namespace jox {

// What the TXT importer shows, written into the window's state: the status caption, the message
// panel, the search value, the panels and lamps. The start panel and the step lamps are the
// chain's to set (`mostrarProcNFe` shows P_PROCNFE with the buttons that follow it,
// `reiniciarLampadas` readies the lamps), which leaves them alone while a document is in it.
class JanelaImportacao : public IOuvinteImportacao {
 public:
  JanelaImportacao(AppState& estado, IWaiter& waiter, std::function<void()> mostrarProcNFe,
                   std::function<void()> reiniciarLampadas)
      : estado_(estado),
        waiter_(waiter),
        mostrarProcNFe_(std::move(mostrarProcNFe)),
        reiniciarLampadas_(std::move(reiniciarLampadas)) {}

  // The status display ready for the next document: the mail marks BE1 to BE9 hidden, the step
  // lamps at width 0, the red marks hidden, OK_EMAIL shown.
  static void ReiniciarLampadas(AppState& estado);

  static constexpr char kImportando[] = " Importando as informações do arquivo !!! ";
  static constexpr char kImportacaoFalhou[] = " Status da NFE: Falha na importação do arquivo !!! ";
  // An import that ended without its document on the way: the status line that said it was
  // importing says that it failed.
  static void FalhaImportacao(AppState& estado);

  // An operator's import while a document is in the chain (`true`) leaves the chain's status
  // line and message panel as they are: its failure is told to the operator by its caller.
  void definirDoOperadorDuranteCadeia(bool sim) { doOperadorDuranteCadeia_ = sim; }
  bool doOperadorDuranteCadeia() const { return doOperadorDuranteCadeia_; }

  void statusImportacao(std::string_view legenda) override;
  void processarMensagens() override;
  bool editorAberto() override;
  void reiniciarLampadas() override;
  void mostrarProcNFe() override;
  void ocultarAvisoCertificado() override;
  void errosImportacao(std::string_view texto) override;
  void buscaTxt(std::string_view texto) override;
  void previaConcluida() override;

  // The settings one import reads, from the window's controls and run variables.
  static ContextoImportacao Contexto(const AppState& estado, const RunState& run);
  // The run variables the importer reads and writes, and back.
  static VariaveisImportacao Variaveis(const RunState& run);
  static void Devolver(const VariaveisImportacao& variaveis, RunState& run);

 private:
  AppState& estado_;
  IWaiter& waiter_;
  std::function<void()> mostrarProcNFe_;
  std::function<void()> reiniciarLampadas_;
  bool doOperadorDuranteCadeia_ = false;
};

}  // namespace jox
