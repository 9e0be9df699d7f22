// The event panel's confirmations through the running program: the simulator answers, the real
// forms print to a recording printer, the mails reach a local SMTP server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/pipeline/MarcasPendentes.h"
#include "events/ProvaEvento.h"
#include "model/TextFile.h"
#include "support/MailInspector.h"
#include "support/Modulo11DeTeste.h"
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
  estado().setText(C::E_PORTA, std::to_string(RefusingLocalPort()));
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
  programa->core.despacho.evento([this] { tela().B_CONCClick(); });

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

// One start walks the events' marks with the documents' own, the oldest first whatever its kind.
// An event of a document whose road is still owed waits for that road, told in one line, nothing
// of it sent, filed or printed; once the road is done, the next start finishes the event.
TEST_F(TelaEventosOperacoes, TheStartWalksEveryKindOfOwedWorkOldestFirst) {
  SimuladorRegistroSefaz registro;
  sim.AddSefazService(kEvento, registro.Recepcao4());
  sim.AddSefazService(kConsulta, registro.Consulta4());
  // A cancellation SEFAZ registered whose proof could not be filed.
  const std::string cancelada = Localizar(55, 1234);
  const fs::path prova = Evento() / ("110111" + cancelada + "01-procEventoNFe.xml");
  fs::create_directories(prova);
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra antes da entrega");
  const std::vector<MarcaEvento> eventos = tela().marcas().listar();
  ASSERT_EQ(eventos.size(), 1u);
  fs::remove(prova);
  // A document whose print is owed, left before the event; and the cancelled document's own
  // road, cut three times at the starts after it.
  const std::string impressa = Localizar(55, 1235);
  const MarcasPendentes marcas(Pasta("Pendentes"));
  MarcaPendente antiga;
  antiga.chave = impressa;
  antiga.passo = Temporizador::T_TX;
  antiga.documento = Nfe() / (impressa + "-nfe.xml");
  antiga.numero = "1235";
  antiga.impressaoPendente = true;
  antiga.mensagensEnviadas = {0, 1, 2};
  antiga.criada = eventos[0].criada - 1;
  marcas.gravar(antiga);
  MarcaPendente cortada;
  cortada.chave = cancelada;
  cortada.passo = Temporizador::T_DANFE;
  cortada.documento = Nfe() / (cancelada + "-nfe.xml");
  cortada.numero = "1234";
  cortada.mensagensEnviadas = {0, 1};
  cortada.retomada = 3;
  cortada.criada = eventos[0].criada + 1;
  marcas.gravar(cortada);

  programa->core.zelt.NotasFiscais().Clear();
  portas.dialogs.mensagens.clear();
  portas.log.linhas.clear();
  const std::size_t pedidos = sim.Requests().size();
  programa->partida.passagens.painelAberto();
  RodarCadeia();
  const auto linha = [&](const std::string& parte) {
    const auto& l = portas.log.linhas;
    return std::find_if(l.begin(), l.end(),
                        [&](const std::string& x) { return x.find(parte) != std::string::npos; }) -
           l.begin();
  };
  const auto impressao = linha("Documento " + impressa + ": a impressão que ficou pendente");
  const auto cortadaTold = linha("Documento " + cancelada + ": a conclusão foi interrompida 3 vezes");
  const auto espera = linha("Evento " + eventos[0].id + " não concluído: o documento " + cancelada +
                            " de que ele trata continua pendente");
  const auto fim = static_cast<long>(portas.log.linhas.size());
  EXPECT_LT(impressao, fim);
  EXPECT_LT(cortadaTold, fim);
  EXPECT_LT(espera, fim);
  EXPECT_LT(impressao, cortadaTold);
  EXPECT_LT(cortadaTold, espera);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_FALSE(fs::exists(prova));
  EXPECT_EQ(tela().marcas().listar().size(), 1u);
  EXPECT_EQ(sim.Requests().size(), pedidos);

  // The document's road done (its last message mailed by the operator, say): the next start
  // files the event's proof with SEFAZ's first protocol, sending nothing.
  marcas.remover(cancelada);
  portas.log.linhas.clear();
  programa->partida.passagens.painelAberto();
  RodarCadeia();
  EXPECT_THAT(ReadFile(prova), HasSubstr("<nProt>" + registro.Protocolos()[0] + "</nProt>"));
  EXPECT_THAT(tela().marcas().listar(), IsEmpty());
  EXPECT_EQ(sim.Requests().size(), pedidos);
  EXPECT_THAT(mensagens(), IsEmpty());
}

