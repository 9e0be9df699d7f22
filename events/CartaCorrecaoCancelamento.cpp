#include "events/CartaCorrecaoCancelamento.h"

#include "component/TZeltNFe.h"
#include "component/config/TGeralConf.h"
#include "component/messages/TRetEventoNFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeEnvEvento.h"
#include "events/EnvioMarcadoEvento.h"
#include "events/ProvaEvento.h"
#include "events/RetornoSefaz.h"
#include "model/TGerador.h"
#include "model/TLeitor.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "platform/ParseNumber.h"
#include "stored/CopiaSegura.h"
#include "txt/ConversaoTxt.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

bool CartaDeCorrecao(EventoDoDocumento evento) {
  return evento == EventoDoDocumento::CartaCorrecao;
}

// Missing sources and existing targets are left as they are, without a word: the mails attach
// whatever the mail folder holds. A copy the disk refuses is owed: EFile.
void CopiarSeHouver(const fs::path& origem, const fs::path& destino) {
  std::error_code ec;
  if (!fs::is_regular_file(origem, ec)) return;
  std::string erro;
  if (CopiaSegura::Copiar(origem, destino, erro) == CopiaSegura::Resultado::Falhou)
    throw EFile("A cópia de " + origem.string() + " para " + destino.string() +
                " falhou: " + TextoEmUmaLinha(erro));
}

constexpr char kCodigoCarta[] = "110110";
constexpr char kCodigoCancelamento[] = "110111";

// The event's sequence, the last two digits of its Id (a mark's Id is checked to be digits).
int SequenciaDoId(const std::string& id) {
  return ParseInteger<int>(id.size() < 2 ? std::string_view() : std::string_view(id).substr(id.size() - 2))
      .value_or(0);
}

// The event as the operator's lines name it: "Evento Cancelamento da N.F.e. nº 1234".
std::string NomeDoEvento(const MarcaEvento& m, const TNFe& nfe) {
  const std::string documento = std::string(nfe.Ide.modelo == 65 ? "N.F.C.e." : "N.F.e.") + " nº " +
                                std::to_string(nfe.Ide.nNF);
  if (m.tipo == TipoMarcaEvento::CartaCorrecao)
    return "Evento Carta de Correção nº " + std::to_string(SequenciaDoId(m.id)) + " da " +
           documento;
  return "Evento Cancelamento da " + documento;
}

// The text of an element of an answer group; empty when absent.
std::string ValorDoGrupo(const std::string& grupo, const std::string& nome) {
  const std::size_t inicio = grupo.find("<" + nome + ">");
  if (inicio == std::string::npos) return {};
  const std::size_t valor = inicio + nome.size() + 2;
  const std::size_t fim = grupo.find("</" + nome + ">", valor);
  return fim == std::string::npos ? std::string() : grupo.substr(valor, fim - valor);
}

// The document as the operator's texts name it.
std::string PalavraDoDocumento(const TNFe& nfe) {
  return nfe.Ide.modelo == 65 ? "N.F.C.e." : "N.F.e.";
}

// The event's text (the correction, the justification) in an XML that holds the event, as its
// readers take it; empty when absent.
std::string TextoDoEvento(const std::string& xml, bool carta) {
  return DecodeXmlText(ValorDoGrupo(xml, carta ? "xCorrecao" : "xJust"));
}

// SEFAZ registered the event with another text than the request its mark keeps: her answer to the
// first send was lost, the mark was written again for a later text, and to that one she answered
// that the event exists (573); her protocol query gave the event as she holds it.
bool RegistradoComOutroTexto(const MarcaEvento& m) {
  const bool carta = m.tipo == TipoMarcaEvento::CartaCorrecao;
  return !m.registrado.empty() &&
         TextoDoEvento(m.registrado, carta) != TextoDoEvento(m.pedido, carta);
}

// The text SEFAZ registered, as the mails and the report tell it: the one typed for the request
// the mark keeps, unless she holds another.
std::string TextoRegistrado(const MarcaEvento& m) {
  if (!RegistradoComOutroTexto(m)) return m.justificativa;
  return TextoDoEvento(m.registrado, m.tipo == TipoMarcaEvento::CartaCorrecao);
}

