#pragma once

#include <filesystem>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "component/ssl/TDFeSSLTypes.h"
#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/OwnedList.h"
#include "model/TLeitor.h"

namespace jox {

// Summary of a document (resNFe), or the same fields taken from a full processed document.
struct TresDFe {
  std::string chDFe;
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  TDateTime dhEmi = 0;
  TkdwTipoNFe tpNF{};
  Decimal4 vNF;
  std::string digVal;
  TDateTime dhRecbto = 0;
  std::string nProt;
  TSituacaoDFe cSitDFe{};

  bool operator==(const TresDFe&) const = default;
};

// Summary of an event (resEvento).
struct TresEvento {
  int cOrgao = 0;
  std::string CNPJCPF;
  std::string chDFe;
  TDateTime dhEvento = 0;
  TkdwTpEvento tpEvento{};
  int nSeqEvento = 0;
  std::string xEvento;
  TDateTime dhRecbto = 0;
  std::string nProt;

  bool operator==(const TresEvento&) const = default;
};

// The CT-e named by a CT-e event on an NF-e.
struct TDetEventoCTe {
  std::string chCTe;
  TkdwteModal modal{};
  TDateTime dhEmi = 0;
  std::string nProt;
  TDateTime dhRecbto = 0;

  bool operator==(const TDetEventoCTe&) const = default;
};

struct TDetEventoEmit {
  std::string CNPJ;
  std::string IE;
  std::string xNome;

  bool operator==(const TDetEventoEmit&) const = default;
};

// One exported item of an export-registration event.
struct TitensAverbadosCollectionItem {
  TDateTime dhEmbarque = 0;
  TDateTime dhAverbacao = 0;
  std::string nDue;
  int nItem = 0;
  int nItemDue = 0;
  int qItem = 0;
  int motAlteracao = 0;

  bool operator==(const TitensAverbadosCollectionItem&) const = default;
};
using TitensAverbadosCollection = OwnedList<TitensAverbadosCollectionItem>;

struct TprocEvento_DetEvento {
  std::string versao;
  std::string descEvento;
  std::string nProt;
  std::string xJust;
  std::string xCorrecao;
  std::string verAplic;
  int tpAutor = 0;
  TDetEventoCTe CTe;
  TDetEventoEmit emit;
  TitensAverbadosCollection itensAverbados;

  bool operator==(const TprocEvento_DetEvento&) const = default;
};

struct TprocEvento_RetInfEvento {
  std::string Id;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chDFe;
  TkdwTpEvento tpEvento{};
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;

  bool operator==(const TprocEvento_RetInfEvento&) const = default;
};

// A full processed event (procEventoNFe).
struct TprocEvento {
  std::string Id;
  int cOrgao = 0;
  TkdwTipoAmbiente tpAmb{};
  std::string CNPJ;
  std::string chDFe;
  TDateTime dhEvento = 0;
  TkdwTpEvento tpEvento{};
  int nSeqEvento = 0;
  std::string verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;

  bool operator==(const TprocEvento&) const = default;
};

// One document of the batch: its NSU, its kind and what was read from it.
struct TdocZipCollectionItem {
  std::string NSU;  // 15 digits, as received
  TSchemaDFe schema{};
  // The schema attribute as received; when it names no TSchemaDFe value schemaConhecido is
  // false, the item is kept unread (XML empty, so it is never stored) and the read goes on.
  std::string schemaTexto;
  bool schemaConhecido = true;
  std::string InfZip;  // the Base64 content as received
  std::string XML;     // the document's main element with the UTF-8 declaration
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;

  bool operator==(const TdocZipCollectionItem&) const = default;
};
using TdocZipCollection = OwnedList<TdocZipCollectionItem>;

// Reader of the distribution-of-DF-e answer retDistDFeInt: the header and every docZip
// document, decoded and read.
class TRetDistDFeInt {
 public:
  // AtpDFe is the document word ("NFe"), from which the element names are made.
  explicit TRetDistDFeInt(std::string AtpDFe) : tpDFe_(std::move(AtpDFe)) {}

  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  TDateTime dhResp = 0;
  std::string ultNSU;  // 15 digits, as received
  std::string maxNSU;  // 15 digits, as received
  std::string XML;     // the whole answer as read
  TdocZipCollection docZip;
  // What the last read reported without stopping: documents skipped because they could not be
  // decoded or read, documents of an unknown schema, and payloads whose check value did not
  // match. Each line is also handed to OnAviso when set (the component's log).
  std::vector<std::string> Avisos;
  std::function<void(const std::string&)> OnAviso;
  // Why the last read gave false; empty after a successful read.
  std::string MsgErro;
  // The most the documents of one answer may take once decompressed, together (the
  // component sets Configuracoes.WebServices.TamanhoMaximoResposta).
  std::size_t TamanhoMaximo = kTamanhoMaximoRespostaPadrao;

  // True when retDistDFeInt was found and read; false when it is absent. A document that
  // cannot be decoded or read is left out of docZip and reported in Avisos, the others are
  // read. A header field that cannot be converted, and documents that decompress to more than
  // TamanhoMaximo together, raise std::runtime_error: the answer is not half taken, so that no
  // document is passed over.
  bool LerXml();
  // Loads the file into Leitor.Arquivo and reads it.
  bool LerXMLFromFile(const std::filesystem::path& CaminhoArquivo);

 private:
  void avisar(std::string texto);
  void lerDocumento(TdocZipCollectionItem& item, const std::string& documento) const;

  std::string tpDFe_;
};

}  // namespace jox
