/*
 * Runs the importer on small TXT documents and compares what it leaves behind: the model, the
 * signed XML, the recorded window and the list of steps called. A test takes the lines of a
 * fixture file, changes a record by position, sets contexto_ and variaveis_, calls Importar and
 * then reads the results. Those objects outlive a call to Importar, so a test that imports several
 * times clears janela_ and etapas_ itself wherever it compares them whole. With contexto_.previa
 * set, the model is filled and a preview takes the place of signing, which lets incomplete
 * documents be tested. Refusals and failures are checked by their exact Portuguese text, where \r
 * separates the lines of a message.
 */
#include "txt/ImportadorTxt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "txt/ImportacaoFixture.h"
#include "txt/LocalidadeDeTeste.h"

namespace jox {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The blanks at both ends belong to the text: ElementsAre compares whole strings, so trimming them
// here would fail the status check.
constexpr char kImportando[] = " Importando as informações do arquivo !!! ";
constexpr char kAssinando[] = " Status da NFE: Assinando ... ";
// The key of the fixture: numeric code 79539092 (the company root 11222333, number 123, model
// 55, worked by hand through the code's rounds) and check digit 7.
constexpr char kChave[] = "35240511222333000181550010000001231795390927";

// GoogleTest builds a new object of this class for each TEST_F, so counters, clock and window
// changed by one test never reach the next. Within a single test they do carry over from one
// import to the next, and several tests depend on that.
class ImportadorTxtTest : public test::ImportacaoFixture {
 protected:
  std::vector<std::string> Partes() { return Fixture("nfe_partes.txt"); }
  // The fixture with one record replaced (by its position in the file) or appended.
  std::vector<std::string> Com(std::size_t linha, const std::string& registro) {
    auto linhas = Partes();
    if (linha < linhas.size())
      linhas[linha] = registro;
    else
      linhas.push_back(registro);
    return linhas;
  }
  static constexpr std::size_t kLinhaB = 2;
};

TEST_F(ImportadorTxtTest, IdentificationAndPartiesImportAndSign) {
  Importar(Partes());
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  // Order counts here: the import status must come before the signing one, and no further status
  // may appear.
  EXPECT_THAT(janela_.status, ElementsAre(kImportando, kAssinando));
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));
  EXPECT_THAT(janela_.eventos, ElementsAre("P_CERTAV oculto"));

  const std::string xml = Assinado();
  // Written by hand from the layout: the TXT's cNF, tpEmis, cDV, tpAmb, procEmi and verProc are
  // replaced by the code, the window, the key and the program; homologation renames the
  // recipient.
  EXPECT_EQ(Elemento(xml, "ide"),
            "<ide><cUF>35</cUF><cNF>79539092</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
            "<serie>1</serie><nNF>123</nNF><dhEmi>2024-05-10T09:15:00-03:00</dhEmi>"
            "<dhSaiEnt>2024-05-10T10:00:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest>"
            "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>7</cDV>"
            "<tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres>"
            "<procEmi>0</procEmi><verProc>joxPlau 1.0</verProc></ide>");
  // PartiesRecords compares this CEP as a number, which cannot hold a leading zero. The XML must
  // still show eight digits, 01001000, so the zero has to come back when the element is written.
  EXPECT_EQ(Elemento(xml, "emit"),
            "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE LTDA</xNome>"
            "<xFant>LOJA TESTE</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
            "<xCpl>SALA 2</xCpl><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
            "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>"
            "<xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit><IE>110042490114</IE>"
            "<IM>12345</IM><CNAE>4751201</CNAE><CRT>3</CRT></emit>");
  EXPECT_EQ(Elemento(xml, "dest"),
            "<dest><CNPJ>11444777000161</CNPJ>"
            "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<enderDest><xLgr>AVENIDA PAULISTA</xLgr><nro>1000</nro><xBairro>BELA VISTA</xBairro>"
            "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP>"
            "<cPais>1058</cPais><xPais>BRASIL</xPais><fone>1144445555</fone></enderDest>"
            "<indIEDest>1</indIEDest><IE>110042490114</IE><email>compras@cliente.com.br</email>"
            "</dest>");
  // A separate tool judges the signature, so the test does not rest on the component's own opinion
  // of what it signed. The tool's output is printed only when the exit status is not 0.
  std::string saida;
  EXPECT_EQ(Xmlsec1(xml, &saida), 0) << saida;

  // The 44 digits split into 35 (state), 2405 (year and month), 11222333000181 (issuer), 55
  // (model), 001 (series), 000000123 (number), 1 (emission type), 79539092 (code) and 7 (check
  // digit). A change to any of these fields in the fixture changes the key and the file names
  // built from it.
  EXPECT_EQ(variaveis_.ChaveAtual, kChave);
  // Both addresses are kept here for the e-mail, joined by a semicolon, while the XML above
  // carries only the first of them.
  EXPECT_EQ(variaveis_.EmailDestinatario, "compras@cliente.com.br; fiscal@cliente.com.br");
  EXPECT_EQ(variaveis_.UltimoNF, 123);
  EXPECT_EQ(variaveis_.SuprimirPrevia, "N");
  EXPECT_EQ(zelt_.Configuracoes().Geral().ModeloDF(), moNFe);
  // The signed document in the work folder and the attempt copy of this signing.
  const auto pasta = dir_ / "GERAXML";
  EXPECT_TRUE(std::filesystem::exists(pasta / (std::string(kChave) + "-nfe.xml")));
  // The copy is named by the key plus the network time with underscores, so 14:30:15 gives
  // _14_30_15. Comparing contents shows that it is the same signed document and not an earlier
  // stage of it.
  EXPECT_EQ(test::ReadFile(pasta / (std::string(kChave) + "_14_30_15.xml")),
            test::ReadFile(pasta / (std::string(kChave) + "-nfe.xml")));
}

