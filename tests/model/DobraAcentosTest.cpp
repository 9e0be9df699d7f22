/*
 * Checks the folding of Portuguese letters and signs to ASCII. Dobrar folds a whole text,
 * DobrarDocumento folds an XML document but keeps elements such as infNFe and Signature byte for
 * byte, and DobrarProtocolo folds a protocol around its Signature. Each case compares the complete
 * result, so a byte lost or added anywhere fails.
 */
#include "model/DobraAcentos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jox {
namespace {

// Ampersands shrink in pairs: && gives one and &&&& gives two, not one. The lone acute accent and
// the backtick each become a space, so the words around them stay apart.
TEST(DobraAcentos, TheTableOfLettersAndSigns) {
  struct Caso {
    const char* de;
    const char* para;
  };
  const Caso casos[] = {
      {"Razão Social Ltda", "Razao Social Ltda"},
      {"Nº 12", "N. 12"},
      {"Açúcar", "Acucar"},
      {"R&&D", "R&D"},
      {"R&&&&D", "R&&D"},
      {"áéíóúãõüàòâêô", "aeiouaouaoaeo"},
      {"ÁÉÍÓÚÃÕÜÀÒÂÊÔ", "AEIOUAOUAOAEO"},
      {"çÇ", "cC"},
      {"1ª via, § 2º", "1. via, . 2."},
      {"d´água `x`", "d agua  x "},
      // Letters outside the table stay.
      {"è ì ù ñ ë Ñ", "è ì ù ñ ë Ñ"},
      {"", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.de);
    EXPECT_EQ(DobraAcentos::Dobrar(c.de), c.para);
  }
}

// In UTF-8 \xE3 opens a three-byte sequence, which the o behind it does not continue, and the
// closing \xC3 is a lead byte with nothing after it to read.
TEST(DobraAcentos, BytesThatAreNotUtf8StayAsTheyAre) {
  const std::string latin1 = "Raz\xE3o \xC3";
  EXPECT_EQ(DobraAcentos::Dobrar(latin1), latin1);
}

// Element names count whole: infNFeSupl begins with infNFe yet is folded. A changed byte inside
// signed content would no longer match its digest.
TEST(DobraAcentos, SignedElementsAreLeftByteForByte) {
  const std::string xml =
      "<nfeProc><NFe><infNFe Id=\"NFe1\"><xNome>Razão `x`</xNome></infNFe>"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><X>ç</X></Signature></NFe>"
      "<protNFe><infProt><xMotivo>Autorização ´ok</xMotivo></infProt>"
      "<ds:Signature><ds:X>á</ds:X></ds:Signature></protNFe>"
      "<infNFeSupl><qrCode>ç</qrCode></infNFeSupl></nfeProc>";
  EXPECT_EQ(DobraAcentos::DobrarDocumento(xml),
            "<nfeProc><NFe><infNFe Id=\"NFe1\"><xNome>Razão `x`</xNome></infNFe>"
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><X>ç</X></Signature></NFe>"
            "<protNFe><infProt><xMotivo>Autorizacao  ok</xMotivo></infProt>"
            "<ds:Signature><ds:X>á</ds:X></ds:Signature></protNFe>"
            "<infNFeSupl><qrCode>c</qrCode></infNFeSupl></nfeProc>");
  // A protocol spares only a signature SEFAZ put into it.
  EXPECT_EQ(DobraAcentos::DobrarProtocolo("<protNFe><infProt Id=\"ID1\"><xMotivo>Não</xMotivo>"
                                          "</infProt><Signature>ã</Signature></protNFe>"),
            "<protNFe><infProt Id=\"ID1\"><xMotivo>Nao</xMotivo></infProt>"
            "<Signature>ã</Signature></protNFe>");
}

// A document is mostly plain ASCII between the bytes that fold: each of those is folded where it
// stands, however long the runs around it, and a kept element ends at its own end tag only,
// however far from its start.
TEST(DobraAcentos, LongPlainRunsAndFarEndTags) {
  const std::string x(5000, 'x');
  std::string acentos;
  for (int i = 0; i < 3000; ++i) acentos += "ã";
  struct Caso {
    const char* nome;
    std::string de;
    std::string para;
  };
  const Caso casos[] = {
      {"folds between long runs", x + "ã" + x + "R&&D`" + x, x + "a" + x + "R&D " + x},
      {"a fold first and last", "ç" + x + "º", "c" + x + "."},
      {"Latin-1 ends a run", x + "\xE3" + x + "\xC3", x + "\xE3" + x + "\xC3"},
      {"a single & stays", x + "&" + x + "&", x + "&" + x + "&"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(DobraAcentos::Dobrar(c.de), c.para);
  }
  // Each row has a letter just behind the true end tag. That letter must fold, which shows where
  // the kept element was taken to end.
  const Caso documentos[] = {
      {"the end tag thousands of bytes on", "<a>ç</a><infNFe>" + acentos + x + "</infNFe>ç" + x,
       "<a>c</a><infNFe>" + acentos + x + "</infNFe>c" + x},
      {"a longer name is not the end tag",
       "<infNFe>ã</infNFex>" + acentos + "</infNFe" + x + "</infNFe>ã",
       "<infNFe>ã</infNFex>" + acentos + "</infNFe" + x + "</infNFe>a"},
      {"a prefixed end tag", "<ds:Signature>" + acentos + "</Signature>" + acentos +
                                 "</ds:Signature>é",
       "<ds:Signature>" + acentos + "</Signature>" + acentos + "</ds:Signature>e"},
  };
  for (const Caso& c : documentos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(DobraAcentos::DobrarDocumento(c.de), c.para);
  }
}

// With no end tag the kept stretch runs to the end of the text, nested elements included. A
// self-closed Signature holds nothing, so folding resumes right behind it.
TEST(DobraAcentos, AnElementLeftOpenKeepsTheRestOfTheText) {
  EXPECT_EQ(DobraAcentos::DobrarDocumento("<a>ã</a><infNFe>ã<b>é"), "<a>a</a><infNFe>ã<b>é");
  EXPECT_EQ(DobraAcentos::DobrarDocumento("<a>ç</a><Signature/>ç"), "<a>c</a><Signature/>c");
}

}  // namespace
}  // namespace jox