// A start that fails to finish an event and tells it counts no cut; three starts cut short while
// they finished it, and no start takes it up again: each tells what it owes and what finishes it,
// and the operator's sending of the same event again finishes it from its mark, SEFAZ not asked.
TEST_F(TelaEventosOperacoes, AnEventCutThreeTimesIsToldUntilTheOperatorSendsItAgain) {
  SimuladorRegistroSefaz registro;
  sim.AddSefazService(kEvento, registro.Recepcao4());
  sim.AddSefazService(kConsulta, registro.Consulta4());
  const std::string cancelada = Localizar(55, 1234);
  const fs::path prova = Evento() / ("110111" + cancelada + "01-procEventoNFe.xml");
  fs::create_directories(prova);
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra antes da entrega");
  const std::string id = "ID110111" + cancelada + "01";
  ASSERT_TRUE(tela().marcas().ler(id).has_value());
  const std::size_t pedidos = sim.Requests().size();

  // Starts that fail, told: no cut.
  for (int partida = 0; partida < 4; ++partida) {
    portas.dialogs.mensagens.clear();
    portas.log.linhas.clear();
    programa->emissao.concluirTrabalhoDevido();
    EXPECT_THAT(portas.log.linhas, testing::Contains(HasSubstr("mas o seu comprovante não pôde "
                                                               "ser gravado")));
    ASSERT_TRUE(tela().marcas().ler(id).has_value());
    EXPECT_EQ(tela().marcas().ler(id)->retomada, 0);
  }
  // Three starts cut short while they finished it.
  for (int corte = 0; corte < 3; ++corte) tela().marcas().reabrir(id)->registrarRetomada(true);
  fs::remove(prova);
  for (int partida = 0; partida < 2; ++partida) {
    portas.log.linhas.clear();
    programa->emissao.concluirTrabalhoDevido();
    EXPECT_THAT(portas.log.linhas,
                testing::Contains("Evento " + id +
                                  ": a conclusão foi interrompida 3 vezes ao iniciar o aplicativo e "
                                  "não é retomada de novo; continua pendente: o comprovante, a "
                                  "impressão e os e-mails ao cliente, ao contador e ao backup. Para "
                                  "concluí-lo, localize o documento e envie o mesmo evento de novo "
                                  "pela tela de eventos."));
    EXPECT_FALSE(fs::exists(prova));
  }
  // What the notice says.
  Localizar(55, 1234);
  portas.dialogs.mensagens.clear();
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra antes da entrega");
  EXPECT_THAT(ReadFile(prova), HasSubstr("<nProt>" + registro.Protocolos()[0] + "</nProt>"));
  EXPECT_FALSE(tela().marcas().ler(id).has_value());
  EXPECT_EQ(sim.Requests().size(), pedidos);
  portas.dialogs.mensagens.clear();
  portas.log.linhas.clear();
  programa->emissao.concluirTrabalhoDevido();
  for (const std::string& linha : portas.log.linhas) EXPECT_THAT(linha, testing::Not(HasSubstr(id)));
}

