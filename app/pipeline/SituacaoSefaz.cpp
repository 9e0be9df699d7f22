#include "app/pipeline/SituacaoSefaz.h"

#include <atomic>
#include <exception>

#include "app/pipeline/LinhasDaFalha.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/services/TNFeStatusServico.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "component/ssl/TDFeSSL.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

constexpr int kEmOperacao = 107;
// SEFAZ's gateway with no service behind it.
constexpr int kGatewaySemServico[] = {502, 503, 504};

template <typename Lista>
bool Contem(const Lista& lista, int valor) {
  for (int v : lista)
    if (v == valor) return true;
  return false;
}

// A component of its own for the check, set as the window's is for the send that found SEFAZ
// out of reach: it works on the check's thread while the window's goes on.
std::unique_ptr<TZeltNFe> ComponenteDaVerificacao(AppContext& ctx, TkdwModeloDF modelo,
                                                  TkdwTipoAmbiente ambiente,
                                                  std::chrono::milliseconds limite) {
  auto copia = std::make_unique<TZeltNFe>();
  TConfiguracoesNFe& de = ctx.zelt.Configuracoes();
  TConfiguracoesNFe& para = copia->Configuracoes();
  para.Geral().SetSSLLib(de.Geral().SSLLib());
  para.Geral().SetModeloDF(modelo);
  para.Geral().VersaoDF = de.Geral().VersaoDF;
  para.Geral().SetFormaEmissao(teNormal);
  para.WebServices().SetUF(de.WebServices().UF());
  para.WebServices().Ambiente = ambiente;
  para.WebServices().TimeZoneConf.Assign(de.WebServices().TimeZoneConf);
  para.WebServices().SetTimeOut(static_cast<int>(limite.count()));
  para.WebServices().SetProxyHost(de.WebServices().ProxyHost());
  para.WebServices().SetProxyPort(de.WebServices().ProxyPort());
  para.WebServices().SetProxyUser(de.WebServices().ProxyUser());
  para.WebServices().SetProxyPass(de.WebServices().ProxyPass());
  para.WebServices().SetParams(de.WebServices().Params());
  para.Arquivos().SetIniServicos(de.Arquivos().IniServicos());
  para.Arquivos().SetPathSchemas(de.Arquivos().PathSchemas());
  // The check leaves no file behind.
  para.Arquivos().Salvar = false;
  para.Geral().Salvar = false;
  para.Certificados().SetNumeroSerie(UpperCase(Trim(ctx.estado.text(C::E_CERTNUM))));
  para.Certificados().SetSenha(ctx.estado.text(C::E_CERTSENHA));
  TDFeSSL& sslDe = ctx.zelt.SSL();
  TDFeSSL& sslPara = copia->SSL();
  sslPara.PastaCertificados = sslDe.PastaCertificados;
  sslPara.ModuloPKCS11 = sslDe.ModuloPKCS11;
  auto* httpDe = dynamic_cast<TDFeHttpCurl*>(&sslDe.SSLHttpClass());
  auto* httpPara = dynamic_cast<TDFeHttpCurl*>(&sslPara.SSLHttpClass());
  if (httpDe && httpPara) {
    httpPara->ArquivoCA = httpDe->ArquivoCA;
    httpPara->VerificarCertificadoServidor = httpDe->VerificarCertificadoServidor;
    // Nothing of the check reaches the window's log from its thread.
    httpPara->OnAviso = [](const std::string&) {};
  }
  return copia;
}

}  // namespace

struct SituacaoSefaz::Verificacao {
  std::unique_ptr<TZeltNFe> componente;
  int cStat = 0;
  std::string falha;
  std::atomic<bool> feita{false};
};

// The worker waits for the check in flight, which its own time-out bounds.
SituacaoSefaz::~SituacaoSefaz() = default;

bool SituacaoSefaz::FalhaDeTransporte(TZeltNFe& zelt) {
  // The transport's own failures (the name, the connection, the secure channel, a time-out, the
  // connection dropped) carry its code; an answer of SEFAZ, even an HTTP error, carries none.
  return zelt.SSL().InternalErrorCode() != 0 ||
         Contem(kGatewaySemServico, zelt.SSL().HTTPResultCode());
}

