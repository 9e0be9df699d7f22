// The event panel's confirmations through the running program: the simulator answers, the real
// forms print to a recording printer, the mails reach a local SMTP server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "support/MailInspector.h"
#include "support/SimuladorEventos.h"
#include "support/SimuladorRegistroSefaz.h"
#include "support/TestSockets.h"
#include "tests/fixtures/app/OperacoesFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr Controle kLampadas[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5, C::BE6, C::BE7, C::BE8, C::BE9};
constexpr Cor kVerde = 0x008000;
constexpr Cor kVermelho = 0xFF0000;

class TelaEventosOperacoes : public OperacoesFixture {
 protected:
  void Responder(int cStat, const std::string& xMotivo) {
    sim.AddSefazService(kEvento, RecepcaoEvento4({{cStat, xMotivo}}));
  }

  std::vector<std::string> Rcpts() {
    std::vector<std::string> todos;
    for (const SmtpReceived& m : smtp->Messages())
      todos.insert(todos.end(), m.rcptTo.begin(), m.rcptTo.end());
    return todos;
  }

  std::vector<Cor> Cores() {
    std::vector<Cor> cores;
    for (Controle c : kLampadas) cores.push_back(estado().color(c));
    return cores;
  }

  bool LampadasVisiveis() {
    for (Controle c : kLampadas)
      if (estado().visible(c)) return true;
    return false;
  }
};

TEST_F(TelaEventosOperacoes, ACorrectionLetterFromThePanelIsFiledPrintedAndMailedToAllThree) {
  const std::string chave = Localizar(55);
  Responder(135, "Evento registrado e vinculado a NF-e");
  tela().Image35Click();
  Confirmar("Endereco de entrega: Rua das Flores, 100 - fundos");

  EXPECT_FALSE(estado().visible(C::P_OUTROS));
  EXPECT_FALSE(estado().enabled(C::B_CC));
  const std::string radical = "110110" + chave + "01-procEventoNFe";
  for (const fs::path& pasta : {Evento(), Email()}) {
    EXPECT_TRUE(fs::exists(pasta / (radical + ".xml"))) << pasta;
    EXPECT_TRUE(fs::exists(pasta / (radical + ".pdf"))) << pasta;
  }
  EXPECT_TRUE(estado().visible(C::M_ERROS));
  EXPECT_THAT(SplitTextLines(estado().text(C::M_ERROS)),
              ElementsAre("Duplo Click sobre a tela de mensagens para fechar !!!", "",
                          "Retorno da SEFAZ, sobre a carta de correção:", "", "cStat: 135",
                          "Motivo: Evento registrado e vinculado a NF-e",
                          "Data e Hora do Retorno: 10/03/2026 10:20:30",
                          "Evento: Carta de Correção registrada", "Nº protocolo: 135260000001000"));
  ASSERT_FALSE(impressora.jobs.empty());
  EXPECT_TRUE(impressora.jobs[0].preview);

  EXPECT_THAT(mensagens(), ElementsAre("Pressione o OK, e aguarde o envio do email da Carta de correção "
                                       "para o seu cliente, contador, e backup !!!",
                                       "Fim do processo do envio de email."));
  const auto recebidas = smtp->Messages();
  ASSERT_EQ(recebidas.size(), 3u);
  EXPECT_THAT(Rcpts(), ElementsAre("compras@destino.com.br", "contador@contabil.com.br", "backup@empresa.com.br"));
  const InspectedMail cliente = InspectMail(recebidas[0].data, trabalho() / "mail0");
  EXPECT_EQ(cliente.subject, "Envio do XML e PDF ref. Carta de Correção da NFE Nº: 1234.");
  EXPECT_THAT(cliente.body, HasSubstr("( joxPlau )"));
  std::vector<std::string> anexos;
  for (const auto& a : cliente.attachments) anexos.push_back(a.fileName);
  EXPECT_THAT(anexos, ElementsAre(radical + ".pdf", radical + ".xml", chave + "-nfe.pdf", chave + "-nfe.xml"));
  const InspectedMail backup = InspectMail(recebidas[2].data, trabalho() / "mail2");
  EXPECT_EQ(backup.subject, "Envio do XML ref. à Carta de Correção da NFE Nº: 1234.");
  // Every lamp passed and then put out; the mail lamp of the emission is not touched.
  EXPECT_EQ(Cores(), std::vector<Cor>(9, kVerde));
  EXPECT_FALSE(LampadasVisiveis());
  EXPECT_EQ(estado().width(C::OK_EMAIL), 0);
  EXPECT_EQ(run().NumeroNFAtual, "1234");
  EXPECT_EQ(run().ChaveAtual, chave);
}

