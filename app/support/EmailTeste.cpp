#include "app/support/EmailTeste.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/ConfigJox.h"
#include "app/mail/ConfiguracaoEmailLocal.h"
#include "mail/EnvioEmailOperador.h"
#include "mail/RelatoFalhaEmail.h"
#include "model/ScopeGuard.h"
#include "platform/EThread.h"

namespace jox {

using C = Controle;

namespace {

constexpr char kEnvioFalhou[] = "Erro no envio, reveja as Configurações";

}  // namespace

EmailTeste::EmailTeste(AppContext& ctx, ConfigJox& config, IMailSender& cliente)
    : ctx_(ctx), copia_(config), fundo_(cliente, std::chrono::milliseconds(0)) {
  if (ctx_.portas.despertador)
    despertar_ = ctx_.portas.despertador->criar([this] {
      conferir();
      if (aoMudar) aoMudar();
    });
}

void EmailTeste::Image38MouseEnter() {
  // The boxes follow the test under way.
  if (!enviando()) limparMarcas();
}

void EmailTeste::limparMarcas() {
  for (C c : {C::C_TEMAIL1, C::C_TEMAIL2, C::C_TEMAIL3, C::C_TEMAIL4})
    ctx_.estado.setChecked(c, false);
}

void EmailTeste::marcar(Controle caixa) {
  ctx_.estado.setChecked(caixa, true);
  ctx_.portas.waiter.bombear();
}

void EmailTeste::caixa(std::string_view texto) { ctx_.portas.dialogs.mensagem(texto); }

void EmailTeste::painelErro(std::string_view linha1, std::string_view linha2,
                            std::string_view motivo) {
  ctx_.portas.dialogs.mensagem(std::string(linha1) + "\r" + std::string(linha2) + "\r" +
                               std::string(motivo));
}

void EmailTeste::log(std::string_view linha) {
  ctx_.portas.log.linha(linha);
}

void EmailTeste::etapa(EtapaEnvioEmail etapa, std::size_t) {
  switch (etapa) {
    case EtapaEnvioEmail::Inicio:
      return marcar(C::C_TEMAIL1);
    case EtapaEnvioEmail::Configurado:
      return marcar(C::C_TEMAIL2);
    case EtapaEnvioEmail::MensagemTerminada:
      return marcar(C::C_TEMAIL3);
    case EtapaEnvioEmail::Concluido:
      return marcar(C::C_TEMAIL4);
    default:
      return;
  }
}

void EmailTeste::Image38Click() {
  if (enviando()) return;
  const auto& estado = ctx_.estado;
  const ConfiguracaoEmailLocal local = ConfiguracaoEmailLocal::Ler(estado.text(C::E_CAMINHOEXE));
  MensagemEmail teste;
  teste.destinatarios = estado.text(C::E_EMAILSDESUPORTE);
  teste.assunto = "Envio de Email para teste.";
  std::error_code ec;
  const std::filesystem::path config =
      std::filesystem::path(estado.text(C::E_CAMINHOEXE)) / ConfigJox::kNomeArquivo;
  if (std::filesystem::is_regular_file(config, ec)) {
    // What travels is the copy without passwords, never the file itself.
    const std::filesystem::path copia = copia_.gravar();
    if (!copia.empty()) teste.anexos.push_back(copia);
  }
  teste.corpo = "Teste de configuração do email - N.F.e.\r\r\rEmpresa: " + estado.shownText(C::E_NETNOME) +
                "\r\rResponsável: " + estado.text(C::E_EMAILNOME) +
                "\r\r\rFavor retornar o recebimento deste email.";
  teste.relatoFalha = RelatoFalhaEmail::Caixa(kEnvioFalhou);
  // Everything the test needs is taken here: the window answers while it goes.
  try {
    fundo_.enviar(local.contaDoOperador(estado), RelatoFalhaEmail::Caixa(kTelaConexaoFalhou),
                  {std::move(teste)}, despertar_ ? despertar_->sinal() : nullptr);
  } catch (const EThread& falha) {
    // Nothing went and nothing waits: the next click tries again.
    caixa(std::string(kEnvioFalhou) + "\r" + falha.what());
  }
}

bool EmailTeste::terminar() {
  // The test records nothing: a test in flight is cut off at once.
  return fundo_.terminar(std::chrono::steady_clock::now());
}

void EmailTeste::conferir() {
  // A message box shown here waits for the operator while the wake or the timer comes again.
  if (conferindo_) return;
  conferindo_ = true;
  ScopeExit fimDaConferencia([this]() noexcept { conferindo_ = false; });
  const std::optional<ResultadoEnvioEmail> fim = fundo_.conferir(*this);
  if (!fim) {
    // A wake that came while a box waited found this look under way: what it brought is looked
    // at by the next one.
    if (despertar_ && fundo_.novidade()) despertar_->sinal()();
    return;
  }
  const ResultadoEnvioEmail& r = *fim;
  if (r.interrompido) return;
  if (r.mensagens.empty() || r.mensagens[0] == ResultadoEnvioEmail::Mensagem::NaoComposta) {
    // A connection that failed fails the sending too, and the operator reads both.
    caixa(kEnvioFalhou);
    marcar(C::C_TEMAIL3);
    return;
  }
  if (!r.falha) caixa("Email enviado !!!");
}

}  // namespace jox
