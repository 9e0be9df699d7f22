#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "events/IOuvinteEnvioMarcado.h"
#include "events/MarcasEventos.h"

namespace jox {

class EnvioMarcadoEvento;
class TZeltNFe;

// The values that an inutilização reads.
struct ContextoInutilizacao {
  std::string cnpjEmpresa;         // the company's CNPJ as shown
  std::string cnpjEmpresaDigitos;  // its digits
  std::string serieCertificado;    // the certificate's serial number and PIN
  std::string pinCertificado;
  std::string justificativa;  // the justification, as it is sent
  int ano = 2000;             // the year, four digits
  int serie = 1;              // the series
  int numero = 0;             // the number voided: the first and the last of the range
  bool modeloNFe = true;      // NF-e; otherwise NFC-e
  std::filesystem::path pastaInutilizacao;  // the month's folder for the report and the PDF
};

// What the operation shows and asks of the window.
class IOuvinteInutilizacao : public IOuvinteEnvioMarcado {
 public:
  // A modal message box ("\r" breaks its lines).
  virtual void mensagem(std::string_view texto) = 0;
  // The message panel M_ERROS holds these lines and is shown.
  virtual void relatorio(const std::vector<std::string>& linhas) = 0;

  // The NF-e printing component linked to the document component (whatever the model voided:
  // the NFC-e receipt has no inutilização document), with the preview as asked and its PDF
  // folder.
  virtual void vincularImpressaoInutilizacao(bool previa,
                                             const std::filesystem::path& pastaPdf) = 0;
};

// The inutilização of one number: SEFAZ must homologate it (102; any other answer and a failed
// exchange are the component's exceptions, and nothing is written then). The answer is read into
// the component's record, reported in a text file of the month's folder and in the message
// panel, previewed and saved as PDF under the stem of the voided range.
//
// Nothing SEFAZ homologates is lost: the request is marked before it leaves and her answer kept
// in the mark as soon as it is read. A proof that cannot be filed, or a step after it that
// fails, is told with her protocol and the cause, and the next attempt at the same number, or
// the next start, finishes it from the mark, without asking her again: the proof with her 102
// and her protocol, the report, the print and the PDF, each once. One sent whose answer was not
// kept stays marked until it is sent again: she then homologates it, or answers that the range
// is voided already (563), which ends it with her 563 answer as its proof (its first protocol
// was lost), told once. A 563 never takes the place of a kept 102.
class InutilizacaoNumero {
 public:
  InutilizacaoNumero(TZeltNFe& zelt, IOuvinteInutilizacao& ouvinte)
      : zelt_(zelt), ouvinte_(ouvinte) {}

  void inutilizar(const ContextoInutilizacao& ctx, const MarcasEventos& marcas);
  // At a start, the mark of an inutilização the program sent: finished from SEFAZ's answer it
  // keeps; one that keeps none stays for the operator to send again (told in the log, with what
  // that send will do). `ctx`
  // gives the certificate and the month's folder; the rest comes from the mark.
  void retomar(const MarcaEvento& marca, const ContextoInutilizacao& ctx,
               const MarcasEventos& marcas);

  // The report file's name.
  static std::string NomeRelatorio(int numero);
  // The identity of the voided range as the request writes it after its "ID": state, the
  // year's last two digits, CNPJ, model, series in three digits and the number in nine, twice.
  static std::string Radical(int cUF, int ano, const std::string& cnpj, int modelo, int serie,
                             int numero);

 private:
  // The homologated number's steps from its proof on, each done once; the mark goes at the end.
  // False when something is left owed (told with its cause and what it owes).
  bool concluir(MarcasEventos::Aberta aberta, const ContextoInutilizacao& ctx,
                const MarcasEventos& marcas);
  // A range sent before without her answer kept, which she now answers as voided already (563):
  // its record ends once her answer is filed, told once; kept owed when it cannot be.
  void encerrarDuplicada(MarcasEventos::Aberta& aberta, const EnvioMarcadoEvento& envio,
                         const MarcasEventos& marcas);
  void definirCertificado(const ContextoInutilizacao& ctx);

  TZeltNFe& zelt_;
  IOuvinteInutilizacao& ouvinte_;
};

}  // namespace jox
