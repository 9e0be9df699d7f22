#include "app/pipeline/EnvioMarcado.h"

#include <exception>
#include <stdexcept>

#include "app/core/DocumentSession.h"
#include "app/pipeline/ConfiguracaoDoEnvio.h"
#include "app/pipeline/ConsultaSemEfeitos.h"
#include "app/pipeline/ContingenciaOffline.h"
#include "app/pipeline/JulgamentoSefaz.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeRetRecepcao.h"
#include "model/CodigosGerais.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"
#include "xml/TNFeR.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr int kResultadoDoLote = 104;
constexpr int kSefazNaoTem = 217;

using Conferencia = DocumentoAutorizado::Conferencia;

// A signed document is read whole: no document of the layout is bigger.
constexpr std::uintmax_t kMaxBytesAssinado = 10 * 1024 * 1024;

// The verdict SEFAZ gives that the chain files: an authorisation, a denial.
bool VereditoArquivado(int cStat, const std::string& xMotivo) {
  return DocumentoAutorizado::AutorizadoPeloProtocolo(cStat, xMotivo) ||
         JulgamentoSefaz::Denegacao(cStat);
}

// Issued in contingency (EPEC, an offline NFC-e): filed before SEFAZ has given any verdict.
bool SemProtocoloAoArquivar(TkdwTipoEmissao tpEmis) {
  return tpEmis == teDPEC || tpEmis == teOffLine;
}

}  // namespace

bool EnvioMarcado::marcar() {
  marcada_.clear();
  autorizado_.esquecer();
  // The pre-run's answers file nothing: a crash during it leaves the input to be sent again.
  if (preExecucao_.ligada()) return true;
  const std::string chave = cadeia_.chaveDocumento();
  MarcaPendente marca;
  marca.chave = chave;
  marca.passo = T::T_VALIDOU;
  marca.documento = autorizado_.documentoTrabalho(chave);
  marca.emails = ctx_.run.EmailDestinatario;
  marca.numero = ctx_.run.NumeroNFAtual;
  marca.ajustes = ctx_.documento.ajustes().valores();
  const fs::path entrada = cadeia_.entrada();
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(entrada, ec))) marca.entrada = entrada;
  const MarcasPendentes& marcas = marcasDoEnvio_.emplace(cadeia_.marcas());
  try {
    // The mark, the signed document it names and the input as its import read it reach the disk
    // in one pass, which the request waits for: a start that finds the mark finds the document
    // SEFAZ may hold and the text it files for it (and, should the power fail before the pass
    // ends, one without the other was never sent).
    std::vector<fs::path> arquivos, pastas;
    if (const auto copia = cadeia_.gravarEntradaLida(marca.documento.parent_path(), chave,
                                                     WriteSync::Deferred)) {
      arquivos.push_back(*copia);
      pastas.push_back(copia->parent_path());
    }
    arquivos.push_back(marcas.gravar(marca, WriteSync::Deferred));
    pastas.push_back(marcas.pasta());
    if (fs::is_regular_file(fs::symlink_status(marca.documento, ec))) {
      arquivos.push_back(marca.documento);
      pastas.push_back(marca.documento.parent_path());
    }
    cadeia_.sincronizador().Sync(arquivos, pastas);
    marcas.substituir(chave, T::T_VALIDOU);
  } catch (const std::exception& erro) {
    // Nothing goes without its record: SEFAZ's answer could be lost with it. A record written but
    // not on the disk claims no send: it goes, and the dispatch tells the failure with the
    // document (nothing of it sent) and logs it with this step.
    try {
      marcas.remover(chave);
    } catch (const std::exception& remocao) {
      ctx_.portas.log.linha("Documento " + chave + ": " + LinhasDaFalha(remocao.what(), " "));
    }
    std::throw_with_nested(std::runtime_error(std::string(kNaoEnviado) + ": " + erro.what()));
  }
  marcada_ = chave;
  enviada_ = std::move(marca);
  return true;
}