TEST_F(ImportadorTxtTest, EachSigningAtAnotherSecondLeavesItsCopy) {
  Importar(Partes());
  // The key does not change between the two imports, so only the time can keep the second copy
  // from overwriting the first.
  contexto_.HoraRede = "14:31:02";
  Importar(Partes());
  const auto pasta = dir_ / "GERAXML";
  EXPECT_TRUE(std::filesystem::exists(pasta / (std::string(kChave) + "_14_30_15.xml")));
  EXPECT_TRUE(std::filesystem::exists(pasta / (std::string(kChave) + "_14_31_02.xml")));
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura", "aposAssinatura"));
}

TEST_F(ImportadorTxtTest, NfceIsDatedByTheNetworkClockLessAMinute) {
  // The record carries dates from 2020 and print type 1 on purpose. Neither may reach the model,
  // because for model 65 both are decided by the importer.
  auto linhas = Com(kLinhaB,
                    "B|35|00000001|VENDA|0|65|1|77|2020-01-01T00:00:00-03:00|"
                    "2020-01-01T00:00:00-03:00|1|1|3550308|1|1|0|2|1|1|1|0||||");
  contexto_.previa = true;  // the model alone: an NFC-e without items is not signed here
  Importar(linhas);
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  // The clock reads 14:30:15, and one minute less is 14:29:15. The exit date and the text shown to
  // the operator must carry the same moment, so that the three never disagree.
  EXPECT_EQ(NFe().Ide.dEmi, EncodeDateTime(2024, 5, 10, 14, 29, 15));
  EXPECT_EQ(NFe().Ide.dSaiEnt, NFe().Ide.dEmi);
  EXPECT_EQ(variaveis_.TextoDataImportacao, "10/05/2024 14:29:15");
  EXPECT_EQ(NFe().Ide.tpImp, tiNFCe);
  EXPECT_EQ(NFe().Ide.modelo, 65);
  EXPECT_EQ(zelt_.Configuracoes().Geral().ModeloDF(), moNFCe);
}

TEST_F(ImportadorTxtTest, RecordBRules) {
  // Nearly every field of this record differs from the fixture's B, so a value read from the wrong
  // position shows up. The exit at 08:00 is before the emission at 09:15 and must become 09:15.
  contexto_.previa = true;
  // Exit earlier than the emission: the exit is raised to it. The TXT's cNF is never read.
  Importar(Com(kLinhaB,
               "B|35|99999999|VENDA|1|55|2|123|2024-05-10T09:15:00-03:00|"
               "2024-05-10T08:00:00-03:00|0|2|3550308|2|9|5|1|4|1|9|3|ERP|2024-01-01T00:00:00|X|"));
  const TIde& ide = NFe().Ide;
  EXPECT_EQ(ide.cNF, 79539092);
  EXPECT_EQ(ide.dSaiEnt, ide.dEmi);
  EXPECT_EQ(ide.dEmi, EncodeDateTime(2024, 5, 10, 9, 15, 0));
  EXPECT_EQ(ide.indPag, ipPrazo);
  EXPECT_EQ(ide.serie, 2);
  EXPECT_EQ(ide.tpNF, tnEntrada);
  EXPECT_EQ(ide.idDest, doInterestadual);
  EXPECT_EQ(ide.tpImp, tiPaisagem);
  EXPECT_EQ(ide.tpEmis, teNormal);      // the window's normal emission, not the TXT's 9
  EXPECT_EQ(ide.tpAmb, taHomologacao);  // the component's environment, not the TXT's 1
  EXPECT_EQ(ide.finNFe, fnDevolucao);
  EXPECT_EQ(ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(ide.indPres, pcOutros);
  EXPECT_EQ(ide.procEmi, peAplicativoContribuinte);
  EXPECT_EQ(ide.verProc, "joxPlau 1.0");
  // The record does carry a contingency date and a justification, 2024-01-01 and X. Under normal
  // emission both are dropped, since contingency data comes from the window.
  EXPECT_EQ(ide.dhCont, 0);
  EXPECT_EQ(ide.xJust, "");
}

TEST_F(ImportadorTxtTest, ContingencyTypeAndJustificationComeFromTheWindow) {
  struct Caso {
    bool normal, epec, svcan;
    TkdwTipoEmissao tipo;
  };
  const Caso casos[] = {{false, true, false, teDPEC},
                        {false, false, true, teSVCAN},
                        {false, false, false, teNormal}};  // none checked: left as it was
  // The last case runs after teSVCAN and still expects teNormal, so the emission type of one
  // import must not leak into the next document.
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.tipo));
    contexto_.previa = true;
    contexto_.emissaoNormal = c.normal;
    contexto_.emissaoEpec = c.epec;
    contexto_.emissaoSvcan = c.svcan;
    contexto_.justificativa = "Falha de comunicação com a SEFAZ do estado";
    Importar(Partes());
    EXPECT_EQ(NFe().Ide.tpEmis, c.tipo);
    // The contingency moment is the emission date itself. It and the justification are filled
    // whenever normal emission is unchecked, even in the third case, where no contingency type was
    // chosen.
    EXPECT_EQ(NFe().Ide.dhCont, NFe().Ide.dEmi);
    EXPECT_EQ(NFe().Ide.xJust, "Falha de comunicação com a SEFAZ do estado");
  }
}

