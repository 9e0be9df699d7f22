#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

class TZeltNFe;

enum class EventoDoDocumento { CartaCorrecao, Cancelamento };

// The values that a correction letter or a cancellation reads.
struct ContextoEventoDocumento {
  EventoDoDocumento evento = EventoDoDocumento::CartaCorrecao;
  std::string cnpjEmpresa;       // the company's CNPJ, the event's author
  std::string serieCertificado;  // the certificate's serial number and PIN
  std::string pinCertificado;
  std::string dataHoraRede;           // the network clock, the event's date and time
  std::string justificativa;          // the correction or the justification, as it is sent
  int sequenciaCorrecao = 1;          // the correction letter's sequence, 1 to kMaxCartasCorrecao
  std::filesystem::path pastaEmail;   // the mail folder the files are staged in
  std::filesystem::path pastaEvento;  // the current month's event folder
};

// What the mails of an accepted event need of the located document.
struct EventoAceito {
  EventoDoDocumento evento = EventoDoDocumento::CartaCorrecao;
  int modelo = 55;
  std::string numero;         // nNF
  std::string chave;          // the 44 digits of the document's Id
  std::string justificativa;
  std::string emailDestinatario;  // Dest.email
};

// What the operation shows and asks of the window; the window implements it, the tests record
// it.
class IOuvinteEventoDocumento {
 public:
  virtual ~IOuvinteEventoDocumento() = default;
  // A modal message box ("\r" breaks its lines).
  virtual void mensagem(std::string_view texto) = 0;
  // The message panel M_ERROS holds these lines and is shown.
  virtual void relatorio(const std::vector<std::string>& linhas) = 0;
  // The printing component of the model linked to the document component with the preview on
  // and its PDF folder; its other settings stay as the last print left them.
  virtual void vincularImpressaoEvento(int modelo, const std::filesystem::path& pastaPdf) = 0;
  // The same with the window's DANFE settings of the model, the preview on with one copy and the
  // cancelled mark set.
  virtual void vincularDanfeCancelado(int modelo, const std::filesystem::path& pastaPdf) = 0;
  // The mails to the customer, the accountant and the backup address.
  virtual void enviarEmails(const EventoAceito& evento) = 0;
};

// The correction letter (110110) and the cancellation (110111) of the document located last,
// the first of the component's list: the event goes to SEFAZ in a batch of one, the answer is
// reported and judged; an accepted event is printed and saved as PDF, a cancellation also writes
// the DANFE again marked cancelled, the event's PDF and processed XML are staged in both the
// mail and the event folders (never over an existing file) and the mails follow. A refused
// event stops after its report; exceptions of the component end the operation where they occur.
class CartaCorrecaoCancelamento {
 public:
  // A document takes at most this many correction letters; the sequence runs from 1.
  static constexpr int kMaxCartasCorrecao = 20;
  static constexpr char kLimiteCartas[] =
      "O limite de 20 Cartas de Correção desta N.F.e. foi atingido.\r"
      "A Carta de Correção não foi enviada.";

  CartaCorrecaoCancelamento(TZeltNFe& zelt, IOuvinteEventoDocumento& ouvinte)
      : zelt_(zelt), ouvinte_(ouvinte) {}

  void enviar(const ContextoEventoDocumento& ctx);

  // Whether SEFAZ's code accepts the event: 135 and 136 for both, 151 and 155 also for a
  // cancellation.
  static bool Aceito(EventoDoDocumento evento, int cStat);

 private:
  void copiarArquivos(int modelo, const std::string& chave, const std::string& radical,
                      const ContextoEventoDocumento& ctx);

  TZeltNFe& zelt_;
  IOuvinteEventoDocumento& ouvinte_;
};

}  // namespace jox
