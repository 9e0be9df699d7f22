/*
 * Checks the tax groups that TNFeW writes for the items of a note, and the alerts it raises when
 * fields clash or are not valid. The plain tests take a note from a factory, set the tax fields
 * under study where needed, pass it to Gerar and compare fragments of g.xml, entries of g.alertas
 * or both with literal text. That text fixes tag order, decimal places and which optional tags
 * stay out. Several tests change the same note and generate it again, so their steps depend on the
 * order they run in. The parameterised suite instead hands whole fixtures to a shared validity
 * check.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeTestUtil.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

using test::AlertasCom;
using test::D;
using test::Geracao;
using test::Gerar;
using test::Item;
using test::Variante;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The taxes of an item that follow its IPI group.
std::string AposIPI(const std::string& xml, int nItem) {
  const std::string det = Item(xml, nItem);
  // With no IPI group or no closing imposto tag the result is an empty string, so an exact
  // comparison with the expected groups fails instead of matching by accident.
  const auto a = det.find("</IPI>");
  const auto b = det.find("</imposto>");
  if (a == std::string::npos || b == std::string::npos) return {};
  // The 6 is the length of "</IPI>": it moves the start past the tag, and taking it off the length
  // as well makes the text stop just before "</imposto>".
  return det.substr(a + 6, b - a - 6);
}

// The body is empty because the fixture needs no state: what differs between runs travels in the
// Variante parameter.
class TNFeWTributosSchema : public ::testing::TestWithParam<Variante> {};

TEST_P(TNFeWTributosSchema, ValidaSemAlertas) {
  test::EsperarVarianteValida(GetParam());
}

// The first field of each Variante feeds the generated test name, so it must be unique in this
// list and free of spaces and punctuation, as GoogleTest requires. The tags listed for a factory
// belong to the groups its items should produce; for IPI they match the three items checked in
// IPIEmCadaForma.
INSTANTIATE_TEST_SUITE_P(
    TNFeWTributos, TNFeWTributosSchema,
    ::testing::Values(Variante{"IPI", test::NFeItensIPI, {"<IPITrib>", "<qUnid>", "<IPINT>"}},
                      Variante{"II", test::NFeItensImportacao, {"<II>"}},
                      Variante{"PISCOFINS",
                               test::NFeItensPISCOFINS,
                               {"<PISAliq>", "<PISQtde>", "<PISNT>", "<PISOutr>", "<PISST>",
                                "<COFINSAliq>", "<COFINSQtde>", "<COFINSNT>", "<COFINSOutr>",
                                "<COFINSST>"}},
                      Variante{"ISSQN", test::NFeItensISSQN, {"<ISSQN>"}},
                      Variante{"Devolucao", test::NFeItensDevolucao, {"<impostoDevol>"}},
                      Variante{"NFCe", test::NFeItensNFCe, {"<PISNT>", "<COFINSNT>"}}),
    test::NomeDaVariante());

// Fragments below are typed from the layout tables.

TEST(TNFeWTributos, IPIEmCadaForma) {
  // The three items cover one form each: a rate (10% of 20.00 gives 2.00), an amount per unit (2
  // units at 1.50 give 3.00) and the non-taxed group, which holds a CST and no values.
  TNFe nfe = test::NFeItensIPI();
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(Item(g.xml, 1),
              HasSubstr("<IPI><CNPJProd>45997418000153</CNPJProd><cSelo>SELO-1</cSelo>"
                        "<qSelo>2</qSelo><cEnq>101</cEnq><IPITrib><CST>50</CST><vBC>20.00</vBC>"
                        "<pIPI>10.0000</pIPI><vIPI>2.00</vIPI></IPITrib></IPI>"));
  // The optional producer and seal tags are absent here, while cEnq is still present, as 999.
  EXPECT_THAT(Item(g.xml, 2),
              HasSubstr("<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>2.0000</qUnid>"
                        "<vUnid>1.5000</vUnid><vIPI>3.00</vIPI></IPITrib></IPI>"));
  EXPECT_THAT(Item(g.xml, 3), HasSubstr("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"));
}

TEST(TNFeWTributos, IPITributadoSemValoresGuardaOEnquadramento999) {
  TNFe nfe = test::NFeBase55();
  // Replacing the whole record clears whatever the base note holds, so the CST set next is the one
  // field given by the test.
  nfe.Det.Items(0).Imposto.IPI = TIPI{};
  nfe.Det.Items(0).Imposto.IPI.CST = ipi50;
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>0.00</vBC>"
                               "<pIPI>0.0000</pIPI><vIPI>0.00</vIPI></IPITrib></IPI>"));
  // This reads the note after generation: 999 has to be in the record itself, not just in the XML.
  EXPECT_EQ(nfe.Det.Items(0).Imposto.IPI.cEnq, "999");
  EXPECT_THAT(g.alertas, IsEmpty());
}

// Each case is a different reason for leaving the group out. The first two switch the option for
// non-taxed items on, to show that it does not force a group there; the last switches it off.
TEST(TNFeWTributos, QuandoNaoHaIPI) {
  struct Caso {
    const char* nome;
    // A factory per case gives a fresh note to each pass, so changes made in one case cannot reach
    // the next.
    std::function<TNFe()> criar;
    bool gerarNaoTributado;
  };
  const Caso casos[] = {
      {"NFC-e, mesmo com valores",
       [] {
         TNFe n = test::NFeBase65();
         // The record is copied from a filled item, so the group is missing because of the kind of
         // document and not for lack of values.
         n.Det.Items(0).Imposto.IPI = test::NFeItensIPI().Det.Items(0).Imposto.IPI;
         return n;
       },
       true},
      {"registro vazio com CST 00",
       [] {
         TNFe n = test::NFeBase55();
         n.Det.Items(0).Imposto.IPI = TIPI{};
         return n;
       },
       true},
      {"nao tributado com a opcao desligada", [] { return test::NFeBase55(); }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe = c.criar();
    // The option is set through the callback that receives the writer; c is captured by reference,
    // which is fine because Gerar finishes within the same pass of the loop.
    const Geracao g =
        Gerar(nfe, [&](TNFeW& w) { w.Opcoes.GerarTagIPIparaNaoTributado = c.gerarNaoTributado; });
    // Guards the next check, which would also pass on an empty XML.
    EXPECT_THAT(g.xml, HasSubstr("<imposto>"));
    EXPECT_THAT(g.xml, Not(HasSubstr("<IPI>")));
  }
}

// Both forms are filled with figures that agree, 10% of 100 and 2 units at 5, each giving 10.00.
// The alert therefore comes from the presence of both pairs, not from a difference in the amount.
TEST(TNFeWTributos, IPIPorAliquotaEPorUnidadeJuntosGeramAlerta) {
  TNFe nfe = test::NFeBase55();
  TIPI& ipi = nfe.Det.Items(0).Imposto.IPI;
  ipi.CST = ipi50;
  ipi.vBC = D("100");
  ipi.pIPI = D("10");
  ipi.qUnid = D("2");
  ipi.vUnid = D("5");
  ipi.vIPI = D("10");
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<det nItem=\"1\"><imposto><IPI> ID:O07/IPITrib(IPI Tributável) - "
                          "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
                          "<qUnid> e <vUnid>."));
  // With both pairs filled, the unit form is the one written and vBC and pIPI are dropped, so the
  // XML holds a single form despite the clash.
  EXPECT_THAT(g.xml, HasSubstr("<IPITrib><CST>50</CST><qUnid>2.0000</qUnid><vUnid>5.0000</vUnid>"
                               "<vIPI>10.00</vIPI></IPITrib>"));
}

TEST(TNFeWTributos, ClasseDeEnquadramentoSoAbaixoDe400) {
  TNFe nfe = test::NFeItensIPI();
  nfe.Det.Items(0).Imposto.IPI.clEnq = "A1";
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, Not(HasSubstr("clEnq")));

  // Nothing but the version changes between the two runs, so the tag appears because of the
  // layout. It comes first in the group, ahead of CNPJProd.
  nfe.infNFe.SetVersao(3.10);
  g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<IPI><clEnq>A1</clEnq><CNPJProd>45997418000153</CNPJProd>"));
}

TEST(TNFeWTributos, ImpostoDeImportacao) {
  TNFe nfe = test::NFeItensImportacao();
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("</IPI><II><vBC>20.00</vBC><vDespAdu>3.00</vDespAdu><vII>2.00</vII>"
                               "<vIOF>0.10</vIOF></II>"));

  // An import CFOP writes the group even with every value 0; another CFOP does not.
  nfe.Det.Items(0).Imposto.II = TII{};
  g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII>"
                               "<vIOF>0.00</vIOF></II>"));
  nfe.Det.Items(0).Prod.CFOP = "5102";
  g = Gerar(nfe);
  EXPECT_THAT(g.xml, Not(HasSubstr("<II>")));
}

TEST(TNFeWTributos, PISECOFINSEmCadaGrupo) {
  TNFe nfe = test::NFeItensPISCOFINS();
  const Geracao g = Gerar(nfe);
  // EXPECT_EQ on the whole remainder also fails on an extra group, such as a PISST that should not
  // be there. The amounts follow from the fixture: 20.00 at 1.65% is 0.33 and at 7.6% is 1.52.
  EXPECT_EQ(AposIPI(g.xml, 1),
            "<PIS><PISAliq><CST>01</CST><vBC>20.00</vBC><pPIS>1.6500</pPIS><vPIS>0.33</vPIS>"
            "</PISAliq></PIS>"
            "<COFINS><COFINSAliq><CST>01</CST><vBC>20.00</vBC><pCOFINS>7.6000</pCOFINS>"
            "<vCOFINS>1.52</vCOFINS></COFINSAliq></COFINS>");
  // Taxed by quantity: 2 units at 0.50 give 1.00 and at 1.20 give 2.40. The ST groups use the rate
  // form, which shows that the form of the main group does not bind that of its ST group, and each
  // one follows its own tax.
  EXPECT_EQ(AposIPI(g.xml, 2),
            "<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
            "<vPIS>1.00</vPIS></PISQtde></PIS>"
            "<PISST><vBC>20.00</vBC><pPIS>1.6500</pPIS><vPIS>0.33</vPIS></PISST>"
            "<COFINS><COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd>"
            "<vAliqProd>1.2000</vAliqProd><vCOFINS>2.40</vCOFINS></COFINSQtde></COFINS>"
            "<COFINSST><vBC>20.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>1.52</vCOFINS>"
            "</COFINSST>");
  // A non-taxed CST leaves a group with no values, yet the ST groups are still written, this time
  // by quantity.
  EXPECT_EQ(AposIPI(g.xml, 3),
            "<PIS><PISNT><CST>07</CST></PISNT></PIS>"
            "<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>1.00</vPIS>"
            "</PISST>"
            "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
            "<COFINSST><qBCProd>2.0000</qBCProd><vAliqProd>1.2000</vAliqProd>"
            "<vCOFINS>2.40</vCOFINS></COFINSST>");
  // Items 4 and 5 share the PISOutr and COFINSOutr groups but differ in form: CST 49 comes with
  // base and rate, CST 99 with quantity and amount per unit.
  EXPECT_EQ(AposIPI(g.xml, 4),
            "<PIS><PISOutr><CST>49</CST><vBC>20.00</vBC><pPIS>1.6500</pPIS><vPIS>0.33</vPIS>"
            "</PISOutr></PIS>"
            "<COFINS><COFINSOutr><CST>49</CST><vBC>20.00</vBC><pCOFINS>7.6000</pCOFINS>"
            "<vCOFINS>1.52</vCOFINS></COFINSOutr></COFINS>");
  EXPECT_EQ(AposIPI(g.xml, 5),
            "<PIS><PISOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
            "<vPIS>1.00</vPIS></PISOutr></PIS>"
            "<COFINS><COFINSOutr><CST>99</CST><qBCProd>2.0000</qBCProd>"
            "<vAliqProd>1.2000</vAliqProd><vCOFINS>2.40</vCOFINS></COFINSOutr></COFINS>");
}

TEST(TNFeWTributos, PISECOFINSSemValores) {
  // An NFC-e leaves out an empty taxed group but keeps the non-taxed one; an NF-e keeps both.
  TNFe nfce = test::NFeItensNFCe();
  Geracao g = Gerar(nfce);
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<PIS><PISNT><CST>07</CST></PISNT></PIS>"
                                        "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"));
  // Searching for the bare word covers PIS, PISAliq and PISST at once. COFINS needs its own check
  // because it does not contain "PIS".
  EXPECT_THAT(Item(g.xml, 2), Not(HasSubstr("PIS")));
  EXPECT_THAT(Item(g.xml, 2), Not(HasSubstr("COFINS")));

  TNFe nfe = test::NFeBase55();
  // Empty records come out with CST 01, a taxed group, so this is the counterpart of the NFC-e
  // item above that lost its groups.
  nfe.Det.Items(0).Imposto.PIS = TPIS{};
  nfe.Det.Items(0).Imposto.COFINS = TCOFINS{};
  g = Gerar(nfe);
  EXPECT_EQ(AposIPI(g.xml, 1),
            "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
            "</PISAliq></PIS>"
            "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS>"
            "<vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS>");

  // Other operations of an NFC-e are written only for 49 and 99 when empty.
  const struct {
    TkdwCstPis pis;
    TkdwCstCofins cofins;
    bool escrito;
  } outras[] = {{pis49, cof49, true}, {pis99, cof99, true}, {pis50, cof50, false}};
  for (const auto& c : outras) {
    SCOPED_TRACE(CstPisToCodigo(c.pis));
    // The note is rebuilt on each pass, so the CST and records of the previous case do not carry
    // over.
    nfce = test::NFeBase65();
    nfce.Det.Items(0).Imposto.PIS = TPIS{};
    nfce.Det.Items(0).Imposto.PIS.CST = c.pis;
    nfce.Det.Items(0).Imposto.COFINS = TCOFINS{};
    nfce.Det.Items(0).Imposto.COFINS.CST = c.cofins;
    g = Gerar(nfce);
    // One string serves both taxes, so a new row must pair PIS and COFINS constants with the same
    // code.
    const std::string cst = "<CST>" + CstPisToCodigo(c.pis) + "</CST>";
    if (c.escrito) {
      EXPECT_THAT(g.xml, HasSubstr("<PIS><PISOutr>" + cst +
                                   "<vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
                                   "</PISOutr></PIS><COFINS><COFINSOutr>" +
                                   cst +
                                   "<vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS>"
                                   "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>"));
    } else {
      EXPECT_THAT(Item(g.xml, 1), Not(HasSubstr("PIS")));
      EXPECT_THAT(Item(g.xml, 1), Not(HasSubstr("COFINS")));
    }
  }
}

TEST(TNFeWTributos, OutrasOperacoesComAsDuasFormasGeramAlerta) {
  TNFe nfe = test::NFeBase55();
  TImposto& imp = nfe.Det.Items(0).Imposto;
  // The test sets just the quantity pair; the base and rate that clash with it come from the base
  // note.
  imp.PIS.CST = pis99;
  imp.PIS.qBCProd = D("10");
  imp.PIS.vAliqProd = D("0.5");
  imp.COFINS.CST = cof99;
  imp.COFINS.qBCProd = D("10");
  imp.COFINS.vAliqProd = D("0.5");
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<det nItem=\"1\"><imposto><PIS> ID:Q05/PISOutr(Grupo PIS outras "
                          "operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto "
                          "com as TAG <qBCProd> e <vAliqProd>.",
                          "TAG:<det nItem=\"1\"><imposto><COFINS> ID:S05/COFINSOutr(Grupo PIS "
                          "outras operações) - As TAG <vBC> e <pCOFINS> não podem ser informadas "
                          "em conjunto com as TAG <qBCProd> e <vAliqProd>."));
  // The quantity form wins.
  EXPECT_THAT(g.xml, HasSubstr("<PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd>"
                               "<vAliqProd>0.5000</vAliqProd><vPIS>0.33</vPIS></PISOutr>"));
  EXPECT_THAT(g.xml, HasSubstr("<COFINSOutr><CST>99</CST><qBCProd>10.0000</qBCProd>"
                               "<vAliqProd>0.5000</vAliqProd><vCOFINS>1.52</vCOFINS>"
                               "</COFINSOutr>"));
}

TEST(TNFeWTributos, SubstituicaoTributariaComAsDuasFormas) {
  TNFe nfe = test::NFeBase55();
  TImposto& imp = nfe.Det.Items(0).Imposto;
  // The values follow the order base, rate, quantity, amount per unit, tax. One half of the
  // quantity pair is left at zero, the unit amount here and the quantity in COFINSST, to show that
  // either half alone is enough to count as the quantity form.
  imp.PISST = TPISST{D("100"), D("1.65"), D("3"), Decimal4(), D("1.65")};
  imp.COFINSST = TCOFINSST{D("100"), D("7.6"), Decimal4(), D("0.2"), D("7.60")};
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<det nItem=\"1\"><imposto> ID:R01/PISST(Grupo PIS outras "
                          "operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto "
                          "com as TAG <qBCProd> e <vAliqProd>.",
                          "TAG:<det nItem=\"1\"><imposto> ID:T01/COFINSST(Grupo de COFINS "
                          "Substituição Tributária) - As TAG <vBC> e <pCOFINS> não podem ser "
                          "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."));
  // Unlike PISOutr, where one form wins, each form gets a group of its own here, and both repeat
  // the same tax amount. The missing half of the pair is written as 0.0000.
  EXPECT_THAT(g.xml,
              HasSubstr("</PIS><PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>"
                        "</PISST><PISST><qBCProd>3.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
                        "<vPIS>1.65</vPIS></PISST><COFINS>"));
  EXPECT_THAT(g.xml, HasSubstr("</COFINS><COFINSST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS>"
                               "<vCOFINS>7.60</vCOFINS></COFINSST><COFINSST>"
                               "<qBCProd>0.0000</qBCProd><vAliqProd>0.2000</vAliqProd>"
                               "<vCOFINS>7.60</vCOFINS></COFINSST></imposto>"));
}

// The tax amount alone selects neither the rate form nor the quantity form, so the 5 reaches no
// group and raises no alert.
TEST(TNFeWTributos, SubstituicaoTributariaSoComValorNaoEscreveGrupo) {
  TNFe nfe = test::NFeBase55();
  nfe.Det.Items(0).Imposto.PISST.vPIS = D("5");
  nfe.Det.Items(0).Imposto.COFINSST.vCOFINS = D("5");
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, Not(HasSubstr("<PISST>")));
  EXPECT_THAT(g.xml, Not(HasSubstr("<COFINSST>")));
  EXPECT_THAT(g.alertas, IsEmpty());
}

TEST(TNFeWTributos, ISSQNCompleto) {
  TNFe nfe = test::NFeItensISSQN();
  const Geracao g = Gerar(nfe);
  const std::string det = Item(g.xml, 1);
  // The match runs from the end of IPI to the start of PIS, so it fixes the place of the group as
  // well as its full content. The tax is 5% of 20.00, which is 1.00.
  EXPECT_THAT(det, HasSubstr("</IPI><ISSQN><vBC>20.00</vBC><vAliq>5.0000</vAliq>"
                             "<vISSQN>1.00</vISSQN><cMunFG>3550308</cMunFG>"
                             "<cListServ>14.01</cListServ><vDeducao>1.00</vDeducao>"
                             "<vOutro>0.50</vOutro><vDescIncond>0.25</vDescIncond>"
                             "<vDescCond>0.10</vDescCond><vISSRet>0.20</vISSRet>"
                             "<indISS>1</indISS><cServico>1401</cServico><cMun>3550308</cMun>"
                             "<cPais>1058</cPais><nProcesso>PROC-2024-1</nProcesso>"
                             "<indIncentivo>2</indIncentivo></ISSQN><PIS>"));
  // A service item has neither ICMS nor II.
  EXPECT_THAT(det, Not(HasSubstr("<ICMS>")));
  EXPECT_THAT(det, Not(HasSubstr("<II>")));
}

TEST(TNFeWTributos, ISSQNSoComListaDeServicos) {
  TNFe nfe = test::NFeBase55();
  // A service code alone is enough to bring out the group. The required tags are then filled with
  // zeros or defaults, while optional ones such as vDeducao and cServico stay out.
  nfe.Det.Items(0).Imposto.ISSQN.cListServ = "14.01";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<ISSQN><vBC>0.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN>"
                               "<cMunFG>0000000</cMunFG><cListServ>14.01</cListServ>"
                               "<indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>"));
  // The empty municipality is padded to seven zeros in the XML and still reported, so the tag is
  // present but the alert tells the caller that its content is not valid.
  EXPECT_THAT(g.alertas, ElementsAre("TAG:<det nItem=\"1\"><imposto><ISSQN> ID:U05/cMunFG(Código "
                                     "do Município FG) - Conteúdo inválido."));
}

TEST(TNFeWTributos, VerificacaoDaListaDeServicos) {
  const struct {
    const char* lista;
    double versao;
    bool valido;
  } casos[] = {{"14.01", 4.00, true}, {"99.01", 4.00, false}, {"14-01", 3.10, true},
               {"1401", 3.00, true},  {"9901", 3.00, false},  {"AB.CD", 4.00, false},
               {"1", 4.00, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lista);
    TNFe nfe = test::NFeItensISSQN();
    nfe.infNFe.SetVersao(c.versao);
    nfe.Det.Items(0).Imposto.ISSQN.cListServ = c.lista;
    nfe.Det.Items(0).Imposto.ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
    const Geracao g = Gerar(nfe, [](TNFeW& w) { w.Opcoes.ValidarListaServicos = true; });
    // Filtering by this text keeps alerts about other matters, such as the length of the code,
    // from deciding the case.
    const auto alertas = AlertasCom(g.alertas, "Lista Prestação de Serviços) - Conteúdo inválido");
    if (c.valido) {
      EXPECT_THAT(alertas, IsEmpty());
    } else {
      EXPECT_THAT(alertas, ElementsAre("TAG:<det nItem=\"1\"><imposto><ISSQN> ID:U06/cListServ("
                                       "Lista Prestação de Serviços) - Conteúdo inválido."));
    }
  }
  // Without the option the list is not looked at.
  TNFe nfe = test::NFeItensISSQN();
  // This is a code the table above rejects, so the empty alert list shows that the option is what
  // triggers the lookup.
  nfe.Det.Items(0).Imposto.ISSQN.cListServ = "99.01";
  EXPECT_THAT(Gerar(nfe).alertas, IsEmpty());
}

TEST(TNFeWTributos, ISSQNNosLeiautesAntigos) {
  TNFe nfe = test::NFeItensISSQN();
  nfe.Det.Items(0).Imposto.ISSQN.cListServ = "1401";
  nfe.Det.Items(0).Imposto.ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
  // Holds the part shared by the 2.00 and 3.00 layouts, with the rate at two decimals instead of
  // four; each check appends its own ending.
  const std::string comum =
      "<ISSQN><vBC>20.00</vBC><vAliq>5.00</vAliq><vISSQN>1.00</vISSQN><cMunFG>3550308</cMunFG>"
      "<cListServ>1401</cListServ>";

  nfe.infNFe.SetVersao(2.00);
  Geracao g = Gerar(nfe);
  // Including the closing tag proves that nothing follows cSitTrib: the deduction and later fields
  // filled by the fixture are left out of this layout.
  EXPECT_THAT(Item(g.xml, 1), HasSubstr(comum + "<cSitTrib>N</cSitTrib></ISSQN>"));
  EXPECT_THAT(AlertasCom(g.alertas, "<ISSQN>"), IsEmpty());

  nfe.infNFe.SetVersao(3.00);
  g = Gerar(nfe);
  // The record still has cSitTrib set, but the group now closes straight after cListServ.
  EXPECT_THAT(Item(g.xml, 1), HasSubstr(comum + "</ISSQN>"));
  EXPECT_THAT(AlertasCom(g.alertas, "<ISSQN>"), IsEmpty());

  // From 3.10 the item is written as "14.01": four characters are too few.
  nfe.infNFe.SetVersao(3.10);
  g = Gerar(nfe);
  // The short code is reported but still written, and vDeducao after it shows that the newer
  // fields start to appear in this layout.
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<cListServ>1401</cListServ><vDeducao>"));
  EXPECT_THAT(AlertasCom(g.alertas, "<ISSQN>"),
              ElementsAre("TAG:<det nItem=\"1\"><imposto><ISSQN> ID:U06/cListServ(Lista Prestação "
                          "de Serviços) - Tamanho menor que o mínimo permitido [1401]."));
}

TEST(TNFeWTributos, AliquotasComDuasCasasAntesDe310) {
  TNFe nfe = test::NFeItensPISCOFINS();
  nfe.infNFe.SetVersao(3.00);
  // Item 1 borrows the rate form of IPI so that pIPI can be checked beside the PIS and COFINS
  // rates of the same item.
  nfe.Det.Items(0).Imposto.IPI = test::NFeItensIPI().Det.Items(0).Imposto.IPI;
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<pIPI>10.00</pIPI>"));
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<pPIS>1.65</pPIS>"));
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<pCOFINS>7.60</pCOFINS>"));
  // The ST group is checked on item 2 because item 1 has none; its rate must follow the same
  // two-decimal rule.
  EXPECT_THAT(Item(g.xml, 2), HasSubstr("<PISST><vBC>20.00</vBC><pPIS>1.65</pPIS>"));
}

TEST(TNFeWTributos, ImpostoDevolvidoAntesDaInformacaoAdicional) {
  TNFe nfe = test::NFeItensDevolucao();
  const Geracao g = Gerar(nfe);
  // The returned tax sits outside imposto and carries an IPI element of its own. Matching from the
  // closing imposto tag to the closing det tag leaves no room for another tag between or after
  // these two blocks.
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("</imposto><impostoDevol><pDevol>100.00</pDevol><IPI>"
                                        "<vIPIDevol>2.00</vIPIDevol></IPI></impostoDevol>"
                                        "<infAdProd>DEVOLUCAO TOTAL DO ITEM</infAdProd></det>"));
}

}  // namespace
}  // namespace jox
