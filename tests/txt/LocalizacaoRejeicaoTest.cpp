/*
 * Checks LocalizarRejeicao, which reads the lines of a message panel and finds the field they
 * complain about: its id, tag, value and item number. A table of fixed texts covers the message
 * forms and which rule prevails when several apply. Two more tests take their text from the NF-e
 * writer and from libxml2, so a change in the wording of either shows up here. ConferirLocalizacao
 * compares the results of all three.
 */
#include "txt/LocalizacaoRejeicao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "factory/NFeFactory.h"
#include "factory/NFeTestUtil.h"
#include "platform/XmlDocument.h"
#include "platform/XmlSchemaValidator.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

// The tag is expected in upper case, and the id is "VAZIO" when the message yields none. A filled
// tag does not by itself mean found: in the case with 80 dots the item marker starts after some
// 114 characters, past the first 100, so CEAN is recognised, the item stays empty and encontrado
// is false.
struct Esperado {
  std::string id, tag, valor, item;
  bool encontrado;
};

void ConferirLocalizacao(const LocalizacaoRejeicao& r, const Esperado& e) {
  EXPECT_EQ(r.ErroIdCampo, e.id);
  EXPECT_EQ(r.ErroTag, e.tag);
  EXPECT_EQ(r.ErroValor, e.valor);
  EXPECT_EQ(r.ErroNItem, e.item);
  EXPECT_EQ(r.encontrado, e.encontrado);
  // PassoDedo and topoDedo depend only on whether the field was found, so the table does not list
  // them.
  EXPECT_EQ(r.PassoDedo, e.encontrado ? "C" : "");
  EXPECT_EQ(r.topoDedo, e.encontrado ? 55 : 0);
}

