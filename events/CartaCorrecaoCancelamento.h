#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/IOuvinteEnvioMarcado.h"
#include "events/MarcasEventos.h"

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
  // The messages the server already accepted before a crash cut the mails short (0 the
  // customer's, 1 the accountant's, 2 the backup's): never sent again.
  std::vector<std::size_t> enviadas;
  // Told of each message the server accepts, before the next goes.
  std::function<void(std::size_t mensagem)> aoEnviar;
};

// What the operation shows and asks of the window; the window implements it, the tests record
// it.
class IOuvinteEventoDocumento : public IOuvinteEnvioMarcado {
 public:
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
//
// Nothing SEFAZ registers is lost: the send is marked before its request leaves and her answer
// kept in the mark as soon as it is read (EnvioMarcadoEvento). Her registration stands whatever
// fails after it: a processed event that cannot be filed is told with her protocol, the cause
// and what is still owed, and the next attempt at the same event, or the next start, files it
// from the mark without sending it again; then its print and each of its mails follow once. An
// event sent whose answer was never kept is asked of her protocol query, at a start or when she
// answers its new send with a duplicate (573). A correction letter typed anew for a sequence whose
// earlier letter SEFAZ registered, and whose finishing is still owed, does not go: the earlier
// one is finished from its mark, and a box tells the operator to send the new text as the next
// letter once it is.
class CartaCorrecaoCancelamento {
 public:
  // A document takes at most this many correction letters; the sequence runs from 1.
  static constexpr int kMaxCartasCorrecao = 20;
  static constexpr char kLimiteCartas[] =
      "O limite de 20 Cartas de Correção desta N.F.e. foi atingido.\r"
      "A Carta de Correção não foi enviada.";

  CartaCorrecaoCancelamento(TZeltNFe& zelt, IOuvinteEventoDocumento& ouvinte)
      : zelt_(zelt), ouvinte_(ouvinte) {}

  void enviar(const ContextoEventoDocumento& ctx, const MarcasEventos& marcas);
  // At a start, the mark of a correction letter or a cancellation the program sent: finished
  // from SEFAZ's answer it keeps, or from her protocol query when it keeps none (the mark goes
  // when she did not register the event). `ctx` gives the certificate and the folders; the rest
  // comes from the mark. What it did goes to the log.
  void retomar(const MarcaEvento& marca, const ContextoEventoDocumento& ctx,
               const MarcasEventos& marcas);

  // Whether SEFAZ's code accepts the event: 135 and 136 for both, 151 and 155 also for a
  // cancellation.
  static bool Aceito(EventoDoDocumento evento, int cStat);

 private:
  // A registered event's steps from its proof on, each done once: the proof filed, the print,
  // the staged files and the mails; the mark goes at the end. `daMarca`: the document and the
  // event are read from the mark (the send was not this run's). False when something is left
  // owed (told with its cause and what it owes). `naoEnviado`: a text typed anew that did not
  // go, told in the report beside hers (the mark's own when she registered another).
  bool concluir(MarcasEventos::Aberta aberta, const ContextoEventoDocumento& ctx,
                const MarcasEventos& marcas, bool daMarca,
                std::optional<std::string> naoEnviado = std::nullopt);
  // The print, the staged files and the mails of a registered event whose proof is filed, each
  // done once; the component's failures are raised.
  void imprimirEEnviar(MarcasEventos::Aberta& aberta, const ContextoEventoDocumento& ctx);
  // An event sent whose answer was not kept, asked of SEFAZ's protocol query: finished from the
  // processed event she keeps. `naRetomada`: at a start, where an event she does not hold is
  // dropped with its mark.
  void recuperar(MarcasEventos::Aberta aberta, const ContextoEventoDocumento& ctx,
                 const MarcasEventos& marcas, bool naRetomada);
  // The mark's document as the located one, the first of the list; false when it cannot be
  // read.
  bool carregarDocumento(const MarcaEvento& marca);
  void definirCertificado(const ContextoEventoDocumento& ctx);
  void copiarArquivos(int modelo, const std::string& chave, const std::string& radical,
                      const ContextoEventoDocumento& ctx);

  TZeltNFe& zelt_;
  IOuvinteEventoDocumento& ouvinte_;
};

}  // namespace jox
