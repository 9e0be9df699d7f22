// The correction letter and the cancellation of a located document against the local SEFAZ
// simulator, printed through the real forms over a recording printer.
#include "events/CartaCorrecaoCancelamento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/TextUtils.h"
#include "support/SimuladorEventos.h"
#include "support/SimuladorRegistroSefaz.h"
#include "tests/events/DiscoCheio.h"
#include "tests/fixtures/EventosFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kEvento[] = "/evento";
constexpr char kConsultaProtocolo[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kCorrecao[] = "Endereco de entrega: Rua das Flores, 100 - fundos";
constexpr char kJustificativa[] = "Cliente desistiu da compra antes da entrega";

// The window's side, recorded: messages, the report, the links of the printed forms and the
// mails asked for.
class Ouvinte : public IOuvinteEventoDocumento {
 public:
  Ouvinte(TZeltNFe& zelt, TZeltNFeDANFeRL& danfe, TZeltNFeDANFCeRL& danfec)
      : zelt_(zelt), danfe_(danfe), danfec_(danfec) {}

  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }
  void relatorio(const std::vector<std::string>& linhas) override { relatorios.push_back(linhas); }
  void vincularImpressaoEvento(int modelo, const fs::path& pasta) override {
    vincular(modelo, pasta);
    vinculos.push_back("evento " + std::to_string(modelo));
  }
  void vincularDanfeCancelado(int modelo, const fs::path& pasta) override {
    TZeltDFeDANFeReport& r = vincular(modelo, pasta);
    r.SetCancelada(true);
    vinculos.push_back("cancelado " + std::to_string(modelo));
  }
  void enviarEmails(const EventoAceito& e) override { emails.push_back(e); }
  void log(std::string_view linha) override { linhas.emplace_back(linha); }
  void falha(std::string_view texto) override {
    mensagens.emplace_back(texto);
    linhas.emplace_back(texto);
  }
  void limpar() {
    mensagens.clear();
    relatorios.clear();
    vinculos.clear();
    emails.clear();
    linhas.clear();
  }

  std::vector<std::string> mensagens;
  std::vector<std::vector<std::string>> relatorios;
  std::vector<std::string> vinculos;
  std::vector<EventoAceito> emails;
  std::vector<std::string> linhas;

 private:
  TZeltDFeDANFeReport& vincular(int modelo, const fs::path& pasta) {
    TZeltDFeDANFeReport& r = modelo == 65 ? static_cast<TZeltDFeDANFeReport&>(danfec_) : danfe_;
    r.SetZeltNFe(&zelt_);
    r.MostraPreview = true;
    r.SetPathPDF((pasta / "").string());
    return r;
  }

  TZeltNFe& zelt_;
  TZeltNFeDANFeRL& danfe_;
  TZeltNFeDANFCeRL& danfec_;
};

class CartaCorrecaoCancelamentoTest : public test::EventosFixture {
 protected:
  CartaCorrecaoCancelamentoTest() {
    Servicos({{"RecepcaoEvento_4.00", kEvento}, {"NfeConsultaProtocolo_4.00", kConsultaProtocolo}});
  }

  // SEFAZ keeping what she registered: a repeat is answered 573, her protocol query gives the
  // events of a key.
  void ComRegistro() {
    sim.AddSefazService(kEvento, registro.Recepcao4());
    sim.AddSefazService(kConsultaProtocolo, registro.Consulta4());
  }
  // The first protocol SEFAZ gives; each test has its own registry.
  static constexpr char kPrimeiroProtocolo[] = "135260000000001";
  test::SimuladorRegistroSefaz registro;

  void Responder(int cStat, const std::string& xMotivo = "Rejeição") {
    sim.AddSefazService(kEvento, test::RecepcaoEvento4({{cStat, xMotivo}}));
  }

  ContextoEventoDocumento Contexto(EventoDoDocumento tipo, int sequencia = 1) {
    ContextoEventoDocumento c;
    c.evento = tipo;
    c.cnpjEmpresa = "11.222.333/0001-81";
    c.pinCertificado = client.password;
    c.dataHoraRede = "10/05/2024 14:30:15";
    c.justificativa = tipo == EventoDoDocumento::CartaCorrecao ? kCorrecao : kJustificativa;
    c.sequenciaCorrecao = sequencia;
    c.pastaEmail = pastaEmail;
    c.pastaEvento = pastaEvento;
    return c;
  }

  // The field of the event the simulator received last.
  std::string Pedido(const std::string& campo) {
    const auto pedidos = sim.Requests();
    if (pedidos.empty()) return {};
    const std::string& corpo = pedidos.back().body;
    const std::size_t a = corpo.find("<" + campo + ">");
    if (a == std::string::npos) return {};
    const std::size_t b = a + campo.size() + 2;
    return corpo.substr(b, corpo.find("</" + campo + ">", b) - b);
  }

  // The files of the folder that belong to the document of that key (the component also keeps
  // its exchanges with SEFAZ in the event folder), sorted.
  static std::vector<std::string> DoDocumento(const fs::path& pasta, const std::string& chave) {
    std::vector<std::string> nomes;
    for (const std::string& nome : Arquivos(pasta))
      if (nome.find(chave) != std::string::npos) nomes.push_back(nome);
    return nomes;
  }