TEST_F(ImportadorTxtTest, SameCompanyNumberAndModelGiveTheSameCode) {
  contexto_.previa = true;
  Importar(Partes());
  const int primeiro = NFe().Ide.cNF;
  // The payment form, the dates, the nature of the operation and the TXT's own code all change
  // here, while issuer, number 123 and model 55 stay. The code must not depend on what changed, or
  // importing an edited TXT again would give the same invoice another key.
  Importar(Com(
      kLinhaB,
      "B|35|55555555|OUTRA|0|55|1|123|2024-06-01T09:15:00-03:00||1|1|3550308|1|1|0|2|1|0|1|0|"));
  EXPECT_EQ(NFe().Ide.cNF, primeiro);
  // The exit date left empty is the emission date.
  EXPECT_EQ(NFe().Ide.dSaiEnt, EncodeDateTime(2024, 6, 1, 9, 15, 0));
}

TEST_F(ImportadorTxtTest, ANewNumberResetsTheCountersAndEndsThePreRun) {
  auto numero = [&](int n) {
    return Com(kLinhaB, "B|35||VENDA|0|55|1|" + std::to_string(n) +
                            "|2024-05-10T09:15:00-03:00||1|1|3550308|1|1|0|2|1|0|1|0|");
  };
  contexto_.previa = false;
  // The last number is 14, so importing 15 counts as a new invoice. The other two counters start
  // above zero so that their reset can be seen.
  variaveis_.UltimoNF = 14;
  variaveis_.TentativasEnvio = 2;
  variaveis_.ContadorDuplicidade = 1;
  contexto_.preExecucaoHomologacao = true;
  Importar(numero(15));
  EXPECT_EQ(variaveis_.UltimoNF, 15);
  EXPECT_EQ(variaveis_.TentativasEnvio, 0);
  EXPECT_EQ(variaveis_.ContadorDuplicidade, 0);
  // The return to production has to come before signing, otherwise the new invoice would still be
  // signed under the pre-run in homologation.
  EXPECT_THAT(etapas_, ElementsAre("retornoProducao", "aposAssinatura"));

  // The same number again (a re-issue) keeps them.
  etapas_.clear();
  variaveis_.TentativasEnvio = 2;
  variaveis_.ContadorDuplicidade = 1;
  Importar(numero(15));
  EXPECT_EQ(variaveis_.TentativasEnvio, 2);
  EXPECT_EQ(variaveis_.ContadorDuplicidade, 1);
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));

  // A preview never touches them.
  etapas_.clear();
  contexto_.previa = true;
  Importar(numero(16));
  // Previewing 16 must leave 15 as the last number. If the preview stored 16, the real emission of
  // 16 would look like a re-issue and would keep the counters of the invoice before it.
  EXPECT_EQ(variaveis_.UltimoNF, 15);
  EXPECT_EQ(variaveis_.TentativasEnvio, 2);
  EXPECT_THAT(etapas_, ElementsAre("previaDanfe"));
}

TEST_F(ImportadorTxtTest, PartiesRecords) {
  contexto_.previa = true;
  auto linhas = Partes();
  linhas[3] = "C|EMPRESA|FANTASIA|110042490114|999888777666|IM1|4751201|1|";
  // The complement, district, CEP and phone are empty in this address. An empty numeric field must
  // keep its default of 0 and must not be reported as a value that fails to convert.
  linhas[5] = "C05|RUA|1|||3550308|SAO PAULO|SP||1058|BRASIL||";
  linhas[6] = "E|CLIENTE|9|||IM9||";
  linhas.push_back("E03|12345678909|");
  linhas.push_back("E03A|PASSAPORTE123|");
  linhas.push_back(
      "F01|11444777000161|12345678909|RETIRADA|RUA A|1|FUNDOS|BAIRRO|3550308|SAO PAULO|SP|"
      "01001000|1058|BRASIL|1100000000|r@x.com|ISENTO|");
  linhas.push_back("G01|11444777000161||ENTREGA|RUA B|2||BAIRRO|3304557|RIO|RJ|20000000|||||");
  Importar(linhas);
  const TNFe& nfe = NFe();
  EXPECT_EQ(nfe.Emit.IEST, "");  // field 5 is not taken
  EXPECT_EQ(nfe.Emit.IM, "IM1");
  EXPECT_EQ(nfe.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 0);  // empty CEP: left at its default
  EXPECT_EQ(nfe.Emit.EnderEmit.xCpl, "");
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.Email, "");
  EXPECT_EQ(variaveis_.EmailDestinatario, "");
  EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");  // E03 read last wins
  EXPECT_EQ(nfe.Dest.idEstrangeiro, "PASSAPORTE123");
  EXPECT_EQ(nfe.Retirada.CNPJCPF, "12345678909");  // the CPF wins over the CNPJ
  EXPECT_EQ(nfe.Retirada.xCpl, "FUNDOS");
  // The CEP is held as an integer, so 01001000 becomes 1001000 in the model.
  EXPECT_EQ(nfe.Retirada.CEP, 1001000);
  EXPECT_EQ(nfe.Retirada.IE, "ISENTO");
  EXPECT_EQ(nfe.Retirada.Email, "r@x.com");
  EXPECT_EQ(nfe.Entrega.CNPJCPF, "11444777000161");
  EXPECT_EQ(nfe.Entrega.cMun, 3304557);
  EXPECT_EQ(nfe.Entrega.cPais, 0);  // empty: left at its default
}

TEST_F(ImportadorTxtTest, RecipientAddresses) {
  const std::pair<const char*, const char*> casos[] = {
      {"a@x.com, b@y.com", "a@x.com; b@y.com"},
      {" a@x.com;b@y.com,c@z.com ", "a@x.com;b@y.com;c@z.com"},
      {"so@um.com", "so@um.com"}};
  for (const auto& [campo, todos] : casos) {
    SCOPED_TRACE(campo);
    contexto_.previa = true;
    auto linhas = Partes();
    linhas[6] = std::string("E|CLIENTE|1||||") + campo + "|";
    Importar(linhas);
    // The document takes what stands before the first semicolon. For a single address find returns
    // npos, and substr then yields the whole text, so the same line serves all three cases.
    EXPECT_EQ(NFe().Dest.Email, std::string(todos).substr(0, std::string(todos).find(';')));
    EXPECT_EQ(variaveis_.EmailDestinatario, todos);
  }
}