void EnvioMarcado::respostaLida(const TDFeWebService& servico) {
  if (marcada_.empty()) return;
  const auto* resultado = dynamic_cast<const TNFeRetRecepcao*>(&servico);
  if (!resultado || resultado->NFeRetorno().cStat != kResultadoDoLote) return;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return;
  const auto& protocolos = resultado->NFeRetorno().ProtDFe;
  const std::string& digest = notas.Items(0).NFe().signature.DigestValue;
  const bool validarDigest = ctx_.zelt.Configuracoes().Geral().ValidarDigest;
  for (int i = 0; i < protocolos.Count(); ++i) {
    const auto& p = protocolos.Items(i);
    const Conferencia conferencia =
        DocumentoAutorizado::ConferirProtocolo(p.chDFe, p.digVal, marcada_, digest, validarDigest);
    if (conferencia == Conferencia::OutraChave || !VereditoArquivado(p.cStat, p.xMotivo)) continue;
    // Another document under this key: the component refuses it, and nothing is kept.
    if (conferencia != Conferencia::Confere) return;
    autorizado_.guardar({marcada_, p.XMLprotDFe, p.cStat, p.xMotivo});
    // The folder the send's mark was written in a moment ago.
    const MarcasPendentes& marcas = *marcasDoEnvio_;
    // The send's mark as this step wrote it a moment ago (only this answer changes it): not read
    // back from the disk.
    MarcaPendente marca = enviada_;
    marca.passo = T::T_TXRX;
    marca.protocolo = p.XMLprotDFe;
    try {
      // Kept now, for whatever follows in this run; on the disk with the filing's pass, which
      // every outward act of the document waits for. Until then the send's mark stays on the
      // disk, and a start after a power loss asks SEFAZ again.
      marcas.gravar(marca, WriteSync::Deferred);
    } catch (const std::exception& erro) {
      // The send's mark stays: a start after a crash asks SEFAZ for the protocol.
      ctx_.portas.log.linha(
          "Documento " + marcada_ + ": a resposta da SEFAZ (" + std::to_string(p.cStat) + " - " +
          p.xMotivo + ") não pôde ser guardada na sua marca: " + LinhasDaFalha(erro.what(), " "));
    }
    return;
  }
}

void EnvioMarcado::concluir() {
  if (marcada_.empty()) return;
  const std::string chave = std::move(marcada_);
  marcada_.clear();
  // The filing goes on from the mark (a verdict kept, an offline NFC-e filed without one).
  if (ctx_.estado.timerOn(T::T_TXRX) || (guardado() && guardado()->chave == chave)) return;
  const MarcasPendentes marcas = cadeia_.marcas();
  if (const auto marca = marcas.ler(chave); marca && marca->passo == T::T_VALIDOU)
    marcas.remover(chave);
}

std::optional<std::string> EnvioMarcado::naoConfere(const MarcaPendente& marca) const {
  TNFe nfe;
  try {
    // The file itself, never what a link at its name points at.
    SetXMLString(nfe, ReadRegularFileBytes(marca.documento, kMaxBytesAssinado));
  } catch (const std::exception& erro) {
    return "o documento não pôde ser lido: " + LinhasDaFalha(erro.what(), " ");
  }
  const std::string chave = OnlyNumbers(nfe.infNFe.ID);
  if (chave != marca.chave) return "o documento é o da chave " + chave;
  // The mark's protocol, and the one the document holds once it is the processed document: each
  // is SEFAZ's verdict on this very document, or the mark is not believed.
  std::vector<std::string> protocolos;
  if (!marca.protocolo.empty()) protocolos.push_back(marca.protocolo);
  if (!nfe.procNFe.XML_prot.empty()) protocolos.push_back(nfe.procNFe.XML_prot);
  if (protocolos.empty()) {
    if (SemProtocoloAoArquivar(nfe.Ide.tpEmis)) return std::nullopt;
    return std::string("nem a marca nem o documento trazem o protocolo da SEFAZ");
  }
  const std::string ambiente = TipoAmbienteToCodigo(nfe.Ide.tpAmb);
  for (const std::string& p : protocolos)
    if (auto motivo = DocumentoAutorizado::ProtocoloGuardadoNaoConfere(
            p, chave, nfe.signature.DigestValue, ambiente))
      return motivo;
  return std::nullopt;
}