// Whether a text typed now is the one SEFAZ registered for the mark's event: compared as typed
// with the text typed for it, or, where only her copy is known, as the writer sends it.
bool MesmoTextoRegistrado(const MarcaEvento& m, const std::string& digitado,
                          const TGeralConf& geral) {
  if (!RegistradoComOutroTexto(m)) return digitado == m.justificativa;
  return DecodeXmlText(FilterXmlText(digitado, geral.RetirarEspacos, geral.RetirarAcentos)) ==
         TextoRegistrado(m);
}

// A text typed anew for an event SEFAZ registered with the earlier one never goes under it (she
// would answer 573): what became of it and what the operator does with it. A correction is the
// next letter's, when there is a next one; a document is cancelled once.
std::string NovoTextoNaoEnviado(bool carta, const std::string& documento, int sequencia) {
  if (!carta)
    return "A nova justificativa não foi enviada: a " + documento +
           " já está cancelada, e o seu cancelamento não pode ser enviado de novo.";
  if (sequencia < CartaCorrecaoCancelamento::kMaxCartasCorrecao)
    return "O novo texto não foi enviado: envie-o de novo como a " + std::to_string(sequencia + 1) +
           "ª Carta de Correção depois que esta for concluída.";
  return "O novo texto não foi enviado, e o limite de " +
         std::to_string(CartaCorrecaoCancelamento::kMaxCartasCorrecao) +
         " Cartas de Correção desta N.F.e. foi atingido.";
}

// The box of a text typed anew for an event whose registration its mark kept, whose finishing is
// owed: the earlier one is finished.
std::string JaRegistradoComOutroTexto(bool carta, const std::string& documento, int numero,
                                      int sequencia) {
  const std::string nota = documento + " nº " + std::to_string(numero);
  const std::string texto =
      carta ? "A Carta de Correção nº " + std::to_string(sequencia) + " da " + nota +
                  " já foi registrada pela SEFAZ com o texto enviado antes, e é ela que está "
                  "sendo concluída agora.\r"
            : "O Cancelamento da " + nota +
                  " já foi registrado pela SEFAZ com a justificativa enviada antes, e é ele que "
                  "está sendo concluído agora.\r";
  return texto + NovoTextoNaoEnviado(carta, documento, sequencia);
}

// The same said of an event her protocol query gave, after the line that tells it was found there.
std::string ObtidoComOutroTexto(bool carta, const std::string& documento, int sequencia) {
  return std::string(carta ? "A SEFAZ registrou esta Carta de Correção com o texto enviado antes, "
                             "e é ela que está sendo concluída agora.\r"
                           : "A SEFAZ registrou este Cancelamento com a justificativa enviada "
                             "antes, e é ele que está sendo concluído agora.\r") +
         NovoTextoNaoEnviado(carta, documento, sequencia);
}

std::vector<std::string> Relatorio(bool carta, const TRetInfEvento& r) {
  return {kFecharMensagens,
          "",
          carta ? "Retorno da SEFAZ, sobre a carta de correção:"
                : "Retorno da SEFAZ, sobre a solicitação de cancelamento:",
          "",
          "cStat: " + std::to_string(r.cStat),
          "Motivo: " + r.xMotivo,
          "Data e Hora do Retorno: " + DataHoraDoRetorno(r.dhRegEvento),
          "Evento: " + r.xEvento,
          "Nº protocolo: " + r.nProt};
}

}  // namespace

bool CartaCorrecaoCancelamento::Aceito(EventoDoDocumento evento, int cStat) {
  if (cStat == 135 || cStat == 136) return true;
  // Any other code, 304 and 501 among them, refuses the cancellation: the document stays
  // valid, so nothing may be printed or mailed as cancelled.
  return !CartaDeCorrecao(evento) && (cStat == 151 || cStat == 155);
}

void CartaCorrecaoCancelamento::definirCertificado(const ContextoEventoDocumento& ctx) {
  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
}

