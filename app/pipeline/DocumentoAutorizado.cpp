#include "app/pipeline/DocumentoAutorizado.h"

#include "app/pipeline/Transmissao.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeRetRecepcao.h"
#include "model/DobraAcentos.h"
#include "model/TextFile.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

}  // namespace

std::string DocumentoAutorizado::LerDocumento(const fs::path& arquivo) {
  try {
    return ReadFileBytes(arquivo);
  } catch (const ETextFile&) {
    return {};
  }
}

bool DocumentoAutorizado::TemCodigoAutorizado(std::string_view documento) {
  return documento.find("<cStat>100</cStat>") != std::string_view::npos ||
         documento.find("<cStat>150</cStat>") != std::string_view::npos;
}

bool DocumentoAutorizado::TemMotivoAutorizado(std::string_view documento) {
  return documento.find("<xMotivo>Autorizado") != std::string_view::npos;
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
  if (fs::is_regular_file(documento, ec)) {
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
  if (!TemCodigoAutorizado(texto)) {
    if (!preExecucao_.ligada() && ctx_.run.TentativasEnvio == 2) preExecucao_.iniciar();
    if (!estado.visible(C::P_FERRJOX) && retorno.cStat() == 0) {
      // No answer for the document: nothing for the locator to read.
      cadeia_.informarFalha(C::OK_VALIDOU, Transmissao::kStatusFalha,
                            std::string(Transmissao::kFalhaTransmissao) + "\r" +
                                Transmissao::kSemResposta);
      captura_.CAPTURA();
    } else if (!estado.visible(C::P_FERRJOX)) {
      ctx_.portas.dialogs.mensagem(std::to_string(retorno.cStat()) + " - " + retorno.xMotivo());
      cadeia_.definirErros({retorno.xMotivo()});
      cadeia_.localizar();
      ctx_.portas.waiter.bombear();
      captura_.CAPTURA();
    }
  } else if (!TemMotivoAutorizado(texto)) {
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
    GravarProtocolo();
    estado.setTimerOn(T::T_TXRX);
  }
  cadeia_.definirErros({});
}

void DocumentoAutorizado::GravarProtocolo() {
  const TNFeRetRecepcao& retorno = ctx_.zelt.WebServices().Retorno();
  const auto& protocolos = retorno.NFeRetorno().ProtDFe;
  const std::string chave = retorno.ChaveNFe();
  if (protocolos.Count() > 0 && !chave.empty()) {
    const fs::path arquivo =
        fs::path(ctx_.estado.text(C::E_PATHNFE)) / (chave + "-prot.xml");
    // Its content and name reach the disk with the filed document's, in the filing's syncs,
    // before the input may go; a power loss before then leaves the input queued.
    WriteFileAtomic(arquivo, DobraAcentos::DobrarProtocolo(protocolos.Items(0).XMLprotDFe),
                    kDefaultFilePerms, WriteSync::Deferred);
  }
  const fs::path documento = documentoTrabalho(cadeia_.chaveDocumento());
  std::error_code ec;
  // The work copy needs no sync of its own: the filing syncs the archived copy made from it.
  // A document with nothing to fold is left as it is.
  if (fs::is_regular_file(documento, ec)) {
    const std::string texto = LerDocumento(documento);
    const std::string dobrado = DobraAcentos::DobrarDocumento(texto);
    if (dobrado != texto)
      WriteFileAtomic(documento, dobrado, kDefaultFilePerms, WriteSync::Deferred);
  }
}

}  // namespace jox
