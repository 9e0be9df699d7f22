/*
 * Checks how a TNFe document holds its data: what a fresh one reads as, how its lists own their
 * items, and how copies are made. List tests go through New, Add, Items, Count and Clear, and use
 * the returned references to change stored items. Copy tests share FilledDocument, which puts
 * values into nested groups and lists, so that comparing with a second build of it shows a lost or
 * shared part. Each test builds its own documents, so the tests can run in any order.
 */
#include "model/TNFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(TNFeTest, NewDocumentReadsAsLayoutTwoUntilTheVersionIsSet) {
  TNFe nfe;
  EXPECT_EQ(nfe.infNFe.Versao(), 2.0);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
  nfe.infNFe.SetVersao(4);
  EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"4.00\"");
  nfe.infNFe.SetVersao(3.1);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"3.10\"");
  nfe.infNFe.SetVersao(-1);  // not above 0: counts as unset
  EXPECT_EQ(nfe.infNFe.Versao(), 2.0);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
}

TEST(TNFeTest, NewDocumentHoldsTheDefaultsThatAreNotZero) {
  const TNFe nfe;
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  // The pickup and delivery addresses start with no country, unlike the addresses of Emit and
  // Dest. Giving all four groups the same default would make an unused address look partly filled.
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xPais, "");
  EXPECT_EQ(nfe.Entrega.cPais, 0);
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);  // not the enumeration's first value
  // A new document has no products or payments yet, so the defaults of these item types are read
  // from temporary objects.
  EXPECT_EQ(TProd().indEscala, ieNenhum);
  EXPECT_EQ(TpagCollectionItem().indPag, ipNenhum);
  EXPECT_TRUE(nfe.pag.vTroco.IsZero());
}

// These defaults matter because code that reads a fresh document can't tell an untouched field
// from one set to the first enumeration value: tpAmb reads as taProducao in both cases.
TEST(TNFeTest, OtherFieldsStartAtZeroEmptyOrTheFirstEnumerationValue) {
  const TNFe nfe;
  EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
  EXPECT_EQ(nfe.Ide.tpEmis, teNormal);
  EXPECT_EQ(nfe.Ide.indPag, ipVista);
  EXPECT_EQ(nfe.Ide.dEmi, 0.0);
  EXPECT_EQ(nfe.Ide.nNF, 0);
  EXPECT_EQ(nfe.infNFe.ID, "");
  EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
  EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
  EXPECT_TRUE(nfe.Total.ICMSTot.vNF.IsZero());
  EXPECT_EQ(nfe.procNFe.nProt, "");
  EXPECT_EQ(nfe.procNFe.tpAmb, taProducao);
  EXPECT_EQ(nfe.signature.DigestValue, "");
  EXPECT_EQ(nfe.cana.qTotMes, 0.0);
  // A new document must hold no items in these lists, including those nested in Ide, Transp, Cobr,
  // InfAdic and cana. The loop compares plain numbers, so a failure shows the wrong count but not
  // which list gave it.
  for (int count : {nfe.autXML.Count(), nfe.Det.Count(), nfe.pag.Count(), nfe.Ide.NFref.Count(),
                    nfe.Transp.Vol.Count(), nfe.Transp.Reboque.Count(), nfe.Cobr.Dup.Count(),
                    nfe.InfAdic.obsCont.Count(), nfe.InfAdic.obsFisco.Count(),
                    nfe.InfAdic.procRef.Count(), nfe.cana.fordia.Count(), nfe.cana.deduc.Count()})
    EXPECT_EQ(count, 0);
}