  void Limpar() {
    for (const fs::path& p : {pastaEmail, pastaEvento}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
  }

  // The marks of the events sent, in the program's own folder.
  std::vector<std::string> afastadas;
  MarcasEventos marcas{dir / "EventosPendentes",
                       [this](const fs::path& a, const std::string& m) {
                         afastadas.push_back(a.filename().string() + ": " + m);
                       }};
  Ouvinte ouvinte{nfe, danfe, danfec};
  CartaCorrecaoCancelamento operacao{nfe, ouvinte};
};

TEST(CartaCorrecaoCancelamentoJulgamento, TheJudgementOfEachCode) {
  using E = EventoDoDocumento;
  struct Caso {
    E evento;
    int cStat;
    bool aceito;
  };
  // 304 and 501 leave the document valid and no event stored: a cancellation so answered is a
  // refusal, not a DANFE to mail as cancelled.
  const Caso casos[] = {
      {E::CartaCorrecao, 135, true},  {E::CartaCorrecao, 136, true},  {E::CartaCorrecao, 151, false},
      {E::CartaCorrecao, 155, false}, {E::CartaCorrecao, 573, false}, {E::Cancelamento, 135, true},
      {E::Cancelamento, 136, true},   {E::Cancelamento, 151, true},   {E::Cancelamento, 155, true},
      {E::Cancelamento, 304, false},  {E::Cancelamento, 501, false},  {E::Cancelamento, 573, false},
      {E::Cancelamento, 101, false},  {E::Cancelamento, 0, false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(CartaCorrecaoCancelamento::Aceito(c.evento, c.cStat), c.aceito)
        << (c.evento == E::CartaCorrecao ? "correção " : "cancelamento ") << c.cStat;
}

TEST_F(CartaCorrecaoCancelamentoTest, AnAcceptedCorrectionLetterIsReportedPrintedStagedAndMailed) {
  for (const auto& [sequencia, nn] : {std::pair{1, "01"}, {12, "12"}}) {
    SCOPED_TRACE(sequencia);
    Limpar();
    ouvinte.limpar();
    impressora.jobs.clear();
    const std::string chave = Localizar(55);
    Responder(135, "Evento registrado e vinculado a NF-e");

    operacao.enviar(Contexto(EventoDoDocumento::CartaCorrecao, sequencia), marcas);

    EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
    EXPECT_EQ(Pedido("tpEvento"), "110110");
    EXPECT_EQ(Pedido("nSeqEvento"), std::to_string(sequencia));
    EXPECT_EQ(Pedido("chNFe"), chave);
    EXPECT_EQ(Pedido("CNPJ"), "11222333000181");
    EXPECT_EQ(Pedido("xCorrecao"), kCorrecao);
    EXPECT_EQ(Pedido("idLote"), "1");
    EXPECT_THAT(Pedido("dhEvento"), testing::StartsWith("2024-05-10T14:30:15"));

    ASSERT_EQ(ouvinte.relatorios.size(), 1u);
    EXPECT_THAT(ouvinte.relatorios[0],
                ElementsAre("Duplo Click sobre a tela de mensagens para fechar !!!", "",
                            "Retorno da SEFAZ, sobre a carta de correção:", "", "cStat: 135",
                            "Motivo: Evento registrado e vinculado a NF-e",
                            "Data e Hora do Retorno: 10/03/2026 10:20:30",
                            "Evento: Carta de Correção registrada", "Nº protocolo: 135260000001000"));

    // The files are named by the event code, the key and the two-digit sequence.
    const std::string radical = "110110" + chave + nn;
    EXPECT_THAT(DoDocumento(pastaEvento, chave),
                ElementsAre(radical + "-procEventoNFe.pdf", radical + "-procEventoNFe.xml"));
    EXPECT_THAT(DoDocumento(pastaEmail, chave),
                ElementsAre(radical + "-procEventoNFe.pdf", radical + "-procEventoNFe.xml"));
    EXPECT_EQ(test::ReadFile(pastaEvento / (radical + "-procEventoNFe.xml")),
              test::ReadFile(pastaEmail / (radical + "-procEventoNFe.xml")));
    EXPECT_EQ(ValidarComXmllint(pastaEvento / (radical + "-procEventoNFe.xml"), "procCCeNFe_v1.00.xsd"), "");
    const std::string pdf = TextoDoPdf(pastaEmail / (radical + "-procEventoNFe.pdf"));
    EXPECT_THAT(pdf, HasSubstr("Rua das Flores"));
    // The printed event names the version the event was sent with.
    const std::string versao = Pedido("verEvento");
    ASSERT_FALSE(versao.empty());
    EXPECT_THAT(pdf, testing::ContainsRegex("VERSÃO DO EVENTO\\s+110110\\s+Carta de Correcao\\s+" +
                                            std::to_string(sequencia) + "\\s+" +
                                            ReplaceAll(versao, ".", "\\.") + "\\s"));
    // Previewed once; the PDF is no print job.
    ASSERT_EQ(impressora.jobs.size(), 1u);
    EXPECT_TRUE(impressora.jobs[0].preview);
    EXPECT_THAT(ouvinte.vinculos, ElementsAre("evento 55"));

    EXPECT_THAT(ouvinte.mensagens,
                ElementsAre("Pressione o OK, e aguarde o envio do email da Carta de correção para "
                            "o seu cliente, contador, e backup !!!"));
    ASSERT_EQ(ouvinte.emails.size(), 1u);
    EXPECT_EQ(ouvinte.emails[0].numero, "1234");
    EXPECT_EQ(ouvinte.emails[0].chave, chave);
    EXPECT_EQ(ouvinte.emails[0].justificativa, kCorrecao);
    EXPECT_EQ(ouvinte.emails[0].emailDestinatario, "compras@destino.com.br");
  }
}

TEST_F(CartaCorrecaoCancelamentoTest, AnAcceptedCancellationAlsoWritesTheDanfeMarkedCancelled) {
  // 151 and 155: cancelled out of time or after its deadline; no processed event for 151.
  for (const int cStat : {135, 136, 151, 155}) {
    SCOPED_TRACE(cStat);
    Limpar();
    ouvinte.limpar();
    const std::string chave = Localizar(55);
    Responder(cStat, "Evento registrado");

    operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);

    EXPECT_EQ(Pedido("tpEvento"), "110111");
    EXPECT_EQ(Pedido("nSeqEvento"), "1");
    EXPECT_EQ(Pedido("nProt"), test::kProtocoloAutorizacao);
    EXPECT_EQ(Pedido("xJust"), kJustificativa);
    ASSERT_EQ(ouvinte.relatorios.size(), 1u);
    EXPECT_EQ(ouvinte.relatorios[0][2], "Retorno da SEFAZ, sobre a solicitação de cancelamento:");
    EXPECT_EQ(ouvinte.relatorios[0][4], "cStat: " + std::to_string(cStat));

    const std::string radical = "110111" + chave + "01";
    const bool processado = cStat != 151;
    std::vector<std::string> esperados = {radical + "-procEventoNFe.pdf"};
    if (processado) esperados.push_back(radical + "-procEventoNFe.xml");
    EXPECT_EQ(DoDocumento(pastaEvento, chave), esperados);
    esperados.push_back(chave + "-nfe.pdf");
    EXPECT_EQ(DoDocumento(pastaEmail, chave), esperados);
    EXPECT_THAT(TextoDoPdf(pastaEmail / (chave + "-nfe.pdf")), HasSubstr("NF-e CANCELADA"));
    EXPECT_THAT(TextoDoPdf(pastaEmail / (radical + "-procEventoNFe.pdf")), HasSubstr(kJustificativa));
    EXPECT_THAT(ouvinte.vinculos, ElementsAre("evento 55", "cancelado 55"));
    EXPECT_THAT(ouvinte.mensagens,
                ElementsAre("Pressione o OK, e aguarde o envio do email de Cancelamento para o seu "
                            "cliente, contador, e backup !!!"));
    EXPECT_EQ(ouvinte.emails.size(), 1u);
  }
}

// SEFAZ registered the event and the record of her answer cannot be written (a folder at its
// name): the event goes on as registered, reported, printed, staged and mailed; the record's loss
// is the component's line, not a failure told.
TEST_F(CartaCorrecaoCancelamentoTest, ARecordThatCannotBeWrittenNeverTurnsARegisteredEventIntoAFailure) {
  ComRegistro();
  for (const EventoDoDocumento evento : {EventoDoDocumento::Cancelamento, EventoDoDocumento::CartaCorrecao}) {
    SCOPED_TRACE(evento == EventoDoDocumento::Cancelamento ? "cancelamento" : "carta");
    Limpar();
    ouvinte.limpar();
    fs::create_directories(pastaEvento / "1-eve.xml");
    const std::string chave = Localizar(55);

    operacao.enviar(Contexto(evento), marcas);

    ASSERT_EQ(ouvinte.relatorios.size(), 1u);
    EXPECT_EQ(ouvinte.relatorios[0][4], "cStat: 135");
    const std::string radical =
        (evento == EventoDoDocumento::Cancelamento ? "110111" : "110110") + chave + "01";
    EXPECT_THAT(DoDocumento(pastaEvento, chave),
                ElementsAre(radical + "-procEventoNFe.pdf", radical + "-procEventoNFe.xml"));
    EXPECT_EQ(ouvinte.emails.size(), 1u);
    EXPECT_THAT(ouvinte.mensagens, ElementsAre(testing::StartsWith("Pressione o OK")));
  }
}

// The processed event cannot be filed (a folder at its name): the operator is told in one line
// that SEFAZ registered it, with her protocol and the cause. Once the name is free, the next
// attempt files it from what was kept of her answer, without a second registration, and the
// event's print and mails follow once, as for an event filed at once.
TEST_F(CartaCorrecaoCancelamentoTest, AProofThatCannotBeFiledIsToldAndFiledFromItsAnswerAtTheNextAttempt) {
  ComRegistro();
  const std::string chave = Localizar(55);
  const std::string radical = "110111" + chave + "01";
  fs::create_directories(pastaEvento / (radical + "-procEventoNFe.xml"));

  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);

  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Evento Cancelamento da N.F.e. nº 1234 registrado pela SEFAZ, protocolo " +
                          std::string(kPrimeiroProtocolo) +
                          ", mas o seu comprovante não pôde ser gravado: Não foi possível gravar o "
                          "arquivo " +
                          (pastaEvento / (radical + "-procEventoNFe.xml")).string() +
                          ": Is a directory. Fica por fazer: o comprovante, a impressão e os "
                          "e-mails ao cliente, ao contador e ao backup, na próxima tentativa ou "
                          "no próximo início do programa."));
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_THAT(ouvinte.emails, IsEmpty());
  // Her answer is kept in the event's mark, word for word.
  const auto marcado = marcas.ler("ID" + radical);
  ASSERT_TRUE(marcado.has_value());
  EXPECT_THAT(marcado->resposta, testing::StartsWith("<retEvento versao=\"1.00\">"));
  EXPECT_THAT(marcado->resposta, HasSubstr(std::string("<nProt>") + kPrimeiroProtocolo + "</nProt>"));
  EXPECT_FALSE(marcado->provaArquivada);

  fs::remove(pastaEvento / (radical + "-procEventoNFe.xml"));
  ouvinte.limpar();
  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);

  EXPECT_EQ(registro.Pedidos("ID" + radical), 1) << "sent again";
  const std::string prova = test::ReadFile(pastaEvento / (radical + "-procEventoNFe.xml"));
  EXPECT_THAT(prova, HasSubstr(std::string("<nProt>") + kPrimeiroProtocolo + "</nProt>"));
  EXPECT_EQ(ValidarComXmllint(pastaEvento / (radical + "-procEventoNFe.xml"),
                              "procEventoCancNFe_v1.00.xsd"),
            "");
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_EQ(ouvinte.relatorios[0][4], "cStat: 135");
  EXPECT_EQ(ouvinte.relatorios[0][8], std::string("Nº protocolo: ") + kPrimeiroProtocolo);
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_EQ(ouvinte.emails.size(), 1u);
  EXPECT_THAT(DoDocumento(pastaEmail, chave), Contains(radical + "-procEventoNFe.xml"));
  EXPECT_THAT(marcas.listar(), IsEmpty());
  EXPECT_THAT(afastadas, IsEmpty());
}