TEST_F(ImportadorTxtTest, ReferencedDocuments) {
  contexto_.previa = true;
  auto linhas = Partes();
  // BA only opens the group and adds no reference. The three expected entries come from the BA02
  // and the two BA20 records.
  linhas.push_back("BA|");
  linhas.push_back("BA02|3524.0511.2223.3300.0181.5500.1000.0001.2317.9539.0927|");
  linhas.push_back("BA20|2d|001|123456|");
  // An unknown ECF model does not fail the import: the reference is still added, with the empty
  // model. The "2d" above shows that known models match in lower case too.
  linhas.push_back("BA20|9Z|||");
  Importar(linhas);
  const TNFrefCollection& refs = NFe().Ide.NFref;
  ASSERT_EQ(refs.Count(), 3);
  EXPECT_EQ(refs.Items(0).refNFe, kChave);
  EXPECT_EQ(refs.Items(1).RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(refs.Items(1).RefECF.nECF, "001");
  EXPECT_EQ(refs.Items(1).RefECF.nCOO, "123456");
  EXPECT_EQ(refs.Items(2).RefECF.modelo, ECFModRefVazio);
}

TEST_F(ImportadorTxtTest, ContactsAllowedToDownloadTheXml) {
  // The second entry is an input mask with no digits and the third is empty. Both must be skipped,
  // or the XML would get an autXML group with no number in it. The model keeps the punctuation of
  // the first, and only the XML is reduced to digits.
  contexto_.cnpjsAutorizados = {"11.444.777/0001-61", "  .   .   /    -  ", ""};
  Importar(Partes());
  ASSERT_EQ(NFe().autXML.Count(), 1);
  EXPECT_EQ(NFe().autXML.Items(0).CNPJCPF, "11.444.777/0001-61");
  EXPECT_EQ(Elemento(Assinado(), "autXML"), "<autXML><CNPJ>11444777000161</CNPJ></autXML>");
}

// Amazonas asks every document for its technical responsible: the identity the build names goes
// into the group; a build that names none leaves the group out and tells the issuer.
TEST_F(ImportadorTxtTest, IssuersInAmazonasNameTheTechnicalResponsibleOrAreToldItIsMissing) {
  auto linhas = Partes();
  // The state is written in lower case to show that the match with Amazonas does not depend on
  // case.
  linhas[5] = "C05|RUA|1||CENTRO|1302603|MANAUS|am|69000000|1058|BRASIL||";
  contexto_.responsavelTecnicoAM = {};
  contexto_.responsavelTecnicoAM.CNPJ = "11444777000161";
  contexto_.responsavelTecnicoAM.xContato = "Suporte Tecnico";
  contexto_.responsavelTecnicoAM.email = "suporte@fornecedor.com.br";
  contexto_.responsavelTecnicoAM.fone = "9233334444";
  Importar(linhas);
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  EXPECT_EQ(Elemento(Assinado(), "infRespTec"),
            "<infRespTec><CNPJ>11444777000161</CNPJ><xContato>Suporte Tecnico</xContato>"
            "<email>suporte@fornecedor.com.br</email><fone>9233334444</fone></infRespTec>");

  // Another state: no group, nothing said.
  Importar(Partes());
  // The identity is still set in contexto_ at this point, so only the issuer's state can have kept
  // the group out.
  EXPECT_EQ(Elemento(Assinado(), "infRespTec"), "");
  EXPECT_THAT(janela_.mensagens, IsEmpty());

  // No identity: the document goes on without the group, and the issuer learns why.
  contexto_.responsavelTecnicoAM = {};
  janela_ = {};
  etapas_.clear();
  Importar(linhas);
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));
  EXPECT_EQ(Elemento(Assinado(), "infRespTec"), "");
  EXPECT_THAT(janela_.mensagens,
              ElementsAre("O Amazonas exige o responsável técnico (grupo infRespTec) em cada "
                          "N.F.e./N.F.C.e., e esta instalação do programa não o tem: o documento "
                          "segue sem ele e a SEFAZ pode rejeitá-lo.\rPeça ao fornecedor do "
                          "programa a versão com o responsável técnico configurado."));
}

