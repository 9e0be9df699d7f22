#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "mail/ContaEmailUsuario.h"

namespace jox {

class AjustesDocumento;
class AppState;

// One of the maker's own mail routes: its server and the account that sends (the account is
// also the sender's address).
struct RotaEmailSuporte {
  std::string host;
  int porta = 0;  // 0: the submission port
  std::string usuario;
  std::string senha;

  // A route without its server, account or password is skipped.
  bool configurada() const { return !host.empty() && !usuario.empty() && !senha.empty(); }
  bool operator==(const RotaEmailSuporte&) const = default;
};

// The mail settings of this installation that config.jox does not hold and that never travel
// with it: the maker's two routes of the support mail and the certificates a mail server may
// present besides the system's. They come from the build and from the file email.jox in the
// working folder, whose lines override the build's:
//   SUPORTE1|host|port|user|password   (the maker's own server)
//   SUPORTE2|host|port|user|password   (the account at a public provider)
//   CAEMAIL|path of a PEM file or folder
class ConfiguracaoEmailLocal {
 public:
  static constexpr std::string_view kNomeArquivo = "email.jox";

  // The build's values.
  ConfiguracaoEmailLocal();
  // The build's values with the lines of `pasta`/email.jox over them (a missing or unreadable
  // file changes nothing).
  static ConfiguracaoEmailLocal Ler(const std::filesystem::path& pasta);

  // Applies lines of the file's form; unknown keys are ignored, and a route whose port is not a
  // whole number from 1 to 65535 is left unconfigured.
  void aplicar(std::string_view texto);

  std::array<RotaEmailSuporte, 2> rotas;
  std::string arquivoCa;

  // The operator's own account as the settings page holds it (E_HOST, E_PORTA, E_ID, E_SENHA,
  // C_MAILAUT, E_EMAILNOME), with these certificates.
  ContaEmailUsuario contaDoOperador(const AppState& estado) const;
  // The same as a document kept them (its delivery mail goes through the server it entered the
  // chain with).
  ContaEmailUsuario contaDoOperador(const AjustesDocumento& ajustes) const;
};

}  // namespace jox
