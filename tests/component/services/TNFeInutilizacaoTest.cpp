// The inutilização against the local simulator: a signed request the simulator validates
// against the official schema, the processed answer kept for a range voided now or before,
// the files written, and the operator's texts of each refusal.
#include "component/services/TNFeInutilizacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "component/services/TWebServices.h"
#include "model/EZeltNFeException.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using test::ConsultasFixture;
using test::SimTurno;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kCaminhoInutilizacao[] = "/ws/NFeInutilizacao4.asmx";
constexpr char kJustificativa[] = "Numeração pulada por falha no sistema";
// SP (35), year 26, CNPJ 11222333000181, model 55, series 001, numbers 15 to 20, each field
// zero-filled to its width: 2 + 2 + 14 + 2 + 3 + 9 + 9 = 41 digits.
constexpr char kDigitosId[] = "35261122233300018155001000000015000000020";

class Inutilizacao : public ConsultasFixture {
 protected:
  Inutilizacao() {
    sim.AddSefazService(kCaminhoInutilizacao, test::Inutilizacao4());
    Enderecos({{"NfeInutilizacao", kCaminhoInutilizacao}});
    nfe.Configuracoes().Arquivos().PathInu = dir / "Inu";
  }

  bool Inutiliza(const std::string& cnpj = "11.222.333/0001-81",
                 const std::string& justificativa = kJustificativa, int modelo = 55) {
    return nfe.WebServices().Inutiliza(cnpj, justificativa, 2026, modelo, 1, 15, 20);
  }

  TNFeInutilizacao& Servico() { return nfe.WebServices().Inutilizacao(); }
};