TEST(TNFeTest, NewAndAddAppendAnItemWithItsOwnedGroups) {
  TNFe nfe;
  TDetCollectionItem& det = nfe.Det.New();
  EXPECT_EQ(nfe.Det.Count(), 1);
  // Comparing addresses, not values, proves that New returns the stored item itself. Changes made
  // through the reference therefore reach the document without writing the item back.
  EXPECT_EQ(&nfe.Det.Items(0), &det);
  EXPECT_EQ(det.Prod.indEscala, ieNenhum);
  EXPECT_EQ(det.Prod.IndTot, itSomaTotalNFe);
  EXPECT_EQ(det.Prod.DI.Count(), 0);
  EXPECT_EQ(det.Imposto.ICMS.CST, cst00);
  EXPECT_TRUE(det.Imposto.ICMS.vBC.IsZero());

  TDetCollectionItem& added = nfe.Det.Add();
  EXPECT_EQ(nfe.Det.Count(), 2);
  EXPECT_EQ(&nfe.Det.Items(1), &added);
  // Add is held to the same rule as New: the item goes to the end, the reference points at it, and
  // it equals a default-built one.
  EXPECT_EQ(added, TDetCollectionItem());
}

// Callers keep the reference from New while the list grows. If items lay by value in one growing
// block, moving that block would leave the reference dangling; 200 further items are enough to
// force such growth several times.
TEST(TNFeTest, AnItemKeepsItsPlaceWhileLaterItemsAreAdded) {
  TNFe nfe;
  TDetCollectionItem& first = nfe.Det.New();
  for (int i = 0; i < 200; ++i) nfe.Det.New();
  first.Prod.xProd = "PARAFUSO";  // the filler still holds the first item
  EXPECT_EQ(nfe.Det.Items(0).Prod.xProd, "PARAFUSO");
  EXPECT_EQ(nfe.Det.Count(), 201);
}

// With one payment in the list only index 0 is valid, so 1 is the first index past the end and -1
// the first below the start. Both the const and the non-const access must check the range, and an
// empty list has no valid index at all.
TEST(TNFeTest, ItemsOutsideTheListRaiseTheIndexError) {
  TNFe nfe;
  nfe.pag.New();
  const TpagCollection& constPag = nfe.pag;
  // The whole message is compared, index and accented letter included, so the wording and the
  // encoding of the text must stay the same on both sides.
  EXPECT_THAT([&] { nfe.pag.Items(1); },
              ThrowsMessage<std::out_of_range>(StrEq("Índice da lista fora dos limites (1)")));
  EXPECT_THAT([&] { constPag.Items(-1); },
              ThrowsMessage<std::out_of_range>(StrEq("Índice da lista fora dos limites (-1)")));
  EXPECT_THROW(nfe.Det.Items(0), std::out_of_range);
}

TEST(TNFeTest, WritingAnItemReplacesIt) {
  TNFe nfe;
  nfe.Transp.Vol.New().esp = "CAIXA";
  nfe.Transp.Vol.New().esp = "FARDO";
  TVolCollectionItem replacement;
  replacement.esp = "PALETE";
  replacement.Lacres.New().nLacre = "L-1";
  // Assigning through Items replaces the content in place: the count stays 2 and the neighbour
  // FARDO is untouched. The nested seals come along as a deep copy, which the later change to L-2
  // proves.
  nfe.Transp.Vol.Items(0) = replacement;
  EXPECT_EQ(nfe.Transp.Vol.Count(), 2);
  EXPECT_EQ(nfe.Transp.Vol.Items(0).esp, "PALETE");
  EXPECT_EQ(nfe.Transp.Vol.Items(0).Lacres.Items(0).nLacre, "L-1");
  EXPECT_EQ(nfe.Transp.Vol.Items(1).esp, "FARDO");
  replacement.Lacres.Items(0).nLacre = "L-2";  // the list holds its own copy
  EXPECT_EQ(nfe.Transp.Vol.Items(0).Lacres.Items(0).nLacre, "L-1");
}

