/*
 * Checks the layout tables of the TXT editor: the group caption, box labels and field descriptors
 * that belong to each record id. Rotular looks an id up and returns a RotulosLinha, whose type
 * tells a table record, an RPS key and an unknown id apart; captions are then read from it by
 * position, and preencherDescritores writes its descriptors into a DescritoresCampo. Registro
 * reaches the same record rows directly and gives nullptr for an id outside the table. Field 1 of
 * a line is the id itself, so the labels checked here start at position 2.
 */
#include "txt/LayoutTxt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/TextUtils.h"

namespace jox {
namespace {

TEST(LayoutTxt, RecordIdsAreMatchedTrimmedInAnyCase) {
  for (const char* id : {"b", "B", " b ", "\tB"}) {
    SCOPED_TRACE(id);
    const RotulosLinha r = LayoutTxt::Rotular(id);
    ASSERT_EQ(r.tipo(), RotulosLinha::Tipo::Registro);
    EXPECT_EQ(r.grupo(), "( Indentificação da N.F.e./N.F.C.e. )");
    EXPECT_EQ(r.legenda(2), "Cod. UF Emit.:");
    // Positions 2 and 24 are the two ends of the labelled range of B, so a table shifted by one
    // would fail here.
    EXPECT_EQ(r.legenda(24), "Just. contingência:");
  }
}

TEST(LayoutTxt, GroupOpenersShowTheirCaptionAndNoBox) {
  const std::pair<const char*, const char*> casos[] = {
      {"BA", "( Grupo dos Documentos Fiscais referenciados )"},
      {"N", "( Grupo de I.C.M.S. )"},
      {"Q", "( Grupo do PIS )"},
      {"S", "( Grupo do COFINS )"},
      {"W", "( Grupo dos Totais )"}};
  for (const auto& [id, grupo] : casos) {
    SCOPED_TRACE(id);
    const RotulosLinha r = LayoutTxt::Rotular(id);
    EXPECT_EQ(r.tipo(), RotulosLinha::Tipo::Registro);
    EXPECT_EQ(r.grupo(), grupo);
    // An unknown id has no captions either; the type and mostraCaixas are what keep a group opener
    // apart from it.
    EXPECT_EQ(r.contagemLegendas(), 0);
    EXPECT_TRUE(r.mostraCaixas());  // every box hidden, since none has a caption
  }
}

TEST(LayoutTxt, IdsTheEditorDoesNotKnowAreUnknownRecords) {
  // Read or skipped by the importer, yet absent from the editor's table.
  for (const char* id : {"BA20", "I60", "Q07", "S07", "Y", "XYZ", "", "é"}) {
    SCOPED_TRACE(id);
    const RotulosLinha r = LayoutTxt::Rotular(id);
    EXPECT_EQ(r.tipo(), RotulosLinha::Tipo::Desconhecido);
    EXPECT_EQ(r.grupo(), "( Registro desconhecido )");
    EXPECT_EQ(r.contagemLegendas(), 0);
    EXPECT_FALSE(r.mostraCaixas());
    DescritoresCampo d;
    // The old text at position 5 proves that filling clears what was there. With an empty object,
    // a call that did nothing would pass too.
    d.definir(5, "antes");
    r.preencherDescritores(d);
    EXPECT_EQ(d, DescritoresCampo());
  }
}

TEST(LayoutTxt, RpsKeyShowsNfseAndSetsNoDescriptor) {
  const RotulosLinha r = LayoutTxt::Rotular("tomacnpj");
  ASSERT_EQ(r.tipo(), RotulosLinha::Tipo::ChaveRps);
  // An RPS key shows this fixed text in place of what was typed, while a record id comes back as
  // typed: "b" stays in lower case although its row is "B".
  EXPECT_EQ(r.textoRegistro("tomacnpj"), "NFSe");
  EXPECT_EQ(r.grupo(), "( Informações do Tomador do Serviço )");
  EXPECT_EQ(r.legenda(2), "C.N.P.J.:");
  EXPECT_EQ(r.contagemLegendas(), 1);
  DescritoresCampo d;
  r.preencherDescritores(d);
  EXPECT_EQ(d, DescritoresCampo());

  const RotulosLinha emissao = LayoutTxt::Rotular("EMISSAONOTA");
  EXPECT_EQ(emissao.contagemLegendas(), 4);
  EXPECT_EQ(emissao.legenda(5), "Inscr. Mun. Emitente:");
  EXPECT_EQ(LayoutTxt::Rotular("B").textoRegistro("b"), "b");
}

TEST(LayoutTxt, TablesHoldTheKnownRecordsAndKeysInOrder) {
  // The sizes are asserted first because the checks below index the tables and read their ends.
  ASSERT_EQ(LayoutTxt::Registros().size(), 75u);
  ASSERT_EQ(LayoutTxt::ChavesRps().size(), 50u);
  EXPECT_EQ(LayoutTxt::Registros().front().id, "B");
  EXPECT_EQ(LayoutTxt::Registros()[15].id, "I05C");  // tested before I05
  EXPECT_EQ(LayoutTxt::Registros().back().id, "ZA");
  EXPECT_EQ(LayoutTxt::ChavesRps().front().chave, "EMISSAONOTA");
  EXPECT_EQ(LayoutTxt::ChavesRps().back().chave, "TOMASIAF");
  std::set<std::string> ids;
  // One set takes the ids of both tables, 75 + 50 = 125. An id repeated within a table or shared
  // by the two would be dropped by the set and leave 124.
  for (const auto& r : LayoutTxt::Registros()) ids.insert(std::string(r.id));
  for (const auto& k : LayoutTxt::ChavesRps()) ids.insert(std::string(k.chave));
  EXPECT_EQ(ids.size(), 125u) << "the ids are distinct, so at most one matches";
  // Known to the editor but not to the importer, and the other way round.
  EXPECT_NE(LayoutTxt::Registro("N10A"), nullptr);
  EXPECT_NE(LayoutTxt::Registro("P"), nullptr);
  EXPECT_EQ(LayoutTxt::Registro("BA20"), nullptr);
}

TEST(LayoutTxt, LabelledPositionCounts) {
  const std::pair<const char*, int> casos[] = {{"B", 23}, {"W02", 23}, {"N10A", 15}, {"C", 7},
                                               {"I", 19}, {"YA02", 6}, {"H", 2}};
  for (const auto& [id, n] : casos) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LayoutTxt::Rotular(id).contagemLegendas(), n);
  }
  // B and W02 label exactly the positions 2 to 24.
  for (const char* id : {"B", "W02"}) {
    const RotulosLinha r = LayoutTxt::Rotular(id);
    // The walk goes on to 40 to show that nothing is labelled after 24; 24 - 2 + 1 gives the 23
    // counted above.
    for (int p = 1; p <= 40; ++p) EXPECT_EQ(!r.legenda(p).empty(), p >= 2 && p <= 24) << id << p;
  }
}