TEST_F(ImportadorTxtTest, FailureTable) {
  // Each row appends one bad record to a good file and gives the exact outcome: the messages, the
  // text handed to the search, and the tools opened afterwards.
  struct Caso {
    const char* nome;
    std::string registro;
    std::vector<std::string> mensagens;
    std::string busca;
    std::vector<std::string> etapas;
  };
  const std::string ferramentas =
      "Vamos executar uma das ferramentas da Equipe JOX,\rna "
      "\"tentativa\" de encontrar o problema.";
  // These steps follow only the two failures raised while reading a value or an item record.
  // Unexpected records and products out of sequence open no tool, and the search text of those
  // rows stays "(não definido)".
  const std::vector<std::string> abertas = {"abrirEditor", "abrirFerramentas", "auditar"};
  const Caso casos[] = {
      {"integer",
       "G01||||||||1.5x|",
       {"Erro nas informações do arquivo .TXT: \r'1.5x' não é um valor inteiro válido.\r" +
        ferramentas},
       "1.5x",
       abertas},
      {"unknown",
       "xyz|1|",
       {"Erro grave, no arquivo 0000123.txt 1 registro não era esperado !!!\rLinha 9, Registro: "
        "xyz"},
       "(não definido)",
       {}},
      {"item record before any item",
       "M|10.00|",
       {"Erro nas informações do arquivo .TXT: \rO registro M da linha 9 não pertence a nenhum "
        "item: falta o registro H antes dele.\r" +
        ferramentas},
       "",
       abertas},
      {"product before any item",
       "I|1|||||||1|1|1|",
       {"A sequência dos produtos esta errada!"},
       "(não definido)",
       {}},
      {"ICMS without origin",
       "N02||00|",
       {"Erro grave, no arquivo 0000123.txt 1 registro não era esperado !!!\rLinha 9, Registro: "
        "N02"},
       "(não definido)",
       {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    janela_ = test::JanelaGravada();
    etapas_.clear();
    auto linhas = Partes();
    linhas.push_back(c.registro);
    Importar(linhas);
    EXPECT_EQ(janela_.mensagens, c.mensagens);
    EXPECT_EQ(janela_.busca, c.busca);
    EXPECT_EQ(etapas_, c.etapas);
    EXPECT_THAT(janela_.eventos, ElementsAre("P_CERTAV oculto", "P_PROCNFE"));
    // A failure among the records leaves the document in the list, unsigned, so Items(0) can be
    // read here. A refusal before the import is different: it leaves the list empty.
    EXPECT_EQ(zelt_.NotasFiscais().Items(0).XMLOriginal(), "");  // nothing signed
    EXPECT_EQ(variaveis_.SuprimirPrevia, "N");
  }
}

TEST_F(ImportadorTxtTest, AConversionErrorStopsTheLoopAnUnexpectedRecordDoesNot) {
  auto linhas = Partes();
  linhas.push_back("ABC|");
  linhas.push_back("def|");
  Importar(linhas);
  // Told together, in one message for the file.
  EXPECT_THAT(janela_.mensagens,
              ElementsAre("Erro grave, no arquivo 0000123.txt 2 registros não eram esperados !!!"
                          "\rLinha 9, Registro: ABC\rLinha 10, Registro: def"));

  janela_ = test::JanelaGravada();
  linhas = Partes();
  // The bad city code goes in front of the C record. If reading went on after the error, the
  // issuer's name would be filled and ABC would add a second message. Both are checked below.
  linhas.insert(linhas.begin() + 3, "C05|||||x|");
  linhas.push_back("ABC|");
  Importar(linhas);
  ASSERT_EQ(janela_.mensagens.size(), 1u);
  // The window gets the bare cause, without the surrounding text of the message box, and the value
  // between its quotes becomes the search text.
  EXPECT_EQ(janela_.erros, std::vector<std::string>{"'x' não é um valor inteiro válido"});
  EXPECT_EQ(janela_.busca, "x");
  // The records after the failing one were not read.
  EXPECT_EQ(NFe().Emit.xNome, "");
}

// A file that is no TXT of a document (a report of 1,000 lines saved as .txt) gives one message,
// not one per line: the first ten unexpected lines with their records, and how many more.
TEST_F(ImportadorTxtTest, AFileOfUnexpectedRecordsIsToldInOneMessage) {
  std::vector<std::string> relatorio;
  for (int n = 0; n < 1000; ++n)
    relatorio.push_back("linha " + std::to_string(n) + " de um relatorio qualquer");
  Importar(relatorio);
  std::string esperado = "Erro grave, no arquivo 0000123.txt 998 registros não eram esperados !!!";
  for (int n = 2; n < 12; ++n)
    esperado += "\rLinha " + std::to_string(n) + ", Registro: linha " + std::to_string(n) +
                " de um relatorio qualquer";
  esperado += "\re mais 988 registros não esperados.";
  EXPECT_THAT(janela_.mensagens, ElementsAre(esperado));
  EXPECT_THAT(etapas_, IsEmpty());
  // The first cause is recorded when boxes are shown too, not only in automatic mode. The ASSERT
  // stops the test before the lines below would dereference an empty result.
  ASSERT_TRUE(importador_.falha());
  EXPECT_EQ(importador_.falha()->linha, 2);
  EXPECT_EQ(importador_.falha()->registro, "linha 2 de um relatorio qualquer");
}

// In automatic mode nobody is there to close a box: the import shows none and opens no tool,
// and leaves its first cause, with its line and record, for the chain to tell.
TEST_F(ImportadorTxtTest, InAutomaticModeAFailureShowsNoBoxAndKeepsItsFirstCause) {
  contexto_.automatico = true;
  struct Caso {
    const char* nome;
    std::vector<std::string> acrescimos;
    FalhaImportacao falha;
    std::string descricao;
  };
  const Caso casos[] = {
      {"a value that does not convert",
       {"G01||||||||1.5x|"},
       {"'1.5x' não é um valor inteiro válido", 9, "G01", false, false},
       "linha 9, registro G01: '1.5x' não é um valor inteiro válido"},
      {"unexpected records before a value that does not convert: the first in the file wins",
       {"xyz|1|", "G01||||||||1.5x|"},
       {"Erro grave, no arquivo 0000123.txt 1 registro não era esperado !!!\rLinha 9, Registro: "
        "xyz",
        9, "xyz", true, false},
       "Erro grave, no arquivo 0000123.txt 1 registro não era esperado !!! Linha 9, Registro: xyz"},
      {"a product before its item",
       {"I|1|||||||1|1|1|"},
       {"A sequência dos produtos esta errada!", 9, "I", false, false},
       "linha 9, registro I: A sequência dos produtos esta errada!"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    janela_ = test::JanelaGravada();
    etapas_.clear();
    auto linhas = Partes();
    linhas.insert(linhas.end(), c.acrescimos.begin(), c.acrescimos.end());
    Importar(linhas);
    EXPECT_THAT(janela_.mensagens, IsEmpty());
    EXPECT_THAT(etapas_, IsEmpty());
    ASSERT_TRUE(importador_.falha());
    EXPECT_EQ(*importador_.falha(), c.falha);
    EXPECT_EQ(ImportadorTxt::Descricao(*importador_.falha()), c.descricao);
    EXPECT_EQ(zelt_.NotasFiscais().Items(0).XMLOriginal(), "");
  }
  // A clean file leaves no failure.
  Importar(Partes());
  EXPECT_FALSE(importador_.falha());
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));
}

TEST_F(ImportadorTxtTest, NfceWithCarrierIsRefusedWithoutItIsNot) {
  contexto_.previa = true;
  // Both dates are empty, which an NFC-e allows because its date comes from the network clock.
  auto nfce = Com(kLinhaB, "B|35||VENDA|0|65|1|77|||1|1|3550308|4|1|0|2|1|1|1|0||||");
  nfce.push_back("X|0|");
  // The carrier goes into a copy, because the plain list is reused below for the import that must
  // be accepted.
  auto comTransportador = nfce;
  comTransportador.push_back("X03|TRANSPORTADORA|||SAO PAULO|SP|");
  comTransportador.push_back("X26|1|CX||||");
  Importar(comTransportador);
  EXPECT_THAT(janela_.mensagens,
              ElementsAre("Erro grave, no arquivo 0000123.txt 2 registros não eram esperados !!!"
                          "\rLinha 10, Registro: X03\rLinha 11, Registro: X26"));
  EXPECT_THAT(etapas_, IsEmpty());

  janela_ = test::JanelaGravada();
  nfce.push_back("Y02|FAT1|10.00||10.00|");
  nfce.push_back("Y07|001|2024-06-10|10.00|");
  Importar(nfce);
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  // The X record says 0, yet the model must say no freight. The billing records Y02 and Y07 are
  // accepted without a message and leave nothing in the document.
  EXPECT_EQ(NFe().Transp.modFrete, mfSemFrete);
  EXPECT_EQ(NFe().Cobr.Fat.nFat, "");
  EXPECT_EQ(NFe().Cobr.Dup.Count(), 0);
}

TEST_F(ImportadorTxtTest, RecordIdsMatchInAnyCaseAndBlankLinesAreSkipped) {
  contexto_.previa = true;
  auto linhas = Partes();
  linhas[4] = "c02|11222333000181|";
  linhas.insert(linhas.begin() + 5, "");
  // A line whose record id is empty is skipped like a blank one, even when fields follow it.
  // Reading it as a record would report it as unexpected.
  linhas.insert(linhas.begin() + 5, "|ignorado|");
  Importar(linhas);
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  EXPECT_EQ(NFe().Emit.CNPJCPF, "11222333000181");
}

TEST_F(ImportadorTxtTest, LongLinesEmptyFilesAndHeadersAlone) {
  contexto_.previa = true;
  auto linhas = Partes();
  // The longest infCpl the schema allows (5000 characters) reaches the document whole.
  linhas.push_back("Z||" + std::string(5000, 'x') + "|");
  Importar(linhas);
  EXPECT_EQ(NFe().InfAdic.infCpl, std::string(5000, 'x'));
  EXPECT_THAT(janela_.mensagens, IsEmpty());

  // These files hold nothing, headers alone or only separators. The test asks just that the
  // importer gets through them, in preview and in signing mode.
  for (const std::vector<std::string>& arquivo :
       {std::vector<std::string>{}, std::vector<std::string>{"NOTAFISCAL|1|"},
        std::vector<std::string>{"NOTAFISCAL|1|", "A|4.00|NFe|"},
        std::vector<std::string>{"", "", "|||||", "||"}}) {
    SCOPED_TRACE(arquivo.size());
    for (bool previa : {true, false}) {
      contexto_.previa = previa;
      // Signing an empty document may be refused by the component; that reaches the caller
      // as its own message, never as a crash.
      try {
        Importar(arquivo);
      } catch (const std::exception& e) {
        // An exception is accepted only when signing was asked for. A preview signs nothing, so it
        // has no reason to throw.
        EXPECT_FALSE(previa) << e.what();
      }
    }
  }
}

// A line past 8192 characters, a 991st item, a second document in the file, or a file over
// 10 MB: refused with the operator's message naming where, before anything is imported (no
// document, no tool opened, nothing signed). Line 0 is never read.
TEST_F(ImportadorTxtTest, WhatNoDocumentOfTheLayoutHoldsIsRefusedBeforeTheImport) {
  // A document is put in the list before each import, so the count of 0 afterwards proves that the
  // refusal emptied it and did not merely find it empty. P_CERTAV must be missing from the events,
  // since the refusal comes before that step.
  const auto refusa = [&](const std::vector<std::string>& linhas, const std::string& mensagem) {
    janela_ = {};
    etapas_.clear();
    zelt_.NotasFiscais().Clear();
    zelt_.NotasFiscais().Add();
    Importar(linhas);
    EXPECT_THAT(janela_.mensagens, ElementsAre(mensagem));
    EXPECT_THAT(janela_.eventos, ElementsAre("P_PROCNFE"));
    EXPECT_THAT(janela_.erros, IsEmpty());
    EXPECT_THAT(etapas_, IsEmpty());
    EXPECT_EQ(zelt_.NotasFiscais().Count(), 0u);
    EXPECT_EQ(variaveis_.SuprimirPrevia, "N");
  };
  for (bool previa : {false, true}) {
    SCOPED_TRACE(previa);
    contexto_.previa = previa;
    // A product description of 1 MB in the first item's "I" (line 10).
    auto longa = Fixture("nfe_3itens.txt");
    const std::size_t i = 10;
    ASSERT_EQ(longa[i].rfind("I|", 0), 0u);
    longa[i] = "I|0001|SEM GTIN|" + std::string(1 << 20, 'P') + "|61091000||5102|UN|1|1|1|";
    refusa(longa, "A linha " + std::to_string(i) + " do arquivo .TXT (registro I) tem " +
                      std::to_string(longa[i].size()) +
                      " caracteres, mais que o limite de 8192.\rNada foi importado.");
    // 8193 characters: one past the limit.
    auto uma = Partes();
    // "Z||" has 3 characters and the filler 8190, which makes 8193.
    uma.push_back("Z||" + std::string(8190, 'x'));
    refusa(uma, "A linha " + std::to_string(uma.size() - 1) +
                    " do arquivo .TXT (registro Z) tem 8193 caracteres, mais que o limite de "
                    "8192.\rNada foi importado.");
    // Two documents in one file: the second's "B".
    auto duas = Partes();
    const std::size_t segunda = duas.size();
    // The copy starts at 2 to leave out the header and the A record, so the first line added is
    // the second B, at the position held in segunda.
    for (std::size_t n = 2; n < Partes().size(); ++n) duas.push_back(Partes()[n]);
    refusa(duas, "O arquivo .TXT tem mais de uma N.F.e./N.F.C.e.: um segundo registro B na linha " +
                     std::to_string(segunda) + ".\rNada foi importado.");
    // 991 items: the 991st "H" is named.
    auto itens = Fixture("nfe_990itens.txt");
    std::size_t ultimoH = 0;
    for (std::size_t n = 0; n < itens.size(); ++n)
      if (itens[n].rfind("H|", 0) == 0) ultimoH = n;
    // The last H and the line after it are copied and inserted right behind that pair. The new H
    // therefore lands at ultimoH + 2, the line that the message has to name.
    std::vector<std::string> item(itens.begin() + static_cast<long>(ultimoH), itens.begin() + static_cast<long>(ultimoH) + 2);
    item[0] = "H|991||";
    itens.insert(itens.begin() + static_cast<long>(ultimoH) + 2, item.begin(), item.end());
    refusa(itens, "O arquivo .TXT tem mais de 990 ítens: o registro H da linha " +
                      std::to_string(ultimoH + 2) + " seria o ítem 991.\rNada foi importado.");
  }

  // Over 10 MB: refused by its size, before a byte of it is read.
  contexto_.previa = false;
  janela_ = {};
  const auto grande = dir_ / "0000124.txt";
  {
    // The inner block closes the stream and so flushes it. Without that, the size read below could
    // be smaller than what was written. The blanks alone make exactly 10 MB, and the records in
    // front of them take the file over the limit.
    std::ofstream f(grande, std::ios::binary);
    f << JoinLinesCrLf(Partes());
    f << std::string(10 * 1024 * 1024, ' ');
  }
  const auto tamanho = std::filesystem::file_size(grande);
  // The session now holds a line that is in neither file, so any loading of the refused one would
  // show. The path is saved to check that name and lines stay together.
  sessao_.memo().carregar({"antes"});
  const auto lido = sessao_.caminho();
  ASSERT_NE(lido, grande);
  ImportarArquivo(grande);
  EXPECT_THAT(janela_.mensagens, ElementsAre("O arquivo .TXT tem " + std::to_string(tamanho) +
                                             " bytes, mais que o limite de 10 MB.\rNada foi importado."));
  // The session keeps the file it holds, its name with its lines: a save from the editor never
  // writes them over the refused file.
  EXPECT_THAT(sessao_.memo().linhas(), ElementsAre("antes"));
  EXPECT_EQ(sessao_.caminho(), lido);
  EXPECT_THAT(etapas_, IsEmpty());

  // The header line is never read: a "B" there is no second document.
  janela_ = {};
  auto cabecalho = Partes();
  cabecalho[0] = cabecalho[kLinhaB];
  Importar(cabecalho);
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));
}

