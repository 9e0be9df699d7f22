#include "app/pipeline/Transmissao.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <vector>

#include "app/core/IdentificacaoEmpresa.h"
#include "app/pipeline/ConfiguracaoDoEnvio.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "app/pipeline/PassoCadeia.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/ssl/TDFeSSL.h"
#include "events/EnvioMarcadoEvento.h"
#include "events/ProvaEvento.h"
#include "model/DateTime.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr char kDenegada301[] =
    "Você está com problema no seu CPF/CNPJ na SEFAZ.\rPressione \"Ok\" para concluir a emissão "
    "da N.F.e.,\rnão é necessária nenhuma ação a mais para esta N.F.e.";
constexpr char kDenegadaDestinatario[] =
    "Destinatário com problema no CPF/CNPJ. na SEFAZ.\rSe desejar, consulte a situação do "
    "cliente no SINTEGRA.\rRefaça o seu faturamento para outro CPF/CNPJ válido.\rNão é necessária "
    "nenhuma ação a mais para esta N.F.e.\rNão re-utilize o numero desta N.F.e.\rPressione \"Ok\" "
    "para concluir a emissão da N.F.e.,";
constexpr char kAvisoDuplicidade[] =
    "Atenção: esta N.F.e./N.F.C.e. já foi transmitida,\rporém não houve o retorno do protocolo "
    "por parte da SEFAZ.\rAo invéz de utilizar o botão: \"Iniciar o processo ...\",\rclick no "
    "botão: \"N.F.e.\" dentro do quadro: \"Duplicidade\"\rantes de realizar qualquer outro tipo de "
    "operação.";
constexpr char kSemHomologacao245[] =
    "Recebemos o protocolo que sua Empresa não está\rautorizada ao ambiente de "
    "Homologação(teste).\rSolicite ao seu Contador o ambiente de Homologação,\rpara emissão de "
    "N.F.e./N.F.C.e., evitando as punições\rda SEFAZ pelo USO INDEVIDO (vários envios da mesma "
    "nota)\rEm caso de dúvidas entre em contato com a Equipe JOX.";
constexpr char kProducao245[] =
    "É possível que os erros foram resolvidos, já que agora\ra rejeição é referente a falta de "
    "autorização para o\rambiente de Homologação(teste), então a N.F.e./N.F.C.e.\rserá enviada "
    "em ambiente de Produção automaticamente.";
constexpr char kProducao267[] =
    "É possível que os erros foram resolvidos, já que agora\ra rejeição é referente a falta da "
    "chave referenciada no\rambiente de Homologação(teste), então a N.F.e./N.F.C.e.\rserá enviada "
    "em ambiente de Produção automaticamente.";
constexpr char kHoraSincronizada[] = "O Emissor sincronizou a hora e vai tentar novamente !!!";
constexpr char kTresTentativas[] =
    "3 Tentativas em 3 WebServices diferentes falharam,\rVerifique sua conexão e tente novamente "
    "!!!";
constexpr char kLeiaAMensagem[] =
    "Leia a mensagem com atenção, após pressionar o \"OK\"\rela será fechada, e processo "
    "continará automaticamente.";

constexpr Cor kAzulClaro = 0xD6F4FE;  // red 214, green 244, blue 254

constexpr int kCstatLoteRecebido = 103;

constexpr char kVerifiqueRetorno[] =
    "Verifique os erros e alertas retornados pela SEFAZ, Duplo Click para fechar esta tela.";
constexpr char kVerifiqueComunicacao[] =
    "A SEFAZ não julgou o documento: verifique a falha na comunicação, Duplo Click para fechar "
    "esta tela.";
// The transport's failures after the request may have reached SEFAZ: a time-out and a
// connection closed or reset while the answer was awaited.
constexpr int kTalvezRecebido[] = {12002, 12030, 12031};

}  // namespace