TEST(TNFeTest, ClearAndDestructionFreeNestedItems) {
  // Run under the sanitizers: a leak or a double free of a nested item fails the build's tests.
  auto nfe = std::make_unique<TNFe>();
  TDICollectionItem& di = nfe->Det.New().Prod.DI.New();
  di.adi.New().nAdicao = 1;
  di.adi.New().nAdicao = 2;
  TVolCollectionItem& vol = nfe->Transp.Vol.New();
  vol.Lacres.New().nLacre = "A";
  vol.Lacres.New().nLacre = "B";
  EXPECT_EQ(nfe->Det.Items(0).Prod.DI.Items(0).adi.Count(), 2);
  // The two ways of freeing are split here. Clear must release the volume together with its two
  // seals, while the product, its DI entry and the two adi entries are left for the destructor to
  // release.
  nfe->Transp.Vol.Clear();
  EXPECT_EQ(nfe->Transp.Vol.Count(), 0);
  nfe.reset();
}

// Fills a document with a value in every kind of group and list.
TNFe FilledDocument() {
  // Only fixed values are used, with no clock or random source, so two calls give equal documents.
  // The copy tests depend on that when they compare against a fresh call. A new field or list in
  // the model should get a non-default value here, or losing it in a copy would go unnoticed.
  TNFe nfe;
  nfe.infNFe.ID = "NFe35180512345678000195550010000000011000000010";
  nfe.infNFe.SetVersao(4);
  nfe.Ide.natOp = "VENDA";
  nfe.Ide.nNF = 1;
  nfe.Ide.dEmi = EncodeDateTime(2018, 5, 10, 14, 30, 0);
  nfe.Ide.NFref.New().refNFe = "35180512345678000195550010000000021000000020";
  nfe.Emit.xNome = "EMPRESA LTDA";
  nfe.Emit.EnderEmit.xMun = "SAO PAULO";
  nfe.Dest.xNome = "CLIENTE";
  nfe.autXML.New().CNPJCPF = "11222333000181";

  TDetCollectionItem& det = nfe.Det.New();
  det.Prod.xProd = "GASOLINA COMUM";
  det.Prod.qCom = Decimal4::Parse("10.5");
  det.Prod.vUnCom = 4.1234567891;
  det.Prod.vProd = Decimal4::Parse("43.30");
  det.Prod.NVE.New().NVE = "AA0001";
  TDICollectionItem& di = det.Prod.DI.New();
  di.nDi = "123";
  di.adi.New().cFabricante = "FAB";
  det.Prod.detExport.New().nRE = "RE1";
  det.Prod.rastro.New().nLote = "LOTE1";
  det.Prod.med.New().vPMC = Decimal4::Parse("12.34");
  det.Prod.arma.New().nSerie = "S1";
  det.Prod.veicProd.tpComb = "2";
  det.Prod.comb.cProdANP = 320102001;
  // Four different percentages and amounts, so that a copy which drops one or swaps two of them is
  // noticed.
  det.Prod.comb.pGLP = Decimal4::Parse("1.1");
  det.Prod.comb.pGNn = Decimal4::Parse("2.2");
  det.Prod.comb.pGNi = Decimal4::Parse("3.3");
  det.Prod.comb.vPart = Decimal4::Parse("4.4");
  det.Prod.comb.encerrante.nBico = 3;
  det.Imposto.ICMS.CST = cst60;
  det.Imposto.ICMS.vBC = Decimal4::Parse("43.30");
  det.Imposto.PIS.CST = pis01;

  nfe.Total.ICMSTot.vNF = Decimal4::Parse("43.30");
  nfe.Transp.modFrete = mfSemFrete;
  nfe.Transp.Vol.New().Lacres.New().nLacre = "LACRE";
  nfe.Transp.Reboque.New().placa = "ABC1234";
  nfe.Cobr.Fat.nFat = "F1";
  nfe.Cobr.Dup.New().vDup = Decimal4::Parse("43.30");
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = fpDinheiro;
  pag.vPag = Decimal4::Parse("50");
  // The change belongs to the payment list itself, not to an item: 50 paid less 43.30 due gives
  // 6.70.
  nfe.pag.vTroco = Decimal4::Parse("6.70");
  nfe.InfAdic.infCpl = "OBS";
  nfe.InfAdic.obsCont.New().xCampo = "C";
  nfe.InfAdic.obsFisco.New().xCampo = "F";
  nfe.InfAdic.procRef.New().nProc = "P";
  nfe.exporta.UFSaidaPais = "SP";
  nfe.compra.xPed = "PED";
  nfe.cana.safra = "2017/2018";
  TForDiaCollectionItem& dia = nfe.cana.fordia.New();
  dia.dia = 1;
  // Ten decimals, so that any rounding to four in a copy would show up as a different text.
  dia.qtde = Decimal10::Parse("1234.5678901234");
  nfe.cana.deduc.New().vDed = Decimal4::Parse("1");
  nfe.cana.qTotMes = 1234.5678901234;
  nfe.infNFeSupl.qrCode = "QR";
  nfe.signature.DigestValue = "DIGEST";
  nfe.procNFe.nProt = "135180000000001";
  nfe.infRespTec.CNPJ = "11222333000181";
  return nfe;
}