TEST_F(TelaEventosOperacoes, InHomologationTheCustomersMessageGoesToTheBackupAddress) {
  estado().setChecked(C::R_AMBHOMO);
  Localizar(55, 1234, "");
  Responder(136, "Evento registrado, mas não vinculado a NF-e");
  tela().Image35Click();
  Confirmar("Endereco de entrega: Rua das Flores, 100 - fundos");
  EXPECT_THAT(Rcpts(), ElementsAre("backup@empresa.com.br", "contador@contabil.com.br", "backup@empresa.com.br"));
}

TEST_F(TelaEventosOperacoes, AnNfceCancellationIsNamedSoInItsMails) {
  const std::string chave = Localizar(65, 77, "");
  Responder(135, "Evento registrado e vinculado a NF-e");
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra no caixa");

  EXPECT_EQ(run().TipoDocumentoAtual, "N.F.C.e.");
  // Without the customer's address the accountant and the backup are still mailed, and the
  // customer's lamps stay as they were while the rest turn green.
  const auto recebidas = smtp->Messages();
  ASSERT_EQ(recebidas.size(), 2u);
  const InspectedMail contador = InspectMail(recebidas[0].data, trabalho() / "mail0");
  EXPECT_EQ(contador.subject, "Envio do XML e PDF ref. ao Cancelamento da N.F.C.e. Nº: 77.");
  EXPECT_THAT(contador.body, HasSubstr("Referente ao Cancelamento da N.F.C.e. Nº: 77."));
  EXPECT_THAT(contador.body, HasSubstr("Justificativa: Cliente desistiu da compra no caixa"));
  EXPECT_EQ(InspectMail(recebidas[1].data, trabalho() / "mail1").subject,
            "Envio do XML ref. ao Cancelamento da N.F.C.e. Nº: 77.");
  EXPECT_EQ(Cores(), (std::vector<Cor>{kVerde, kVerde, kVerde, kVerde, kVermelho, kVermelho, kVerde, kVerde, kVerde}));
  // The receipt's cancellation is the event's PDF in the event folder.
  EXPECT_TRUE(fs::exists(Evento() / ("110111" + chave + "01-procEventoNFe.pdf")));
}

TEST_F(TelaEventosOperacoes, RefusedCancellationsShowTheErrorAndNothingElse) {
  for (const int cStat : {573, 501, 304}) {
    SCOPED_TRACE(cStat);
    portas.dialogs.mensagens.clear();
    fs::remove_all(Email());
    fs::create_directories(Email());
    const std::string chave = Localizar(55);
    Responder(cStat, "Rejeição: motivo do teste");
    tela().Image26Click();
    Confirmar("Cliente desistiu da compra antes da entrega");
    EXPECT_THAT(mensagens(), ElementsAre("Atenção: Houve um erro no Cancelamento.\rVerifique na mensagem, "
                                         "o motivo da rejeição!"));
    EXPECT_EQ(SplitTextLines(estado().text(C::M_ERROS))[4], "cStat: " + std::to_string(cStat));
    EXPECT_FALSE(fs::exists(Evento() / ("110111" + chave + "01-procEventoNFe.pdf")));
    EXPECT_FALSE(fs::exists(Email() / ("110111" + chave + "01-procEventoNFe.pdf")));
  }
  EXPECT_THAT(smtp->Messages(), IsEmpty());
  EXPECT_EQ(smtp->Connections(), 0);
}