TEST_F(ImportadorTxtTest, CertificateGuard) {
  // With this value the importer must ask for a check before reading records. The first two
  // callbacks leave it as it is, so the import stops. The third sets 20 days and lets it go on.
  variaveis_.DiasCertificado = VariaveisImportacao::kSemCertificado;
  int verificacoes = 0;
  importador_.etapas.CERTVEVENC = [&](VariaveisImportacao& v) {
    ++verificacoes;
    // Comparing addresses shows that the callback gets the importer's own variables and not a
    // copy. The later callbacks rely on this, since they answer by writing into them.
    EXPECT_EQ(&v, &variaveis_);
  };
  Importar(Partes());
  EXPECT_EQ(verificacoes, 1);
  EXPECT_THAT(janela_.mensagens,
              ElementsAre("Certificado Digital não Encontrado.\rCaso utilize cartão, coloque-o "
                          "e re-inicie o aplicativo."));
  EXPECT_EQ(NFe().Ide.nNF, 0);  // no record read
  EXPECT_THAT(janela_.eventos, ElementsAre("P_PROCNFE"));
  EXPECT_THAT(etapas_, IsEmpty());

  // The check said why: the cause goes beside the text, the card's advice after it.
  janela_.mensagens.clear();
  janela_.eventos.clear();
  importador_.etapas.CERTVEVENC = [&](VariaveisImportacao& v) {
    v.CausaCertificado = "Senha informada está errada";
  };
  Importar(Partes());
  EXPECT_THAT(janela_.mensagens,
              ElementsAre("Certificado Digital não Encontrado. (Senha informada está errada)\rCaso "
                          "utilize cartão, coloque-o e re-inicie o aplicativo."));
  EXPECT_EQ(NFe().Ide.nNF, 0);

  // The check finds the certificate: the import goes on and the warning is hidden.
  janela_ = test::JanelaGravada();
  importador_.etapas.CERTVEVENC = [](VariaveisImportacao& v) { v.DiasCertificado = 20; };
  Importar(Partes());
  EXPECT_THAT(janela_.eventos, ElementsAre("P_CERTAV oculto"));
  EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));
}

