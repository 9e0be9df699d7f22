#include "app/pipeline/EnvioMarcado.h"

#include <exception>

#include "app/pipeline/ConfiguracaoDoEnvio.h"
#include "app/pipeline/ConsultaSemEfeitos.h"
#include "app/pipeline/ContingenciaOffline.h"
#include "app/pipeline/JulgamentoSefaz.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeRetRecepcao.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr int kResultadoDoLote = 104;
constexpr int kSefazNaoTem = 217;
constexpr char kStatusEnvioNaoMarcado[] = " Status da NFE: Não enviada, falha ao gravar !!! ";

// The verdict SEFAZ gives that the chain files: an authorisation, a denial.
bool VereditoArquivado(int cStat, const std::string& xMotivo) {
  return DocumentoAutorizado::AutorizadoPeloProtocolo(cStat, xMotivo) ||
         JulgamentoSefaz::Denegacao(cStat);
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
  const fs::path entrada = cadeia_.entrada();
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(entrada, ec))) marca.entrada = entrada;
  try {
    cadeia_.marcas().gravar(marca);
  } catch (const std::exception& erro) {
    // Nothing goes without its record: SEFAZ's answer could be lost with it.
    cadeia_.informarFalha(
        C::OK_VALIDOU, kStatusEnvioNaoMarcado,
        std::string(kNaoEnviado) + "\r" + erro.what() + "\rO arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    cadeia_.desligarAutomatico();
    return false;
  }
  marcada_ = chave;
  return true;
}

void EnvioMarcado::respostaLida(const TDFeWebService& servico) {
  if (marcada_.empty()) return;
  const auto* resultado = dynamic_cast<const TNFeRetRecepcao*>(&servico);
  if (!resultado || resultado->NFeRetorno().cStat != kResultadoDoLote) return;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return;
  const auto& protocolos = resultado->NFeRetorno().ProtDFe;
  for (int i = 0; i < protocolos.Count(); ++i) {
    const auto& p = protocolos.Items(i);
    if (OnlyNumbers(p.chDFe) != marcada_ || !VereditoArquivado(p.cStat, p.xMotivo)) continue;
    // A protocol of another document under this key is not this one's: the component refuses it.
    if (ctx_.zelt.Configuracoes().Geral().ValidarDigest && !p.digVal.empty() &&
        p.digVal != notas.Items(0).NFe().signature.DigestValue)
      return;
    autorizado_.guardar({marcada_, p.XMLprotDFe, p.cStat, p.xMotivo});
    const MarcasPendentes marcas = cadeia_.marcas();
    MarcaPendente marca;
    marca.chave = marcada_;
    marca.documento = autorizado_.documentoTrabalho(marcada_);
    marca.emails = ctx_.run.EmailDestinatario;
    marca.numero = ctx_.run.NumeroNFAtual;
    if (const auto antes = marcas.ler(marcada_)) marca = *antes;
    marca.passo = T::T_TXRX;
    marca.protocolo = p.XMLprotDFe;
    try {
      marcas.gravar(marca);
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

std::optional<MarcaPendente> EnvioMarcado::completar(const MarcaPendente& original) {
  MarcaPendente marca = original;
  if (marca.passo == T::T_VALIDOU) {
    auto respondida = perguntar(marca);
    if (!respondida) return std::nullopt;
    marca = std::move(*respondida);
  }
  if (marca.passo == T::T_TXRX && !marca.protocolo.empty()) {
    // The work document made whole from SEFAZ's protocol before the chain loads it: its printed
    // form carries the protocol. What cannot be written now, the filing tells.
    try {
      autorizado_.GravarProtocolo(marca.chave, marca.protocolo);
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
                   "; ele não é enviado de novo e aguarda a SEFAZ, consultada de novo no próximo "
                   "início ou quando ele for iniciado de novo.");
    return std::nullopt;
  };
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  ConfiguracaoDoEnvio configuracao(ctx_.zelt.Configuracoes());
  try {
    notas.Clear();
    notas.LoadFromFile(marca.documento);
    configuracao.aplicar(notas.Items(0).NFe());
    TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
    certificados.SetNumeroSerie(UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
    certificados.SetSenha(ctx_.estado.text(C::E_CERTSENHA));
    const ConsultaSemEfeitos semEfeitos(ctx_.zelt.Configuracoes());
    ctx_.zelt.Consultar();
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
  if (!prot.digVal.empty() && prot.digVal != notas.Items(0).NFe().signature.DigestValue)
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

}  // namespace jox
