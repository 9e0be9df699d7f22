#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

class TZeltNFe;

// The values of the package panel that one run reads.
struct ContextoPacoteMensal {
  std::filesystem::path pastaTrabalho;  // the folder tree's root
  std::string mes;                      // month, two digits
  std::string ano;                      // year, four digits
  std::string serieCertificado;         // the certificate's serial number and PIN
  std::string pinCertificado;
  std::filesystem::path pastaEmail;  // the mail folder, emptied by the run
};

// What the run shows and asks of the window; the screen implements it, the tests record it.
class IOuvintePacoteMensal {
 public:
  virtual ~IOuvintePacoteMensal() = default;
  virtual void mensagem(std::string_view texto) = 0;
  virtual void processarMensagens() = 0;
  // G_PDFDEL: the emptying of the package folder.
  virtual void progressoExclusao(int posicao, int maximo) = 0;
  // G_PDF: the entries of the month's folder.
  virtual void progressoDocumentos(int posicao, int maximo) = 0;
  // The folder both printed forms write their PDF into.
  virtual void pastaPDF(const std::filesystem::path& pasta) = 0;
  // Links the printed form of the model (55 DANFE, 65 receipt) to the component with the
  // window's print settings, preview off, marked cancelled or not.
  virtual void vincularFormulario(int modelo, bool cancelada) = 0;
  // One document done: the cancelled marks cleared and the message panel emptied.
  virtual void documentoConcluido() = 0;
  // The key of the document being packed becomes the current one.
  virtual void chaveAtual(std::string_view chave) = 0;
  // Shows the folder to the operator (a local folder, opened by the desktop).
  virtual void abrirPasta(const std::filesystem::path& pasta) = 0;
  // What the run left out and where it stopped, one line each ("Arquivo ignorado: ..."): the
  // message panel shows them, and each also goes to the log.
  virtual void relatorio(const std::vector<std::string>& linhas) = 0;
  // The generate button is disabled while a run goes on.
  virtual void emCurso(bool sim) = 0;

  // Where the packing of one document stands, for a display that follows it.
  enum class Etapa {
    Inicio,           // before the file is loaded
    Carregado,        // the file is the component's document
    Copiado,          // its XML is in the package
    AntesEventos,     // its events are about to be searched
    Eventos,          // its event files are in the package
    AntesFormulario,  // its printed form is about to be linked
    Vinculado,        // the form is linked, marked cancelled or not
    PdfGravado,       // its PDF is in the package
  };
  virtual void etapa(Etapa) {}
};

// What one gathering of the month's package did.
struct ResultadoPacote {
  int documentos = 0;  // packed, each with its XML and its PDF
  // "Arquivo ignorado: <name>: <reason>", one per document file that could not be read or holds
  // no NF-e; the others went on.
  std::vector<std::string> ignorados;
  // Why the gathering stopped before the end (a document whose XML or PDF did not reach the
  // package, named); empty when it went to the end.
  std::string falha;

  bool completo() const { return falha.empty(); }
};

// Option 1 of the month's package for the accountant: DOCMES receives every authorised NF-e
// and NFC-e XML of the month folder NFE/P<year>_<mm>, its DANFE or receipt as PDF (marked
// cancelled when a registered cancellation is found in the event folders of that month and the
// four after it) and its event files; then the folder is shown. The archive is only read: a
// document file that also holds a stored event is cut after its protocol in memory and only
// the package gets the cut text. Only regular files are taken, their links never followed. A
// document file that cannot be read or holds no NF-e, or an entry that is no regular file, is
// named and left out; a document whose XML, PDF or event files do not reach the package ends the
// run, named, and nothing is reported as done.
class PacoteMensal {
 public:
  PacoteMensal(TZeltNFe& zelt, IOuvintePacoteMensal& ouvinte) : zelt_(zelt), ouvinte_(ouvinte) {}

  // The gathering, then what it did told (the documents packed and the files left out, or where
  // it stopped) and, when it went to the end, the package folder shown. Gives the number of
  // documents packed (0 when the month or year was missing or a run is going on).
  int gerarPacote(const ContextoPacoteMensal& ctx);

  // The gathering both options share: the PDF folder of the forms becomes the package, which is
  // emptied (and made again when it is missing), as is the mail folder; then every document
  // file of the month (its name ends in "-nfe.xml") goes in with its PDF and its event files;
  // at the end the forms write into the mail folder again. Every copy is checked. The month and
  // year must be set. The files left out and a stop are reported (relatorio) before it returns.
  ResultadoPacote reunir(const ContextoPacoteMensal& ctx);

  // The text of a document file that holds a stored event, cut after its first "</protNFe>"
  // and closed by the wrappers it opened; the text itself when it holds no event or no
  // protocol.
  static std::string SemEventosArmazenados(const std::string& texto);

 private:
  TZeltNFe& zelt_;
  IOuvintePacoteMensal& ouvinte_;
  bool emCurso_ = false;
};

}  // namespace jox