TEST(LayoutTxt, DescriptorsJoinFieldIdAndTagInTheirColumns) {
  struct Caso {
    const char* registro;
    int posicao;
    const char* descritor;
  };
  // The blanks before the bar are part of the expected text, and the column depends on the record:
  // in B the id fills four characters, so B02 has two blanks and B11a one, while in YA02 it fills
  // five. A field id need not start with its record's id, as B05 in YA02 and V01 in H show.
  const Caso casos[] = {{"B", 2, "B02  | cUF"},         {"B", 12, "B11a | idDest"},
                        {"H", 3, "V01  | infAdProd"},   {"YA02", 2, "B05   | indPag"},
                        {"YA02", 3, "YA02  | tPag"},    {"YA02", 5, "YA04a | tpIntegra"},
                        {"LA", 2, "LA02  | cProdANP"},  {"N10A", 2, "N11 | orig"},
                        {"N10A", 16, "N24 | UFST"},     {"C05", 2, "C06 | xLgr"},
                        {"W02", 24, "W16a | vTotTrib"}, {"X26", 7, "X32 | pesoB"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.registro) + " " + std::to_string(c.posicao));
    DescritoresCampo d;
    LayoutTxt::Rotular(c.registro).preencherDescritores(d);
    EXPECT_EQ(d[c.posicao], c.descritor);
  }
}