TEST_F(TelaEventosOperacoes, ARefusedMailConnectionMarksTheFailureWithoutTheEndBox) {
  estado().setText(C::E_PORTA, std::to_string(FreeLocalPort()));
  Localizar(55);
  Responder(135, "Evento registrado e vinculado a NF-e");
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra antes da entrega");
  EXPECT_THAT(mensagens(),
              ElementsAre("Pressione o OK, e aguarde o envio do email de Cancelamento para o "
                          "seu cliente, contador, e backup !!!",
                          testing::StartsWith("A conexão com o seu servidor de email FALHOU "
                                              "!!!\rNão foi possível conectar ao servidor de email "
                                              "127.0.0.1:" +
                                              estado().text(C::E_PORTA) + ": ")));
  EXPECT_TRUE(estado().visible(C::L_XEMAIL));
  EXPECT_FALSE(LampadasVisiveis());
}

TEST_F(TelaEventosOperacoes, WithoutAnAccountNothingIsSentAndTheLampsStayLit) {
  estado().setText(C::E_ID, " ");
  estado().setVisible(C::L_XEMAIL);
  struct Caso {
    void (TelaEventos::*abrir)();
    Cor primeira;
  };
  // The correction letter's first lamp turns as its mails start, the cancellation's only once
  // the client is configured.
  for (const Caso& c : {Caso{&TelaEventos::Image35Click, kVerde}, Caso{&TelaEventos::Image26Click, kVermelho}}) {
    Localizar(55);
    Responder(135, "Evento registrado e vinculado a NF-e");
    for (const fs::path& p : {Email(), Evento()})
      for (const auto& e : fs::directory_iterator(p))
        if (e.path().filename().string().find("-procEventoNFe") != std::string::npos) fs::remove(e.path());
    (tela().*c.abrir)();
    Confirmar("Motivo com mais de quinze letras");
    EXPECT_TRUE(LampadasVisiveis());
    std::vector<Cor> esperadas(9, kVermelho);
    esperadas[0] = c.primeira;
    EXPECT_EQ(Cores(), esperadas);
    EXPECT_FALSE(estado().visible(C::L_XEMAIL));
  }
  EXPECT_EQ(smtp->Connections(), 0);
}

TEST_F(TelaEventosOperacoes, TheInutilizacaoPrintsThroughTheNfeFormAfterAnNfcePrint) {
  // The receipt was the last form linked.
  programa->core.portas.formularios->vincularDANFCe(programa->core.zelt, programa->core.danfce);
  tela().Image29Click();
  estado().setValue(C::S_AINU, 2024);
  estado().setValue(C::S_SERIEINU, 1);
  estado().setValue(C::S_NINU, 15);
  Confirmar("  Numero saltado por falha do sistema do ERP\r\n");

  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(estado().text(C::M_MOTIVO), "Numero saltado por falha do sistema do ERP");
  const std::string radical = std::string("35") + "24" + "11222333000181" + "55" + "001" + "000000015" + "000000015";
  EXPECT_TRUE(fs::exists(Inutilizadas() / (radical + "-procInutNFe.pdf")));
  EXPECT_FALSE(fs::exists(Inutilizadas() / "-procInutNFe.pdf"));
  EXPECT_EQ(SplitTextLines(ReadTextFile(Inutilizadas() / "Inutilização numero 15.txt").text)[0], "Nº inutilizado: 15");
  EXPECT_EQ(SplitTextLines(estado().text(C::M_ERROS))[2], "Retorno da SEFAZ, sobre a Inutilização do numero:");
  // The justification went without its blanks and line breaks.
  EXPECT_NE(sim.Requests().back().body.find("<xJust>Numero saltado por falha do sistema do ERP</xJust>"),
            std::string::npos);
  ASSERT_FALSE(impressora.jobs.empty());
  EXPECT_TRUE(impressora.jobs.back().preview);
  EXPECT_EQ(programa->core.zelt.DANFE(), &formulariosReais->DANFE());
}