void CartaCorrecaoCancelamento::enviar(const ContextoEventoDocumento& ctx,
                                       const MarcasEventos& marcas) {
  const bool carta = CartaDeCorrecao(ctx.evento);
  // SEFAZ takes no letter past the last sequence: it is refused here, before anything is sent.
  if (carta && ctx.sequenciaCorrecao > kMaxCartasCorrecao) {
    ouvinte_.mensagem(kLimiteCartas);
    return;
  }
  definirCertificado(ctx);

  const NotaFiscal& nota = zelt_.NotasFiscais().Items(0);
  const TNFe& nfe = nota.NFe();
  MarcaEvento marca;
  marca.tipo = carta ? TipoMarcaEvento::CartaCorrecao : TipoMarcaEvento::Cancelamento;
  marca.chave = OnlyNumbers(nfe.procNFe.chNFe);
  marca.id = "ID" + std::string(carta ? kCodigoCarta : kCodigoCancelamento) + marca.chave +
             IntToZeroPadded(carta ? ctx.sequenciaCorrecao : 1, 2);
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

  marca.cnpj = OnlyNumbers(ctx.cnpjEmpresa);
  marca.versao = zelt_.LerVersaoDeParams(LayNFeEvento);
  marca.documento = nota.XMLOriginal();
  marca.justificativa = ctx.justificativa;
  const std::string nome = NomeDoEvento(marca, nfe);
  EnvioMarcadoEvento envio(zelt_, marcas, marca);
  envio.enviar([this] { zelt_.EnviarEvento(1); });
  switch (envio.desfecho(ouvinte_, nome, false)) {
    case EnvioMarcadoEvento::Desfecho::NaoEnviado:
      return;
    case EnvioMarcadoEvento::Desfecho::Registrado:
      concluir(std::move(*envio.marca()), ctx, marcas, false);
      return;
    case EnvioMarcadoEvento::Desfecho::JaRegistrado: {
      // Registered on an earlier send and its steps cut short: finished from its mark. A text
      // typed anew for that event is not the one SEFAZ holds: it did not go, and the operator
      // is told before the earlier one's print and mails, which carry hers.
      std::optional<std::string> naoEnviado;
      if (!MesmoTextoRegistrado(envio.marca()->marca(), ctx.justificativa,
                                zelt_.Configuracoes().Geral())) {
        ouvinte_.mensagem(JaRegistradoComOutroTexto(carta, PalavraDoDocumento(nfe), nfe.Ide.nNF,
                                                    carta ? ctx.sequenciaCorrecao : 1));
        naoEnviado = ctx.justificativa;
      }
      concluir(std::move(*envio.marca()), ctx, marcas, true, naoEnviado);
      return;
    }
    case EnvioMarcadoEvento::Desfecho::Recusado:
      break;
  }

  const TRetInfEventoCollection& respostas =
      zelt_.WebServices().EnvEvento().EventoRetorno().retEvento;
  const TRetInfEvento r = respostas.Count() > 0 ? respostas.Items(0).RetInfEvento : TRetInfEvento{};
  // Sent before without her answer kept: her duplicate says she holds it.
  if (r.cStat == 573 && envio.enviadoSemResposta()) {
    recuperar(std::move(*envio.marca()), ctx, marcas, false);
    return;
  }
  marcas.remover(marca.id);
  ouvinte_.relatorio(Relatorio(carta, r));
  ouvinte_.mensagem(
      carta ? "Atenção: Houve um erro na Carta de Correção.\rVerifique na mensagem, o "
              "motivo da rejeição!"
            : "Atenção: Houve um erro no Cancelamento.\rVerifique na mensagem, o motivo "
              "da rejeição!");
}

void CartaCorrecaoCancelamento::retomar(const MarcaEvento& lida, const ContextoEventoDocumento& ctx,
                                        const MarcasEventos& marcas) {
  auto aberta = marcas.reabrir(lida.id);
  if (!aberta) return;
  definirCertificado(ctx);
  if (aberta->marca().resposta.empty()) {
    recuperar(std::move(*aberta), ctx, marcas, true);
    return;
  }
  // Told once: done, or what failed with what it still owes.
  if (concluir(std::move(*aberta), ctx, marcas, true))
    ouvinte_.log("Evento " + lida.id +
                 " registrado pela SEFAZ e não concluído: concluído agora a "
                 "partir da sua marca.");
}

bool CartaCorrecaoCancelamento::carregarDocumento(const MarcaEvento& m) {
  TNotasFiscais& notas = zelt_.NotasFiscais();
  notas.Clear();
  try {
    notas.LoadFromString(m.documento, false);
  } catch (const std::exception& erro) {
    ouvinte_.log("Evento " + m.id +
                 " não concluído: o documento guardado na sua marca não pôde "
                 "ser lido: " +
                 TextoEmUmaLinha(erro.what()) + ". " + EnvioMarcadoEvento::FicaPorFazer(m, true));
    return false;
  }
  if (notas.Count() != 1 || notas.Items(0).NumID() != m.chave) {
    ouvinte_.log("Evento " + m.id +
                 " não concluído: o documento guardado na sua marca não é o "
                 "da chave " +
                 m.chave + ". " + EnvioMarcadoEvento::FicaPorFazer(m, true));
    notas.Clear();
    return false;
  }
  return true;
}