RespostaSefaz Transmissao::Resposta(const TNFeRetRecepcao& retorno) {
  return {retorno.cStat(), retorno.xMotivo(), retorno.cMsg(), retorno.xMsg()};
}

std::string Transmissao::CorpoMensagemSefaz(const AppState& estado, int cMsg,
                                            const std::string& xMsg) {
  const std::vector<std::string> linhas = {estado.text(C::M_SUPORTE),
                                           "",
                                           "",
                                           IdentificacaoEmpresa(estado),
                                           "",
                                           "Recebeu a sequinte mensagem da SEFAZ: ",
                                           "",
                                           "Código: " + std::to_string(cMsg),
                                           "Mensagem: " + xMsg,
                                           "",
                                           "entrar em contato o mais rápido possível !!!",
                                           ""};
  std::string corpo;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) corpo += '\r';
    corpo += linhas[i];
  }
  return corpo;
}

std::string Transmissao::identidadeDocumento() const {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return {};
  const TIde& ide = notas.Items(0).NFe().Ide;
  return std::to_string(ide.modelo) + "/" + std::to_string(ide.serie) + "/" +
         std::to_string(ide.nNF);
}

void Transmissao::T_VALIDOUTimer() {
  PassoCadeia passo(ctx_, T::T_VALIDOU, C::OK_VALIDOU, false,
                    " Status da NFE: Transmitindo / Recebendo ... ");
  if (!passo.agir()) return;
  // A duplicate under recovery already has its protocol: nothing is sent.
  if (ctx_.estado.visible(C::P_DUPLICOK)) {
    ctx_.estado.setTimerOn(T::T_TXRX);
    return;
  }
  // The document's own emission type, not the setting's now: the operator may change the
  // settings while the document is on its way.
  if (ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.tpEmis == teDPEC)
    enviarEpec();
  else
    enviarNormal();
}

