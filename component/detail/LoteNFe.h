#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/TGeradorOpcoes.h"

namespace jox {

class NotaFiscal;
class TNotasFiscais;
class TZeltNFe;

namespace lote {

// The layout version of a batch: that of its first document, else the configured one. The
// documents' version rules the header and the address, not the configuration's.
TkdwVersaoDF VersaoDFDoLote(TNotasFiscais& notas, TZeltNFe& zelt);

// Where a batch service is found for the list's first document (model, state, environment)
// and the batch version.
struct EnderecoLote {
  TkdwModeloDF modelo = moNFe;
  int cUF = 0;
  TkdwTipoAmbiente tpAmb = taHomologacao;
  TLayOut layout = LayNfeRecepcao;
  std::string url;
  std::string versaoServico;
};

// Raises EZeltNFeException when the first document's environment is not the configured one,
// so that a production document never goes to homologation or the reverse.
EnderecoLote DefinirEndereco(TNotasFiscais& notas, TZeltNFe& zelt, TkdwVersaoDF versaoDF,
                             TLayOut layoutAutorizacao, TLayOut layoutAntigo, std::string& servico,
                             std::string& soapAction);

// Namespace and action of a batch service by layout and version; the table's values stand
// only at 4.00.
void DefinirServicoEAction(const std::string& wsdl, bool autorizacao, TkdwVersaoDF versaoDF,
                           const char* servicoAntigo, const char* servicoAutorizacao,
                           const char* servico4, const char* metodo4, std::string& servico,
                           std::string& soapAction);

// One protocol of an answer as it is applied to its document.
struct ProtocoloNFe {
  TkdwTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  std::string xml;  // the protNFe element as the authority sent it
};

// The first document of the list whose key is the digits of chave; null when none.
NotaFiscal* NotaDaChave(TNotasFiscais& notas, std::string_view chave);

// Checks the digest, fills the document's protocol fields and, for a confirmed protocol, makes
// the document its nfeProc and stores it.
void AplicarProtocolo(NotaFiscal& nota, const ProtocoloNFe& protocolo,
                      const std::string& versaoServico, TZeltNFe& zelt,
                      const std::function<void(TGeradorOpcoes&)>& copiarOpcoes);

// Empties the protocol fields of the documents of the key, so a new result starts clean.
void DesfazerProtocolo(TNotasFiscais& notas, std::string_view chave);

// The receipt query consReciNFe of the result services.
std::string MensagemConsultaRecibo(const std::string& versaoServico, TkdwTipoAmbiente tpAmb,
                                   const std::string& recibo,
                                   const std::function<void(TGeradorOpcoes&)>& copiarOpcoes);

// One line of the services' log: label, ": ", value, a blank and CR LF.
std::string LinhaLog(std::string_view rotulo, std::string_view valor);
// "DD/MM/YYYY hh:nn:ss", empty for no date.
std::string DataHoraLog(TDateTime valor);

// Replaces every occurrence of de (any letter case) by para; false when there was none.
bool SubstituirSemCaixa(std::string& texto, std::string_view de, std::string_view para);

// RFC 1952 gzip of the bytes at zlib's default level.
std::string CompactarGzip(std::string_view dados);

}  // namespace lote
}  // namespace jox