// A mark a crash or an edit left that cannot be believed is moved aside at the start and told
// as every state file set aside is, once, in the log and on the main panel; nothing is sent,
// printed or mailed through it.
TEST_F(TelaEventosOperacoes, AMarkThatCannotBeBelievedIsSetAsideAtTheStartAndTold) {
  const fs::path pasta = trabalho() / MarcasEventos::kPasta;
  const std::string nome = "1101113524051122233300018155001000000123410000000101.pendente";
  WriteFile(pasta / nome, "MARCAEVENTO|1\r\nTIPO|CANCELAMENTO\r\nPEDIDO|n\u00e3o \u00e9 Base64\r\n");
  portas.log.linhas.clear();
  const std::size_t pedidos = sim.Requests().size();

  programa->partida.passagens.painelAberto();

  EXPECT_FALSE(fs::exists(pasta / nome));
  EXPECT_TRUE(fs::exists(pasta / "Invalidas" / nome));
  const std::string aviso = "O arquivo de estado " + nome + " do aplicativo foi posto de lado em " +
                            (pasta / "Invalidas").string() +
                            ": o valor PEDIDO do registro não pôde ser lido. Nada foi lido, "
                            "gravado nem apagado pelo que ele indica.";
  EXPECT_EQ(std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                          [&](const std::string& l) { return l.ends_with(" - " + aviso); }),
            1)
      << testing::PrintToString(portas.log.linhas);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(nome));
  EXPECT_TRUE(estado().visible(C::L_ENTRADA));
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
                                             "envio deste EPEC ou no próximo início do "
                                             "programa."));
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), HasSubstr("<tpEmis>4</tpEmis>"));
  const MarcasEventos marcas = tela().marcas();
  ASSERT_EQ(marcas.listar().size(), 1u);
  EXPECT_THAT(marcas.listar()[0].resposta, HasSubstr("<cStat>136</cStat>"));

  fs::remove(prova);
  portas.log.linhas.clear();
  programa->emissao.concluirTrabalhoDevido();
  EXPECT_THAT(ReadFile(prova), HasSubstr("<cStat>136</cStat>"));
  EXPECT_EQ(Xmllint(prova, "procEPEC_v1.00.xsd"), "");
  EXPECT_THAT(marcas.listar(), IsEmpty());
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("Evento ID110140" + chave +
                                "01 registrado pela SEFAZ: o seu comprovante foi gravado a partir "
                                "da sua marca."));
}

// A file at the EPEC's mark that holds no mark (an edit's, a damaged disk's) may be one that
// kept SEFAZ's registration: it is set aside as the send looks for an earlier one and told as
// every state file set aside is, once, in the log and on the main panel, so that a duplicate
// she answers is not all the operator learns. Nothing is read through it; the EPEC goes.
TEST_F(TelaEventosOperacoes, AnEpecMarkThatCannotBeReadIsSetAsideAndToldOnTheMainPanel) {
  estado().setChecked(C::R_EPEC);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Confirmar("Falha de comunicacao com a SEFAZ autorizadora");
  Rodar([&] { return estado().timerOn(Temporizador::T_VALIDOU); });
  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  const fs::path pasta = trabalho() / MarcasEventos::kPasta;
  const std::string nome = "110140" + chave + "01.pendente";
  WriteFile(pasta / nome, "MARCAEVENTO|1\r\nTIPO|EPEC\r\nRESPOSTA|n\u00e3o \u00e9 Base64\r\n");
  portas.log.linhas.clear();
  RodarCadeia();

  EXPECT_TRUE(fs::exists(pasta / "Invalidas" / nome));
  const std::string aviso = "O arquivo de estado " + nome + " do aplicativo foi posto de lado em " +
                            (pasta / "Invalidas").string() +
                            ": o valor RESPOSTA do registro não pôde ser lido. Nada foi lido, "
                            "gravado nem apagado pelo que ele indica.";
  EXPECT_EQ(std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                          [&](const std::string& l) { return l.ends_with(" - " + aviso); }),
            1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(nome));
  ASSERT_FALSE(sim.Requests().empty());
  EXPECT_EQ(sim.Requests().back().target, "/an/epec");
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), HasSubstr("<tpEmis>4</tpEmis>"));
}