TEST(LocalizacaoRejeicaoTest, MessagesOfThePanelToTheField) {
  // The lines of a case are read together: 728 stands on one line and the IE it needs on the next.
  // Among alerts the first id holds, B02 over B03, but a code rule such as 882 with (cEAN)
  // replaces it even from a later line. The cases decided by such a specific rule carry "CAMPO
  // ESPECÍFICO" as their value.
  const struct {
    const char* nome;
    std::vector<std::string> linhas;
    Esperado esperado;
  } casos[] = {
      {"writer alert",
       {"TAG:<infNFe><ide> ID:B02/cUF(Código da UF) - Código da UF inválido."},
       {"B02", "CUF", "", "", true}},
      {"schema message of an atomic type",
       {"Element '{http://www.portalfiscal.inf.br/nfe}cEAN': 'ABC' is not a valid value of the "
        "local atomic type."},
       {"VAZIO", "CEAN", "ABC", "", true}},
      {"SEFAZ item rejection passing over Informado",
       {"cStat: 611", "Motivo: Rejeição: Informado GTIN inválido [nItem:2]"},
       {"VAZIO", "CEAN", "", "2", true}},
      {"SEFAZ item rejection naming the tag",
       {"Rejeição: cEAN inválido [nItem:13]"},
       {"VAZIO", "CEAN", "", "13", true}},
      {"code 728 and IE, nothing else",
       {"cStat: 728", "Motivo: Rejeição: NF-e sem informação da IE do destinatário"},
       {"E17", "IE", "CAMPO ESPECÍFICO", "", true}},
      {"nothing recognisable",
       {"Falha na comunicação com o servidor da SEFAZ."},
       {"VAZIO", "", "", "", false}},
      {"only the first alert fills the id",
       {"TAG:<ide> ID:B02/cUF(Código da UF) - inválido.", "TAG:<ide> ID:B03/cNF(Código) - inválido."},
       {"B02", "CUF", "", "", true}},
      {"882 and (cEAN) hold over an alert",
       {"TAG:<ide> ID:B02/cUF(Código da UF) - inválido.",
        "882 - Rejeição: GTIN do produto com prefixo inválido (cEAN)"},
       {"I03", "CEAN", "CAMPO ESPECÍFICO", "", true}},
      {"884 and (cEANTrib)",
       {"884 - Rejeição: GTIN da unidade tributável com prefixo inválido (cEANTrib)"},
       {"I12", "CEANTRIB", "CAMPO ESPECÍFICO", "", true}},
      {"267 and a referenced document",
       {"267 - Rejeição: NF Complementar referencia uma NF-e inexistente (chave referenciada)"},
       {"BA02", "REFNFE", "CAMPO ESPECÍFICO", "", true}},
      {"696 and final",
       {"696 - Rejeição: Operação com não contribuinte deve indicar operação com consumidor final"},
       {"B25A", "INDFINAL", "CAMPO ESPECÍFICO", "", true}},
      {"a later code rule overrides an earlier one",
       {"cStat: 544", "Motivo: Rejeição: IE do Transportador inválida (210)"},
       {"X07", "IE", "CAMPO ESPECÍFICO", "", true}},
      {"late emission",
       {"Rejeição: Data de Emissão muito atrasada"},
       {"B09", "DHEMI", "CAMPO ESPECÍFICO", "", true}},
      {"X05 is searched as X04",
       {"TAG:<transp><transporta> ID:X05/CPF(CPF do Transportador) - inválido."},
       {"X04", "CNPJ", "CAMPO ESPECÍFICO", "", true}},
      {"referenced document by its position",
       {"TAG:<NFref> ID:BA02/refNFe(Chave de acesso da NF-e referenciada) - inválida.", "[nRef:3]"},
       {"BA02", "REFNFE", "", "3", true}},
      {"item in double quotes",
       {"TAG:<det nItem=\"5\"><prod> ID:I03/cEAN(GTIN) - inválido."},
       {"I03", "CEAN", "", "5", true}},
      {"item marker beyond the first 100 characters",
       {"Rejeição: Informado GTIN inválido " + std::string(80, '.') + " [nItem:2]"},
       {"VAZIO", "CEAN", "", "", false}},
      {"schema message whose brace has no quote after it",
       {"atomic {sem aspas"},
       {"VAZIO", "", "", "", false}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ConferirLocalizacao(LocalizarRejeicao(c.linhas), c.esperado);
  }
}

TEST(LocalizacaoRejeicaoTest, AlertOfTheWriterItself) {
  TNFe nfe = test::NFeBase55();
  nfe.Ide.cUF = 99;
  const test::Geracao g = test::Gerar(nfe);
  // Without an alert the locator would have nothing to read, and the failure would point at the
  // wrong place.
  ASSERT_FALSE(g.alertas.empty());
  ConferirLocalizacao(LocalizarRejeicao(g.alertas), {"B02", "CUF", "", "", true});
}

TEST(LocalizacaoRejeicaoTest, AtomicTypeMessageOfLibxml2Itself) {
  // A digest that is not base64: libxml2 says the value is not valid for the atomic type.
  std::string xml = test::ReadFile(test::TestDataDir() / "procnfe" / "nfe-assinada.xml");
  // 13 is the length of "<DigestValue>", so abre is the first character of the value. The length
  // passed to replace ends at the closing tag, which keeps the XML well formed and changes the
  // value alone.
  const std::size_t abre = xml.find("<DigestValue>") + 13;
  xml.replace(abre, xml.find("</DigestValue>") - abre, "abc");
  XmlSchemaValidator validador;
  const XmlSchemaResult r =
      validador.validate(XmlDocument::Parse(xml), test::SchemasDir() / "nfe_v4.00.xsd");
  // Only a schema violation carries the message wanted here; another status would mean that the
  // validation did not get that far.
  ASSERT_EQ(r.status, XmlSchemaStatus::kInvalid);
  // The message names the element but no field id, hence "VAZIO", and the value "abc" comes back
  // in upper case.
  ConferirLocalizacao(LocalizarRejeicao({r.errorMessage}),
                      {"VAZIO", "DIGESTVALUE", "ABC", "", true});
}

}  // namespace
}  // namespace jox
