/*
 * Runs the single-document mail screen: the click collects address, body, extra files and the
 * located document, and EmailDocumento sends them, reporting back through the listener methods.
 * The list of extra files lives only in the M_ANEXOS text, one path per line, written by the
 * picker and split again by the sending.
 */
#include "app/mail/TelaEmail.h"

#include <exception>

#include "app/mail/ConfiguracaoEmailLocal.h"
#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

// marcar counts the boxes from 1, so box 1 is C_21.
constexpr Controle kCaixas[] = {C::C_21, C::C_22, C::C_23, C::C_24, C::C_25};

}  // namespace

void TelaEmail::enviar() {
  const AppState& e = ctx_.estado;
  ContextoEmailDocumento c;
  c.conta = ConfiguracaoEmailLocal::Ler(e.text(C::E_CAMINHOEXE)).contaDoOperador(e);
  c.destinatarios = e.text(C::E_2EMAIL);
  c.corpo = e.text(C::M_EMAIL);
  // Blank lines are skipped, but a path is kept untrimmed, since spaces may belong to the file
  // name.
  for (const std::string& linha : SplitTextLines(e.text(C::M_ANEXOS)))
    if (!Trim(linha).empty()) c.anexosEscolhidos.emplace_back(linha);
  c.pastaEmail = e.text(C::E_PATHEMAIL);
  c.relatorio = e.text(C::M_ERROS);
  const TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  // Only the first loaded document is mailed. The pointer leads into the component's own list, so
  // it holds only while that list is unchanged; null means the mail rests on the RPS found in the
  // report text.
  const TNFe* nfe = notas.Count() > 0 ? &notas.Items(0).NFe() : nullptr;
  // Without a located document (nor a found RPS) there is nothing to name the mail by; an empty
  // address is told first, as always.
  if (!nfe && EmailDocumento::LinhaRps(c.relatorio).empty() && !Trim(c.destinatarios).empty()) {
    ctx_.portas.dialogs.mensagem("Localize antes o arquivo XML");
    return;
  }
  try {
    email_.enviar(c, nfe);
  } catch (const std::exception& erro) {
    ctx_.portas.dialogs.mensagem(erro.what());
  }
}

void TelaEmail::escolherAnexos() {
  AppState& e = ctx_.estado;
  // Emptied before the picker opens, so choosing nothing leaves an empty list and a count of zero.
  e.setText(C::M_ANEXOS, "");
  e.setText(C::L_ANEXOS, EmailDocumento::ContagemAnexos(0));
  const auto escolhidos =
      ctx_.portas.dialogs.escolherArquivos(e.text(C::E_CAMINHOEXE), "Todos os arquivos (*)");
  std::string lista;
  for (std::size_t i = 0; i < escolhidos.size(); ++i) {
    // The break goes before every path but the first: two files give "a\nb", with no empty line at
    // the end.
    lista += (i ? "\n" : "") + escolhidos[i].string();
    e.setText(C::M_ANEXOS, lista);
    e.setText(C::L_ANEXOS, EmailDocumento::ContagemAnexos(i + 1));
  }
  // The list shows its first line; the screen keeps it scrolled to the top.
  ctx_.portas.janela.focar(C::M_ANEXOS);
}

void TelaEmail::E_2EMAILEnter() {
  ctx_.estado.setVisible(C::Image50);
  ctx_.portas.waiter.bombear();
}

void TelaEmail::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaEmail::marcar(int caixa) {
  ctx_.estado.setChecked(kCaixas[caixa - 1]);
}
void TelaEmail::processarMensagens() {
  ctx_.portas.waiter.bombear();
}

void TelaEmail::log(std::string_view linha) {
  ctx_.portas.log.linha(linha);
}
void TelaEmail::enderecos(std::string_view texto) {
  ctx_.estado.setText(C::E_2EMAIL, std::string(texto));
}
void TelaEmail::botaoEnviar(bool visivel) {
  ctx_.estado.setVisible(C::Image50, visivel);
}

void TelaEmail::limparProgresso() {
  for (Controle c : kCaixas) ctx_.estado.setChecked(c, false);
}

void TelaEmail::documentosEntregues(const std::vector<std::string>& chaves,
                                    const std::vector<std::string>& enderecos) {
  // Calling an empty std::function would throw, so the lack of a listener is tested first.
  if (!aoEnviarDocumento) return;
  for (const std::string& chave : chaves) aoEnviarDocumento(chave, enderecos);
}

void TelaEmail::documentoAtual(std::string_view chave, std::string_view numero,
                               std::string_view tipo) {
  ctx_.run.ChaveAtual = chave;
  ctx_.run.NumeroNFAtual = numero;
  ctx_.run.TipoDocumentoAtual = tipo;
}

}  // namespace jox
