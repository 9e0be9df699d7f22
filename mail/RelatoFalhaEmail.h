#pragma once

#include <string>

namespace jox {

// How a failed connection or message is shown: a message box (the screen style, and the
// accountant's and backup's messages), or the failure mark with the two lines of the mail error
// panel (the status-panel style).
struct RelatoFalhaEmail {
  enum class Forma { Caixa, Painel };

  Forma forma = Forma::Caixa;
  std::string linha1;
  std::string linha2;  // of the panel only

  static RelatoFalhaEmail Caixa(std::string texto) { return {Forma::Caixa, std::move(texto), {}}; }
  static RelatoFalhaEmail Painel(std::string linha1, std::string linha2) {
    return {Forma::Painel, std::move(linha1), std::move(linha2)};
  }

  bool operator==(const RelatoFalhaEmail&) const = default;
};

// The screen style (the mail screens, the monthly archive).
inline constexpr char kTelaConexaoFalhou[] = "A conexão com o servidor de email falhou !!!";
inline constexpr char kTelaEnvioFalhou[] = "O envio do email falhou !!!";

// The status-panel style (the three-message delivery).
inline constexpr char kPainelConexaoFalhou[] = "A conexão com o seu servidor de email FALHOU !!!";
inline constexpr char kPainelConexaoMotivos[] = "A falha na conexão pode ocorrer por vários motivos:";
inline constexpr char kPainelClienteFalhou[] = "O envio do email para o seu cliente FALHOU !!!";
inline constexpr char kPainelEnvioMotivos[] = "A falha no envio pode ocorrer por vários motivos:";
inline constexpr char kContadorFalhou[] = "O email do CONTADOR falhou, envie novamente mais tarde.";
inline constexpr char kBackupFalhou[] = "O email do BACKUP falhou, envie novamente mais tarde.";

}  // namespace jox