TEST_F(ImportadorTxtTest, AnOpenEditorStopsTheImportBeforeAnyRecord) {
  // Set to S so that the last check means something: this stop must leave the flag alone, whereas
  // the failures tested above end with N.
  variaveis_.SuprimirPrevia = "S";
  contexto_.auditarAntes = true;
  // The auditor opens the editor on a faulty field.
  importador_.etapas.auditarAntes = [&] {
    etapas_.emplace_back("auditarAntes");
    // The editor opens during the audit, so the importer has to look at it after that step. A look
    // taken only at the start would miss it and go on to read the records.
    janela_.editor = true;
  };
  Importar(Partes());
  EXPECT_THAT(etapas_, ElementsAre("auditarAntes"));
  EXPECT_THAT(janela_.eventos, ElementsAre("lampadas", "P_PROCNFE"));
  EXPECT_EQ(NFe().Ide.nNF, 0);
  EXPECT_EQ(variaveis_.SuprimirPrevia, "S");
}

// The editor's save-and-preview asks for its preview with the editor open: the open editor
// stops an emission, not the operator's look at the file he just saved.
TEST_F(ImportadorTxtTest, AnOpenEditorLetsItsOwnPreviewThrough) {
  janela_.editor = true;
  contexto_.previa = true;
  Importar(Partes());
  EXPECT_THAT(etapas_, ElementsAre("previaDanfe"));
  EXPECT_THAT(janela_.eventos, Not(Contains("lampadas")));
  EXPECT_EQ(NFe().Emit.xNome, "EMPRESA TESTE LTDA");
}