void Transmissao::enviarEpec() {
  AppState& estado = ctx_.estado;
  TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(estado.text(C::E_CERTNUM))));
  certificados.SetSenha(estado.text(C::E_CERTSENHA));

  const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
  // Sent as the document is (its model, emission type and environment), as its batch would be.
  ConfiguracaoDoEnvio configuracao(ctx_.zelt.Configuracoes());
  configuracao.aplicar(nfe);
  TEventoNFe& eventos = ctx_.zelt.EventoNFe();
  eventos.Evento.Clear();
  eventos.idLote = 1;
  TInfEvento& inf = eventos.Evento.New().InfEvento;
  inf.dhEvento = nfe.Ide.dEmi;
  inf.tpEvento = teEPECNFe;
  inf.SetcOrgao(91);
  TDetEvento& det = inf.detEvento;
  det.cOrgaoAutor = nfe.Ide.cUF;
  det.tpAutor = taEmpresaEmitente;
  det.verAplic = nfe.Ide.verProc;
  det.dhEmi = nfe.Ide.dEmi;
  det.tpNF = nfe.Ide.tpNF;
  det.IE = nfe.Emit.IE;
  det.dest.UF = nfe.Dest.EnderDest.UF;
  det.dest.CNPJCPF = nfe.Dest.CNPJCPF;
  const std::string ie = Trim(nfe.Dest.IE);
  if (!ie.empty() && UpperCase(ie) != "ISENTO") det.dest.IE = nfe.Dest.IE;
  det.vNF = nfe.Total.ICMSTot.vNF;
  det.vICMS = nfe.Total.ICMSTot.vICMS;
  det.vST = nfe.Total.ICMSTot.vST;

  // Marked before it leaves, SEFAZ's answer kept first: her registration is never lost to a
  // file that cannot be written after it, and its proof is filed from the mark (at the next
  // start when it cannot be now).
  // A file at its mark's name that holds no mark may be one that kept her registration: set
  // aside, it is told, so her duplicate is not all the operator learns.
  const MarcasEventos marcas(fs::path(estado.text(C::E_CAMINHOEXE)) / MarcasEventos::kPasta,
                             [this](const fs::path& afastado, const std::string& motivo) {
                               cadeia_.avisarAfastado(afastado, motivo);
                             });
  MarcaEvento marca;
  marca.tipo = TipoMarcaEvento::Epec;
  marca.chave = ctx_.zelt.NotasFiscais().Items(0).NumID();
  marca.id = "ID110140" + marca.chave + "01";
  marca.cnpj = OnlyNumbers(nfe.Emit.CNPJCPF);
  marca.versao = ctx_.zelt.LerVersaoDeParams(LayNFeEvento);
  // Registered on an earlier send (an issue cut short after her answer), it never goes again:
  // its proof is filed from its mark and the issue goes on from her answer kept there.
  EnvioMarcadoEvento envio(ctx_.zelt, marcas, marca);
  envio.enviar([this] { ctx_.zelt.EnviarEvento(1); });
  if (!envio.resposta().empty()) {
    if (const auto erro = ProvaEvento::ArquivarEConcluir(ctx_.zelt, *envio.marca(), marcas)) {
      const std::string texto = "O EPEC da N.F.e. " + marca.chave +
                                " foi registrado pela SEFAZ, mas o seu comprovante não pôde ser "
                                "gravado: " + LinhasDaFalha(*erro, " ") +
                                ". Ele será gravado no próximo envio deste EPEC ou no próximo início do "
                                "programa.";
      ctx_.portas.log.linha(texto);
      ctx_.portas.dialogs.mensagem(texto);
    }
  } else if (envio.marca() && (envio.respondido() || !envio.falha())) {
    // Answered, and not registered: nothing of it is owed.
    marcas.remover(marca.id);
  }
  if (envio.falha() && envio.resposta().empty()) {
    // The chain stops here, the failure told with its cause.
    std::string causa = LinhasDaFalha(envio.textoDaFalha(), "\r");
    if (causa.empty()) causa = kSemResposta;
    cadeia_.informarFalha(C::OK_VALIDOU, kStatusFalha,
                          std::string(kFalhaTransmissao) + "\r" + causa);
    cadeia_.mostrarProcNFe();
    return;
  }

  const auto& retornos = ctx_.zelt.WebServices().EnvEvento().EventoRetorno().retEvento;
  TRetInfEvento ret;
  if (!envio.resposta().empty())
    ret = EnvioMarcadoEvento::RetornoDoGrupo(envio.resposta());
  else if (retornos.Count() > 0)
    ret = retornos.Items(0).RetInfEvento;
  cadeia_.definirErros(
      {"Retorno da SEFAZ, sobre a emissão em contingência: EPEC.", "",
       "cStat: " + std::to_string(ret.cStat), "Motivo: " + ret.xMotivo,
       "Data e Hora do Retorno: " + FormatDateTime("dd/mm/yyyy hh:nn:ss", ret.dhRegEvento),
       "Evento: " + ret.xEvento, "Nº protocolo: " + ret.nProt});
  estado.setVisible(C::M_ERROS);
  ctx_.portas.dialogs.mensagem("Verifique o retorno para continuar ...");
  estado.setVisible(C::M_ERROS, false);
  if (ret.cStat == 136)
    estado.setTimerOn(T::T_TXRX);
  else
    // The chain stops here; the start panel comes back so the operator can act.
    cadeia_.mostrarProcNFe();
}