TEST_F(TelaEventosOperacoes, ARefusedInutilizacaoShowsTheReasonAndKeepsTheEarlierFiles) {
  const auto inutilizar = [this] {
    tela().Image29Click();
    estado().setValue(C::S_AINU, 2024);
    estado().setValue(C::S_NINU, 15);
    Confirmar("Numero saltado por falha do sistema do ERP");
  };
  inutilizar();
  const std::string radical = std::string("35") + "24" + "11222333000181" + "55" + "001" + "000000015" + "000000015";
  const auto conteudo = [&] {
    std::vector<std::string> arquivos;
    for (const std::string& nome : {std::string("Inutilização numero 15.txt"), radical + "-procInutNFe.xml",
                                   radical + "-procInutNFe.pdf"})
      arquivos.push_back(fs::exists(Inutilizadas() / nome) ? ReadFile(Inutilizadas() / nome) : "");
    return arquivos;
  };
  const auto antes = conteudo();
  ASSERT_THAT(antes, testing::Each(testing::Not(IsEmpty())));
  const std::string painel = estado().text(C::M_ERROS);

  SimTurno recusa;
  recusa.cStat = 563;
  recusa.xMotivo = "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";
  sim.ScriptService(kInutilizacao, recusa);
  impressora.jobs.clear();
  inutilizar();

  EXPECT_THAT(mensagens(), ElementsAre(recusa.xMotivo));
  // The report, the homologated proof and its PDF stay as the first voiding left them.
  EXPECT_EQ(conteudo(), antes);
  EXPECT_EQ(estado().text(C::M_ERROS), painel);
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_FALSE(estado().visible(C::P_OUTROS));
}

TEST_F(TelaEventosOperacoes, AnEpecIssueFromThePanelIsConciliatedLater) {
  estado().setChecked(C::R_EPEC);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(estado().visible(C::P_OUTROS));
  EXPECT_EQ(estado().text(C::L_CCCAB1),
            "Consulte a real necessidade do tipo de emissão da N.F.e./N.F.C.e. estar em contingência EPEC.");
  const std::string justificativa = "Falha de comunicacao com a SEFAZ autorizadora";
  Confirmar(justificativa);
  // The confirmation leaves its button armed; the next opener disarms it.
  EXPECT_TRUE(estado().enabled(C::B_CC));
  EXPECT_FALSE(estado().visible(C::P_OUTROS));
  RodarCadeia();

  ASSERT_FALSE(sim.Requests().empty());
  EXPECT_EQ(sim.Requests()[0].target, "/an/epec");
  const std::string chave = Chave();
  const std::string xml = ReadFile(Nfe() / (chave + "-nfe.xml"));
  EXPECT_THAT(xml, HasSubstr("<tpEmis>4</tpEmis>"));
  EXPECT_THAT(xml, HasSubstr("<xJust>" + justificativa + "</xJust>"));
  std::smatch emissao, contingencia;
  ASSERT_TRUE(std::regex_search(xml, emissao, std::regex("<dhEmi>([^<]+)</dhEmi>")));
  ASSERT_TRUE(std::regex_search(xml, contingencia, std::regex("<dhCont>([^<]+)</dhCont>")));
  EXPECT_EQ(emissao[1], contingencia[1]);

  // Later, the stored document is located and conciliated.
  programa->core.zelt.NotasFiscais().Clear();
  programa->core.zelt.NotasFiscais().LoadFromFile(Nfe() / (chave + "-nfe.xml"), false);
  estado().setVisible(C::L_INTERROG, false);
  tela().Image24Click();
  programa->core.configuracao.Button2Click();
  programa->emissao.protegido([this] { tela().B_CONCClick(); });

  EXPECT_FALSE(estado().visible(C::P_OUTROS));
  const std::vector<std::string> relatorio = SplitTextLines(estado().text(C::M_ERROS));
  ASSERT_EQ(relatorio.size(), 13u);
  EXPECT_EQ(relatorio[5], "     - Chave da N.F.e./N.F.C.e.: " + chave);
  EXPECT_EQ(relatorio[11], "     - Código cStat: 100");
  std::vector<std::string> destinos;
  for (const SimRequest& r : sim.Requests()) destinos.push_back(r.target);
  EXPECT_THAT(destinos, ElementsAre("/an/epec", "/ws/NFeAutorizacao4.asmx", "/ws/NFeRetAutorizacao4.asmx", kConsulta));
  EXPECT_THAT(sim.Requests()[1].body, HasSubstr("<tpEmis>4</tpEmis>"));
}

