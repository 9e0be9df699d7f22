#pragma once

#include <array>
#include <string>
#include <string_view>

#include "mail/EnvioEmailTela.h"
#include "stored/PacoteMensal.h"

namespace jox {

class GradeGEC;
class IArchiveWriter;

// The values of the package panel's option 2 that one run reads.
struct ContextoArquivoContabil {
  ContextoPacoteMensal pacote;                 // the month, the folders, the certificate
  std::array<std::string, 4> emailsContador;   // the accountant's addresses, 1 to 4
  ContaEmailUsuario conta;
  std::string nomeEmpresa;     // the company's name
  std::string assinaturaFone;  // the signature's phone
};

// What the run shows and asks of the window besides the package's own.
class IOuvinteArquivoContabil : public IOuvintePacoteMensal {
 public:
  // The send image Image118, hidden while the work runs.
  virtual void botaoEnviar(bool visivel) = 0;
  // The four address fields as they are sent (lower case).
  virtual void enderecos(const std::array<std::string, 4>& enderecos) = 0;
  // One line of the program's log (never a secret).
  virtual void log(std::string_view linha) = 0;
};

// Option 2 of the month's package: DOCMES gathered as option 1 does it, its XML and PDF files
// packed into DOCMES/NfeXmlMes.7z in process, and the archive mailed to the accountant's
// addresses. The archive is checked before anything is mailed: one that cannot be written, or a
// package that could not be gathered whole, is told to the operator and nothing is sent; the
// document files left out are named, and counted in the closing message, and the others go.
// Progress is shown on the grid of 50 gauges; the mail is carried beside the window, which
// handles its messages while the server takes it.
class ArquivoContabil {
 public:
  static constexpr char kArquivo[] = "NfeXmlMes.7z";

  ArquivoContabil(TZeltNFe& zelt, IArchiveWriter& compactador, IMailSender& cliente, GradeGEC& gec,
                  IOuvinteArquivoContabil& ouvinte)
      : zelt_(zelt), compactador_(compactador), cliente_(cliente), gec_(gec), ouvinte_(ouvinte) {}

  // The month's package compressed and mailed to the accountant. Gives the number of documents
  // packed, 0 when nothing was mailed for want of documents or of the month, the year or an
  // address, or because the package could not be gathered whole.
  int enviarAoContador(const ContextoArquivoContabil& ctx);

  // "Março/2019".
  static std::string TextoDoMes(int mes, int ano);

 private:
  TZeltNFe& zelt_;
  IArchiveWriter& compactador_;
  IMailSender& cliente_;
  GradeGEC& gec_;
  IOuvinteArquivoContabil& ouvinte_;
  bool emCurso_ = false;
};

}  // namespace jox