// The answer to a send was lost on the way (SEFAZ registered it): sent again, she answers that
// the event exists (573). The program held a mark of it, so it asks her protocol query, files the
// processed event she keeps, with her first protocol, tells the operator it was already
// registered, and prints and mails it. A 573 for an event the program never marked keeps the
// refusal.
TEST_F(CartaCorrecaoCancelamentoTest, ADuplicateOfAMarkedEventFilesWhatSefazKeepsAndAnUnmarkedOneIsRefused) {
  ComRegistro();
  const std::string chave = Localizar(55);
  const std::string radical = "110111" + chave + "01";
  test::SimTurno perdida;
  perdida.perderResposta = true;
  sim.ScriptService(kEvento, perdida);
  EXPECT_THROW(operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas), std::exception);
  ASSERT_EQ(registro.Protocolo("ID" + radical), kPrimeiroProtocolo);

  ouvinte.limpar();
  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);

  EXPECT_EQ(registro.Pedidos("ID" + radical), 2);
  const fs::path prova = pastaEvento / (radical + "-procEventoNFe.xml");
  EXPECT_THAT(test::ReadFile(prova), HasSubstr(std::string("<nProt>") + kPrimeiroProtocolo + "</nProt>"));
  EXPECT_EQ(ValidarComXmllint(prova, "procEventoCancNFe_v1.00.xsd"), "");
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Evento Cancelamento da N.F.e. nº 1234 já registrado pela SEFAZ, protocolo " +
                              std::string(kPrimeiroProtocolo) +
                              ": o seu comprovante foi obtido da consulta do protocolo.",
                          testing::StartsWith("Pressione o OK")));
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_EQ(ouvinte.relatorios[0][4], "cStat: 135");
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_EQ(ouvinte.emails.size(), 1u);

  // Nothing is marked now: the third send's duplicate is a refusal, as SEFAZ words it.
  ouvinte.limpar();
  impressora.jobs.clear();
  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);
  EXPECT_EQ(ouvinte.relatorios.at(0)[4], "cStat: 573");
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Atenção: Houve um erro no Cancelamento.\rVerifique na mensagem, o "
                          "motivo da rejeição!"));
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_THAT(ouvinte.emails, IsEmpty());
  EXPECT_THAT(marcas.listar(), IsEmpty());
}

