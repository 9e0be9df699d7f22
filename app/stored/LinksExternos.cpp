/*
 * Opens the window's page links in the browser picked by the radio controls. Every address goes
 * through abrir, which checks it and tells the operator of a failure itself, so the click handlers
 * ignore its result. The SINTEGRA link also runs the next queued TXT through the emission's
 * importer and puts the recipient's number on the clipboard.
 */
#include "app/stored/LinksExternos.h"

#include "app/pipeline/Emissao.h"
#include "app/pipeline/PastaEntrada.h"
#include "component/TZeltNFe.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

constexpr Controle kLinksAviso[] = {C::L_AVLLINK1, C::L_AVLLINK2, C::L_AVLLINK3};

}  // namespace

std::string LinksExternos::endereco(Controle c) const {
  // An edit whose text is still its own control name counts as unfilled and yields an empty text,
  // which abrir answers with a message.
  const std::string& texto = ctx_.estado.text(c);
  return texto == NomeControle(c) ? std::string() : texto;
}

bool LinksExternos::abrir(const std::string& texto) {
  const std::string endereco = Trim(texto);
  auto& dialogs = ctx_.portas.dialogs;
  if (endereco.empty()) {
    dialogs.mensagem("O endereço desta página não foi recebido do boletim.");
    return false;
  }
  if (!UrlAbrivel(endereco)) {
    dialogs.mensagem("O endereço " + endereco +
                     " não é válido.\rUse um endereço http:// ou https://.");
    return false;
  }
  const AppState& e = ctx_.estado;
  bool aberto = false;
  if (e.checked(C::R_SKYPEIE))
    aberto = ctx_.portas.enderecos.abrirEndereco(endereco);
  else if (e.checked(C::R_SKYPEGC))
    aberto = ctx_.portas.processos.iniciar("chromium", {endereco}, e.text(C::E_CAMINHOEXE));
  else if (e.checked(C::R_SKYPEMF))
    aberto = ctx_.portas.processos.iniciar("firefox", {endereco}, e.text(C::E_CAMINHOEXE));
  else
    aberto = ctx_.portas.enderecos.abrirEndereco(endereco);
  if (!aberto) dialogs.mensagem("Não foi possível abrir a página: " + endereco);
  return aberto;
}

void LinksExternos::L_CONSDISPClick() {
  abrir(endereco(C::E_SEFAZDISP1));
  abrir(endereco(C::E_SEFAZDISP2));
}

void LinksExternos::Label278Click() {
  abrir(endereco(C::E_SEFAZCONSNFE));
}

void LinksExternos::consultarSintegra() {
  abrir(endereco(C::E_SINTEGRACONS));
  AppState& e = ctx_.estado;
  const auto arquivo = PastaEntrada::Primeiro(e.text(C::VETXT));
  if (!arquivo) return;
  // Only an NF-e TXT has a recipient record to read; an XML or an RPS is left alone.
  const std::string nome = arquivo->filename().string();
  if (LowerCase(nome).find(".txt") == std::string::npos ||
      UpperCase(nome).find("RPS") != std::string::npos)
    return;
  ctx_.run.SuprimirPrevia = "S";
  e.setText(C::L_TXTCAMINHO, arquivo->string());
  e.setChecked(C::C_GXML);
  emissao_.importacao.ImpTxtNFeNFCe(*arquivo);
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  // With no document imported the clipboard gets an empty text, so a number left from an earlier
  // query is not pasted by mistake.
  ctx_.portas.clipboard.definirTexto(notas.Count() > 0 ? notas.Items(0).NFe().Dest.CNPJCPF
                                                       : std::string());
  emissao_.cadeia.mostrarBotaoAutomatico();
}

void LinksExternos::L_AVLLINKClick(int n) {
  if (n < 1 || n > 3) return;
  // Emptiness is tested here because abrir would answer it with a message. Links 1 to 3 map to
  // indices 0 to 2.
  const std::string texto = Trim(ctx_.estado.text(kLinksAviso[n - 1]));
  if (!texto.empty()) abrir(texto);
}

}  // namespace jox
