#include "app/pipeline/DocumentoAutorizado.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "app/core/DocumentSession.h"
#include "app/pipeline/JulgamentoSefaz.h"
#include "app/pipeline/Transmissao.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeRetRecepcao.h"
#include "model/CodigosGerais.h"
#include "model/DobraAcentos.h"
#include "model/TLeitor.h"
#include "model/TNFe.h"
#include "model/TProcNFe.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"
#include "platform/ParseNumber.h"
#include "xml/TNFeR.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// Whether `trecho` is in `documento`, found without stopping at every '<': the protocol sits at
// the end of a document of thousands of bytes.
bool NoDocumento(std::string_view documento, std::string_view trecho) {
  return FindFirst(documento, trecho) != std::string_view::npos;
}

}  // namespace

std::string DocumentoAutorizado::LerDocumento(const fs::path& arquivo) {
  try {
    return ReadFileBytes(arquivo);
  } catch (const EFile&) {
    return {};
  }
}

bool DocumentoAutorizado::TemCodigoAutorizado(std::string_view documento) {
  return NoDocumento(documento, "<cStat>100</cStat>") ||
         NoDocumento(documento, "<cStat>150</cStat>");
}

bool DocumentoAutorizado::TemMotivoAutorizado(std::string_view documento) {
  return NoDocumento(documento, "<xMotivo>Autorizado");
}

std::string DocumentoAutorizado::Ambiente(std::string_view documento) {
  const auto inicio = documento.find("<tpAmb>");
  if (inicio == std::string_view::npos) return {};
  const auto fim = documento.find("</tpAmb>", inicio);
  if (fim == std::string_view::npos) return {};
  return std::string(documento.substr(inicio + 7, fim - inicio - 7));
}

bool DocumentoAutorizado::AutorizadoPeloProtocolo(int cStat, std::string_view xMotivo) {
  return (cStat == 100 || cStat == 150) && xMotivo.starts_with("Autorizado");
}

DocumentoAutorizado::Conferencia DocumentoAutorizado::ConferirProtocolo(
    std::string_view chProtocolo, std::string_view digVal, std::string_view chave,
    std::string_view digest, bool validarDigest) {
  if (OnlyNumbers(chProtocolo) != chave) return Conferencia::OutraChave;
  // A protocol of another document under this key is not this one's.
  if (validarDigest && !digVal.empty() && digVal != digest) return Conferencia::OutroDigest;
  return Conferencia::Confere;
}

std::optional<std::string> DocumentoAutorizado::ProtocoloGuardadoNaoConfere(
    std::string_view protocolo, std::string_view chave, std::string_view digest,
    std::string_view ambiente) {
  TLeitor leitor;
  leitor.Arquivo = protocolo;
  if (leitor.rExtrai(1, "infProt").empty()) return std::string("o protocolo não pôde ser lido");
  const auto campo = [&](std::string_view nome) {
    return Trim(leitor.rCampo(tcStr, nome).Texto());
  };
  const std::string chNFe = OnlyNumbers(campo("chNFe"));
  if (chNFe != chave) return "o protocolo é da chave " + chNFe;
  const std::string codigo = campo("cStat");
  const int cStat = ParseInteger<int>(codigo).value_or(0);
  const std::string xMotivo = campo("xMotivo");
  if (!AutorizadoPeloProtocolo(cStat, xMotivo) && !JulgamentoSefaz::Denegacao(cStat))
    return "o protocolo traz " + codigo + " - " + xMotivo +
           ", que não é uma autorização nem uma denegação";
  // Compared as the live answer's is: byte for byte.
  const std::string digVal = campo("digVal");
  if (digVal.empty()) return std::string("o protocolo não traz o digest do documento (digVal)");
  if (digVal != digest)
    return "o protocolo é de outro documento com esta chave (digVal " + digVal + ")";
  const std::string tpAmb = campo("tpAmb");
  if (tpAmb.empty()) return std::string("o protocolo não traz o ambiente (tpAmb)");
  if (tpAmb != ambiente)
    return "o protocolo é do ambiente " + tpAmb + " e o documento do ambiente " +
           std::string(ambiente);
  if (campo("nProt").empty()) return std::string("o protocolo não traz o seu número (nProt)");
  if (campo("dhRecbto").empty())
    return std::string("o protocolo não traz a data e hora do recebimento (dhRecbto)");
  return std::nullopt;
}