bool SituacaoSefaz::ServicoParalisado(int cStat) {
  return cStat == 108 || cStat == 109;
}

std::string SituacaoSefaz::texto() const {
  return inacessivel() ? "SEFAZ inacessível desde " + desde_ : std::string();
}

std::string SituacaoSefaz::agora() const {
  // The network clock's own values: at start the panel's clock is not shown yet.
  return ctx_.run.DataRede + " " + ctx_.run.HoraRede;
}

void SituacaoSefaz::mudar() {
  if (aoMudar) aoMudar();
}

void SituacaoSefaz::aposTroca(bool semResposta, const std::string& causa) {
  if (!semResposta) {
    if (!inacessivel()) return;
    ctx_.portas.log.linha(agora() + " - A SEFAZ voltou a responder.");
    desde_.clear();
    mudar();
    return;
  }
  if (inacessivel()) return;
  desde_ = agora();
  TConfiguracoesNFe& conf = ctx_.zelt.Configuracoes();
  modelo_ = conf.Geral().ModeloDF();
  ambiente_ = conf.WebServices().Ambiente;
  ticks_ = 0;
  falhaAvisada_ = false;
  std::string linha = LinhasDaFalha(causa, " ");
  ctx_.portas.log.linha(desde_ + " - " + texto() + (linha.empty() ? "" : ": " + linha) +
                        ". As NFC-e off-line são impressas sem esperar por ela.");
  mudar();
}

void SituacaoSefaz::aposEnvioDoLote(bool falhou, const std::string& causa) {
  TWebServices& ws = ctx_.zelt.WebServices();
  aposTroca(falhou && (FalhaDeTransporte(ctx_.zelt) || ServicoParalisado(ws.Enviar().cStat()) ||
                       ServicoParalisado(ws.Retorno().cStat())),
            causa);
}

void SituacaoSefaz::T_SEFAZTimer() {
  // Ended: done, or cut short by a failure of its thread, which is raised here.
  if (verificacao_ && (verificacao_->feita || !trabalhador_.Busy())) colherVerificacao();
  if (!inacessivel() || verificacao_) return;
  if (++ticks_ < kTicksEntreVerificacoes) return;
  ticks_ = 0;
  iniciarVerificacao();
}

void SituacaoSefaz::iniciarVerificacao() {
  auto v = std::make_shared<Verificacao>();
  v->componente = ComponenteDaVerificacao(ctx_, modelo_, ambiente_, tempoLimite);
  // The thread owns its share: the window takes it in at a later tick.
  trabalhador_.Post([v] {
    TNFeStatusServico& status = v->componente->WebServices().StatusServico();
    try {
      status.Executar();
    } catch (const std::exception& erro) {
      v->falha = erro.what();
    }
    v->cStat = status.cStat();
    v->feita = true;
  });
  // A check counts as running only once its thread is there: one the system refused leaves
  // nothing waiting, and the next minute tries again.
  verificacao_ = v;
}

void SituacaoSefaz::colherVerificacao() {
  trabalhador_.Wait();
  const std::shared_ptr<Verificacao> v = std::move(verificacao_);
  verificacao_.reset();
  if (const std::exception_ptr falha = trabalhador_.TakeFailure()) std::rethrow_exception(falha);
  // An answer of SEFAZ other than its service stopped: it is there again.
  const bool respondeu = v->cStat == kEmOperacao || (v->cStat > 0 && !ServicoParalisado(v->cStat));
  if (respondeu) {
    aposTroca(false, {});
    return;
  }
  // A check that fails before reaching SEFAZ (its certificate, its schemas) fails every minute
  // alike: told once while the state holds.
  if (!FalhaDeTransporte(*v->componente) && !falhaAvisada_) {
    falhaAvisada_ = true;
    ctx_.portas.log.linha(agora() + " - A consulta ao status da SEFAZ não pôde ser feita: " +
                          LinhasDaFalha(v->falha, " "));
  }
}

}  // namespace jox