void Transmissao::enviarNormal() {
  // SEFAZ out of reach: an offline NFC-e is printed at once instead of waiting for a time-out.
  if (offline_.semEnvio()) return;
  // On the disk before the request leaves: SEFAZ's answer is never lost to a crash.
  if (!envio_.marcar()) return;
  RunState& run = ctx_.run;
  ++run.TentativasEnvio;
  bool falhou = false;
  std::string textoFalha;
  try {
    // Her verdict is kept as soon as it is read, before any file it brings is written.
    ctx_.zelt.OnRespostaLida = [this](const TDFeWebService& s) { envio_.respostaLida(s); };
    // Sent as the document is (its model, emission type and environment), whatever the settings
    // say by now.
    ConfiguracaoDoEnvio configuracao(ctx_.zelt.Configuracoes());
    configuracao.aplicar(ctx_.zelt.NotasFiscais().Items(0).NFe());
    ctx_.zelt.Enviar(1, false, false, false);
  } catch (const std::exception& erro) {
    falhou = true;
    textoFalha = erro.what();
  }
  ctx_.zelt.OnRespostaLida = nullptr;
  RespostaSefaz r = Resposta(ctx_.zelt.WebServices().Retorno());
  if (const auto& guardado = envio_.guardado()) {
    // Her verdict stands whatever failed after it (a file that could not be written): the
    // filing makes the document whole from her protocol, and tells what it cannot.
    if (falhou &&
        DocumentoAutorizado::AutorizadoPeloProtocolo(guardado->cStat, guardado->xMotivo)) {
      ctx_.portas.log.linha(ctx_.estado.text(C::L_HORA) + " - Documento " + guardado->chave +
                            " autorizado pela SEFAZ; a troca terminou com a falha: " +
                            LinhasDaFalha(textoFalha, " "));
      falhou = false;
      textoFalha.clear();
    }
    r.cStat = guardado->cStat;
    r.xMotivo = guardado->xMotivo;
  }
  sefaz_.aposEnvioDoLote(falhou, textoFalha);
  // An offline NFC-e that got no verdict is printed and queued: no failure to tell.
  if (falhou && offline_.semResposta(textoFalha)) {
    envio_.concluir();
    return;
  }
  const int cStatLote = ctx_.zelt.WebServices().Enviar().cStat();
  // SEFAZ refused the batch itself: an answer of hers, as a rejection of the document is.
  const bool loteRecusado = cStatLote > 0 && cStatLote != kCstatLoteRecebido;
  if (falhou) {
    // A failed exchange, or an answer that confirmed nothing; the answer the component kept is
    // judged all the same. Only what SEFAZ answered is called hers.
    std::vector<std::string> linhas = {
        r.cStat > 0 || loteRecusado ? kVerifiqueRetorno : kVerifiqueComunicacao, "", ""};
    for (const std::string& l : SplitTextLines(textoFalha)) linhas.push_back(l);
    cadeia_.definirErros(linhas);
    ctx_.estado.setVisible(C::M_ERROS);
    ctx_.portas.waiter.bombear();
    captura_.CAPTURA();
  }

  SituacaoEnvio s;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  s.modelo = notas.Count() > 0 ? notas.Items(0).NFe().Ide.modelo : 0;
  s.preExecucao = preExecucao_.ligada();
  s.horaRessincronizada =
      !horaRessincronizadaDe_.empty() && horaRessincronizadaDe_ == identidadeDocumento();
  s.tentativasEnvio = run.TentativasEnvio;
  const Julgamento j = JulgamentoSefaz::Julgar(r, s);

  if (j.mensagemAoEmissor) mensagemAoEmissor(r);
  if (falhou && r.cStat == 0) {
    // The exchange failed before SEFAZ judged the document.
    falhaNaTroca(textoFalha);
    if (loteRecusado) {
      if (!preExecucao_.ligada() && run.TentativasEnvio == 2) preExecucao_.iniciar();
    } else {
      // SEFAZ said nothing of the document (no name, no connection, no answer in time): this
      // send is no rejection, and the two rejections that start the pre-run count without it.
      --run.TentativasEnvio;
    }
    envio_.concluir();
    cadeia_.mostrarProcNFe();
    cadeia_.desligarAutomatico("o envio à SEFAZ falhou (" + LinhasDaFalha(textoFalha, " ") + ")");
    return;
  }
  // Without a verdict to file, the send's mark goes before any branch issues anew.
  if (j.veredito != Veredito::VerificarAutorizacao && j.veredito != Veredito::Denegada)
    envio_.concluir();
  switch (j.veredito) {
    case Veredito::RessincronizarHora:
      ressincronizarHora();
      break;
    case Veredito::Denegada:
      denegada(r);
      break;
    case Veredito::FimPreExecucao:
      fimPreExecucao(r.cStat);
      break;
    case Veredito::Duplicidade:
      ++run.ContadorDuplicidade;
      // The box sends the operator to the duplicate recovery: it is this document's.
      cadeia_.pararNaDuplicidade();
      ctx_.portas.dialogs.mensagem(kAvisoDuplicidade);
      if (run.ContadorDuplicidade > 1 && etapas_.recuperarDuplicidade)
        etapas_.recuperarDuplicidade();
      break;
    case Veredito::Rejeitada:
      rejeitada(j);
      break;
    case Veredito::VerificarAutorizacao:
      autorizado_.VerificarAutorizacao();
      break;
  }

  envio_.concluir();
  if (j.julgado() || falhou) {
    // The start panel comes back unless a branch started the filing or a new issue: a second
    // document must not join the chain.
    if (!cadeia_.emAndamento()) cadeia_.mostrarProcNFe();
    cadeia_.desligarAutomatico(
        r.cStat > 0 ? "a SEFAZ respondeu " + std::to_string(r.cStat) + " - " + r.xMotivo
                    : "o envio à SEFAZ falhou (" + LinhasDaFalha(textoFalha, " ") + ")");
  }
}

