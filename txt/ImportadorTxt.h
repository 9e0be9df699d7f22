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

// Turns the ERP's TXT of one NF-e or NFC-e into the component's one current document and, in
// emission mode, signs it and hands it to the pipeline; in preview mode it shows the DANFE and
// signs nothing. A record it cannot read stops the import on that record, tells the operator
// and opens the correction tools. A file no document of the layout fits (over 10 MB, a line over
// 8192 characters, more than 990 items, a second document) is refused before it is imported;
// nothing in the TXT makes it fail otherwise.
class ImportadorTxt {
 public:
  ImportadorTxt(TZeltNFe& zelt, TxtSession& sessao, IOuvinteImportacao& ouvinte,
                IMensagensTxt& mensagens)
      : zelt_(zelt), sessao_(sessao), ouvinte_(ouvinte), mensagens_(mensagens) {}

  // The other parts of the application the import hands over to; empty ones do nothing.
  EtapasImportacao etapas;

  // ImpTxtNFeNFCe: the whole import of the session's file. Failures after the records (signing,
  // the writer, the certificate) and a file that cannot be read reach the caller.
  void ImpTxtNFeNFCe(const ContextoImportacao& contexto, VariaveisImportacao& variaveis);

  // The records of the session's work text into the component's first document: the layout
  // version, the contacts allowed to download the XML, the certificate guard and the record
  // loop. True when no failure was found.
  bool LerRegistros(const ContextoImportacao& contexto, VariaveisImportacao& variaveis);

  // The text between the last two single quotes of the first line of `mensagem` that has one,
  // with "," turned back into "." (the TXT's own form of the value that failed).
  static std::string TextoBuscado(std::string_view mensagem);

  // Why SEFAZ would refuse the document for its size once signed (its generated text with the
  // signature, the certificate and the batch around it passing 500 KB), or nothing.
  static std::optional<std::string> RecusaPeloTamanho(NotaFiscal& nota, TDFeSSL& ssl);

 private:
  void falha(const std::string& mensagem);
  void assinar(const ContextoImportacao& contexto, VariaveisImportacao& variaveis);

  TZeltNFe& zelt_;
  TxtSession& sessao_;
  IOuvinteImportacao& ouvinte_;
  IMensagensTxt& mensagens_;
};

}  // namespace jox