void CartaCorrecaoCancelamento::recuperar(MarcasEventos::Aberta aberta,
                                          const ContextoEventoDocumento& ctx,
                                          const MarcasEventos& marcas, bool naRetomada) {
  const MarcaEvento& m = aberta.marca();
  if (!carregarDocumento(m)) return;
  const std::string nome = NomeDoEvento(m, zelt_.NotasFiscais().Items(0).NFe());
  const std::string documento = PalavraDoDocumento(zelt_.NotasFiscais().Items(0).NFe());
  std::string processado;
  try {
    // The list emptied first: the query rewrites nothing of the document it names.
    zelt_.Consultar(m.chave);
    processado = MarcasEventos::ProcessadoDoEvento(zelt_.WebServices().Consulta().RetWS(), m.id);
  } catch (const std::exception& erro) {
    const std::string texto = nome +
                              " enviado à SEFAZ sem resposta guardada: a consulta do "
                              "protocolo falhou (" +
                              TextoEmUmaLinha(erro.what()) +
                              "); ele é concluído na próxima tentativa ou no próximo início do "
                              "programa.";
    naRetomada ? ouvinte_.log(texto) : ouvinte_.falha(texto);
    return;
  }
  const std::string grupo = MarcasEventos::GrupoDoProcessado(processado);
  if (!MarcasEventos::Registra(m.tipo, grupo) ||
      MarcasEventos::GrupoDoEvento(grupo, m.id) != grupo) {
    if (naRetomada) {
      // She never got it: nothing of it is owed; the operator sends it again if he will.
      marcas.remover(m.id);
      ouvinte_.log(nome +
                   " enviado sem resposta guardada: a SEFAZ não o registrou; ele pode "
                   "ser enviado de novo.");
    } else {
      ouvinte_.falha(nome +
                     ": a SEFAZ respondeu que ele já existe, mas a consulta do "
                     "protocolo não o trouxe; ele é concluído na próxima tentativa ou no próximo "
                     "início do programa.");
    }
    return;
  }
  try {
    aberta.registrarRegistrado(processado, grupo);
  } catch (const EFile& erro) {
    ouvinte_.log(nome + ": o evento registrado não pôde ser guardado na sua marca: " +
                 std::string(erro.what()));
  }
  std::string texto = nome + " já registrado pela SEFAZ, protocolo " +
                      ValorDoGrupo(grupo, "nProt") +
                      ": o seu comprovante foi obtido da consulta do protocolo.";
  // She holds the text of the send whose answer was lost, not the one sent now: the proof, the
  // print and the mails carry hers, and the operator learns what became of the new one.
  if (RegistradoComOutroTexto(aberta.marca()))
    texto += "\r" + ObtidoComOutroTexto(m.tipo == TipoMarcaEvento::CartaCorrecao, documento,
                                        SequenciaDoId(m.id));
  naRetomada ? ouvinte_.log(TextoEmUmaLinha(texto)) : ouvinte_.mensagem(texto);
  concluir(std::move(aberta), ctx, marcas, true);
}