std::optional<MarcaPendente> EnvioMarcado::completar(const MarcaPendente& original) {
  MarcaPendente marca = original;
  std::error_code ec;
  // Without its document the start tells the mark gone; nothing is written from it.
  const bool comDocumento = fs::is_regular_file(fs::symlink_status(marca.documento, ec));
  // A document that carries a protocol not believed takes the one SEFAZ answers in its place.
  bool substituir = false;
  if (marca.passo == T::T_TXRX && comDocumento) {
    // The verdict a mark holds is believed only once it is checked against the document it
    // names: else SEFAZ is asked, as about a send whose answer was never kept.
    if (const auto motivo = naoConfere(marca)) {
      cadeia_.avisar("Documento " + marca.chave +
                     ": a marca do seu arquivamento não confere com o documento " +
                     marca.documento.string() + " (" + *motivo +
                     "); a SEFAZ é consultada antes de ele ser arquivado.");
      marca.passo = T::T_VALIDOU;
      marca.protocolo.clear();
      substituir = true;
      // What it held goes from the disk too: the next start asks again, believing nothing.
      try {
        cadeia_.marcas().gravar(marca);
      } catch (const std::exception& erro) {
        ctx_.portas.log.linha("Documento " + marca.chave + ": " + LinhasDaFalha(erro.what(), " "));
      }
    }
  }
  if (marca.passo == T::T_VALIDOU) {
    auto respondida = perguntar(marca);
    if (!respondida) return std::nullopt;
    marca = std::move(*respondida);
  }
  if (marca.passo == T::T_TXRX && !marca.protocolo.empty() && comDocumento) {
    // The work document made whole from SEFAZ's protocol before the chain loads it: its printed
    // form carries the protocol. What cannot be written now, the filing tells.
    try {
      autorizado_.GravarProtocolo(marca.chave, marca.protocolo, substituir);
    } catch (const std::exception& erro) {
      ctx_.portas.log.linha("Documento " + marca.chave + ": " + LinhasDaFalha(erro.what(), " "));
    }
  }
  return marca;
}