// Every service the panel's operations, the EPEC and the manifestation reach answers from one
// SEFAZ that keeps what she registered, and counts what she was asked.
class RegistroDaSefaz : public TelaEventosOperacoes {
 protected:
  static constexpr char kEventoAN[] = "/an/evento";
  static constexpr char kEpec[] = "/an/epec";

  RegistroDaSefaz() {
    sim.AddSefazService(kEvento, registro.Recepcao4());
    sim.AddSefazService(kConsulta, registro.Consulta4());
    sim.AddSefazService(kInutilizacao, registro.Inutilizacao4());
    sim.AddSefazService(kEpec, registro.RecepcaoEPEC());
    sim.AddSefazService(kEventoAN, registro.Recepcao4());
    // The national environment's reception of the manifestation.
    const fs::path ini = trabalho() / "servicos.ini";
    WriteFile(ini, std::regex_replace(ReadFile(ini), std::regex("(\\[NFe_AN_P\\]\r\n)"),
                                      "$1RecepcaoEvento_4.00=" + sim.Url(kEventoAN) + "\r\n"));
  }

  // Run with the request's Id just before it would leave.
  using Antes = std::function<void(const std::string& id)>;

  // A correction letter (or a cancellation) of the NF-e number n, located and confirmed.
  void EventoDoPainel(bool carta, int numero, const Antes& antes) {
    const std::string chave = Localizar(55, numero);
    antes((carta ? "ID110110" : "ID110111") + chave + "01");
    carta ? tela().Image35Click() : tela().Image26Click();
    Confirmar(carta ? "Endereco de entrega: Rua das Flores, 100 - fundos"
                    : "Cliente desistiu da compra antes da entrega");
  }

  // The voiding of number n of series 1, year 2024, model 55 from the panel.
  void Inutilizar(int numero, const Antes& antes = [](const std::string&) {}) {
    char faixa[32];
    std::snprintf(faixa, sizeof faixa, "%09d%09d", numero, numero);
    antes(std::string("ID") + "35" + "24" + "11222333000181" + "55" + "001" + faixa);
    tela().Image29Click();
    estado().setValue(C::S_AINU, 2024);
    estado().setValue(C::S_SERIEINU, 1);
    estado().setValue(C::S_NINU, numero);
    Confirmar("Numero saltado por falha do sistema do ERP");
  }

  // The five-item NF-e of the watch folder issued in EPEC contingency.
  void EmitirEpec(const Antes& antes) {
    estado().setChecked(C::R_EPEC);
    Soltar("nfe_5itens.txt", "0000124.txt");
    programa->emissao.cadeia.I_EMITEClick();
    Confirmar("Falha de comunicacao com a SEFAZ autorizadora");
    Rodar([&] { return estado().timerOn(Temporizador::T_VALIDOU); });
    antes("ID110140" + Chave() + "01");
    RodarCadeia();
  }

  // An NF-e of another company, as the distribution lists it.
  static std::string ChaveRecebida() {
    const std::string digitos = "3524" "05" "98765432000110" "55" "001" "000000555" "1" "00001234";
    return digitos + Modulo11DeTeste(digitos);
  }
  // Ciência (or the kind of that radio, whose event code is given) of that NF-e from the month's
  // list, opened from the main panel.
  void Manifestar(const Antes& antes, Controle radio = C::RB_M3, const char* codigo = "210210") {
    const std::string chave = ChaveRecebida();
    fs::create_directories(Pasta("Downloads/P2024_05"));
    std::string linhas = chave + "|1|98765432000110|09/05/2024 15:20:00|A & B COMERCIO|000000555|99,9" +
                         "||||||||||\r\n";
    for (const char* slot : {"2", "3", "4"}) linhas += chave + "|" + slot + "|||||||||||||||\r\n";
    // The list as the month's file holds it after the sends before.
    if (!fs::exists(Pasta("Downloads/P2024_05") / "CONTROLE.TXT"))
      WriteFile(Pasta("Downloads/P2024_05") / "CONTROLE.TXT", linhas);
    TelaManifestacao& m = programa->manifestacao;
    m.Image40Click();
    estado().setText(C::C_MANIFMES, "05");
    estado().setText(C::C_MANIFANO, "2024");
    m.B_CONTMANIFClick();
    estado().setChecked(radio);
    m.B_PREPMANIF2Click();
    antes("ID" + std::string(codigo) + chave + "01");
    m.B_MANIF2Click();
    m.Image41Click();
  }