void Transmissao::falhaNaTroca(const std::string& textoFalha) {
  const TNFeRecepcao& lote = ctx_.zelt.WebServices().Enviar();
  std::string causa;
  bool podeTer = false;
  if (lote.cStat() > 0 && lote.cStat() != kCstatLoteRecebido) {
    // SEFAZ refused the batch itself: its code and reason.
    causa = std::to_string(lote.cStat()) + " - " + lote.xMotivo();
  } else {
    causa = LinhasDaFalha(textoFalha, "\r");
    const int interno = ctx_.zelt.SSL().InternalErrorCode();
    podeTer = lote.cStat() == kCstatLoteRecebido ||
              std::find(std::begin(kTalvezRecebido), std::end(kTalvezRecebido), interno) !=
                  std::end(kTalvezRecebido);
  }
  if (causa.empty()) causa = kSemResposta;
  std::string texto = std::string(kFalhaTransmissao) + "\r" + causa;
  if (podeTer) texto += std::string("\r\r") + kPodeTerRecebido;
  cadeia_.informarFalha(C::OK_VALIDOU, kStatusFalha, texto);
}

void Transmissao::mensagemAoEmissor(const RespostaSefaz& r) {
  AppState& estado = ctx_.estado;
  const std::string codigo = std::to_string(r.cMsg);
  const bool enviado =
      !etapas_.EmailSuporteMensagemSefaz || etapas_.EmailSuporteMensagemSefaz(r.cMsg, r.xMsg);

  // Kept beside the program as well, so the message outlives the panel that shows it.
  const fs::path arquivo = fs::path(estado.text(C::E_CAMINHOEXE)) / kArquivoMensagens;
  const std::string linha =
      estado.text(C::L_HORA) + " - Código: " + codigo + " - Mensagem: " + r.xMsg;
  // A history that cannot be read (a link, a folder, a file the program may not read) is left as
  // it is: written again it would keep the new line only. The line goes to the log instead.
  std::string historico;
  std::string falha;
  std::error_code ec;
  const fs::file_type tipo = fs::symlink_status(arquivo, ec).type();
  if (tipo == fs::file_type::regular) {
    try {
      historico = ReadTextFile(arquivo).text;
    } catch (const EFile& erro) {
      falha = erro.what();
    }
  } else if (tipo != fs::file_type::not_found) {
    falha = "O histórico " + arquivo.string() + " não é um arquivo comum e não foi lido";
  }
  if (falha.empty()) {
    try {
      WriteTextFileAtomic(arquivo, historico + linha + "\r\n");
    } catch (const EFile& erro) {
      falha = erro.what();
    }
  }
  if (!falha.empty())
    ctx_.portas.log.linha(falha + " - a mensagem da SEFAZ não foi gravada no histórico: " + linha);
  ctx_.portas.log.linha("Mensagem da SEFAZ para o Emitente: " + codigo + " - " + r.xMsg);

  const std::string antes = estado.text(C::M_ERROS);
  const bool visivelAntes = estado.visible(C::M_ERROS);
  ctx_.portas.waiter.bombear();
  estado.setColor(C::M_ERROS, kAzulClaro);
  cadeia_.definirErros({" ", "Mensagem da SEFAZ, para o Emitente da N.F.e./N.F.C.e.:",
                        "     - Código: " + codigo, "     - Mensagem: " + r.xMsg, " ", " ",
                        "Esta mensagem também é para o Responsável pelo Emissor de "
                        "N.F.e./N.F.C.e.,",
                        "portanto, um e-mail está sendo enviado para a Equipe JOX."});
  estado.setVisible(C::M_ERROS);
  ctx_.portas.dialogs.mensagem(kLeiaAMensagem);
  estado.setColor(C::M_ERROS, kCorPadrao);
  estado.setVisible(C::M_ERROS, false);
  // The failure text of the send comes back, for the operator and the locator.
  estado.setText(C::M_ERROS, antes);
  estado.setVisible(C::M_ERROS, visivelAntes);
  if (!enviado) ctx_.portas.dialogs.mensagem("Erro no envio do email para a Equipe JOX!!!");
}