// The answer to an event with the text A was lost (SEFAZ registered it). The operator sends it
// again with the text B: first on a disk full at the open of its new mark, which is not sent and
// leaves the earlier mark whole, as told; then on a disk with room, which SEFAZ answers 573. Her
// protocol query holds A: the proof, its PDF, the mails and the report carry A, and the box says
// that B was not sent and what the operator does with it.
TEST_F(CartaCorrecaoCancelamentoTest,
       ANewTextSefazDidNotTakeIsToldAndWhatSheRegisteredIsFiledAndMailed) {
  constexpr char kAguardeCarta[] =
      "Pressione o OK, e aguarde o envio do email da Carta de correção para o seu cliente, "
      "contador, e backup !!!";
  constexpr char kAguardeCancelamento[] =
      "Pressione o OK, e aguarde o envio do email de Cancelamento para o seu cliente, contador, e "
      "backup !!!";
  struct Caso {
    EventoDoDocumento evento;
    const char* codigo;
    const char* nome;  // as the operator's lines name the event
    std::string anterior, novo;
    std::string palavraAnterior, palavraNova;  // in A only, in B only
    const char* comoFica;  // the box's lines after the one of the protocol query
    const char* rotulo;    // of the report's lines
    const char* aguarde;
  };
  const Caso casos[] = {
      {EventoDoDocumento::CartaCorrecao, "110110",
       "Evento Carta de Correção nº 1 da N.F.e. nº 1234", kCorrecao,
       "Endereco de entrega: Avenida Brasil, 2000 - loja 3", "Flores", "Avenida",
       "A SEFAZ registrou esta Carta de Correção com o texto enviado antes, e é ela que está "
       "sendo concluída agora.\rO novo texto não foi enviado: envie-o de novo como a 2ª Carta "
       "de Correção depois que esta for concluída.",
       "Correção", kAguardeCarta},
      {EventoDoDocumento::Cancelamento, "110111", "Evento Cancelamento da N.F.e. nº 1234",
       kJustificativa, "Nota emitida com o valor total errado", "desistiu", "errado",
       "A SEFAZ registrou este Cancelamento com a justificativa enviada antes, e é ele que está "
       "sendo concluído agora.\rA nova justificativa não foi enviada: a N.F.e. já está "
       "cancelada, e o seu cancelamento não pode ser enviado de novo.",
       "Justificativa", kAguardeCancelamento},
  };
  ComRegistro();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    Limpar();
    ouvinte.limpar();
    impressora.jobs.clear();
    const std::string chave = Localizar(55);
    const std::string radical = c.codigo + chave + "01";
    const std::string id = "ID" + radical;
    test::SimTurno perdida;
    perdida.perderResposta = true;
    sim.ScriptService(kEvento, perdida);
    ContextoEventoDocumento ctx = Contexto(c.evento);
    ctx.justificativa = c.anterior;
    EXPECT_THROW(operacao.enviar(ctx, marcas), std::exception);
    const std::string protocolo = registro.Protocolo(id);
    ASSERT_FALSE(protocolo.empty());

    ctx.justificativa = c.novo;
    ouvinte.limpar();
    {
      // The earlier mark opens; the new one's open for appending meets the full disk.
      test::DiscoCheio disco(dir / "EventosPendentes",
                             test::DiscoCheio::Onde::AoAbrirParaAcrescentar, 1);
      operacao.enviar(ctx, marcas);
      EXPECT_EQ(disco.recusas(), 1);
    }
    EXPECT_THAT(ouvinte.mensagens,
                ElementsAre(std::string(c.nome) +
                            " não foi enviado: o registro do envio não pôde ser gravado:\rNão "
                            "foi possível gravar o arquivo " +
                            marcas.arquivo(id).string() + ": No space left on device"));
    EXPECT_EQ(registro.Pedidos(id), 1);
    ASSERT_TRUE(marcas.ler(id).has_value());
    EXPECT_EQ(marcas.ler(id)->justificativa, c.anterior) << "the earlier mark replaced";

    ouvinte.limpar();
    operacao.enviar(ctx, marcas);

    EXPECT_EQ(registro.Pedidos(id), 2);
    EXPECT_THAT(
        ouvinte.mensagens,
        ElementsAre(std::string(c.nome) + " já registrado pela SEFAZ, protocolo " + protocolo +
                        ": o seu comprovante foi obtido da consulta do protocolo.\r" + c.comoFica,
                    c.aguarde));
    const fs::path prova = pastaEvento / (radical + "-procEventoNFe.xml");
    EXPECT_THAT(test::ReadFile(prova), HasSubstr(c.anterior));
    EXPECT_THAT(test::ReadFile(prova), Not(HasSubstr(c.palavraNova)));
    for (const fs::path& pdf : {pastaEvento / (radical + "-procEventoNFe.pdf"),
                                pastaEmail / (radical + "-procEventoNFe.pdf")}) {
      const std::string texto = TextoDoPdf(pdf);
      EXPECT_THAT(texto, HasSubstr(c.palavraAnterior)) << pdf;
      EXPECT_THAT(texto, Not(HasSubstr(c.palavraNova))) << pdf;
    }
    ASSERT_EQ(ouvinte.emails.size(), 1u);
    EXPECT_EQ(ouvinte.emails[0].justificativa, c.anterior);
    ASSERT_EQ(ouvinte.relatorios.size(), 1u);
    const auto& relatorio = ouvinte.relatorios[0];
    ASSERT_EQ(relatorio.size(), 12u) << testing::PrintToString(relatorio);
    EXPECT_EQ(relatorio[4], "cStat: 135");
    EXPECT_EQ(relatorio[8], "Nº protocolo: " + protocolo);
    EXPECT_EQ(relatorio[9], "");
    EXPECT_EQ(relatorio[10], std::string(c.rotulo) + " registrada pela SEFAZ: " + c.anterior);
    EXPECT_EQ(relatorio[11], std::string(c.rotulo) + " não enviada: " + c.novo);
    EXPECT_EQ(impressora.jobs.size(), 1u);
    EXPECT_THAT(marcas.listar(), IsEmpty());
  }
  EXPECT_THAT(afastadas, IsEmpty());
}