TEST(TNFeTest, CopyIsIndependentOfTheSource) {
  auto source = std::make_unique<TNFe>(FilledDocument());
  TNFe copy;
  copy.Assign(*source);
  // Built by a separate call, so it shares nothing with the source and can serve as the reference
  // after the source is changed and freed.
  const TNFe pristine = FilledDocument();
  EXPECT_EQ(copy, pristine);

  // Changing, clearing and then freeing the source leaves the copy as it was.
  source->Det.Items(0).Prod.xProd = "DIESEL";
  source->Det.Items(0).Prod.DI.Items(0).adi.Items(0).cFabricante = "OUTRO";
  source->Det.New();
  source->Transp.Vol.Items(0).Lacres.Clear();
  source->pag.vTroco = Decimal4();
  source->cana.fordia.Clear();
  source->signature.Clear();
  source->procNFe.nProt.clear();
  // Freeing the source comes before the second comparison on purpose: a copy that still pointed
  // into the source would then read freed memory, which the sanitizers report.
  source.reset();

  EXPECT_EQ(copy, pristine);
  EXPECT_EQ(copy.Det.Count(), 1);
  EXPECT_EQ(copy.Det.Items(0).Prod.xProd, "GASOLINA COMUM");
  EXPECT_EQ(copy.Det.Items(0).Prod.DI.Items(0).adi.Items(0).cFabricante, "FAB");
  EXPECT_EQ(copy.Transp.Vol.Items(0).Lacres.Items(0).nLacre, "LACRE");
  // The single checks below repeat parts of the full comparison without relying on the equality
  // operator, which would miss a field that it leaves out itself.
  EXPECT_EQ(copy.pag.vTroco.ToString(2), "6.70");
  EXPECT_EQ(copy.cana.fordia.Items(0).qtde.ToString(10), "1234.5678901234");
  EXPECT_EQ(copy.signature.DigestValue, "DIGEST");
  EXPECT_EQ(copy.procNFe.nProt, "135180000000001");
  EXPECT_EQ(copy.infNFe.Versao(), 4.0);
  // The fuel group carries its percentages too.
  EXPECT_EQ(copy.Det.Items(0).Prod.comb.pGLP.ToString(), "1.1000");
  EXPECT_EQ(copy.Det.Items(0).Prod.comb.pGNn.ToString(), "2.2000");
  EXPECT_EQ(copy.Det.Items(0).Prod.comb.pGNi.ToString(), "3.3000");
  EXPECT_EQ(copy.Det.Items(0).Prod.comb.vPart.ToString(), "4.4000");
}

