#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "mail/EnvioEmailTela.h"

namespace jox {

class TZeltNFe;

// The kinds of document the screen gathers, in the order it looks for them.
enum class TipoAnexo { NFe, NFCe, NFSe };

// The values of the multi-document mail screen: read by its two actions, and changed by the
// adding (the found-marks, the body and the number fields advanced after a find).
struct ContextoVariosDocumentos {
  std::filesystem::path pastaTrabalho;  // the folder tree's root
  std::filesystem::path pastaEmail;     // the mail folder, where everything to send is staged
  std::string ano;                      // the year searched
  int numeroNFe = 0;                    // 0: none of that kind
  int numeroNFCe = 0;
  int numeroNFSe = 0;
  bool comBoletos = false;
  std::array<std::string, 5> pastasBoletos;  // the boleto folders, each with day subfolders
  std::string pastaCopias;                   // the user's copy folder (ends with a separator)
  bool copiarXml = false;                    // the XML and the PDF copied there too
  bool copiarPdf = false;

  // The found-marks: a document of that kind, a boleto, added since the screen was opened.
  bool achouNFe = false;
  bool achouNFCe = false;
  bool achouNFSe = false;
  bool achouBoleto = false;
  std::string corpo;  // the body, lines broken by "\n"

  // The sending.
  ContaEmailUsuario conta;
  std::string destinatarios;   // the addresses typed
  std::string assinaturaFone;  // the signature's phone
  std::string sitePortalNFe;   // where an NF-e or NFC-e can be checked
  std::string sitePrefeitura;  // the municipality's site for the NFS-e
};

// What the screen shows and asks of the window while it gathers and sends.
class IOuvinteVariosDocumentos : public IOuvinteEnvioTela {
 public:
  // G_VEMAIL, 0 to 100.
  virtual void progresso(int posicao) = 0;
  // C_MESACHA: the month being searched.
  virtual void mesPesquisado(std::string_view mes) = 0;
  // The printed form of the model (55 the DANFE, 65 the receipt) linked to the component with
  // the window's settings, its PDF written into `pasta`, marked cancelled or not, nothing
  // previewed or printed.
  virtual void vincularFormulario(int modelo, bool cancelada,
                                  const std::filesystem::path& pasta) = 0;
  // Both forms' cancelled marks cleared.
  virtual void limparMarcas() = 0;
  // The key of the document found becomes the current one.
  virtual void chaveAtual(std::string_view chave) = 0;
  // The number field of a kind not found takes the focus.
  virtual void focar(TipoAnexo tipo) = 0;
  // A pause of the window (the folder just made settles).
  virtual void pausar(int milissegundos) = 0;
  // The send image Image60, hidden while a sending runs.
  virtual void botaoEnviar(bool visivel) = 0;
  // Every progress box cleared.
  virtual void limparProgresso() = 0;
  // The sending's kind words (TipoDocumentoAtual).
  virtual void tipoDocumento(std::string_view palavras) = 0;
  // The body field as the sending leaves it.
  virtual void corpo(std::string_view texto) = 0;
};

// The multi-document mail screen P_VEMAIL: the NF-e, NFC-e and NFS-e asked for by number are
// found in the year's month folders (December first), staged in the mail folder with their
// printed forms, their events and, on request, their boletos, each with its lines in the body;
// the user's copy folder gets the copies it lacks; then everything staged goes in one mail.
class EmailVariosDocumentos {
 public:
  EmailVariosDocumentos(TZeltNFe& zelt, IMailSender& cliente, IOuvinteVariosDocumentos& ouvinte)
      : zelt_(zelt), cliente_(cliente), ouvinte_(ouvinte) {}

  // The documents asked for by number found and staged with their lines in the body. A stored file
  // that cannot be read, or a PDF that cannot be written, ends it with that error; what was added
  // before stays.
  void anexarDocumentos(ContextoVariosDocumentos& ctx);
  // Everything staged sent in one mail.
  void enviar(ContextoVariosDocumentos& ctx);

  // The kind words of the found-marks ("N.F.e./N.F.S.e.").
  static std::string Palavras(const ContextoVariosDocumentos& ctx);
  static std::string Assunto(const ContextoVariosDocumentos& ctx);
  // Whether `nome` is a boleto of the document `numero` (as its field shows it) of that kind,
  // issued to `destinatario` (the digits before the marker; not looked at for an NFS-e).
  static bool EBoleto(std::string_view nome, TipoAnexo tipo, std::string_view numero,
                      std::string_view destinatario);

 private:
  bool adicionarNFe(ContextoVariosDocumentos& ctx, TipoAnexo tipo, int numero,
                    const std::string& mes);
  bool adicionarNFSe(ContextoVariosDocumentos& ctx, int numero, const std::string& mes);
  void copiaDoUsuario(const ContextoVariosDocumentos& ctx, const std::string& mes,
                      const std::filesystem::path& origem, const std::string& nome, bool marcado);
  void boletos(ContextoVariosDocumentos& ctx, TipoAnexo tipo, int numero,
               const std::string& destinatario);
  void avancar();

  TZeltNFe& zelt_;
  IMailSender& cliente_;
  IOuvinteVariosDocumentos& ouvinte_;
  int posicao_ = 0;
};

}  // namespace jox