TEST_F(ImportadorTxtTest, PreviewShowsTheDanfeAndSignsNothing) {
  contexto_.previa = true;
  contexto_.auditarAntes = true;  // no pre-validation in preview mode
  Importar(Partes());
  EXPECT_THAT(etapas_, ElementsAre("previaDanfe"));
  EXPECT_THAT(janela_.eventos, ElementsAre("P_CERTAV oculto", "C_GXML desmarcado"));
  EXPECT_EQ(zelt_.NotasFiscais().Items(0).XMLOriginal(), "");
  EXPECT_EQ(NFe().Emit.xNome, "EMPRESA TESTE LTDA");

  etapas_.clear();
  // The flag silences one preview only: the import shows nothing and sets it back to N.
  variaveis_.SuprimirPrevia = "S";
  Importar(Partes());
  EXPECT_THAT(etapas_, IsEmpty());
  EXPECT_EQ(variaveis_.SuprimirPrevia, "N");
}

TEST_F(ImportadorTxtTest, PreValidationRunsBeforeTheRecords) {
  contexto_.auditarAntes = true;
  Importar(Partes());
  EXPECT_THAT(etapas_, ElementsAre("auditarAntes", "aposAssinatura"));
}

TEST_F(ImportadorTxtTest, EncodingsReachTheModelAsUtf8) {
  contexto_.previa = true;
  auto linhas = Partes();
  linhas[3] = "C|AÇÚCAR & CAFÉ LTDA|SÃO JOÃO|110042490114||||3|";
  const auto arquivo = dir_ / "cp1252.txt";
  // The same text is written first in Windows-1252 and later in UTF-8 under the same path. The
  // model must hold equal UTF-8 strings both times, and the session must remember which encoding
  // it found.
  test::WriteFile(arquivo, EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
  ImportarArquivo(arquivo);
  EXPECT_EQ(NFe().Emit.xNome, "AÇÚCAR & CAFÉ LTDA");
  EXPECT_EQ(sessao_.codificacao(), TextEncoding::Windows1252);

  test::WriteFile(arquivo, JoinLinesCrLf(linhas));
  ImportarArquivo(arquivo);
  EXPECT_EQ(NFe().Emit.xFant, "SÃO JOÃO");
  EXPECT_EQ(sessao_.codificacao(), TextEncoding::Utf8);
}

TEST_F(ImportadorTxtTest, TheSameTxtGivesTheSameDocumentInEveryLocale) {
  Importar(Partes());
  // The whole signed XML serves as reference, so one number or date formatted by the locale is
  // enough to fail the comparison. Both locales below write decimals with a comma.
  const std::string referencia = zelt_.NotasFiscais().Items(0).XMLOriginal();
  for (const char* nome : {"de_DE.UTF-8", "pt_BR.UTF-8"}) {
    test::LocalidadeDeTeste localidade(nome);
    // A locale that is not installed on the machine is skipped, so there the test proves less but
    // does not fail.
    if (!localidade.ativa()) continue;
    SCOPED_TRACE(nome);
    Importar(Partes());
    EXPECT_EQ(zelt_.NotasFiscais().Items(0).XMLOriginal(), referencia);
  }
}

TEST(ImportadorTxtBusca, TextBetweenTheLastTwoQuotes) {
  // The comma turns into a point because the TXT writes its decimals with a point, as in 10.00,
  // and the result is meant to be looked up in that file.
  EXPECT_EQ(ImportadorTxt::TextoBuscado("'1,5x' não é um valor de ponto flutuante válido"), "1.5x");
  EXPECT_EQ(ImportadorTxt::TextoBuscado("sem aspas\r\n'a' e 'b,c'"), "b.c");
  EXPECT_EQ(ImportadorTxt::TextoBuscado("''\nvazio antes 'x'"), "x");
  // A single quote encloses nothing, so the result is empty. The same holds for messages with no
  // quotes, such as the one for an item record that comes before any item.
  EXPECT_EQ(ImportadorTxt::TextoBuscado("uma ' só"), "");
}

}  // namespace
}  // namespace jox
