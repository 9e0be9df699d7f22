/*
 * Checks the recipient registry query from the queued file to the screen and back into the file.
 * Image115Click takes the CNPJ or CPF from the first queued TXT, asks the simulated service and
 * shows the answer in P_CONSCAD; B_GRAVACONSCADClick then writes that answer into the same file. A
 * file must therefore be queued before the query, and an answer must be on screen before the
 * write. A number that is wrong or absent ends the query before any request goes out, which the
 * tests prove through the simulator's request log.
 */
#include <gtest/gtest.h>

#include "model/TextUtils.h"
#include "support/SimuladorConsultas.h"
#include "tests/fixtures/app/EmissaoFixture.h"
#include "txt/Auditor.h"

namespace jox::test {
namespace {

using C = Controle;

// The same path registers the service, scripts its replies and filters the request log, so the
// three must stay in step.
constexpr char kCadastro[] = "/ws/CadConsultaCadastro4.asmx";

// The recipient registry query of the first queued file against the SEFAZ simulator's registry
// service (a registry entry with an address, no start or closing date, CEP 01001000).
class ConsultaDestinatario : public EmissaoFixture {
 protected:
  // Points the program at the simulator: the service is registered first, then its address goes
  // into servicos.ini, and VETXT names the folder where the files are queued.
  ConsultaDestinatario() {
    sim.AddSefazService(kCadastro, ConsultaCadastro4());
    std::string ini = ReadFile(trabalho() / "servicos.ini");
    // The key is placed straight after the section header so that it belongs to NFe_SP_P. The
    // match includes the CRLF, so a header with another line ending would leave the file without
    // the address.
    ini = ReplaceAll(ini, "[NFe_SP_P]\r\n", "[NFe_SP_P]\r\nNfeConsultaCadastro_4.00=" + sim.Url(kCadastro) + "\r\n");
    WriteFile(trabalho() / "servicos.ini", ini);
    estado().setText(C::VETXT, entrada().string());
  }
  // The requests the registry service received.
  std::vector<std::string> Pedidos() const {
    // Other services may share the simulator's log, so only the bodies sent to the registry path
    // are kept.
    std::vector<std::string> r;
    for (const auto& p : sim.Requests())
      if (p.target == kCadastro) r.push_back(p.body);
    return r;
  }
  // Builds the fixture with its recipient number record, at index 7, replaced by the given line.
  std::vector<std::string> Nfe(const std::string& e02) {
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_3itens.txt").text);
    linhas[7] = e02;
    return linhas;
  }
};

TEST_F(ConsultaDestinatario, AWrongCnpjOpensTheCorrectionPanelWithoutAQuery) {
  // The last check digit is wrong: 11444777000161 is the valid number used in the other tests.
  SoltarLinhas(Nfe("E02|11444777000162|"), "0000125.txt");
  programa->consultaDestinatario.Image115Click();
  EXPECT_TRUE(estado().visible(C::P_REESCREVER));
  EXPECT_TRUE(estado().visible(C::P_SEMCPFCNPJ));
  EXPECT_EQ(estado().text(C::L_SEMCNPJCPF1), "O número do C.N.P.J. é inválido.");
  EXPECT_EQ(estado().text(C::L_SEMCNPJCPF2), "Você pode definir o C.N.P.J. ou C.P.F. correto agora ...");
  EXPECT_EQ(estado().text(C::M_SEMCNPJ), "11.444.777/0001-62");
  EXPECT_EQ(portas.janela.focos.back(), C::M_SEMCNPJ);
  EXPECT_FALSE(estado().visible(C::P_CONSCAD));
  // The check digits are tested locally, so the service sees no request for a number that cannot
  // be right.
  EXPECT_TRUE(Pedidos().empty());
}

TEST_F(ConsultaDestinatario, TheAnswerIsShownAndWrittenIntoTheFileWhichThenPassesTheAudit) {
  // The file holds the number with punctuation while the request must carry the 14 digits alone,
  // as checked further down.
  const auto arquivo = SoltarLinhas(Nfe("E02|11.444.777/0001-61|"), "0000125.txt");
  programa->consultaDestinatario.Image115Click();
  ASSERT_TRUE(estado().visible(C::P_CONSCAD)) << testing::PrintToString(mensagens());
  EXPECT_FALSE(estado().visible(C::P_CONSCADFISICA));
  EXPECT_EQ(estado().text(C::E_CONSCADCSTAT), "111");
  EXPECT_EQ(estado().text(C::E_CONSCADMOTIVO), "Consulta cadastro com uma ocorrência");
  EXPECT_EQ(estado().text(C::E_CONSCADNOME), "EMPRESA TESTE LTDA");
  EXPECT_EQ(estado().text(C::E_CONSCADCNPJ), "11.444.777/0001-61");
  // The mask is applied to an empty CPF too, so only its punctuation remains. An empty CNPJ
  // likewise shows as "../-".
  EXPECT_EQ(estado().text(C::E_CONSCADCPF), "..-");
  EXPECT_EQ(estado().text(C::E_CONSCADIE), "110042490114");
  EXPECT_EQ(estado().text(C::E_CONSCADDTINI), "");
  EXPECT_EQ(estado().text(C::E_CONSCADDTFIM), "");
  EXPECT_EQ(estado().text(C::E_CONSCADCODMUN), "3550308");
  EXPECT_EQ(estado().text(C::E_CONSCADUF), "SP");
  EXPECT_EQ(estado().text(C::E_CONSCADCEP), "01001000");
  EXPECT_TRUE(estado().enabled(C::B_GRAVACONSCAD));
  // One click sends exactly one request. The assertion also guards the access to the first element
  // on the next line.
  ASSERT_EQ(Pedidos().size(), 1u);
  EXPECT_NE(Pedidos()[0].find("<CNPJ>11444777000161</CNPJ>"), std::string::npos);

  programa->consultaDestinatario.B_GRAVACONSCADClick();
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Lembre-se de alterar também o cadastro,\rdo Cliente para as próximas vendas ..."});
  EXPECT_FALSE(estado().visible(C::P_CONSCAD));
  const auto salvo = SplitTextLines(ReadTextFile(arquivo).text);
  // The name and the state registration are those shown on the panel; the address record two lines
  // below takes the city code, state and CEP in the same way.
  EXPECT_EQ(salvo[6], "E|EMPRESA TESTE LTDA|1|110042490114|||compras@cliente.com.br|");
  EXPECT_EQ(salvo[8], "E05|RUA DAS FLORES|100|SALA 2|CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL|1144445555|");
  // Feeds the saved lines to the audit used before emission, so an answer written in a form the
  // audit would refuse fails here.
  EXPECT_EQ(AuditarTxt(LinhasTxt(salvo, true), ModoAuditoria::PreValidacao).fim, ResultadoAuditoria::Fim::Limpo);
}

TEST_F(ConsultaDestinatario, AnRpsFileIsQueriedByItsCpf) {
  // An RPS file has named keys instead of numbered records: the number comes from TOMACPF, and no
  // E02 or E03 line exists.
  SoltarLinhas({"RPS", "", "TOMACPF|111.444.777-35|", "TOMARAZAOSOCIAL|CLIENTE|", "TOMAUF|SP|"}, "RPS_0001.txt");
  programa->consultaDestinatario.Image115Click();
  ASSERT_TRUE(estado().visible(C::P_CONSCAD));
  EXPECT_TRUE(estado().visible(C::P_CONSCADFISICA));
  EXPECT_EQ(estado().text(C::E_CONSCADCNPJ), "../-");
  EXPECT_EQ(estado().text(C::E_CONSCADCPF), "111.444.777-35");
  ASSERT_EQ(Pedidos().size(), 1u);
  EXPECT_NE(Pedidos()[0].find("<CPF>11144477735</CPF>"), std::string::npos);
}

TEST_F(ConsultaDestinatario, AnAnswerWithoutEntriesOffersNothingToWrite) {
  SimTurno turno;
  turno.cStat = 259;
  turno.xMotivo = "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
  // Scripts the service's reply, so this query gets the rejection instead of the registry entry.
  sim.ScriptService(kCadastro, turno);
  SoltarLinhas(Nfe("E02|11444777000161|"), "0000125.txt");
  programa->consultaDestinatario.Image115Click();
  // A rejection is still an answer, so the panel opens with its status and reason. The name stays
  // empty and the write button is disabled, since there is nothing to put into the file.
  ASSERT_TRUE(estado().visible(C::P_CONSCAD));
  EXPECT_EQ(estado().text(C::E_CONSCADCSTAT), "259");
  EXPECT_EQ(estado().text(C::E_CONSCADMOTIVO), turno.xMotivo);
  EXPECT_EQ(estado().text(C::E_CONSCADNOME), "");
  EXPECT_FALSE(estado().enabled(C::B_GRAVACONSCAD));
}

TEST_F(ConsultaDestinatario, AFailedExchangeIsToldAndNoAnswerShown) {
  SimTurno turno;
  // The connection is cut before an answer arrives. Unlike a rejection, this leaves the panel
  // closed and gives one message.
  turno.dropConnection = true;
  sim.ScriptService(kCadastro, turno);
  SoltarLinhas(Nfe("E02|11444777000161|"), "0000125.txt");
  programa->consultaDestinatario.Image115Click();
  EXPECT_FALSE(estado().visible(C::P_CONSCAD));
  ASSERT_EQ(mensagens().size(), 1u);
  // Only the presence of a text is checked here, not its wording.
  EXPECT_FALSE(mensagens()[0].empty());
  portas.dialogs.mensagens.clear();
}

TEST_F(ConsultaDestinatario, NoNumberNoQueryAndAChangedFileIsNotWritten) {
  // A recipient without CNPJ or CPF.
  auto sem = Nfe("E02||");
  // Takes the whole number record out, so the search finds neither an empty E02 nor an E03.
  sem.erase(sem.begin() + 7);
  SoltarLinhas(sem, "0000125.txt");
  programa->consultaDestinatario.Image115Click();
  EXPECT_EQ(mensagens(), std::vector<std::string>{"Não foi encontrado neste arquivo o C.N.P.J. (14 números)\rou o C.P.F. (11 números) do Destinatário para a consulta."});
  EXPECT_TRUE(Pedidos().empty());
  // Cleared so that the count near the end of the test sees only the messages of the second part.
  portas.dialogs.mensagens.clear();

  // The file is issued and another takes its name meanwhile: the answer is not written over it.
  const auto arquivo = SoltarLinhas(Nfe("E02|11444777000161|"), "0000125.txt");
  programa->consultaDestinatario.Image115Click();
  ASSERT_TRUE(estado().visible(C::P_CONSCAD));
  auto outro = Nfe("E02|11444777000161|");
  // The document number goes from 125 to 126 while the file name stays the same, so a check by
  // name alone would not notice the exchange.
  outro[2] = ReplaceAll(outro[2], "|125|", "|126|");
  SoltarLinhas(outro, "0000125.txt");
  programa->consultaDestinatario.B_GRAVACONSCADClick();
  ASSERT_EQ(mensagens().size(), 1u);
  // A match at position 0 makes this a test of the message's beginning only.
  EXPECT_EQ(mensagens()[0].rfind("O arquivo foi alterado ou retirado da pasta depois da consulta", 0), 0u);
  // The second document must be on disk line for line, with nothing of the first one's answer in
  // it.
  EXPECT_EQ(SplitTextLines(ReadTextFile(arquivo).text), outro);
  portas.dialogs.mensagens.clear();
}

}  // namespace
}  // namespace jox::test
