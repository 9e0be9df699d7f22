/*
 * Mails a report to the maker's support over up to three SMTP routes, one half of a route per call
 * of EMAILJOX. The odd half connects and builds the message, the even half sends it and chooses
 * the next step. The step is kept in the shared run state, but the connection flag, the message
 * and the failure list are kept in the object, so both halves must run on the same object and in
 * that order. A connection failure caught in the odd half is only recorded; the even half then
 * moves on without sending.
 */
#include "app/mail/EmailSuporte.h"

#include <exception>
#include <string>
#include <vector>

#include "app/core/ConfigJox.h"
#include "app/core/Fabricante.h"
#include "app/mail/ConfiguracaoEmailLocal.h"
#include "model/TextUtils.h"
#include "platform/MailAddresses.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

namespace {

// What the operator reads when a route cannot be reached ("\r" breaks the line).
constexpr const char* kFalhaRota[] = {
    "A tentativa 1 de 3 de enviar um email para a Equipe JOX falhou.\r"
    "Verifique sua conexão de Internet.\rVamos realizar a tentativa 2 de 3.",
    "A tentativa 2 de 3 de enviar um email para a Equipe JOX falhou.\r"
    "Verifique sua conexão de Internet.\rVamos realizar a tentativa 3 de 3.",
    "O Email não foi enviado para a Equipe JOX.\rVerifique sua conexão de Internet e\r"
    "entre em contato por telefone com a Equipe JOX.",
};

constexpr std::chrono::milliseconds kTempoConexao{20000};

}  // namespace

EmailSuporte::EmailSuporte(AppContext& ctx, ConfigJox& config, IMailSender& cliente)
    : ctx_(ctx), cliente_(cliente), copia_(config) {}

void EmailSuporte::EMAILJOX() {
  // Steps pair up by route: 3 gives preparar(2) and 4 gives remeter(2). Any other value, such as
  // the final 9 or 10, does nothing.
  const int passo = ctx_.run.PassoEmailSuporte;
  if (passo == 1 || passo == 3 || passo == 5)
    preparar((passo + 1) / 2);
  else if (passo == 2 || passo == 4 || passo == 6)
    remeter(passo / 2);
}

void EmailSuporte::preparar(int rota) {
  const auto& estado = ctx_.estado;
  cliente_.Disconnect();
  conectado_ = false;

  const ConfiguracaoEmailLocal local = ConfiguracaoEmailLocal::Ler(estado.text(C::E_CAMINHOEXE));
  MailAddress remetente;
  bool tentar = true;
  SmtpSettings s;
  try {
    if (rota < 3) {
      const RotaEmailSuporte& r = local.rotas[rota - 1];
      // An unconfigured route leaves conectado_ false without recording a failure, so remeter
      // passes to the next route in silence.
      tentar = r.configurada();
      s.host = r.host;
      s.port = r.porta;
      s.security = SmtpSecurity::StartTls;
      s.login = true;
      s.user = r.usuario;
      s.password = r.senha;
      s.extraCaPath = local.arquivoCa;
      s.connectTimeout = kTempoConexao;
      remetente.address = r.usuario;
    } else {
      const ContaEmailUsuario conta = local.contaDoOperador(estado);
      remetente.address = Trim(conta.usuario);
      s = ConexaoSmtpDoUsuario(conta, kTempoConexao);
    }
    if (s.port == 0) s.port = SmtpSettings::kDefaultPort;
    if (tentar) {
      cliente_.Connect(s);
      conectado_ = true;
    }
  } catch (const std::exception& e) {
    registrarFalha(rota, e.what());
    // Whatever kept the route from connecting, the operator reads the same words.
    if (avisarRotas_) ctx_.portas.dialogs.mensagem(kFalhaRota[rota - 1]);
  }

  // Built even when the connection failed, because the caller fills the message between the two
  // steps either way. Starting afresh drops the recipients and attachments of the previous route.
  mensagem_ = MailMessage{};
  remetente.name = nomeRemetente();
  mensagem_.from = remetente;
  mensagem_.to = {std::string(kEmailSuporteFabricante)};
  // With an error code, a folder that cannot be read counts as having no file instead of throwing.
  std::error_code ec;
  if (fs::is_regular_file(fs::path(estado.text(C::E_CAMINHOEXE)) / ConfigJox::kNomeArquivo, ec)) {
    // Built from the settings with every password blank: the real file never leaves the machine.
    const fs::path copia = copia_.gravar();
    if (!copia.empty()) mensagem_.attachments.push_back(copia);
  }
  ctx_.run.PassoEmailSuporte = rota * 2;
}

void EmailSuporte::remeter(int rota) {
  // Success is assumed first and overwritten below: a failure on route 1 gives step 3, on route 2
  // step 5, on route 3 the final 9.
  ctx_.run.PassoEmailSuporte = kEnviado;
  bool enviado = conectado_;
  if (enviado) {
    try {
      cliente_.Send(mensagem_);
    } catch (const std::exception& e) {
      registrarFalha(rota, e.what());
      enviado = false;
    }
  }
  if (!enviado) ctx_.run.PassoEmailSuporte = rota < 3 ? rota * 2 + 1 : kFalhou;
  cliente_.Disconnect();
  conectado_ = false;
}

std::string EmailSuporte::nomeRemetente() const {
  const auto& estado = ctx_.estado;
  // No company name (never set, or emptied on its tab): the company is known by its number.
  const std::string nome = Trim(estado.shownText(C::E_CONFIGNOME));
  if (nome.empty()) return "CPF/CNPJ: " + estado.text(C::E_NETCODE);
  return nome;
}

void EmailSuporte::definirDestinatarios(std::string_view lista) {
  // Replaces the support address, which the next odd step puts back, so the caller must set its
  // list again for each route.
  mensagem_.to = SplitMailAddresses(lista).valid;
}

void EmailSuporte::registrarFalha(int rota, const std::string& causa) {
  falhas_.push_back("rota " + std::to_string(rota) + ": " + causa);
  ctx_.portas.log.linha("Email à Equipe JOX, " + falhas_.back());
}

int EmailSuporte::enviar(const std::function<void(EmailSuporte&)>& preencher, bool avisarRotas) {
  // A reference, so the loop condition sees the step that EMAILJOX leaves: 10 after a first route
  // that worked ends it at once.
  int& passo = ctx_.run.PassoEmailSuporte;
  passo = 1;
  falhas_.clear();
  avisarRotas_ = avisarRotas;
  // Three routes at most: each pass moves the step on by two, or ends it.
  for (int rota = 1; rota <= 3 && passo < 8; ++rota) {
    EMAILJOX();
    if (preencher) preencher(*this);
    EMAILJOX();
  }
  avisarRotas_ = true;
  return passo;
}

}  // namespace jox