// The letter with the text A was registered and its answer lost; the one with B got 573 and her
// protocol query gave A, but A's proof could not be filed, so the mark stays owed with A as hers
// and B as the text it was last written for. Sent once more with B, nothing reaches SEFAZ: A is
// finished from the mark, mailed and reported as hers, and the box says B did not go.
TEST_F(CartaCorrecaoCancelamentoTest,
       ATextSefazDidNotTakeIsNeverMailedWhenItsLetterIsFinishedLater) {
  constexpr char kOutra[] = "Endereco de entrega: Avenida Brasil, 2000 - loja 3";
  ComRegistro();
  const std::string chave = Localizar(55);
  const std::string radical = "110110" + chave + "01";
  const fs::path prova = pastaEvento / (radical + "-procEventoNFe.xml");
  test::SimTurno perdida;
  perdida.perderResposta = true;
  sim.ScriptService(kEvento, perdida);
  EXPECT_THROW(operacao.enviar(Contexto(EventoDoDocumento::CartaCorrecao), marcas), std::exception);
  ContextoEventoDocumento outra = Contexto(EventoDoDocumento::CartaCorrecao);
  outra.justificativa = kOutra;
  fs::create_directories(prova);
  operacao.enviar(outra, marcas);
  ASSERT_EQ(registro.Pedidos("ID" + radical), 2);
  ASSERT_TRUE(marcas.ler("ID" + radical).has_value());
  EXPECT_THAT(ouvinte.emails, IsEmpty());

  fs::remove(prova);
  ouvinte.limpar();
  operacao.enviar(outra, marcas);

  EXPECT_EQ(registro.Pedidos("ID" + radical), 2) << "sent again";
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("A Carta de Correção nº 1 da N.F.e. nº 1234 já foi registrada pela SEFAZ "
                          "com o texto enviado antes, e é ela que está sendo concluída agora.\rO "
                          "novo texto não foi enviado: envie-o de novo como a 2ª Carta de Correção "
                          "depois que esta for concluída.",
                          testing::StartsWith("Pressione o OK")));
  EXPECT_THAT(test::ReadFile(prova), HasSubstr(kCorrecao));
  ASSERT_EQ(ouvinte.emails.size(), 1u);
  EXPECT_EQ(ouvinte.emails[0].justificativa, kCorrecao);
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  const auto& relatorio = ouvinte.relatorios[0];
  ASSERT_EQ(relatorio.size(), 12u) << testing::PrintToString(relatorio);
  EXPECT_EQ(relatorio[10], std::string("Correção registrada pela SEFAZ: ") + kCorrecao);
  EXPECT_EQ(relatorio[11], std::string("Correção não enviada: ") + kOutra);
  EXPECT_THAT(marcas.listar(), IsEmpty());
}

