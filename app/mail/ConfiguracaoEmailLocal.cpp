/*
 * Builds the local mail settings in layers: the build's constants first, then the lines of the
 * settings file over them. Both layers go through the same splitter and route parser, so a route
 * string means the same in either. The operator's account is put together separately, from the
 * settings page or a document's kept settings, and takes only the certificate path from here.
 */
#include "app/mail/ConfiguracaoEmailLocal.h"

#include <optional>
#include <vector>

#include "app/core/AjustesDocumento.h"
#include "app/core/AppState.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

std::vector<std::string> Campos(std::string_view linha, std::size_t maximo) {
  // The last field takes the rest of the line, so a password may hold "|".
  std::vector<std::string> campos;
  // Stops one field short of the maximum so the remainder stays whole: with 5,
  // "SUPORTE1|h|25|u|a|b" gives SUPORTE1, h, 25, u and "a|b". An empty line still gives one empty
  // field, so index 0 always exists.
  while (campos.size() + 1 < maximo) {
    const auto barra = linha.find('|');
    if (barra == std::string_view::npos) break;
    campos.emplace_back(linha.substr(0, barra));
    linha.remove_prefix(barra + 1);
  }
  campos.emplace_back(linha);
  return campos;
}

// "host|port|user|password"; anything else leaves the route unconfigured.
RotaEmailSuporte Rota(const std::vector<std::string>& campos, std::size_t inicio) {
  RotaEmailSuporte rota;
  if (campos.size() < inicio + 4) return rota;
  const std::string porta = Trim(campos[inicio + 1]);
  int valor = 0;
  // An empty port is accepted and stays 0; a bad one returns before any field is set, so the route
  // counts as unconfigured.
  if (!porta.empty()) {
    const std::optional<int> lida = ParseInteger<int>(porta, 1, 65535);
    if (!lida) return rota;
    valor = *lida;
  }
  rota.host = Trim(campos[inicio]);
  rota.porta = valor;
  rota.usuario = Trim(campos[inicio + 2]);
  // Kept untrimmed, unlike the other fields: spaces may belong to the password.
  rota.senha = campos[inicio + 3];
  return rota;
}

}  // namespace

ConfiguracaoEmailLocal::ConfiguracaoEmailLocal() {
  rotas[0] = Rota(Campos(JOX_EMAIL_SUPORTE1, 4), 0);
  rotas[1] = Rota(Campos(JOX_EMAIL_SUPORTE2, 4), 0);
  arquivoCa = JOX_EMAIL_CA;
}

ConfiguracaoEmailLocal ConfiguracaoEmailLocal::Ler(const std::filesystem::path& pasta) {
  ConfiguracaoEmailLocal c;
  std::error_code ec;
  const std::filesystem::path arquivo = pasta / kNomeArquivo;
  if (!std::filesystem::is_regular_file(arquivo, ec)) return c;
  try {
    // The read finishes before any line is applied, so a failed read leaves no half-applied
    // settings.
    c.aplicar(ReadTextFile(arquivo).text);
  } catch (const EFile&) {
    // An unreadable file leaves the build's values, as a missing one does.
  }
  return c;
}

void ConfiguracaoEmailLocal::aplicar(std::string_view texto) {
  for (const std::string& linha : SplitTextLines(texto)) {
    const std::vector<std::string> campos = Campos(linha, 5);
    const std::string chave = UpperCase(Trim(campos[0]));
    // The whole route is replaced, so a malformed line clears the build's route, and the last of
    // repeated lines wins.
    if (chave == "SUPORTE1" || chave == "SUPORTE2")
      rotas[chave == "SUPORTE1" ? 0 : 1] = Rota(campos, 1);
    else if (chave == "CAEMAIL" && campos.size() > 1)
      arquivoCa = Trim(linha.substr(linha.find('|') + 1));
  }
}

ContaEmailUsuario ConfiguracaoEmailLocal::contaDoOperador(const AppState& estado) const {
  return contaDoOperador(AjustesDocumento::Atuais(estado));
}

ContaEmailUsuario ConfiguracaoEmailLocal::contaDoOperador(const AjustesDocumento& estado) const {
  ContaEmailUsuario conta;
  conta.host = estado.text(Controle::E_HOST);
  conta.porta = estado.text(Controle::E_PORTA);
  conta.usuario = estado.text(Controle::E_ID);
  conta.senha = estado.text(Controle::E_SENHA);
  conta.conexaoSegura = estado.checked(Controle::C_MAILAUT);
  conta.nomeRemetente = estado.text(Controle::E_EMAILNOME);
  conta.arquivoCa = arquivoCa;
  return conta;
}

}  // namespace jox
