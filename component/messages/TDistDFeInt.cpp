/*
 * Builds the request that fetches distributed documents, choosing one of three query groups from
 * the fields that are filled. The constructor fixes the layout and tag names; the caller sets the
 * author and the query values before GerarXML.
 */
#include "component/messages/TDistDFeInt.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "component/detail/MensagemComum.h"
#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The NSU as the services take it: up to 15 digits, zero-filled. NSUs pass 2^31 in real use, so
// they stay text and are never narrowed to an integer; anything that is not such a number is
// sent as zero.
std::string NSU15(std::string_view texto) {
  const std::string t = Trim(texto);
  // " 123 " gives "000000000000123", while "12A", an empty text or 16 digits give fifteen zeros,
  // with no alert raised here.
  if (t.empty() || t.size() > 15 || !IsDigitsOnlyText(t)) return std::string(15, '0');
  return PadLeft(t, 15);
}

}  // namespace

TDistDFeInt::TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                         std::string AtagconsChDFe, std::string AtagchDFe, bool AGerarcUFAutor)
    : versao_(std::move(AVersao)),
      nameSpace_(std::move(ANameSpace)),
      tagGrupoMsg_(std::move(AtagGrupoMsg)),
      tagconsChDFe_(std::move(AtagconsChDFe)),
      tagchDFe_(std::move(AtagchDFe)),
      gerarcUFAutor_(AGerarcUFAutor) {}

bool TDistDFeInt::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  if (!tagGrupoMsg_.empty()) Gerador.wGrupo(tagGrupoMsg_);
  Gerador.wGrupo("distDFeInt " + nameSpace_ + detail::AtributoVersao(versao_));
  Gerador.wCampo(tcStr, "A03", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(tpAmb),
                 "Identificação do Ambiente");
  if (gerarcUFAutor_) Gerador.wCampo(tcInt, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
  Gerador.wCampoCNPJCPF("A05", "A06", CNPJCPF);
  // NSU wins over Chave, and ultNSU is used only when both are empty. The test looks at the raw
  // text, so an NSU that is not a number still selects this group and goes out as zeros.
  if (!NSU.empty()) {
    Gerador.wGrupo("consNSU");
    Gerador.wCampo(tcStr, "A10", "NSU", 1, 15, 1, NSU15(NSU), "NSU específico");
    Gerador.wGrupo("/consNSU");
  } else if (!Chave.empty()) {
    Gerador.wGrupo(tagconsChDFe_);
    Gerador.wCampo(tcStr, "A12", tagchDFe_, 44, 44, 1, Chave, "Chave do DFe");
    // The length limits above do not test the key's content, so an invalid key gets its own alert.
    // It is written all the same.
    if (!IsValidAccessKey(Chave)) Gerador.wAlerta("A12", tagchDFe_, "", "Chave do DFe inválida");
    Gerador.wGrupo("/" + tagconsChDFe_);
  } else {
    Gerador.wGrupo("distNSU");
    Gerador.wCampo(tcStr, "A08", "ultNSU", 1, 15, 1, NSU15(ultNSU),
                   "Último NSU recebido pela Empresa");
    Gerador.wGrupo("/distNSU");
  }
  Gerador.wGrupo("/distDFeInt");
  if (!tagGrupoMsg_.empty()) Gerador.wGrupo("/" + tagGrupoMsg_);
  return Gerador.ListaDeAlertas.empty();
}

std::string TDistDFeInt::ObterNomeArquivo() const {
  return detail::CarimboAgora() + "-con-dist-dfe.xml";
}

}  // namespace jox
