#include "events/CartaCorrecaoCancelamento.h"

#include "component/TZeltNFe.h"
#include "component/messages/TRetEventoNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "events/RetornoSefaz.h"
#include "model/TextUtils.h"
#include "stored/CopiaSegura.h"
#include "txt/ConversaoTxt.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

bool CartaDeCorrecao(EventoDoDocumento evento) { return evento == EventoDoDocumento::CartaCorrecao; }

// Missing sources and existing targets are left as they are, without a word: the mails attach
// whatever the mail folder holds.
void CopiarSeHouver(const fs::path& origem, const fs::path& destino) {
  std::error_code ec;
  if (!fs::is_regular_file(origem, ec)) return;
  std::string erro;
  CopiaSegura::Copiar(origem, destino, erro);
}

}  // namespace

bool CartaCorrecaoCancelamento::Aceito(EventoDoDocumento evento, int cStat) {
  if (cStat == 135 || cStat == 136) return true;
  // Any other code, 304 and 501 among them, refuses the cancellation: the document stays
  // valid, so nothing may be printed or mailed as cancelled.
  return !CartaDeCorrecao(evento) && (cStat == 151 || cStat == 155);
}

void CartaCorrecaoCancelamento::enviar(const ContextoEventoDocumento& ctx) {
  const bool carta = CartaDeCorrecao(ctx.evento);
  // SEFAZ takes no letter past the last sequence: it is refused here, before anything is sent.
  if (carta && ctx.sequenciaCorrecao > kMaxCartasCorrecao) {
    ouvinte_.mensagem(kLimiteCartas);
    return;
  }
  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);

  const TNFe& nfe = zelt_.NotasFiscais().Items(0).NFe();
  TEventoNFe& lote = zelt_.EventoNFe();
  lote.Evento.Clear();
  lote.idLote = 1;
  TInfEvento& evento = lote.Evento.New().InfEvento;
  evento.chNFe = nfe.procNFe.chNFe;
  evento.CNPJ = ctx.cnpjEmpresa;
  evento.dhEvento = LerDataHoraLocal(ctx.dataHoraRede);
  if (carta) {
    evento.tpEvento = teCCe;
    evento.nSeqEvento = ctx.sequenciaCorrecao;
    evento.detEvento.xCorrecao = ctx.justificativa;
    // The schema requires the letter's condition of use; an empty text stores the standard one.
    evento.detEvento.SetxCondUso("");
  } else {
    evento.tpEvento = teCancelamento;
    evento.detEvento.nProt = nfe.procNFe.nProt;
    evento.detEvento.xJust = ctx.justificativa;
  }

  zelt_.EnviarEvento(1);

  const TRetInfEvento& r = zelt_.WebServices().EnvEvento().EventoRetorno().retEvento.Items(0).RetInfEvento;
  ouvinte_.relatorio({kFecharMensagens, "",
                      carta ? "Retorno da SEFAZ, sobre a carta de correção:"
                            : "Retorno da SEFAZ, sobre a solicitação de cancelamento:",
                      "", "cStat: " + std::to_string(r.cStat), "Motivo: " + r.xMotivo,
                      "Data e Hora do Retorno: " + DataHoraDoRetorno(r.dhRegEvento),
                      "Evento: " + r.xEvento, "Nº protocolo: " + r.nProt});
  if (!Aceito(ctx.evento, r.cStat)) {
    ouvinte_.mensagem(carta ? "Atenção: Houve um erro na Carta de Correção.\rVerifique na mensagem, o "
                              "motivo da rejeição!"
                            : "Atenção: Houve um erro no Cancelamento.\rVerifique na mensagem, o motivo "
                              "da rejeição!");
    return;
  }

  const int modelo = nfe.Ide.modelo;
  ouvinte_.vincularImpressaoEvento(modelo, ctx.pastaEmail);
  zelt_.ImprimirEvento();
  zelt_.ImprimirEventoPDF();
  if (!carta) {
    ouvinte_.vincularDanfeCancelado(modelo, ctx.pastaEmail);
    zelt_.NotasFiscais().ImprimirPDF();
  }

  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  copiarArquivos(modelo, chave, OnlyNumbers(lote.Evento.Items(0).InfEvento.id), ctx);

  ouvinte_.mensagem(carta ? "Pressione o OK, e aguarde o envio do email da Carta de correção para o "
                            "seu cliente, contador, e backup !!!"
                          : "Pressione o OK, e aguarde o envio do email de Cancelamento para o seu "
                            "cliente, contador, e backup !!!");
  EventoAceito aceito;
  aceito.evento = ctx.evento;
  aceito.modelo = modelo;
  aceito.numero = std::to_string(nfe.Ide.nNF);
  aceito.chave = chave;
  aceito.justificativa = ctx.justificativa;
  aceito.emailDestinatario = nfe.Dest.Email;
  ouvinte_.enviarEmails(aceito);
}

void CartaCorrecaoCancelamento::copiarArquivos(int modelo, const std::string& chave,
                                               const std::string& radical,
                                               const ContextoEventoDocumento& ctx) {
  const std::string pdf = radical + "-procEventoNFe.pdf";
  const std::string xml = radical + "-procEventoNFe.xml";
  // The NFC-e's event is its cancellation receipt, which the receipt writes under the
  // document's key; the event folder keeps it under the event's name, as every event.
  const fs::path origemPdf = ctx.pastaEmail / (modelo == 65 ? chave + "-cancelado-nfe.pdf" : pdf);
  CopiarSeHouver(origemPdf, ctx.pastaEvento / pdf);
  CopiarSeHouver(ctx.pastaEvento / xml, ctx.pastaEmail / xml);
}

}  // namespace jox
