#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "txt/ContextoImportacao.h"
#include "txt/EtapasImportacao.h"
#include "txt/IMensagensTxt.h"
#include "txt/IOuvinteImportacao.h"
#include "txt/TxtSession.h"
#include "txt/VariaveisImportacao.h"

namespace jox {

class NotaFiscal;
class TDFeSSL;
class TZeltNFe;
namespace detail {
struct EstadoImportacao;
}

// What kept an import from signing its document: the first cause as the operator reads it, with
// the line (numbered from 0, as the editor counts) and the record where there is one; or the
// file, found changed since it was read, which must be read again once whole.
struct FalhaImportacao {
  std::string causa;
  int linha = -1;
  std::string registro;
  // The cause lists its records with their lines itself (the unexpected ones).
  bool registrosNaCausa = false;
  bool entradaMudou = false;
  bool operator==(const FalhaImportacao&) const = default;
};

// Turns the ERP's TXT of one NF-e or NFC-e into the component's one current document and, in
// emission mode, signs it and hands it to the pipeline; in preview mode it shows the DANFE and
// signs nothing. A record it cannot read stops the import on that record, tells the operator
// and opens the correction tools; records it does not expect are told together, one message per
// file. A file no document of the layout fits (over 10 MB, a line over 8192 characters, more than
// 990 items, a second document) is refused before it is imported; nothing in the TXT makes it
// fail otherwise. In automatic mode it shows no box and opens no tool: the first cause of a
// failure is left in falha() for the caller to tell. A file that changed after it was read is
// not signed.
class ImportadorTxt {
 public:
  ImportadorTxt(TZeltNFe& zelt, TxtSession& sessao, IOuvinteImportacao& ouvinte,
                IMensagensTxt& mensagens)
      : zelt_(zelt), sessao_(sessao), ouvinte_(ouvinte), avisos_(mensagens) {}

  // The other parts of the application the import hands over to; empty ones do nothing.
  EtapasImportacao etapas;

  // ImpTxtNFeNFCe: the whole import of the file, which the session loads and holds. Failures
  // after the records (signing, the writer, the certificate) and a file that cannot be read
  // reach the caller; a file refused by its size is not read, and the session keeps its own.
  void ImpTxtNFeNFCe(const std::filesystem::path& arquivo, const ContextoImportacao& contexto,
                     VariaveisImportacao& variaveis);

  // The records of the session's work text into the component's first document: the layout
  // version, the contacts allowed to download the XML, the certificate guard and the record
  // loop. True when no failure was found.
  bool LerRegistros(const ContextoImportacao& contexto, VariaveisImportacao& variaveis);

  // The text between the last two single quotes of the first line of `mensagem` that has one,
  // with "," turned back into "." (the TXT's own form of the value that failed).
  static std::string TextoBuscado(std::string_view mensagem);
  // The failure on one line, its line and record first where there is one.
  static std::string Descricao(const FalhaImportacao& falha);

  // Why the last import did not sign its document; none when it did, or when it stopped on an
  // open editor.
  const std::optional<FalhaImportacao>& falha() const { return avisos_.falha; }
  // The file's bytes as the last import read them, and its stamp then: what it signed, whatever
  // is read into the working text after.
  const std::string& lido() const { return lido_; }
  const std::optional<FileStamp>& carimboLido() const { return carimboLido_; }

  // Why SEFAZ would refuse the document for its size once signed (its generated text with the
  // signature, the certificate and the batch around it passing 500 KB), or nothing.
  static std::optional<std::string> RecusaPeloTamanho(NotaFiscal& nota, TDFeSSL& ssl);

 private:
  // The import's messages: the first one is its failure, kept with the record being read; a box
  // only when the operator is there to close it.
  class Avisos : public IMensagensTxt {
   public:
    explicit Avisos(IMensagensTxt& janela) : janela_(janela) {}
    void iniciar(bool mostrar) {
      mostrar_ = mostrar;
      falha.reset();
      noRegistro(-1, {});
    }
    void noRegistro(int linha, std::string_view registro) {
      linha_ = linha;
      registro_ = registro;
    }
    bool mostrando() const { return mostrar_; }
    // Kept as the failure when it is the first in the file's order.
    void registrar(std::string_view causa, int linha, std::string_view registro);
    void registrar(std::string_view causa) { registrar(causa, linha_, registro_); }
    // A box, unless in automatic mode.
    void mostrar(std::string_view texto) {
      if (mostrar_) janela_.mensagem(texto);
    }
    void mensagem(std::string_view texto) override;

    std::optional<FalhaImportacao> falha;

   private:
    IMensagensTxt& janela_;
    bool mostrar_ = true;
    int linha_ = -1;
    std::string registro_;
  };

  void falha(const std::string& mensagem);
  // The unexpected records read so far, in one message.
  void contarInesperados(detail::EstadoImportacao& e);
  void assinar(const ContextoImportacao& contexto, VariaveisImportacao& variaveis);

  TZeltNFe& zelt_;
  TxtSession& sessao_;
  IOuvinteImportacao& ouvinte_;
  Avisos avisos_;
  std::string lido_;
  std::optional<FileStamp> carimboLido_;
};

}  // namespace jox
