#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/DateTime.h"
#include "model/TGeradorOpcoes.h"

namespace jox {

class NotaFiscal;
class TProcNFe;
class TNotasFiscais;
class IDonoServicos;

namespace lote {

// The first document of the list whose key is the digits of chave; null when none.
NotaFiscal* NotaDaChave(TNotasFiscais& notas, std::string_view chave);

// Checks the digest, fills the document's protocol fields and, for a confirmed protocol, makes
// the document its nfeProc and stores it. `protocolo` holds the protocol's fields and, in
// XML_prot, its protNFe element as the authority sent it.
void AplicarProtocolo(NotaFiscal& nota, const TProcNFe& protocolo, const std::string& versaoServico,
                      IDonoServicos& dono,
                      const std::function<void(TGeradorOpcoes&)>& copiarOpcoes);

// Empties the protocol fields of the documents of the key, so a new result starts clean.
void DesfazerProtocolo(TNotasFiscais& notas, std::string_view chave);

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
