/*
 * Joins the accountant's monthly archive to the window. A click gathers the screen's fields into a
 * context and runs the sending, which calls back into this object to show progress, addresses,
 * report and button state. The PDF folder must be announced through pastaPDF before
 * vincularFormulario, which uses the stored path.
 */
#include "app/mail/TelaArquivoContabil.h"

#include <exception>

#include "app/core/AjustesDANFE.h"
#include "app/mail/ConfiguracaoEmailLocal.h"
#include "app/stored/TelaPacoteMensal.h"

namespace jox {

namespace {

using C = Controle;

constexpr Controle kEnderecos[] = {C::E_1EMAILCONTABIL, C::E_2EMAILCONTABIL, C::E_3EMAILCONTABIL,
                                   C::E_4EMAILCONTABIL};

}  // namespace

// arquivo_ receives *this before pastaPDF_, declared after it, is constructed, so the constructor
// of ArquivoContabil must not call back.
TelaArquivoContabil::TelaArquivoContabil(AppContext& ctx, TelaPacoteMensal& pacote,
                                         IArchiveWriter& compactador, IMailSender& cliente)
    : ctx_(ctx), pacote_(pacote), arquivo_(ctx.zelt, compactador, cliente, pacote.gec(), *this) {}

void TelaArquivoContabil::enviarAoContador() {
  const AppState& e = ctx_.estado;
  ContextoArquivoContabil c;
  c.pacote.pastaTrabalho = e.text(C::E_CAMINHOEXE);
  c.pacote.mes = e.text(C::C_MESPDF);
  c.pacote.ano = e.text(C::C_ANOPDF);
  c.pacote.serieCertificado = e.text(C::E_CERTNUM);
  c.pacote.pinCertificado = e.text(C::E_CERTSENHA);
  c.pacote.pastaEmail = e.text(C::E_PATHEMAIL);
  // Position i is field i of kEnderecos, the same order in which enderecos writes the addresses
  // back.
  for (std::size_t i = 0; i < c.emailsContador.size(); ++i)
    c.emailsContador[i] = e.text(kEnderecos[i]);
  // Read from the working folder at each sending, so changed settings count from the next click.
  c.conta = ConfiguracaoEmailLocal::Ler(e.text(C::E_CAMINHOEXE)).contaDoOperador(e);
  c.nomeEmpresa = e.shownText(C::E_NETNOME);
  c.assinaturaFone = e.text(C::E_EMAILFONE);
  try {
    arquivo_.enviarAoContador(c);
  } catch (const std::exception& erro) {
    ctx_.portas.dialogs.mensagem(erro.what());
  }
}

void TelaArquivoContabil::mensagem(std::string_view texto) {
  ctx_.portas.dialogs.mensagem(texto);
}
void TelaArquivoContabil::processarMensagens() {
  ctx_.portas.waiter.bombear();
}

void TelaArquivoContabil::progressoExclusao(int posicao, int maximo) {
  ctx_.estado.setPercent(C::G_PDFDEL, posicao, maximo);
}

void TelaArquivoContabil::pastaPDF(const std::filesystem::path& pasta) {
  // Joining an empty name adds the closing separator: "/a/pdf" becomes "/a/pdf/". Both forms get
  // the same folder.
  pastaPDF_ = (pasta / "").string();
  ctx_.danfe.PathPDF = pastaPDF_;
  ctx_.danfce.PathPDF = pastaPDF_;
}

void TelaArquivoContabil::vincularFormulario(int modelo, bool cancelada) {
  VincularParaPDF(ctx_, modelo, cancelada, pastaPDF_);
}

void TelaArquivoContabil::documentoConcluido() {
  // Cleared after each document, so that a cancelled one does not leave its mark on the next.
  ctx_.danfe.Cancelada = false;
  ctx_.danfce.Cancelada = false;
}

void TelaArquivoContabil::chaveAtual(std::string_view chave) {
  ctx_.run.ChaveAtual = chave;
}
void TelaArquivoContabil::botaoEnviar(bool visivel) {
  ctx_.estado.setVisible(C::Image118, visivel);
  // Option 1 empties the same package folder: not while the archive is made and mailed.
  ctx_.estado.setEnabled(C::Button19, visivel);
}

void TelaArquivoContabil::enderecos(const std::array<std::string, 4>& enderecos) {
  for (std::size_t i = 0; i < enderecos.size(); ++i)
    ctx_.estado.setText(kEnderecos[i], enderecos[i]);
}

void TelaArquivoContabil::relatorio(const std::vector<std::string>& linhas) {
  pacote_.mostrarRelatorio(linhas);
}
void TelaArquivoContabil::log(std::string_view linha) {
  ctx_.portas.log.linha(linha);
}

}  // namespace jox