// A cancellation SEFAZ registered whose proof could not be filed stays owed in its mark. Sent
// again with another justification, it is finished from its mark with hers, and a box tells the
// operator that the new one was not sent and why nothing more is to be sent.
TEST_F(CartaCorrecaoCancelamentoTest, ANewJustificationForACancellationSefazRegisteredIsTold) {
  constexpr char kOutra[] = "Nota emitida com o valor total errado";
  ComRegistro();
  const std::string chave = Localizar(55);
  const std::string radical = "110111" + chave + "01";
  const fs::path prova = pastaEvento / (radical + "-procEventoNFe.xml");
  fs::create_directories(prova);
  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);
  ASSERT_TRUE(marcas.ler("ID" + radical).has_value());

  fs::remove(prova);
  ouvinte.limpar();
  ContextoEventoDocumento outra = Contexto(EventoDoDocumento::Cancelamento);
  outra.justificativa = kOutra;
  operacao.enviar(outra, marcas);

  EXPECT_EQ(registro.Pedidos("ID" + radical), 1) << "sent again";
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("O Cancelamento da N.F.e. nº 1234 já foi registrado pela SEFAZ com a "
                          "justificativa enviada antes, e é ele que está sendo concluído "
                          "agora.\rA nova justificativa não foi enviada: a N.F.e. já está "
                          "cancelada, e o seu cancelamento não pode ser enviado de novo.",
                          testing::StartsWith("Pressione o OK")));
  EXPECT_THAT(test::ReadFile(prova), HasSubstr(kJustificativa));
  ASSERT_EQ(ouvinte.emails.size(), 1u);
  EXPECT_EQ(ouvinte.emails[0].justificativa, kJustificativa);
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  const auto& relatorio = ouvinte.relatorios[0];
  ASSERT_EQ(relatorio.size(), 12u) << testing::PrintToString(relatorio);
  EXPECT_EQ(relatorio[9], "");
  EXPECT_EQ(relatorio[10], std::string("Justificativa registrada pela SEFAZ: ") + kJustificativa);
  EXPECT_EQ(relatorio[11], std::string("Justificativa não enviada: ") + kOutra);
  EXPECT_THAT(marcas.listar(), IsEmpty());
}

// Nothing leaves without its mark: when it cannot be written (a file where its folder goes) the
// operator is told why and SEFAZ receives nothing.
TEST_F(CartaCorrecaoCancelamentoTest, AnEventWhoseMarkCannotBeWrittenIsNotSent) {
  ComRegistro();
  const std::string chave = Localizar(55);
  test::WriteFile(dir / "EventosPendentes", "um arquivo no lugar da pasta");

  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);

  EXPECT_THAT(sim.Requests(), IsEmpty());
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Evento Cancelamento da N.F.e. nº 1234 não foi enviado: o registro do "
                          "envio não pôde ser gravado:\rNão foi possível gravar o arquivo " +
                          (dir / "EventosPendentes" / ("110111" + chave + "01.pendente")).string() +
                          ": Not a directory"));
  EXPECT_THAT(ouvinte.relatorios, IsEmpty());
  EXPECT_THAT(ouvinte.emails, IsEmpty());
}

// A mark that took its name on a disk that could not sync its folder is not believed to hold: the
// event does not go, and the operator is told the mark is there unconfirmed, as the disk shows it.
TEST_F(CartaCorrecaoCancelamentoTest, AnEventWhoseMarkCannotBeConfirmedIsNotSentAndToldSo) {
  ComRegistro();
  const std::string chave = Localizar(55);
  const std::string id = "ID110111" + chave + "01";
  {
    test::DiscoCheio disco(dir / "EventosPendentes", test::DiscoCheio::Onde::AoSincronizarPasta);
    operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);
    EXPECT_EQ(disco.recusas(), 1);
  }

  EXPECT_THAT(sim.Requests(), IsEmpty());
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Evento Cancelamento da N.F.e. nº 1234 não foi enviado: o registro do "
                          "envio não pôde ser confirmado no disco:\rO registro " +
                          marcas.arquivo(id).string() + " foi gravado, mas a pasta " +
                          (dir / "EventosPendentes").string() +
                          " não pôde ser sincronizada: Input/output error"));
  EXPECT_TRUE(marcas.ler(id).has_value());
  EXPECT_THAT(ouvinte.relatorios, IsEmpty());
  EXPECT_THAT(ouvinte.emails, IsEmpty());
}