bool CartaCorrecaoCancelamento::concluir(MarcasEventos::Aberta aberta,
                                         const ContextoEventoDocumento& ctx,
                                         const MarcasEventos& marcas, bool daMarca,
                                         std::optional<std::string> naoEnviado) {
  const MarcaEvento& m = aberta.marca();
  const bool carta = m.tipo == TipoMarcaEvento::CartaCorrecao;
  if (daMarca && !carregarDocumento(m)) return false;
  const TNFe& nfe = zelt_.NotasFiscais().Items(0).NFe();
  const std::string nome = NomeDoEvento(m, nfe);

  TRetEventoNFe resposta;
  resposta.Leitor.Arquivo = m.resposta;
  resposta.LerXml();
  TRetInfEvento r;
  if (resposta.retEvento.Count() > 0) r = resposta.retEvento.Items(0).RetInfEvento;
  std::vector<std::string> relatorio = Relatorio(carta, r);
  if (!naoEnviado && RegistradoComOutroTexto(m)) naoEnviado = m.justificativa;
  if (naoEnviado) {
    relatorio.push_back("");
    relatorio.push_back(
        (carta ? "Correção registrada pela SEFAZ: " : "Justificativa registrada pela SEFAZ: ") +
        TextoRegistrado(m));
    relatorio.push_back((carta ? "Correção não enviada: " : "Justificativa não enviada: ") +
                        *naoEnviado);
  }
  ouvinte_.relatorio(relatorio);

  std::optional<ProvaEvento> prova;
  if (!m.provaArquivada || daMarca) {
    try {
      prova = ProvaEvento::DaMarca(zelt_, m);
      if (prova && !m.provaArquivada) prova->arquivar();
    } catch (const std::exception& erro) {
      ouvinte_.falha(
          nome + " registrado pela SEFAZ, protocolo " + r.nProt +
          ", mas o seu comprovante não pôde ser gravado: " + TextoEmUmaLinha(erro.what()) + ". " +
          EnvioMarcadoEvento::FicaPorFazer(m, true));
      return false;
    }
    if (!m.provaArquivada) {
      try {
        aberta.registrarProva();
      } catch (const EFile& erro) {
        // Filed all the same: a crash now files it again, as it is.
        ouvinte_.log(erro.what());
      }
    }
  }
  if (daMarca) {
    // The event as the printed form reads it: the proof, or the request and her answer.
    EnvioMarcadoEvento::CarregarEvento(zelt_, m, prova ? prova->texto() : std::string());
  }

  try {
    imprimirEEnviar(aberta, ctx);
  } catch (const std::exception& erro) {
    // Her registration and its proof stand: what is left is owed, never told as a failure.
    ouvinte_.falha(nome + " registrado pela SEFAZ, protocolo " + r.nProt +
                   ", e o seu comprovante foi gravado; o restante não pôde ser concluído: " +
                   TextoEmUmaLinha(erro.what()) + ". " + EnvioMarcadoEvento::FicaPorFazer(m, true));
    return false;
  }
  marcas.remover(m.id);
  return true;
}

void CartaCorrecaoCancelamento::imprimirEEnviar(MarcasEventos::Aberta& aberta,
                                                const ContextoEventoDocumento& ctx) {
  const MarcaEvento& m = aberta.marca();
  const bool carta = m.tipo == TipoMarcaEvento::CartaCorrecao;
  const TNFe& nfe = zelt_.NotasFiscais().Items(0).NFe();
  const int modelo = nfe.Ide.modelo;
  ouvinte_.vincularImpressaoEvento(modelo, ctx.pastaEmail);
  if (!m.impresso) {
    zelt_.ImprimirEvento();
    // Recorded at once: a crash from here on never prints it again.
    try {
      aberta.registrarImpressao();
    } catch (const EFile& erro) {
      ouvinte_.log(erro.what());
    }
  }
  zelt_.ImprimirEventoPDF();
  if (!carta) {
    ouvinte_.vincularDanfeCancelado(modelo, ctx.pastaEmail);
    zelt_.NotasFiscais().ImprimirPDF();
  }

  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  copiarArquivos(modelo, chave, OnlyNumbers(m.id), ctx);

  ouvinte_.mensagem(carta
                        ? "Pressione o OK, e aguarde o envio do email da Carta de correção para o "
                          "seu cliente, contador, e backup !!!"
                        : "Pressione o OK, e aguarde o envio do email de Cancelamento para o seu "
                          "cliente, contador, e backup !!!");
  EventoAceito aceito;
  aceito.evento = carta ? EventoDoDocumento::CartaCorrecao : EventoDoDocumento::Cancelamento;
  aceito.modelo = modelo;
  aceito.numero = std::to_string(nfe.Ide.nNF);
  aceito.chave = chave;
  aceito.justificativa = TextoRegistrado(m);
  aceito.emailDestinatario = nfe.Dest.Email;
  aceito.enviadas = m.emailsEnviados;
  aceito.aoEnviar = [&](std::size_t mensagem) {
    try {
      aberta.registrarEmail(mensagem);
    } catch (const EFile& erro) {
      // Without its record, a crash now sends that message again; it is never skipped.
      ouvinte_.log(erro.what());
    }
  };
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