  // The proof of a request, by its Id.
  fs::path Prova(const std::string& id) const {
    return id.size() == 54 ? Evento() / (id.substr(2) + "-procEventoNFe.xml")
                           : Inutilizadas() / (id.substr(2) + "-procInutNFe.xml");
  }

  // The log's lines that name it.
  std::vector<std::string> LinhasCom(const std::string& texto) const {
    std::vector<std::string> linhas;
    for (const std::string& l : portas.log.linhas)
      if (l.find(texto) != std::string::npos) linhas.push_back(l);
    return linhas;
  }

  SimuladorRegistroSefaz registro;
};

// SEFAZ registered the manifestation and its proof could not be filed; the operator sends it
// again before any start: it does not reach her, so the mark keeps her answer and the start that
// finds room files the proof with her protocol. The month's file holds it once.
TEST_F(RegistroDaSefaz, AManifestationSentAgainKeepsItsRegistrationForTheStart) {
  std::string id;
  Manifestar([&](const std::string& i) {
    id = i;
    fs::create_directories(Prova(id));
  });
  const std::string protocolo = registro.Protocolo(id);
  ASSERT_EQ(protocolo.size(), 15u);
  portas.dialogs.mensagens.clear();
  Manifestar([](const std::string&) {});

  EXPECT_EQ(registro.Pedidos(id), 1);
  EXPECT_THAT(mensagens(), testing::Not(testing::Contains(HasSubstr("Duplicidade"))));
  fs::remove(Prova(id));
  programa->partida.passagens.painelAberto();
  EXPECT_THAT(ReadFile(Prova(id)), HasSubstr("<nProt>" + protocolo + "</nProt>"));
  EXPECT_EQ(Xmllint(Prova(id), "procConfRecebtoNFe_v1.00.xsd"), "");
  EXPECT_THAT(tela().marcas().listar(), IsEmpty());
  const std::string controle = ReadFile(Pasta("Downloads/P2024_05") / "CONTROLE.TXT");
  std::size_t vezes = 0;
  for (std::size_t p = controle.find(protocolo); p != std::string::npos; p = controle.find(protocolo, p + 1))
    ++vezes;
  EXPECT_EQ(vezes, 1u);
}