TEST_F(CartaCorrecaoCancelamentoTest, ARefusedEventIsReportedAndNothingIsPrintedStagedOrMailed) {
  struct Caso {
    EventoDoDocumento evento;
    int cStat;
    const char* mensagem;
  };
  const char* carta = "Atenção: Houve um erro na Carta de Correção.\rVerifique na mensagem, o motivo da rejeição!";
  const char* cancelamento = "Atenção: Houve um erro no Cancelamento.\rVerifique na mensagem, o motivo da rejeição!";
  const Caso casos[] = {
      {EventoDoDocumento::CartaCorrecao, 573, carta},
      {EventoDoDocumento::CartaCorrecao, 155, carta},
      {EventoDoDocumento::Cancelamento, 573, cancelamento},
      {EventoDoDocumento::Cancelamento, 501, cancelamento},
      {EventoDoDocumento::Cancelamento, 304, cancelamento},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    Limpar();
    ouvinte.limpar();
    impressora.jobs.clear();
    const std::string chave = Localizar(55);
    Responder(c.cStat, "Rejeição: motivo do teste");

    operacao.enviar(Contexto(c.evento), marcas);

    ASSERT_EQ(ouvinte.relatorios.size(), 1u);
    EXPECT_EQ(ouvinte.relatorios[0][4], "cStat: " + std::to_string(c.cStat));
    EXPECT_EQ(ouvinte.relatorios[0][5], "Motivo: Rejeição: motivo do teste");
    // The simulator gives a protocol to the codes that register an event.
    EXPECT_EQ(ouvinte.relatorios[0][8], c.cStat == 155 ? "Nº protocolo: 135260000001000" : "Nº protocolo: ");
    EXPECT_THAT(ouvinte.mensagens, ElementsAre(c.mensagem));
    // 155 registers a correction letter's event in the authority's eyes, and the component keeps
    // it; the operation itself writes, copies and prints nothing.
    const std::vector<std::string> guardados =
        c.cStat == 155 ? std::vector<std::string>{"110110" + chave + "01-procEventoNFe.xml"}
                       : std::vector<std::string>{};
    EXPECT_EQ(DoDocumento(pastaEvento, chave), guardados);
    EXPECT_THAT(DoDocumento(pastaEmail, chave), IsEmpty());
    EXPECT_THAT(impressora.jobs, IsEmpty());
    EXPECT_THAT(ouvinte.vinculos, IsEmpty());
    EXPECT_THAT(ouvinte.emails, IsEmpty());
  }
}

TEST_F(CartaCorrecaoCancelamentoTest, TheTwentiethLetterGoesAndATwentyFirstIsRefusedBeforeSefaz) {
  const std::string chave = Localizar(55);
  Responder(135, "Evento registrado e vinculado a NF-e");

  operacao.enviar(Contexto(EventoDoDocumento::CartaCorrecao, 20), marcas);
  ASSERT_EQ(sim.Requests().size(), 1u);
  EXPECT_EQ(Pedido("nSeqEvento"), "20");
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_THAT(DoDocumento(pastaEvento, chave), Contains("110110" + chave + "20-procEventoNFe.xml"));

  Limpar();
  ouvinte.limpar();
  impressora.jobs.clear();
  operacao.enviar(Contexto(EventoDoDocumento::CartaCorrecao, 21), marcas);
  EXPECT_EQ(sim.Requests().size(), 1u) << "nothing more reached SEFAZ";
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("O limite de 20 Cartas de Correção desta N.F.e. foi atingido.\r"
                          "A Carta de Correção não foi enviada."));
  EXPECT_THAT(ouvinte.relatorios, IsEmpty());
  EXPECT_THAT(DoDocumento(pastaEvento, chave), IsEmpty());
  EXPECT_THAT(DoDocumento(pastaEmail, chave), IsEmpty());
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_THAT(ouvinte.emails, IsEmpty());
}

// A correction letter SEFAZ registered whose proof could not be filed stays owed in its mark.
// The operator sends that sequence again: the same text finishes it as before; another text is
// not sent (SEFAZ holds the sequence), the earlier letter is finished from its mark all the same,
// proof, print and mails with its own text, and a box tells him so, the document's number and
// the sequence named, and how the new text goes: sent again as the next letter once this one is
// finished, or, past the last sequence, not at all.
TEST_F(CartaCorrecaoCancelamentoTest,
       ANewTextForASequenceSefazRegisteredIsToldAndTheEarlierLetterFinished) {
  constexpr char kOutra[] = "Endereco de entrega: Avenida Brasil, 2000 - loja 3";
  constexpr char kAguarde[] =
      "Pressione o OK, e aguarde o envio do email da Carta de correção para o seu cliente, "
      "contador, e backup !!!";
  struct Caso {
    int sequencia;
    std::string texto;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {2, kCorrecao, {kAguarde}},
      {3,
       kOutra,
       {"A Carta de Correção nº 3 da N.F.e. nº 1234 já foi registrada pela SEFAZ com o texto "
        "enviado antes, e é ela que está sendo concluída agora.\rO novo texto não foi enviado: "
        "envie-o de novo como a 4ª Carta de Correção depois que esta for concluída.",
        kAguarde}},
      {20,
       kOutra,
       {"A Carta de Correção nº 20 da N.F.e. nº 1234 já foi registrada pela SEFAZ com o texto "
        "enviado antes, e é ela que está sendo concluída agora.\rO novo texto não foi enviado, "
        "e o limite de 20 Cartas de Correção desta N.F.e. foi atingido.",
        kAguarde}},
  };
  ComRegistro();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sequencia);
    Limpar();
    ouvinte.limpar();
    impressora.jobs.clear();
    const std::string chave = Localizar(55);
    const std::string radical = "110110" + chave + IntToZeroPadded(c.sequencia, 2);
    const fs::path prova = pastaEvento / (radical + "-procEventoNFe.xml");
    fs::create_directories(prova);
    operacao.enviar(Contexto(EventoDoDocumento::CartaCorrecao, c.sequencia), marcas);
    ASSERT_TRUE(marcas.ler("ID" + radical).has_value());
    ASSERT_EQ(registro.Pedidos("ID" + radical), 1);

    fs::remove(prova);
    ouvinte.limpar();
    ContextoEventoDocumento outra = Contexto(EventoDoDocumento::CartaCorrecao, c.sequencia);
    outra.justificativa = c.texto;
    operacao.enviar(outra, marcas);

    EXPECT_EQ(registro.Pedidos("ID" + radical), 1) << "sent again";
    EXPECT_EQ(ouvinte.mensagens, c.mensagens);
    EXPECT_THAT(test::ReadFile(prova), HasSubstr(kCorrecao));
    EXPECT_THAT(test::ReadFile(prova), Not(HasSubstr(kOutra)));
    EXPECT_EQ(impressora.jobs.size(), 1u);
    ASSERT_EQ(ouvinte.emails.size(), 1u);
    EXPECT_EQ(ouvinte.emails[0].justificativa, kCorrecao);
    EXPECT_THAT(marcas.listar(), IsEmpty());
  }
  EXPECT_THAT(afastadas, IsEmpty());
}