void Transmissao::ressincronizarHora() {
  RunState& run = ctx_.run;
  if (!etapas_.SincronizarHora || !etapas_.SincronizarHora()) {
    // The chain stops; the program stays open for the operator to try again.
    ctx_.portas.dialogs.mensagem(kTresTentativas);
    return;
  }
  limpeza_.LimpaPathGeraxml();
  // The new issue dates the NFC-e by the clock, a minute before it.
  ctx_.estado.setText(C::L_HORA, run.DataRede + " " + run.HoraRede);
  horaRessincronizadaDe_ = identidadeDocumento();
  ctx_.portas.dialogs.mensagem(kHoraSincronizada);
  cadeia_.emitir();
}

void Transmissao::fimPreExecucao(int cStat) {
  if (cStat == 204) ctx_.run.ContadorDuplicidade = 0;
  preExecucao_.retornarProducao();
  if (cStat == 245) {
    ctx_.portas.dialogs.mensagem(kSemHomologacao245);
    ctx_.portas.dialogs.mensagem(kProducao245);
  } else if (cStat == 267) {
    ctx_.portas.dialogs.mensagem(kProducao267);
  } else {
    ctx_.portas.dialogs.mensagem(PreExecucao::kRetornoHomologacao);
  }
  cadeia_.emitir();
}

void Transmissao::denegada(const RespostaSefaz& r) {
  ctx_.portas.dialogs.mensagem(std::to_string(r.cStat) + " - " + r.xMotivo);
  ctx_.portas.dialogs.mensagem(r.cStat == 301 ? kDenegada301 : kDenegadaDestinatario);
  ctx_.run.ChaveAtual = cadeia_.chaveDocumento();
  try {
    autorizado_.GravarProtocolo();
  } catch (const std::exception& erro) {
    // The filing writes it from the document's mark, or tells why it cannot.
    ctx_.portas.log.linha("Documento " + ctx_.run.ChaveAtual + ": " + erro.what());
  }
  ctx_.estado.setTimerOn(T::T_TXRX);
}

void Transmissao::rejeitada(const Julgamento& j) {
  cadeia_.localizar();
  limpeza_.LimpaPathGeraxml();
  ctx_.portas.waiter.bombear();
  captura_.CAPTURA();
  if (j.iniciarPreExecucao) preExecucao_.iniciar();
}

}  // namespace jox