// A manifestation whose mark lost her answer's line to a full disk, while the proof made from
// that answer was filed, and nothing after it done (a crash right after the proof): the start
// takes her answer from the filed proof and finishes it, the slot in May's list with her
// protocol, one preview and the PDF. Without the proof there is nothing of hers to finish it
// from, and the mark ends, told, nothing recorded.
TEST_F(RegistroDaSefaz, AStartFinishesAManifestationWhoseAnswerLineWasLostFromItsFiledProof) {
  // A ciência with its proof filed, then a confirmação without.
  for (const bool arquivada : {true, false}) {
    SCOPED_TRACE(arquivada ? "proof filed" : "no proof");
    fs::remove(Pasta("Downloads/P2024_05") / "CONTROLE.TXT");
    std::string id;
    Manifestar([&](const std::string& i) {
      id = i;
      fs::create_directories(Prova(id));
    }, arquivada ? C::RB_M3 : C::RB_M4, arquivada ? "210210" : "210200");
    fs::remove(Prova(id));
    fs::remove(Evento() / (id.substr(2) + "-procEventoNFe.pdf"));
    const std::string protocolo = registro.Protocolo(id);
    const auto lida = tela().marcas().ler(id);
    ASSERT_TRUE(lida.has_value());
    if (arquivada) ProvaEvento::DaMarca(programa->core.zelt, *lida)->arquivar();
    // The mark as the disk kept it: written before the send, and nothing after it.
    MarcaEvento semResposta = *lida;
    semResposta.resposta.clear();
    semResposta.provaArquivada = false;
    semResposta.listaRegistrada = false;
    semResposta.impresso = false;
    tela().marcas().abrir(semResposta);
    const std::string chave = ChaveRecebida();
    std::string livre = chave + "|1|98765432000110|09/05/2024 15:20:00|A & B COMERCIO|000000555|99,9" +
                        "||||||||||\r\n";
    for (const char* slot : {"2", "3", "4"}) livre += chave + "|" + slot + "|||||||||||||||\r\n";
    WriteFile(Pasta("Downloads/P2024_05") / "CONTROLE.TXT", livre);
    const std::size_t impressoes = impressora.jobs.size();
    portas.log.linhas.clear();

    programa->partida.passagens.painelAberto();

    EXPECT_THAT(tela().marcas().listar(), IsEmpty());
    const std::string controle = ReadFile(Pasta("Downloads/P2024_05") / "CONTROLE.TXT");
    if (!arquivada) {
      EXPECT_THAT(LinhasCom(id),
                  ElementsAre("Evento " + id + " enviado sem resposta guardada: a sua marca termina "
                              "aqui, sem comprovante; enviado de novo, a SEFAZ o registra se não o "
                              "recebeu, ou responde que ele já existe (573) se o recebeu."));
      EXPECT_EQ(controle, livre);
      EXPECT_EQ(impressora.jobs.size(), impressoes);
      EXPECT_FALSE(fs::exists(Prova(id)));
      continue;
    }
    EXPECT_THAT(LinhasCom(id), ElementsAre("A manifestação da N.F.e. " + chave + " (" + id +
                                           "), registrada pela SEFAZ, protocolo " + protocolo +
                                           ", foi concluída a partir da sua marca."));
    const std::vector<std::string> linhas = SplitTextLines(controle);
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_THAT(linhas[0], testing::StartsWith(chave + "|1|98765432000110|09/05/2024 15:20:00|"
                                               "A & B COMERCIO|000000555|99,9||3|"));
    EXPECT_THAT(linhas[0], testing::EndsWith("|" + protocolo + "|"));
    EXPECT_EQ(linhas[1], chave + "|2|||||||||||||||");
    EXPECT_EQ(impressora.jobs.size(), impressoes + 1);
    EXPECT_TRUE(impressora.jobs.back().preview);
    EXPECT_TRUE(fs::exists(Evento() / (id.substr(2) + "-procEventoNFe.pdf")));
    EXPECT_EQ(Xmllint(Prova(id), "procConfRecebtoNFe_v1.00.xsd"), "");
  }
}

