#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/CopiaConfigSemSegredos.h"
#include "platform/IMailSender.h"
#include "platform/MailMessage.h"

namespace jox {

class ConfigJox;

// The one sender of every report to the maker's support (EMAILJOX): a step machine over three
// routes, the maker's own server, an account at a public provider and the operator's own
// account, driven by its caller through PassoEmailSuporte. An odd step (1, 3, 5) connects its
// route and builds the base message (from the route's account, to the maker's support address,
// with the copy of config.jox whose passwords are blank); the caller then fills the message; an
// even step (2, 4, 6) sends it and ends at 10, or moves on to the next route, or ends at 9 after
// the last. Every route speaks STARTTLS with a verified server, except the operator's, which
// follows the operator's settings; a route of the maker without its server, account or
// password is skipped without a word. One support mail at a time.
class EmailSuporte {
 public:
  static constexpr int kFalhou = 9;
  static constexpr int kEnviado = 10;

  EmailSuporte(AppContext& ctx, ConfigJox& config, IMailSender& cliente);
  EmailSuporte(const EmailSuporte&) = delete;
  EmailSuporte& operator=(const EmailSuporte&) = delete;

  // Performs the step held in PassoEmailSuporte and leaves the next one there.
  void EMAILJOX();

  // The message the odd step built, for the caller to complete before the even step.
  MailMessage& mensagem() { return mensagem_; }
  // The recipients become the addresses of `lista` (";" or "," between them); an entry that is
  // not one bare address is left out.
  void definirDestinatarios(std::string_view lista);

  // The caller's protocol in one call: the step set to 1, then for each route tried the odd
  // step, `preencher` and the even step, until the step is 8 or more. Gives that final step.
  // A caller that tells the outcome itself asks for no box per route that cannot be reached.
  int enviar(const std::function<void(EmailSuporte&)>& preencher, bool avisarRotas = true);

  // Why each route tried in the last sending failed, in order ("rota N: " and the mail
  // library's text); a route skipped for want of its settings is not in it.
  const std::vector<std::string>& falhas() const { return falhas_; }

 private:
  void preparar(int rota);
  void remeter(int rota);
  // A route that failed: kept for the caller and written to the log.
  void registrarFalha(int rota, const std::string& causa);
  std::string nomeRemetente() const;

  AppContext& ctx_;
  IMailSender& cliente_;
  MailMessage mensagem_;
  bool conectado_ = false;
  bool avisarRotas_ = true;
  std::vector<std::string> falhas_;
  // The copy of config.jox that travels.
  CopiaConfigSemSegredos copia_;
};

}  // namespace jox