// Covers the copy constructor and the opposite direction to the test above: here the copy changes
// at several depths, from a nested tax value to a cleared list.
TEST(TNFeTest, ChangingTheCopyLeavesTheSourceAlone) {
  const TNFe source = FilledDocument();
  TNFe copy = source;
  copy.Det.Items(0).Imposto.ICMS.vBC = Decimal4::Parse("1");
  copy.Det.Items(0).Prod.NVE.New();
  copy.InfAdic.obsCont.Clear();
  copy.Emit.EnderEmit.cPais = 0;
  EXPECT_EQ(source, FilledDocument());
  // Also shows that equality looks into nested groups and lists; if it ignored them, the
  // comparison above would pass without proving anything.
  EXPECT_NE(copy, source);
}

// The target already has version 4, so Assign must carry over the unset state as well. Skipping an
// unset source value would leave 4.00 in place.
TEST(TNFeTest, CopyOfAnUnsetVersionReadsAsTwo) {
  TNFe source;
  TNFe copy;
  copy.infNFe.SetVersao(4);
  copy.Assign(source);
  EXPECT_EQ(copy.infNFe.Versao(), 2.0);
  EXPECT_EQ(copy.infNFe.VersaoStr(), "versao=\"2.00\"");
}

TEST(TNFeTest, WritingAListCopiesTheOtherListsItems) {
  TNFe nfe;
  nfe.Det.New().Prod.cProd = "OLD";
  TDetCollection items;
  items.New().Prod.cProd = "A";
  items.New().Prod.cProd = "B";
  // Assigning a list replaces the old content instead of appending to it: OLD disappears and the
  // count is 2, not 3.
  nfe.Det = items;
  items.Items(0).Prod.cProd = "CHANGED";
  items.Clear();
  ASSERT_EQ(nfe.Det.Count(), 2);
  EXPECT_EQ(nfe.Det.Items(0).Prod.cProd, "A");
  EXPECT_EQ(nfe.Det.Items(1).Prod.cProd, "B");

  TpagCollection pagamentos;
  pagamentos.New().vPag = Decimal4::Parse("10");
  // vTroco sits beside the items in the list object, so copying only the items would lose it.
  pagamentos.vTroco = Decimal4::Parse("2.5");
  nfe.pag.Assign(pagamentos);
  pagamentos.Items(0).vPag = Decimal4();
  EXPECT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag.Items(0).vPag.ToString(2), "10.00");
  EXPECT_EQ(nfe.pag.vTroco.ToString(2), "2.50");
}

TEST(TNFeTest, CombDescricaoNamesFuelCodesOneToEighteen) {
  struct Caso {
    const char* tpComb;
    const char* descricao;
  };
  // Codes are compared as numbers, so 2 and 02 give the same name. Outside 1 to 18, or when the
  // text is no number, the text comes back exactly as given: 19 stays 19, without a dash or a
  // name.
  const Caso casos[] = {
      {"", ""},
      {"0", "0"},
      {"1", "01 - ALCOOL"},
      {"2", "02 - GASOLINA"},
      {"02", "02 - GASOLINA"},
      {"11", "11 - VIDE/CAMPO/OBSERVACAO"},
      {"18", "18 - GASOLINA/ELETRICO"},
      {"19", "19"},
      {"99", "99"},
      {"GNV", "GNV"},
      {"-2", "-2"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tpComb);
    TveicProd veic;
    veic.tpComb = c.tpComb;
    EXPECT_EQ(veic.CombDescricao(), c.descricao);
  }
}

TEST(TNFeTest, SignatureClearEmptiesItsValues) {
  TSignature signature;
  signature.URI = "#NFe1";
  signature.DigestValue = "d";
  signature.SignatureValue = "s";
  signature.X509Certificate = "c";
  signature.Clear();
  // Comparing with a new object covers the fields that Clear has to reset, including any that the
  // equality operator takes in later.
  EXPECT_EQ(signature, TSignature());
}

}  // namespace
}  // namespace jox