TEST_F(Inutilizacao, VoidedRangeKeepsTheProcessedAnswer) {
  ASSERT_TRUE(Inutiliza());

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  TNFeInutilizacao& inu = Servico();
  EXPECT_EQ(inu.ID(), std::string("ID") + kDigitosId);
  EXPECT_EQ(inu.cStat(), 102);
  EXPECT_EQ(inu.xMotivo(), "Inutilização de número homologado");
  EXPECT_EQ(inu.Msg(), "Inutilização de número homologado");
  EXPECT_EQ(inu.Protocolo(), test::kProtocoloInutilizacao);
  EXPECT_EQ(inu.versao(), "4.00");
  EXPECT_EQ(inu.TpAmb(), taHomologacao);
  EXPECT_EQ(inu.cUF(), 35);
  EXPECT_EQ(inu.CNPJ, "11222333000181");
  EXPECT_EQ(inu.Justificativa(), kJustificativa);
  EXPECT_EQ(nfe.Status(), stIdle);

  // The request as sent: signed on infInut, the range and the justification in it.
  const std::string& dados = inu.DadosMsg();
  EXPECT_THAT(dados, testing::StartsWith(
                         "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                         "<infInut Id=\"ID" +
                         std::string(kDigitosId) + "\">"));
  // Accents are folded by the configuration's default (Geral.RetirarAcentos).
  EXPECT_THAT(dados, testing::HasSubstr("<xJust>Numeracao pulada por falha no sistema</xJust>"));
  EXPECT_THAT(dados, testing::HasSubstr("<Reference URI=\"#ID" + std::string(kDigitosId)));

  // Request and answer twice (the exchange folder and the inutilização folder), all named by
  // the digits of the Id, and the processed answer in the inutilização folder.
  const std::string id = kDigitosId;
  EXPECT_THAT(Arquivos(dir / "Salvar"), ElementsAre(id + "-inu.xml", id + "-ped-inu.xml"));
  EXPECT_THAT(Arquivos(dir / "Inu"),
              ElementsAre(id + "-inu.xml", id + "-ped-inu.xml", id + "-procInutNFe.xml"));
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  EXPECT_EQ(test::ReadFile(dir / "Inu" / (id + "-ped-inu.xml")), declaracao + dados);
  EXPECT_EQ(test::ReadFile(dir / "Inu" / (id + "-inu.xml")), declaracao + inu.RetWS());

  const auto proc = dir / "Inu" / (id + "-procInutNFe.xml");
  EXPECT_EQ(inu.NomeArquivo(), proc.string());
  EXPECT_EQ(test::ReadFile(proc), inu.XML_ProcInutNFe());
  // The root as the official schema names it, ProcInutNFe.
  EXPECT_EQ(inu.XML_ProcInutNFe(),
            declaracao +
                "<ProcInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                dados + inu.RetWS() + "</ProcInutNFe>");
  EXPECT_EQ(ValidarComXmllint(proc, "procInutNFe_v4.00.xsd"), "");
}

TEST_F(Inutilizacao, RangeVoidedBeforeKeepsTheProofAndFails) {
  nfe.Configuracoes().Arquivos().SepararPorCNPJ = true;
  SimTurno turno;
  turno.cStat = 563;
  turno.xMotivo = "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";
  sim.ScriptService(kCaminhoInutilizacao, turno);

  EXPECT_THAT([&] { Inutiliza(); }, ThrowsMessage<EZeltNFeException>(StrEq(turno.xMotivo)));

  TNFeInutilizacao& inu = Servico();
  EXPECT_EQ(inu.cStat(), 563);
  EXPECT_EQ(inu.Protocolo(), "");
  // With the folders split by CNPJ the proof lies under the issuer's digits.
  const auto proc = dir / "Inu" / "11222333000181" / (std::string(kDigitosId) + "-procInutNFe.xml");
  ASSERT_TRUE(std::filesystem::exists(proc));
  EXPECT_EQ(inu.NomeArquivo(), proc.string());
  EXPECT_THAT(test::ReadFile(proc), testing::HasSubstr("<cStat>563</cStat>"));
  EXPECT_EQ(ValidarComXmllint(proc, "procInutNFe_v4.00.xsd"), "");
  // The failure passed the funnel.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ERRO: " + turno.xMotivo);
}

TEST_F(Inutilizacao, AskingAgainAfterTheHomologationKeepsTheHomologatedProof) {
  ASSERT_TRUE(Inutiliza());
  const auto proc = dir / "Inu" / (std::string(kDigitosId) + "-procInutNFe.xml");
  const std::string prova = test::ReadFile(proc);
  ASSERT_THAT(prova, testing::HasSubstr("<cStat>102</cStat>"));

  SimTurno turno;
  turno.cStat = 563;
  turno.xMotivo = "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";
  sim.ScriptService(kCaminhoInutilizacao, turno);
  EXPECT_THAT([&] { Inutiliza(); }, ThrowsMessage<EZeltNFeException>(StrEq(turno.xMotivo)));

  EXPECT_EQ(Servico().cStat(), 563);
  EXPECT_EQ(test::ReadFile(proc), prova);
}

// The copies of request and answer in the inutilização folder are records of the exchange: one
// that cannot be written (a folder at its name) is logged and never fails a range SEFAZ voided,
// whose proof is stored all the same.
TEST_F(Inutilizacao, ARecordThatCannotBeWrittenNeverFailsAVoidedRange) {
  const std::string id = kDigitosId;
  for (const std::string& registro : {id + "-inu.xml", id + "-ped-inu.xml"}) {
    SCOPED_TRACE(registro);
    std::filesystem::remove_all(dir / "Inu");
    std::filesystem::create_directories(dir / "Inu" / registro);
    log.clear();
    ASSERT_TRUE(Inutiliza());
    EXPECT_THAT(test::ReadFile(dir / "Inu" / (id + "-procInutNFe.xml")),
                testing::HasSubstr(std::string("<nProt>") + test::kProtocoloInutilizacao));
    EXPECT_THAT(log, testing::Contains("ERRO: Erro ao salvar.\r\nNão foi possível gravar o arquivo " +
                                       (dir / "Inu" / registro).string() + ": Is a directory"));
  }
}

// The owner holds the answer before its processed answer is stored; made again from the request
// and that answer alone, the processed answer is the valid one the service stored.
TEST_F(Inutilizacao, TheOwnerHoldsTheAnswerBeforeItsProofWhichIsMadeAgainFromIt) {
  const auto proc = dir / "Inu" / (std::string(kDigitosId) + "-procInutNFe.xml");
  std::vector<std::string> vistos;
  std::string resposta;
  nfe.OnRespostaLida = [&](const TDFeWebService& s) {
    const auto& i = dynamic_cast<const TNFeInutilizacao&>(s);
    resposta = i.RetWS();
    vistos.push_back(std::to_string(i.cStat()) +
                     (std::filesystem::exists(proc) ? " com prova" : " sem prova"));
  };
  ASSERT_TRUE(Inutiliza());
  EXPECT_THAT(vistos, ElementsAre("102 sem prova"));
  const std::string refeito =
      TNFeInutilizacao::MontarProcInutNFe(Servico().VersaoServico(), Servico().DadosMsg(), resposta);
  EXPECT_EQ(test::ReadFile(proc), refeito);
  test::WriteFile(dir / "refeito.xml", refeito);
  EXPECT_EQ(ValidarComXmllint(dir / "refeito.xml", "procInutNFe_v4.00.xsd"), "");
  EXPECT_EQ(TNFeInutilizacao::PastaInutilizacao(nfe.Configuracoes(), "11222333000181"),
            (dir / "Inu").string());
}

TEST_F(Inutilizacao, OtherRefusalKeepsNoProof) {
  SimTurno turno;
  turno.cStat = 241;
  turno.xMotivo = "Rejeição: Um número da faixa já foi utilizado";
  sim.ScriptService(kCaminhoInutilizacao, turno);

  EXPECT_THAT([&] { Inutiliza(); }, ThrowsMessage<EZeltNFeException>(StrEq(turno.xMotivo)));
  EXPECT_EQ(Servico().XML_ProcInutNFe(), "");
  EXPECT_EQ(Servico().NomeArquivo(), "");
  const std::string id = kDigitosId;
  EXPECT_THAT(Arquivos(dir / "Inu"), ElementsAre(id + "-inu.xml", id + "-ped-inu.xml"));
}

TEST_F(Inutilizacao, AnswerIsLoggedLineByLine) {
  // A fixed answer, so every line is known: received 10 March 2026 at 09:15:42.
  SimTurno turno;
  turno.body =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
      "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">"
      "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut>"
      "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>102</cStat>"
      "<xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2026-03-10T09:15:42-03:00</dhRecbto><nProt>135260000000001</nProt>"
      "</infInut></retInutNFe></nfeResultMsg></soap:Body></soap:Envelope>";
  sim.ScriptService(kCaminhoInutilizacao, turno);

  ASSERT_TRUE(Inutiliza());
  EXPECT_EQ(Servico().Protocolo(), "135260000000001");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Inicio TNFeInutilizacao");
  EXPECT_EQ(log[1],
            "Versão Layout: 4.00 \r\n"
            "Ambiente: 2 \r\n"
            "Versão Aplicativo: SP_NFE_PL009_V4 \r\n"
            "Status Código: 102 \r\n"
            "Status Descrição: Inutilização de número homologado \r\n"
            "UF: SP \r\n"
            "Recebimento: 10/03/2026 09:15:42 \r\n");
}

TEST_F(Inutilizacao, InvalidInputsAreRefusedBeforeSending) {
  EXPECT_THAT([&] { Inutiliza("11.222.333/0001-82"); },
              ThrowsMessage<EZeltNFeException>(StrEq("CNPJ: 11222333000182, inválido.")));
  EXPECT_THAT([&] { Inutiliza("11222333000181", "   "); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Informar uma Justificativa para Inutilização de numeração da Nota "
                        "Fiscal Eletronica")));
  // 14 characters once the blanks around are gone (ç and ã count one each).
  EXPECT_THAT([&] { Inutiliza("11222333000181", "  Numeração erro  "); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("A Justificativa para Inutilização de numeração da Nota Fiscal "
                        "Eletronica deve ter no minimo 15 caracteres")));
  EXPECT_THAT([&] { Inutiliza("11222333000181", kJustificativa, 57); },
              ThrowsMessage<EZeltNFeException>(StrEq("Modelo Inválido: 57")));
  EXPECT_TRUE(sim.Requests().empty());

  // 15 characters are enough, and are kept trimmed.
  Servico().SetJustificativa("  Numeração erros  ");
  EXPECT_EQ(Servico().Justificativa(), "Numeração erros");
}

}  // namespace
}  // namespace jox
