/*
 * Checks which NF-e texts ConferirLeituraNFe lets through: those where a search over the text and
 * an XML parser find the same infNFe. Each row pairs a small document with the start of its
 * refusal, thrown as EZeltNFeException.
 */
#include "xml/ConferenciaNFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/EZeltNFeException.h"
#include "platform/XmlDocument.h"

namespace jox {
namespace {

using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// Expected even when the section lies outside infNFe: a text search would take a protNFe inside a
// comment for a real group, while a parser sees plain comment text.
const std::string kMarcacao =
    "XML recusado: comentário, instrução de processamento ou seção CDATA contém marcação "
    "(\"<\"), que a leitura do documento tomaria por grupos seus";
// Inside infNFe such a section is refused without any markup in it, as the rows with an
// instruction holding x and a CDATA holding x show.
const std::string kSecao =
    "XML recusado: o grupo infNFe contém comentário, instrução de processamento ou seção CDATA, "
    "conteúdo que a assinatura não cobre como a leitura do documento o lê";
// Expected when the one infNFe is there for the parser but not for the text search, through a
// prefix or a blank before the closing bracket.
const std::string kOutro =
    "XML recusado: o grupo infNFe que a leitura do documento encontra não é o elemento infNFe "
    "que a assinatura cobre";

// Small texts at the edges of what the text reader and the parser agree on. An empty
// expectation means the text is accepted.
TEST(ConferenciaNFe, AcceptsOnlyTextsWhoseInfNFeBothViewsSeeAlike) {
  struct Caso {
    const char* nome;
    std::string xml;
    std::string recusa;
  };
  const Caso casos[] = {
      {"declaracao e atributo com >",
       "<?xml version=\"1.0\"?><NFe><infNFe Id=\"NFe1\" a=\"x>y\"><ide/></infNFe></NFe>", ""},
      {"instrucao e comentario sem marcacao fora do infNFe",
       "<?xml-stylesheet href=\"a.xsl\"?><!-- ERP --><NFe><infNFe Id=\"1\"><a/></infNFe>"
       "<q><![CDATA[a&b|c]]></q></NFe>",
       ""},
      {"sem infNFe: fica com o leitor", "<NFe><ide/></NFe>", ""},
      {"comentario com marcacao fora do infNFe",
       "<NFe><infNFe Id=\"1\"><a/></infNFe><!-- <protNFe/> --></NFe>", kMarcacao},
      {"instrucao com marcacao", "<?x <ide>?><NFe><infNFe Id=\"1\"><a/></infNFe></NFe>", kMarcacao},
      {"CDATA com marcacao fora do infNFe",
       "<NFe><infNFe Id=\"1\"><a/></infNFe><q><![CDATA[<emit/>]]></q></NFe>", kMarcacao},
      {"instrucao dentro do infNFe", "<NFe><infNFe Id=\"1\"><?p x?><a/></infNFe></NFe>", kSecao},
      {"CDATA dentro do infNFe", "<NFe><infNFe Id=\"1\"><a><![CDATA[x]]></a></infNFe></NFe>",
       kSecao},
      {"dois infNFe, um com prefixo",
       "<NFe><infNFe Id=\"1\"><a/></infNFe><n:infNFe xmlns:n=\"urn:x\"/></NFe>",
       "XML recusado: o documento contém 2 grupos infNFe; um documento tem um só, o que a "
       "assinatura cobre"},
      {"infNFe com prefixo: o leitor nao o acha",
       "<NFe><n:infNFe xmlns:n=\"urn:x\" Id=\"1\"><a/></n:infNFe></NFe>", kOutro},
      {"fecho com branco: o leitor nao o acha", "<NFe><infNFe Id=\"1\"><a/></infNFe ></NFe>",
       kOutro},
      {"DOCTYPE", "<!DOCTYPE NFe><NFe><infNFe Id=\"1\"/></NFe>", XmlDocument::kDoctypeRefused},
      {"mal formado", "<NFe><infNFe Id=\"1\"></NFe>",
       "XML recusado: o documento não é um XML bem formado ("},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Only the start is compared, because the malformed row's message goes on after its opening
    // parenthesis.
    if (c.recusa.empty())
      EXPECT_NO_THROW(ConferirLeituraNFe(c.xml));
    else
      EXPECT_THAT([&] { ConferirLeituraNFe(c.xml); },
                  ThrowsMessage<EZeltNFeException>(StartsWith(c.recusa)));
  }
}

}  // namespace
}  // namespace jox
