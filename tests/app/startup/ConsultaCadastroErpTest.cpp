/*
 * Checks the exchange of files by which an ERP asks for a taxpayer's registry entry. The ERP
 * leaves conscnpjcpfN.jox in a folder; a tick of T_12Timer takes one request, queries SEFAZ (here
 * a TLS simulator), writes retcnpjcpfN.jox and deletes the request. A request must therefore be in
 * the folder before the tick is called. The parser of the request's first line is tested alone,
 * the rest through a fixture whose certificates are shared by the suite, while the simulator and
 * the component's settings are set up anew for each test.
 */
#include "app/startup/ConsultaCadastroErp.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "component/TZeltNFe.h"
#include "component/messages/TRetConsCad.h"
#include "component/services/TNFeConsultaCadastro.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "model/TextFile.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorConsultas.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "tests/app/startup/PartidaFixture.h"

namespace jox {
namespace {

using testing::ElementsAre;

constexpr char kCaminho[] = "/ws/CadConsultaCadastro4.asmx";
// Held as a std::string so that it can be matched against answer lines and also written as a
// file's bytes.
const std::string kFalha(ConsultaCadastroErp::kFalha);

// The answer of the simulator's registry entry, line by line, written out from its record.
const std::vector<std::string> kResposta = {
    "JOX e JOXPLAU INTEGRAÇÃO DA CONSULTA DO CNPJ COM SUCESSO",
    "EMPRESA TESTE LTDA",
    "110042490114",
    "RUA DAS FLORES",
    "100",
    "SALA 2",
    "CENTRO",
    "3550308",
    "SAO PAULO",
    "SP",
    "1001000"};  // 01001000 as a number

TEST(PedidoConsultaErpTest, TheRequestsFirstLine) {
  struct Caso {
    std::string linha;
    PedidoConsultaErp esperado;
  };
  // The expected values are, in order: marker found, number as written, its digits alone, and the
  // state. The marker counts only in lower case, and without it the other fields stay empty. The
  // state is not trimmed (" SP " keeps its blanks), a missing bar lets a field run to the end of
  // the line, and text after the second bar is dropped.
  const Caso casos[] = {
      {"joxtsequ11222333000181|SP|", {true, "11222333000181", "11222333000181", "SP"}},
      {"joxtsequ11.222.333/0001-81|MG|resto", {true, "11.222.333/0001-81", "11222333000181", "MG"}},
      {"joxtsequ123.456.789-09| SP |", {true, "123.456.789-09", "12345678909", " SP "}},
      {"joxtsequ11222333000181|SP", {true, "11222333000181", "11222333000181", "SP"}},
      {"joxtsequ11222333000181", {true, "11222333000181", "11222333000181", ""}},
      {"JOXTSEQU11222333000181|SP|", {false, "", "", ""}},
      {"", {false, "", "", ""}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    EXPECT_EQ(LerPedidoConsultaErp(c.linha), c.esperado);
  }
}

// Sets the component up with a client certificate, the simulator's CA and a service address, so
// that one tick runs a whole query over TLS. Tests then only write request files and read the
// answers.
class ConsultaCadastroErpTest : public test::PartidaFixture {
 protected:
  // The constructor dereferences pki_, so it has to exist before the first fixture is built;
  // GoogleTest calls this function earlier than that.
  static void SetUpTestSuite() { pki_ = std::make_unique<Pki>(); }
  static void TearDownTestSuite() { pki_.reset(); }

  ConsultaCadastroErpTest() {
    sim.emplace(test::SefazSimulator::Options{pki_->servidor.certPem, pki_->servidor.keyPem,
                                              pki_->servidor.caPem});
    sim->AddSefazService(kCaminho, test::ConsultaCadastro4());
    auto& zelt = nucleo.core.zelt;
    TConfiguracoesNFe& c = zelt.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    zelt.SSL().PastaCertificados = (trabalho() / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(pki_->cliente.pfx));
    c.Certificados().SetSenha(pki_->cliente.password);
    c.Arquivos().SetPathSalvar(trabalho() / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetIniServicos(trabalho() / "servicos.ini");
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    // The cast to a reference throws std::bad_cast if the HTTP object is not the curl one, so the
    // library must be chosen before this line. Without the simulator's CA the handshake would
    // fail.
    dynamic_cast<TDFeHttpCurl&>(zelt.SSL().SSLHttpClass()).ArquivoCA = pki_->servidor.caPem.string();
    // The simulator answers at once; a handshake on a busy machine may take seconds.
    c.WebServices().SetTimeOut(static_cast<int>(test::kEsperaFolgada.count()));
    // The section name follows from the settings above: SP for the state and H for homologation.
    // If either changes, the address is no longer found here.
    test::WriteFile(trabalho() / "servicos.ini",
                    "[NFe_SP_H]\r\nNfeConsultaCadastro_4.00=" + sim->Url(kCaminho) + "\r\n");
    pasta = trabalho() / "consultas";
    std::filesystem::create_directories(pasta);
    // The clock takes the folder from this field, so requests written to pasta are seen only once
    // it is set.
    estado().setText(C::E_PATHCONSCAD, pasta.string());
  }

  // The bytes go to the file as given, so each test decides the encoding, the byte-order mark and
  // the line ends.
  void pedido(int n, const std::string& bytes) { test::WriteFile(pasta / ("conscnpjcpf" + std::to_string(n) + ".jox"), bytes); }
  std::filesystem::path resposta(int n) const { return pasta / ("retcnpjcpf" + std::to_string(n) + ".jox"); }
  // The text is decoded before it is split, so answers in either encoding compare with the same
  // kResposta; the closing CR LF adds no empty line.
  std::vector<std::string> linhas(int n) const { return SplitTextLines(ReadTextFile(resposta(n)).text); }
  // The registry requests SEFAZ received.
  std::size_t consultas() const { return sim->Requests().size(); }

  // Members are initialised in the order of declaration: dir must stay first, because both
  // certificates are written inside it.
  struct Pki {
    test::TempDir dir;
    test::TestCertificate cliente = test::MakeTestCertificate(dir / "pki");
    test::TestServerCertificate servidor = test::MakeTestServerCertificate(dir / "pki");
  };
  static inline std::unique_ptr<Pki> pki_;

  std::optional<test::SefazSimulator> sim;
  std::filesystem::path pasta;
};

TEST_F(ConsultaCadastroErpTest, RequestsAreAnsweredOneATickTheLowestFirst) {
  // Request 4 is written before 2, so the order of answering can come only from the number and not
  // from the age of the file.
  pedido(4, "joxtsequ11222333000181|SP|\r\n");
  pedido(2, "joxtsequ11.222.333/0001-81|SP|\r\n");
  partida.relogio.T_12Timer();
  EXPECT_EQ(estado().value(C::S_CONSCNPJCPFUF), 2);
  EXPECT_FALSE(std::filesystem::exists(pasta / "conscnpjcpf2.jox"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "conscnpjcpf4.jox"));
  EXPECT_FALSE(std::filesystem::exists(resposta(4)));
  EXPECT_EQ(linhas(2), kResposta);
  // Windows-1252 with CR LF, for an ERP that wrote its request so.
  const std::string bytes = test::ReadFile(resposta(2));
  // In Windows-1252 Ç and Ã take one byte each (C7 and C3), which makes this text 27 bytes long.
  // In UTF-8 they would take two each, and the first 27 bytes would end before "DA".
  EXPECT_EQ(bytes.substr(0, 27), "JOX e JOXPLAU INTEGRA\xC7\xC3O DA");
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "\r\n1001000\r\n");
  // The recipient-query button blinked and is shown again.
  EXPECT_TRUE(estado().visible(C::Image115));
  EXPECT_GE(nucleo.portas.waiter.pausas, 5);

  partida.relogio.T_12Timer();
  EXPECT_EQ(estado().value(C::S_CONSCNPJCPFUF), 4);
  EXPECT_EQ(linhas(4), kResposta);
  // A tick with nothing to serve puts the number back to 0 and sends nothing, so the count below
  // stays at two.
  partida.relogio.T_12Timer();
  EXPECT_EQ(estado().value(C::S_CONSCNPJCPFUF), 0);
  EXPECT_EQ(consultas(), 2u);
  EXPECT_TRUE(sim->Rejections().empty()) << testing::PrintToString(sim->Rejections());
  EXPECT_TRUE(mensagens().empty()) << testing::PrintToString(mensagens());
}

TEST_F(ConsultaCadastroErpTest, EveryRequestThatCannotBeServedGetsTheFailureLine) {
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  // The last number has 13 digits, while a CPF has 11 and a CNPJ 14.
  const Caso casos[] = {
      {"no marker", "consulta 11222333000181|SP|\r\n"},
      {"empty file", ""},
      {"a number of neither length", "joxtsequ1122233300018|SP|\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    pedido(1, c.bytes);
    partida.relogio.T_12Timer();
    EXPECT_THAT(linhas(1), ElementsAre(kFalha));
    EXPECT_FALSE(std::filesystem::exists(pasta / "conscnpjcpf1.jox"));
  }
  // None of them reached SEFAZ: a short number never asks again for the previous query's.
  EXPECT_EQ(consultas(), 0u);

  // No registry entry: SEFAZ answers, without a name.
  test::SimTurno naoCadastrado;
  // The exchange itself succeeds here: the refusal is a proper SEFAZ answer, yet the ERP gets the
  // same failure line as for a malformed request.
  naoCadastrado.cStat = 259;
  naoCadastrado.xMotivo = "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
  sim->ScriptService(kCaminho, naoCadastrado);
  pedido(3, "joxtsequ12345678909|SP|\r\n");
  partida.relogio.T_12Timer();
  EXPECT_THAT(linhas(3), ElementsAre(kFalha));
  EXPECT_TRUE(mensagens().empty());
}

// The clock serves the ERP: a failed exchange is answered with the failure line and logged, and
// no box stops the clock or piles up while SEFAZ is down.
TEST_F(ConsultaCadastroErpTest, AFailedExchangeIsAnsweredAndLoggedWithoutABox) {
  // SEFAZ answers with a fault.
  test::SimTurno falha;
  falha.httpStatus = 500;
  sim->ScriptService(kCaminho, falha);
  pedido(1, "joxtsequ11222333000181|SP|\r\n");
  partida.relogio.T_12Timer();
  EXPECT_THAT(linhas(1), ElementsAre(kFalha));
  EXPECT_TRUE(mensagens().empty());
  EXPECT_TRUE(registrado("consulta do ERP: "));

  // SEFAZ is down, for several requests in a row: one log line each. Its connections close
  // unanswered (a simulator stopped would free its port for another test's server to take).
  test::SimTurno fora;
  fora.dropConnection = true;
  // One dropped turn for each of the two requests sent below.
  for (int i = 0; i < 2; ++i) sim->ScriptService(kCaminho, fora);
  // rfind with position 0 can match only at the start of the line, so the prefix inside another
  // message is not counted.
  const auto linhasDaConsulta = [this] {
    return std::count_if(nucleo.portas.log.linhas.begin(), nucleo.portas.log.linhas.end(),
                         [](const std::string& l) { return l.rfind("consulta do ERP: ", 0) == 0; });
  };
  // The fault above has already been logged, so the two new lines are counted from here.
  const auto antes = linhasDaConsulta();
  // Serving 4 after 5 shows that a tick searches from the lowest number again and does not go on
  // from the last one served.
  for (int n : {5, 4}) {
    pedido(n, "joxtsequ11222333000181|SP|\r\n");
    partida.relogio.T_12Timer();
    EXPECT_THAT(linhas(n), ElementsAre(kFalha));
    EXPECT_FALSE(std::filesystem::exists(pasta / ("conscnpjcpf" + std::to_string(n) + ".jox")));
  }
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(linhasDaConsulta(), antes + 2);
}

TEST_F(ConsultaCadastroErpTest, TheAnswerKeepsTheRequestsEncodingAndWaitsForAnIdlePipeline) {
  // A request written as UTF-8 with its byte-order mark gets its answer so.
  pedido(1, "\xEF\xBB\xBFjoxtsequ11222333000181|SP|\r\n");
  // With this panel hidden the pipeline counts as busy: the tick leaves the request in place and
  // writes no answer, and the same file is served once the panel is back.
  estado().setVisible(C::P_PROCNFE, false);
  partida.relogio.T_12Timer();
  EXPECT_TRUE(std::filesystem::exists(pasta / "CONSCNPJCPF1.jox") ||
              std::filesystem::exists(pasta / "conscnpjcpf1.jox"));
  EXPECT_FALSE(std::filesystem::exists(resposta(1)));
  estado().setVisible(C::P_PROCNFE, true);
  partida.relogio.T_12Timer();
  const std::string bytes = test::ReadFile(resposta(1));
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(linhas(1), kResposta);
  // A name the ERP wrote in capitals is found as well.
  pedido(2, "joxtsequ11222333000181|SP|\r\n");
  // On a file system that tells capitals apart, a lookup by the exact lower-case name would miss
  // this file. The answer still gets its lower-case name.
  std::filesystem::rename(pasta / "conscnpjcpf2.jox", pasta / "CONSCNPJCPF2.JOX");
  partida.relogio.T_12Timer();
  EXPECT_EQ(linhas(2), kResposta);
}

TEST_F(ConsultaCadastroErpTest, TheStartUpDeletesWhatAnEarlierRunLeft) {
  // The folder comes through the configuration this time, since the start has to know it before
  // any tick.
  configurar("PATHCONSCAD|" + pasta.string() + "\r\n");
  for (int n = 1; n <= 5; ++n) {
    pedido(n, "joxtsequ11222333000181|SP|\r\n");
    test::WriteFile(resposta(n), kFalha);
  }
  // A file with another name shows that the deletion goes by the exchange's names and does not
  // empty the folder.
  test::WriteFile(pasta / "outro.jox", "fica");
  partida.sequencia.FormShow();
  for (int n = 1; n <= 5; ++n) {
    EXPECT_FALSE(std::filesystem::exists(pasta / ("conscnpjcpf" + std::to_string(n) + ".jox")));
    // The missing answers also show that the requests were deleted unserved, as serving one would
    // have left its answer behind.
    EXPECT_FALSE(std::filesystem::exists(resposta(n)));
  }
  EXPECT_TRUE(std::filesystem::exists(pasta / "outro.jox"));
}

}  // namespace
}  // namespace jox