TEST(LayoutTxt, EveryDescriptorSplitsBackIntoItsFieldIdAndTag) {
  // The locator splits at the first "|" and trims and upper-cases both halves.
  for (const RegistroLayout& r : LayoutTxt::Registros()) {
    DescritoresCampo d;
    RotulosLinha(r).preencherDescritores(d);
    for (int k = 1; k <= DescritoresCampo::kMaxCampos; ++k) {
      const CampoLayout* campo = r.Campo(k);
      // A position without a field must leave an empty descriptor, not a lone bar.
      if (campo == nullptr) {
        EXPECT_EQ(d[k], "") << r.id << " " << k;
        continue;
      }
      const std::string& texto = d[k];
      const auto barra = texto.find('|');
      // This has to stop the test: without a bar, npos + 1 wraps to 0 and both halves below would
      // be the whole text.
      ASSERT_NE(barra, std::string::npos) << texto;
      // Both sides are upper-cased because the table keeps mixed case: "B11a | idDest" splits into
      // B11A and IDDEST.
      EXPECT_EQ(UpperCase(Trim(texto.substr(0, barra))), UpperCase(campo->idCampo));
      EXPECT_EQ(UpperCase(Trim(texto.substr(barra + 1))), UpperCase(campo->tag));
    }
  }
}

TEST(LayoutTxt, SameCaptionForBothGtinPositions) {
  const RotulosLinha r = LayoutTxt::Rotular("I");
  EXPECT_EQ(r.legenda(3), "GTIN ( Cód/Barras ):");
  EXPECT_EQ(r.legenda(12), "GTIN ( Cód/Barras ):");
  // The caption cannot identify the field here; only the position or the tag can.
  EXPECT_EQ(LayoutTxt::Registro("I")->Campo(3)->tag, "cEAN");
  EXPECT_EQ(LayoutTxt::Registro("I")->Campo(12)->tag, "cEANTrib");
}

TEST(LayoutTxt, PositionsTheCorrectionToolsAddress) {
  struct Caso {
    const char* registro;
    int posicao;
    const char* tag;
  };
  const Caso casos[] = {
      {"E", 2, "xNome"},     {"E", 3, "indIEDest"}, {"E", 4, "IE"},       {"E02", 2, "CNPJ"},
      {"E03", 2, "CPF"},     {"E05", 2, "xLgr"},    {"E05", 12, "fone"},  {"H", 2, "nItem"},
      {"I", 9, "qCom"},      {"I", 10, "vUnCom"},   {"I", 11, "vProd"},   {"I", 14, "qTrib"},
      {"I", 15, "vUnTrib"},  {"I", 16, "vFrete"},   {"I", 19, "vOutro"},  {"W02", 10, "vST"},
      {"W02", 11, "vFCPST"}, {"W02", 13, "vProd"},  {"W02", 16, "vDesc"}, {"W02", 18, "vIPI"},
      {"W02", 22, "vOutro"}, {"W02", 23, "vNF"},    {"Y02", 3, "vOrig"},  {"Y02", 5, "vLiq"},
      {"Y07", 4, "vDup"},    {"YA02", 3, "tPag"},   {"YA02", 4, "vPag"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.registro) + " " + std::to_string(c.posicao));
    const RegistroLayout* r = LayoutTxt::Registro(c.registro);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->Campo(c.posicao), nullptr);
    EXPECT_EQ(r->Campo(c.posicao)->tag, c.tag);
    EXPECT_EQ(r->CampoDaTag(c.tag)->posicao, c.posicao);
  }
}

}  // namespace
}  // namespace jox