// What a run cut short left owed, the start finishes from the marks, once each and without a
// box: a cancellation and an inutilização SEFAZ registered whose proofs could not be filed are
// filed from the answers their marks kept, printed and (the cancellation) mailed to its three
// recipients, without asking her again; a correction letter whose answer was lost is asked of
// her protocol query and finished from the event she keeps.
TEST_F(TelaEventosOperacoes, TheStartFinishesEveryEventAndInutilizacaoOwedOnceWithoutABox) {
  SimuladorRegistroSefaz registro;
  sim.AddSefazService(kEvento, registro.Recepcao4());
  sim.AddSefazService(kConsulta, registro.Consulta4());
  sim.AddSefazService(kInutilizacao, registro.Inutilizacao4());

  const std::string cancelada = Localizar(55, 1234);
  const fs::path provaCancelamento = Evento() / ("110111" + cancelada + "01-procEventoNFe.xml");
  fs::create_directories(provaCancelamento);
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra antes da entrega");

  const std::string corrigida = Localizar(55, 1235);
  SimTurno perdida;
  perdida.perderResposta = true;
  sim.ScriptService(kEvento, perdida);
  tela().Image35Click();
  Confirmar("Endereco de entrega: Rua das Flores, 100 - fundos");

  const std::string radical = std::string("3524") + "11222333000181" + "55" + "001" +
                              "000000015" + "000000015";
  const fs::path provaInutilizacao = Inutilizadas() / (radical + "-procInutNFe.xml");
  fs::create_directories(provaInutilizacao);
  tela().Image29Click();
  estado().setValue(C::S_AINU, 2024);
  estado().setValue(C::S_NINU, 15);
  Confirmar("Numero saltado por falha do sistema do ERP");

  ASSERT_EQ(tela().marcas().listar().size(), 3u);
  const std::vector<std::string> protocolos = registro.Protocolos();
  ASSERT_EQ(protocolos.size(), 3u);
  EXPECT_THAT(smtp->Messages(), IsEmpty());
  EXPECT_THAT(impressora.jobs, IsEmpty());

  // The start: nothing located, the folders free again.
  fs::remove(provaCancelamento);
  fs::remove(provaInutilizacao);
  programa->core.zelt.NotasFiscais().Clear();
  estado().setVisible(C::L_INTERROG);
  portas.dialogs.mensagens.clear();
  portas.log.linhas.clear();
  const std::size_t pedidos = sim.Requests().size();
  programa->partida.passagens.painelAberto();

  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_THAT(tela().marcas().listar(), IsEmpty());
  EXPECT_EQ(programa->core.zelt.NotasFiscais().Count(), 0u);
  EXPECT_THAT(ReadFile(provaCancelamento), HasSubstr("<nProt>" + protocolos[0] + "</nProt>"));
  EXPECT_EQ(Xmllint(provaCancelamento, "procEventoCancNFe_v1.00.xsd"), "");
  const fs::path provaCarta = Evento() / ("110110" + corrigida + "01-procEventoNFe.xml");
  EXPECT_THAT(ReadFile(provaCarta), HasSubstr("<nProt>" + protocolos[1] + "</nProt>"));
  EXPECT_EQ(Xmllint(provaCarta, "procCCeNFe_v1.00.xsd"), "");
  EXPECT_THAT(ReadFile(provaInutilizacao), HasSubstr("<nProt>" + protocolos[2] + "</nProt>"));
  EXPECT_EQ(Xmllint(provaInutilizacao, "procInutNFe_v4.00.xsd"), "");
  EXPECT_TRUE(fs::exists(Inutilizadas() / (radical + "-procInutNFe.pdf")));
  // Only the correction letter's query went to SEFAZ.
  ASSERT_EQ(sim.Requests().size(), pedidos + 1);
  EXPECT_EQ(sim.Requests().back().target, kConsulta);
  EXPECT_EQ(impressora.jobs.size(), 3u);
  // Three messages for each event, one to each recipient.
  std::vector<std::string> assuntos;
  for (const SmtpReceived& m : smtp->Messages())
    assuntos.push_back(InspectMail(m.data, trabalho() / ("mail" + std::to_string(assuntos.size()))).subject);
  EXPECT_THAT(assuntos,
              testing::UnorderedElementsAre(
                  "Envio do XML e PDF ref. ao Cancelamento da N.F.e. Nº: 1234.",
                  "Envio do XML e PDF ref. ao Cancelamento da N.F.e. Nº: 1234.",
                  "Envio do XML ref. ao Cancelamento da N.F.e. Nº: 1234.",
                  "Envio do XML e PDF ref. Carta de Correção da NFE Nº: 1235.",
                  "Envio do XML e PDF ref. Carta de Correção da NFE Nº: 1235.",
                  "Envio do XML ref. à Carta de Correção da NFE Nº: 1235."));
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("Evento Carta de Correção nº 1 da N.F.e. nº 1235 já registrado "
                                "pela SEFAZ, protocolo " +
                                protocolos[1] +
                                ": o seu comprovante foi obtido da consulta do protocolo."));
}

