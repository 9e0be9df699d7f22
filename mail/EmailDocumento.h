#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "mail/EnvioEmailTela.h"

namespace jox {

class TNFe;

// The values of the single-document mail screen that one sending reads.
struct ContextoEmailDocumento {
  ContaEmailUsuario conta;
  std::string destinatarios;                            // the addresses typed
  std::string corpo;                                    // the body, as the operator left it
  std::vector<std::filesystem::path> anexosEscolhidos;  // the files the operator picked
  std::filesystem::path pastaEmail;                     // where the finders staged the files
  std::string relatorio;  // the message panel's text: its fifth line names a found RPS
};

// What the sending shows and changes on the window.
class IOuvinteEmailDocumento : public IOuvinteEnvioTela {
 public:
  // E_2EMAIL as it is sent (lower case).
  virtual void enderecos(std::string_view texto) = 0;
  // The send image Image50, hidden while a sending runs.
  virtual void botaoEnviar(bool visivel) = 0;
  // Every progress box cleared.
  virtual void limparProgresso() = 0;
  // The document being mailed: ChaveAtual, NumeroNFAtual and TipoDocumentoAtual.
  virtual void documentoAtual(std::string_view chave, std::string_view numero,
                              std::string_view tipo) = 0;
};

// The single-document mail screen P_EMAIL: the current document's staged files (the XML, the
// DANFE and its events, whose names hold its key, or the RPS PDF that the RPS finder named),
// with the files the operator picked, sent in one mail to the addresses typed, with the body
// as written. Other files of the mail folder stay home: a file left there for another customer
// must not reach this one.
class EmailDocumento {
 public:
  EmailDocumento(IMailSender& cliente, IOuvinteEmailDocumento& ouvinte)
      : cliente_(cliente), ouvinte_(ouvinte) {}

  // The document's staged files and the picked ones sent in one mail. `nfe`: the component's
  // current document, none when it holds none (an RPS needs none). True when the mail went.
  bool enviar(const ContextoEmailDocumento& ctx, const TNFe* nfe);

  // The fifth line of the message panel when it names an RPS, else empty.
  static std::string LinhaRps(std::string_view mErros);
  // The files that travel: those of the mail folder longer than ten characters whose name holds
  // the key (or is the RPS PDF named), in the folder's order, then the picked ones. Entries that
  // are no regular file are listed too; the sending leaves them out with a line in the log.
  static std::vector<std::filesystem::path> Anexos(
      const std::filesystem::path& pastaEmail, std::string_view chave, std::string_view rps,
      const std::vector<std::filesystem::path>& escolhidos);
  // The count of picked files as L_ANEXOS shows it: two digits at least.
  static std::string ContagemAnexos(std::size_t n);

 private:
  IMailSender& cliente_;
  IOuvinteEmailDocumento& ouvinte_;
};

}  // namespace jox