std::optional<MarcaPendente> EnvioMarcado::perguntar(MarcaPendente marca) {
  const std::string chave = marca.chave;
  const MarcasPendentes marcas = cadeia_.marcas();
  const auto guardar = [&]() -> bool {
    try {
      marcas.gravar(marca);
      return true;
    } catch (const std::exception& erro) {
      ctx_.portas.log.linha("Documento " + chave +
                            " não retomado: " + LinhasDaFalha(erro.what(), " "));
      return false;
    }
  };
  // An offline NFC-e is filed and printed as issued offline; its queue asks SEFAZ about it
  // before it goes again.
  if (ContingenciaOffline::ChaveOffline(chave)) {
    marca.passo = T::T_TXRX;
    if (!guardar()) return std::nullopt;
    ctx_.portas.log.linha("Documento " + chave +
                          " enviado sem resposta guardada: arquivado como emitido off-line, "
                          "a SEFAZ é consultada antes de ele ser transmitido de novo.");
    return marca;
  }
  const auto esperar = [&](const std::string& porque) {
    // Never sent again while SEFAZ may hold it: the input waits for the next start.
    if (!marca.entrada.empty()) cadeia_.deixarNaPasta(marca.entrada);
    cadeia_.avisar("Documento " + chave + ": " + porque +
                       "; ele não é enviado de novo e aguarda a SEFAZ, consultada de novo no "
                       "próximo início ou quando ele for iniciado de novo.",
                   CadeiaEmissao::Devida{chave, CadeiaEmissao::Pendencia::Resposta});
    return std::nullopt;
  };
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  ConfiguracaoDoEnvio configuracao(ctx_.zelt.Configuracoes());
  // The protocol query needs the key alone: a signed document that cannot be read does not keep
  // the mark waiting.
  std::string semDocumento;
  const bool comDocumento = carregar(marca, semDocumento);
  try {
    if (comDocumento)
      configuracao.aplicar(notas.Items(0).NFe());
    else
      configuracao.aplicarPelaChave(chave);
    TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
    certificados.SetNumeroSerie(UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
    certificados.SetSenha(ctx_.estado.text(C::E_CERTSENHA));
    const ConsultaSemEfeitos semEfeitos(ctx_.zelt.Configuracoes());
    ctx_.zelt.Consultar(comDocumento ? std::string() : chave);
  } catch (const std::exception& erro) {
    // Nothing may have reached her: the send was marked before it went.
    return esperar(
        "não se sabe se o seu envio chegou à SEFAZ, pois a consulta do protocolo "
        "falhou (" +
        LinhasDaFalha(erro.what(), " ") + ")");
  }
  const TNFeConsulta& consulta = ctx_.zelt.WebServices().Consulta();
  const TProcNFe& prot = consulta.protNFe();
  const std::string resposta = std::to_string(consulta.cStat()) + " - " + consulta.XMotivo();
  if (consulta.cStat() == kSefazNaoTem) {
    // SEFAZ never got it: it goes as any document that was not sent.
    marcas.remover(chave);
    ctx_.portas.log.linha("Documento " + chave +
                          " enviado sem resposta guardada: a SEFAZ não o tem (" + resposta +
                          "); ele será enviado de novo.");
    return std::nullopt;
  }
  if (!VereditoArquivado(prot.cStat, prot.xMotivo))
    return esperar(
        "não se sabe se o seu envio chegou à SEFAZ, pois a consulta do protocolo "
        "respondeu " +
        resposta);
  if (!comDocumento) {
    // Her verdict, and nothing to file it with: the input is emitted again, the same key signed
    // anew, and her answer of duplicity leads to the recovery of the authorised document.
    marcas.remover(chave);
    cadeia_.avisar("Documento " + chave + " enviado à SEFAZ sem resposta guardada, e o seu " +
                   "documento assinado não pôde ser lido (" + semDocumento +
                   "): a SEFAZ respondeu " + resposta +
                   (prot.nProt.empty() ? "" : ", protocolo " + prot.nProt) +
                   ", à consulta do protocolo; ele é emitido de novo a partir do seu arquivo de "
                   "entrada, e a SEFAZ o aponta como duplicidade.");
    return std::nullopt;
  }
  if (DocumentoAutorizado::ConferirProtocolo(
          prot.chNFe, prot.digVal, chave, notas.Items(0).NFe().signature.DigestValue,
          ctx_.zelt.Configuracoes().Geral().ValidarDigest) != Conferencia::Confere)
    return esperar(
        "enviado à SEFAZ sem resposta guardada, a SEFAZ tem outro documento com esta "
        "chave (protocolo " +
        prot.nProt + ")");
  marca.passo = T::T_TXRX;
  marca.protocolo = notas.Items(0).NFe().procNFe.XML_prot;
  if (marca.protocolo.empty())
    marca.protocolo = ConsultaSemEfeitos::ElementoProtNFe(consulta.RetornoWS());
  if (!guardar()) return std::nullopt;
  ctx_.portas.log.linha("Documento " + chave +
                        " enviado sem resposta guardada: a SEFAZ respondeu " +
                        std::to_string(prot.cStat) + " - " + prot.xMotivo +
                        " à consulta do protocolo; ele é arquivado sem novo envio.");
  return marca;
}

bool EnvioMarcado::carregar(const MarcaPendente& marca, std::string& motivo) {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  notas.Clear();
  try {
    if (notas.LoadFromFile(marca.documento) && notas.Count() > 0 &&
        notas.Items(0).NumID() == marca.chave)
      return true;
    motivo = "o arquivo " + marca.documento.string() + " não traz o documento desta chave";
  } catch (const std::exception& erro) {
    motivo = LinhasDaFalha(erro.what(), " ");
  }
  notas.Clear();
  return false;
}

}  // namespace jox