TEST_F(CartaCorrecaoCancelamentoTest, AnEventPdfAlreadyInTheEventFolderStaysAndTheNewOneGoesToTheMail) {
  const std::string chave = Localizar(55);
  const std::string radical = "110110" + chave + "01";
  test::WriteFile(pastaEvento / (radical + "-procEventoNFe.pdf"), "%PDF-1.4 anterior\n%%EOF\n");
  Responder(135, "Evento registrado e vinculado a NF-e");

  operacao.enviar(Contexto(EventoDoDocumento::CartaCorrecao), marcas);

  EXPECT_EQ(test::ReadFile(pastaEvento / (radical + "-procEventoNFe.pdf")), "%PDF-1.4 anterior\n%%EOF\n");
  EXPECT_THAT(TextoDoPdf(pastaEmail / (radical + "-procEventoNFe.pdf")), HasSubstr("Rua das Flores"));
  EXPECT_TRUE(fs::exists(pastaEmail / (radical + "-procEventoNFe.xml")));
}

TEST_F(CartaCorrecaoCancelamentoTest, AnNfceCancellationKeepsItsReceiptUnderTheEventsName) {
  const std::string chave = Localizar(65, 77);
  Responder(135, "Evento registrado e vinculado a NFC-e");

  operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas);

  const std::string radical = "110111" + chave + "01";
  // The receipt names its cancellation receipt by the key; the event folder keeps it under the
  // event's name, beside the processed event.
  EXPECT_THAT(DoDocumento(pastaEmail, chave),
              ElementsAre(radical + "-procEventoNFe.xml", chave + "-cancelado-nfe.pdf", chave + "-nfe.pdf"));
  EXPECT_THAT(DoDocumento(pastaEvento, chave),
              ElementsAre(radical + "-procEventoNFe.pdf", radical + "-procEventoNFe.xml"));
  EXPECT_EQ(test::ReadFile(pastaEvento / (radical + "-procEventoNFe.pdf")),
            test::ReadFile(pastaEmail / (chave + "-cancelado-nfe.pdf")));
  EXPECT_THAT(TextoDoPdf(pastaEmail / (chave + "-nfe.pdf")), HasSubstr("NFC-e CANCELADA"));
  // The cancellation receipt's header masks the issuer's CNPJ as the sale receipt does, and
  // the event's own protocol (as SEFAZ registered it) follows the authorisation's.
  const std::string recibo = TextoDoPdf(pastaEmail / (chave + "-cancelado-nfe.pdf"));
  EXPECT_THAT(recibo, HasSubstr("CNPJ:11.222.333/0001-81"));
  EXPECT_THAT(recibo, HasSubstr(std::string("Protocolo de Autorização: ") + test::kProtocoloAutorizacao));
  const std::string processado = test::ReadFile(pastaEvento / (radical + "-procEventoNFe.xml"));
  const std::size_t retorno = processado.find("<retEvento");
  ASSERT_NE(retorno, std::string::npos);
  const std::size_t inicio = processado.find("<nProt>", retorno) + 7;
  const std::string protocoloEvento = processado.substr(inicio, processado.find("</nProt>", inicio) - inicio);
  ASSERT_EQ(protocoloEvento.size(), 15u);
  EXPECT_NE(protocoloEvento, test::kProtocoloAutorizacao);
  EXPECT_THAT(recibo, HasSubstr("Protocolo de Cancelamento: " + protocoloEvento));
  EXPECT_THAT(ouvinte.vinculos, ElementsAre("evento 65", "cancelado 65"));
  ASSERT_EQ(ouvinte.emails.size(), 1u);
  EXPECT_EQ(ouvinte.emails[0].modelo, 65);
  EXPECT_EQ(ouvinte.emails[0].numero, "77");
}

TEST_F(CartaCorrecaoCancelamentoTest, AFailedExchangeEndsWithTheComponentsExceptionAndNoReport) {
  const std::string chave = Localizar(55);
  Responder(135);
  test::SimTurno queda;
  queda.dropConnection = true;
  sim.ScriptService(kEvento, queda);

  EXPECT_THROW(operacao.enviar(Contexto(EventoDoDocumento::Cancelamento), marcas), std::exception);
  EXPECT_THAT(ouvinte.relatorios, IsEmpty());
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_THAT(DoDocumento(pastaEmail, chave), IsEmpty());
}

}  // namespace
}  // namespace jox