std::optional<DocumentoAutorizado::VereditoGuardado> DocumentoAutorizado::VereditoDoDocumento(
    std::string_view documento) {
  TNFe nfe;
  try {
    SetXMLString(nfe, documento);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const std::string chave = OnlyNumbers(nfe.infNFe.ID);
  if (nfe.procNFe.XML_prot.empty() ||
      ProtocoloGuardadoNaoConfere(nfe.procNFe.XML_prot, chave, nfe.signature.DigestValue,
                                  TipoAmbienteToCodigo(nfe.Ide.tpAmb)))
    return std::nullopt;
  return VereditoGuardado{chave, nfe.procNFe.cStat, nfe.procNFe.xMotivo};
}

bool DocumentoAutorizado::AutorizacaoGuardada(std::string_view documento, std::string_view chave) {
  // The text is looked through before it is read whole: most documents in the way are not.
  if (!Autorizado(documento)) return false;
  const auto veredito = VereditoDoDocumento(documento);
  return veredito && veredito->chave == chave &&
         AutorizadoPeloProtocolo(veredito->cStat, veredito->xMotivo);
}

std::string DocumentoAutorizado::Processado(const std::string& documento,
                                            const std::string& protocolo) {
  TProcNFe processado;
  std::string assinado = documento;
  // The signed document without its declaration, as the component joins it to its protocol.
  if (assinado.starts_with("<?")) {
    const std::size_t fim = assinado.find("?>");
    if (fim != std::string::npos) assinado.erase(0, fim + 2);
  }
  processado.XML_NFe = assinado;
  processado.XML_prot = protocolo;
  const auto versao = protocolo.find("versao=\"");
  processado.Versao =
      versao == std::string::npos
          ? std::string("4.00")
          : protocolo.substr(versao + 8, protocolo.find('"', versao + 8) - versao - 8);
  if (!processado.GerarXML()) return documento;
  return processado.Gerador.ArquivoFormatoXML;
}

fs::path DocumentoAutorizado::documentoTrabalho(const std::string& chave) const {
  return fs::path(ctx_.estado.text(C::E_PATHGERAXML)) / (chave + "-nfe.xml");
}

void DocumentoAutorizado::VerificarAutorizacao() {
  AppState& estado = ctx_.estado;
  cadeia_.definirErros({});
  estado.setVisible(C::M_ERROS, false);
  const std::string chave = cadeia_.chaveDocumento();
  ctx_.run.ChaveAtual = chave;

  const fs::path documento = documentoTrabalho(chave);
  std::string texto;
  std::error_code ec;
  const bool lido = fs::is_regular_file(documento, ec);
  if (lido) {
    texto = LerDocumento(documento);
    std::string hora = ctx_.run.HoraRede;
    for (char& ch : hora)
      if (ch == ':') ch = '_';
    const fs::path copia = documento.parent_path() / (chave + "_" + hora + "_comprot.xml");
    // A copy of the document as the answer left it; a second check in the same second keeps
    // the first.
    KeepSnapshot(documento, copia);
  }

  const TNFeRetRecepcao& retorno = ctx_.zelt.WebServices().Retorno();
  // The document is looked through once for each of the two.
  const bool comCodigo = TemCodigoAutorizado(texto);
  const bool comMotivo = comCodigo && TemMotivoAutorizado(texto);
  // SEFAZ's authorisation is in hand (kept in the document's mark): a document the component
  // could not rewrite with it is made whole from her protocol, here or by the filing, which
  // tells the operator when it cannot.
  if (guardado_ && guardado_->chave == chave && !preExecucao_.ligada() &&
      AutorizadoPeloProtocolo(guardado_->cStat, guardado_->xMotivo) && !comMotivo) {
    try {
      GravarProtocolo(lido ? &texto : nullptr);
    } catch (const std::exception& erro) {
      ctx_.portas.log.linha("Documento " + chave + ": " + erro.what());
    }
    estado.setTimerOn(T::T_TXRX);
    cadeia_.definirErros({});
    return;
  }
  if (!comCodigo) {
    if (!preExecucao_.ligada() && ctx_.run.TentativasEnvio == 2) preExecucao_.iniciar();
    const bool apontado = cadeia_.dedoNoDocumento();
    if (!apontado && retorno.cStat() == 0) {
      // No answer for the document: nothing for the locator to read.
      cadeia_.informarFalha(C::OK_VALIDOU, Transmissao::kStatusFalha,
                            std::string(Transmissao::kFalhaTransmissao) + "\r" +
                                Transmissao::kSemResposta);
      captura_.CAPTURA();
    } else if (!apontado) {
      ctx_.portas.dialogs.mensagem(std::to_string(retorno.cStat()) + " - " + retorno.xMotivo());
      cadeia_.definirErros({retorno.xMotivo()});
      cadeia_.localizar();
      ctx_.portas.waiter.bombear();
      captura_.CAPTURA();
    }
  } else if (!comMotivo) {
    ctx_.portas.dialogs.mensagem(
        "A SEFAZ não retornou o protocolo do XML enviado!\rAguarde alguns instantes e inicie o "
        "processo novamente.");
    cadeia_.mostrarProcNFe();
    cadeia_.desligarAutomatico();
  } else if (preExecucao_.ligada()) {
    preExecucao_.retornarProducao();
    ctx_.portas.dialogs.mensagem(PreExecucao::kRetornoHomologacao);
    cadeia_.emitir();
  } else {
    GravarProtocolo(lido ? &texto : nullptr);
    estado.setTimerOn(T::T_TXRX);
  }
  cadeia_.definirErros({});
}

void DocumentoAutorizado::GravarProtocolo() { GravarProtocolo(nullptr); }

void DocumentoAutorizado::GravarProtocolo(const std::string& chave, const std::string& protocolo,
                                          bool substituir) {
  GravarProtocolo(chave, protocolo, nullptr, substituir);
}

void DocumentoAutorizado::GravarProtocolo(const std::string* lido) {
  // What was read is the current document's.
  if (guardado_)
    return GravarProtocolo(guardado_->chave, guardado_->xml,
                           guardado_->chave == cadeia_.chaveDocumento() ? lido : nullptr, false);
  const TNFeRetRecepcao& retorno = ctx_.zelt.WebServices().Retorno();
  const auto& protocolos = retorno.NFeRetorno().ProtDFe;
  const std::string chave = retorno.ChaveNFe();
  if (protocolos.Count() > 0 && !chave.empty()) {
    const fs::path arquivo =
        fs::path(ctx_.documento.ajustes().text(C::E_PATHNFE)) / (chave + "-prot.xml");
    // Its content and name reach the disk with the filed document's, in the filing's syncs,
    // before the input may go; a power loss before then leaves the input queued.
    WriteFileAtomic(arquivo, DobraAcentos::DobrarProtocolo(protocolos.Items(0).XMLprotDFe),
                    kDefaultFilePerms, WriteSync::Deferred);
  }
  GravarProtocolo(cadeia_.chaveDocumento(), {}, lido, false);
}

void DocumentoAutorizado::GravarProtocolo(const std::string& chave, const std::string& protocolo,
                                          const std::string* lido, bool substituir) {
  // The filing right after the check makes the same call: what the check just wrote, and
  // nothing of the program's has touched since, is not read and compared again.
  Gravado este{chave, protocolo,
               fs::path(ctx_.documento.ajustes().text(C::E_PATHNFE)) / (chave + "-prot.xml"),
               documentoTrabalho(chave)};
  const fs::path& arquivo = este.arquivo;
  const fs::path& documento = este.documento;
  const bool feito = gravado_ == este;
  gravado_.reset();
  if (feito) return;
  if (!protocolo.empty()) {
    const std::string dobrado = DobraAcentos::DobrarProtocolo(protocolo);
    // Written once: the filing that checks it again after the judgement finds it there.
    if (!FileHasContent(arquivo, dobrado))
      WriteFileAtomic(arquivo, dobrado, kDefaultFilePerms, WriteSync::Deferred);
  }
  std::error_code ec;
  // The work copy needs no sync of its own: the filing syncs the archived copy made from it.
  // A document with nothing to fold is left as it is. Read once: the check hands over what it
  // read a moment before.
  if (!lido && !fs::is_regular_file(documento, ec)) return;
  // Neither text is copied: what was read is folded as it is unless it is made whole.
  std::string lidoAgora;
  if (!lido) lidoAgora = LerDocumento(documento);
  const std::string& texto = lido ? *lido : lidoAgora;
  std::optional<std::string> processado;
  // The processed document the component could not write (a full disk, a crash): made from the
  // signed document and her protocol, as the component makes it. One whose protocol was not
  // believed gets hers in its place.
  int cStat = 0;
  if (const auto c = protocolo.find("<cStat>"); c != std::string::npos) {
    const auto fim = protocolo.find('<', c + 7);
    cStat = ParseInteger<int>(Trim(protocolo.substr(c + 7, fim - (c + 7)))).value_or(0);
  }
  if (!protocolo.empty() && (substituir || !NoDocumento(texto, "<nfeProc")) &&
      NoDocumento(texto, "<Signature") && TZeltNFe::CstatConfirmada(cStat))
    processado = Processado(texto, protocolo);
  const std::string dobrado = DobraAcentos::DobrarDocumento(processado ? *processado : texto);
  if (dobrado != texto) WriteFileAtomic(documento, dobrado, kDefaultFilePerms, WriteSync::Deferred);
  gravado_ = std::move(este);
}

}  // namespace jox