// A mark a crash or an edit left that cannot be believed is moved aside at the start and told;
// nothing is sent, printed or mailed through it.
TEST_F(TelaEventosOperacoes, AMarkThatCannotBeBelievedIsSetAsideAtTheStartAndTold) {
  const fs::path pasta = trabalho() / MarcasEventos::kPasta;
  const std::string nome = "1101113524051122233300018155001000000123410000000101.pendente";
  WriteFile(pasta / nome, "MARCAEVENTO|1\r\nTIPO|CANCELAMENTO\r\nPEDIDO|n\u00e3o \u00e9 Base64\r\n");
  portas.log.linhas.clear();
  const std::size_t pedidos = sim.Requests().size();

  programa->partida.passagens.painelAberto();

  EXPECT_FALSE(fs::exists(pasta / nome));
  EXPECT_TRUE(fs::exists(pasta / "Invalidas" / nome));
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("O arquivo de estado " + nome + " do aplicativo foi posto de lado em " +
                                (pasta / "Invalidas").string() +
                                ": o valor PEDIDO do registro não pôde ser lido. Nada foi lido, "
                                "gravado nem apagado pelo que ele indica."));
  EXPECT_EQ(sim.Requests().size(), pedidos);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_THAT(smtp->Messages(), IsEmpty());
}

// SEFAZ registered the EPEC (136) and its processed event cannot be filed (a folder at its
// name): the issue goes on as registered, the document filed in contingency, and the operator is
// told why the proof is missing; the next start files it from the answer its mark kept.
TEST_F(TelaEventosOperacoes, AnEpecWhoseProofCannotBeFiledGoesOnAndItsProofIsFiledAtTheNextStart) {
  estado().setChecked(C::R_EPEC);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Confirmar("Falha de comunicacao com a SEFAZ autorizadora");
  // Signed and about to go: the name of its proof taken by a folder.
  Rodar([&] { return estado().timerOn(Temporizador::T_VALIDOU); });
  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  const fs::path prova = Evento() / ("110140" + chave + "01-procEventoNFe.xml");
  fs::create_directories(prova);
  portas.dialogs.mensagens.clear();
  RodarCadeia();

  EXPECT_THAT(mensagens(), testing::Contains("O EPEC da N.F.e. " + chave +
                                             " foi registrado pela SEFAZ, mas o seu comprovante "
                                             "não pôde ser gravado: Não foi possível gravar o "
                                             "arquivo " +
                                             prova.string() +
                                             ": Is a directory. Ele será gravado no próximo "
                                             "início do programa."));
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), HasSubstr("<tpEmis>4</tpEmis>"));
  const MarcasEventos marcas = tela().marcas();
  ASSERT_EQ(marcas.listar().size(), 1u);
  EXPECT_THAT(marcas.listar()[0].resposta, HasSubstr("<cStat>136</cStat>"));

  fs::remove(prova);
  portas.log.linhas.clear();
  tela().retomarPendentes();
  EXPECT_THAT(ReadFile(prova), HasSubstr("<cStat>136</cStat>"));
  EXPECT_EQ(Xmllint(prova, "procEPEC_v1.00.xsd"), "");
  EXPECT_THAT(marcas.listar(), IsEmpty());
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("Evento ID110140" + chave +
                                "01 registrado pela SEFAZ: o seu comprovante foi gravado a partir "
                                "da sua marca."));
}

}  // namespace
}  // namespace jox::test