// Each kind SEFAZ registers, sent while its proof cannot be filed (a folder at its name), then
// sent again by the operator before any start: nothing reaches SEFAZ, her first answer stays in
// its mark and the operator is told why its proof is still missing; sent a third time once the
// name is free, it is finished from its mark with her first protocol, and what the kind prints
// and mails is done once over the three sends.
TEST_F(RegistroDaSefaz, ARequestSefazRegisteredIsNeverSentAgainAndIsFinishedFromItsMark) {
  struct Caso {
    const char* nome;
    std::function<void(const Antes&)> enviar;
    // What it prints and mails over the three sends; none for the EPEC, whose print and mails
    // are its document's, issued anew at each send.
    std::optional<std::size_t> impressoes;
    std::optional<std::size_t> mensagens;
  };
  const Caso casos[] = {
      {"carta de correção", [&](const Antes& a) { EventoDoPainel(true, 1240, a); }, 1, 3},
      {"cancelamento", [&](const Antes& a) { EventoDoPainel(false, 1241, a); }, 1, 3},
      {"inutilização", [&](const Antes& a) { Inutilizar(15, a); }, 1, 0},
      {"EPEC", [&](const Antes& a) { EmitirEpec(a); }, std::nullopt, std::nullopt},
      {"manifestação", [&](const Antes& a) { Manifestar(a); }, 1, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::size_t impressoes = impressora.jobs.size();
    const std::size_t enviadas = smtp->Messages().size();
    std::string id;
    c.enviar([&](const std::string& i) {
      id = i;
      fs::create_directories(Prova(id));
    });
    ASSERT_EQ(registro.Pedidos(id), 1) << id;
    const std::string protocolo = registro.Protocolo(id);
    ASSERT_EQ(protocolo.size(), 15u);
    ASSERT_THAT(tela().marcas().listar(), testing::SizeIs(1));

    portas.dialogs.mensagens.clear();
    const std::size_t pedidos = sim.Requests().size();
    c.enviar([](const std::string&) {});
    EXPECT_EQ(sim.Requests().size(), pedidos) << "sent again";
    const auto marcas = tela().marcas().listar();
    ASSERT_THAT(marcas, testing::SizeIs(1));
    EXPECT_EQ(marcas[0].id, id);
    EXPECT_THAT(marcas[0].resposta, HasSubstr("<nProt>" + protocolo + "</nProt>"));
    EXPECT_THAT(mensagens(), testing::Contains(HasSubstr("não pôde ser gravado")));

    fs::remove(Prova(id));
    c.enviar([](const std::string&) {});
    EXPECT_EQ(sim.Requests().size(), pedidos) << "sent again";
    EXPECT_THAT(ReadFile(Prova(id)), HasSubstr("<nProt>" + protocolo + "</nProt>"));
    EXPECT_THAT(tela().marcas().listar(), IsEmpty());
    if (c.impressoes) {
      EXPECT_EQ(impressora.jobs.size() - impressoes, *c.impressoes);
    }
    if (c.mensagens) {
      EXPECT_EQ(smtp->Messages().size() - enviadas, *c.mensagens);
    }
  }
}

// An inutilização whose answer was lost on the way: every start tells what will really happen to
// it; sent again, SEFAZ answers that the range is voided already (563), which ends its record and
// is told once: the range is voided, its first protocol was not kept, and the file kept is her
// 563 answer.
TEST_F(RegistroDaSefaz, AnInutilizacaoWhoseAnswerWasLostEndsOnItsDuplicateAndIsToldSo) {
  SimTurno perdida;
  perdida.perderResposta = true;
  sim.ScriptService(kInutilizacao, perdida);
  std::string id;
  Inutilizar(15, [&](const std::string& i) { id = i; });
  ASSERT_EQ(registro.Pedidos(id), 1);
  ASSERT_THAT(tela().marcas().listar(), testing::SizeIs(1));

  for (int partida = 0; partida < 2; ++partida) {
    portas.log.linhas.clear();
    const std::size_t pedidos = sim.Requests().size();
    programa->partida.passagens.painelAberto();
    EXPECT_EQ(sim.Requests().size(), pedidos);
    EXPECT_THAT(LinhasCom(id),
                ElementsAre("A inutilização do número 15 (" + id +
                            ") foi enviada sem resposta guardada: ela fica marcada até ser "
                            "enviada de novo pela tela de inutilização, e se a SEFAZ já a tiver "
                            "homologado, a sua resposta será a de número já inutilizado (563), "
                            "guardada como o seu comprovante, sem o protocolo da homologação."));
  }

  portas.dialogs.mensagens.clear();
  Inutilizar(15);
  EXPECT_EQ(registro.Pedidos(id), 2);
  const fs::path prova = Prova(id);
  EXPECT_THAT(mensagens(),
              ElementsAre("A inutilização do número 15 já está homologada pela SEFAZ, mas o "
                          "protocolo da sua homologação não foi guardado: a SEFAZ respondeu " +
                          std::string("563 - ") + SimuladorRegistroSefaz::kDuplicidadeInutilizacao +
                          ", e essa resposta foi guardada como o seu comprovante em " +
                          prova.string() + "."));
  EXPECT_THAT(ReadFile(prova), HasSubstr("<cStat>563</cStat>"));
  EXPECT_EQ(Xmllint(prova, "procInutNFe_v4.00.xsd"), "");
  EXPECT_THAT(tela().marcas().listar(), IsEmpty());
  portas.log.linhas.clear();
  programa->partida.passagens.painelAberto();
  EXPECT_THAT(LinhasCom(id), IsEmpty());
}

// A correction letter SEFAZ registered whose proof cannot be filed at the start either: the start
// tells it in one line, with the cause and what it still owes, never as done.
TEST_F(RegistroDaSefaz, AMarkTheStartCannotFinishIsToldInOneLine) {
  std::string id;
  EventoDoPainel(true, 1240, [&](const std::string& i) {
    id = i;
    fs::create_directories(Prova(id));
  });
  ASSERT_THAT(tela().marcas().listar(), testing::SizeIs(1));
  programa->core.zelt.NotasFiscais().Clear();
  portas.log.linhas.clear();
  programa->partida.passagens.painelAberto();

  EXPECT_THAT(LinhasCom("1240"),
              ElementsAre("Evento Carta de Correção nº 1 da N.F.e. nº 1240 registrado pela "
                          "SEFAZ, protocolo " + registro.Protocolo(id) +
                          ", mas o seu comprovante não pôde ser gravado: Não foi possível gravar "
                          "o arquivo " + Prova(id).string() +
                          ": Is a directory. Fica por fazer: o comprovante, a impressão e os "
                          "e-mails ao cliente, ao contador e ao backup, na próxima tentativa ou "
                          "no próximo início do programa."));
  EXPECT_THAT(tela().marcas().listar(), testing::SizeIs(1));
}

// A request SEFAZ refused leaves no record: sent again it goes to her, and what she answers then
// (her duplicate of one registered meanwhile, or another refusal) is reported as the screens
// always did.
TEST_F(RegistroDaSefaz, ARefusedRequestLeavesNoRecordAndItsResendGoesToSefaz) {
  // The cancellation refused first, then registered; a third send is her duplicate.
  sim.AddSefazService(kEvento, RecepcaoEvento4({{650, "Rejeição: Evento de Cancelamento para NF-e Denegada"}}));
  const std::string chave = Localizar(55, 1250);
  tela().Image26Click();
  Confirmar("Cliente desistiu da compra antes da entrega");
  EXPECT_THAT(tela().marcas().listar(), IsEmpty());
  sim.AddSefazService(kEvento, registro.Recepcao4());
  const std::string id = "ID110111" + chave + "01";
  for (const int esperado : {135, 573}) {
    SCOPED_TRACE(esperado);
    portas.dialogs.mensagens.clear();
    Localizar(55, 1250);
    tela().Image26Click();
    Confirmar("Cliente desistiu da compra antes da entrega");
    EXPECT_EQ(SplitTextLines(estado().text(C::M_ERROS))[4], "cStat: " + std::to_string(esperado));
    EXPECT_THAT(tela().marcas().listar(), IsEmpty());
  }
  EXPECT_EQ(registro.Pedidos(id), 2);
  EXPECT_THAT(mensagens(), ElementsAre("Atenção: Houve um erro no Cancelamento.\rVerifique na "
                                       "mensagem, o motivo da rejeição!"));
}

}  // namespace
}  // namespace jox::test
