#include "app/pipeline/ContingenciaOffline.h"
#include "app/pipeline/MarcasPendentes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <system_error>
#include <thread>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/TestSockets.h"
#include "tests/fixtures/app/EmissaoFixture.h"
#include "tests/support/threads/ThreadRecusada.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kEmitida[] = " Status da NFE: Emitida em contingência !!! ";
constexpr char kStatus[] = "/ws/NFeStatusServico4.asmx";

// The text of the first element of that name in a document.
std::string Elemento(const std::string& xml, const std::string& nome) {
  const auto inicio = xml.find("<" + nome + ">");
  if (inicio == std::string::npos) return {};
  const auto fim = xml.find("</" + nome + ">", inicio);
  return xml.substr(inicio + nome.size() + 2, fim - inicio - nome.size() - 2);
}

// XML character data back to text (the QR code's "&" is written "&amp;").
std::string Desescapar(std::string texto) {
  texto = ReplaceAll(texto, "&lt;", "<");
  texto = ReplaceAll(texto, "&gt;", ">");
  return ReplaceAll(texto, "&amp;", "&");
}

std::vector<std::string> Partes(const std::string& texto, char separador) {
  std::vector<std::string> partes(1);
  for (char c : texto) {
    if (c == separador)
      partes.emplace_back();
    else
      partes.back() += c;
  }
  return partes;
}

// The PDF's text as pdftotext reads it.
std::string TextoDoPdf(const fs::path& pdf) {
  return RunOrFail("pdftotext -layout " + ShellQuote(pdf.string()) + " -");
}

class ContingenciaOfflineTest : public EmissaoFixture {
 protected:
  ContingenciaOfflineTest() {
    ServirConsulta(lote.Consulta4());
    estado().setValue(C::S_NUMCOPIASC, 1);
  }

  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  fs::path Fila() const { return Pasta("OffLine"); }

  // The sale receipt's TXT issued with the offline emission type, the contingency panel
  // confirmed with its justification; runs until the printed form's step is next.
  void EmitirOffline(const std::string& nome = "0000077.txt") {
    estado().setChecked(C::R_OFFLINE);
    Soltar("nfce_cartao.txt", nome);
    programa->emissao.cadeia.I_EMITEClick();
    ASSERT_TRUE(estado().visible(C::P_OUTROS));
    estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
    estado().setVisible(C::P_OUTROS, false);
    programa->emissao.importacao.importarEntrada();
  }

  // The sale's TXT under another number, issued offline; runs until the printed form's step is
  // next (or the chain stopped).
  void EmitirVenda(int numero) {
    std::vector<std::string> linhas =
        SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfce_cartao.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|77|", "|1|" + std::to_string(numero) + "|");
    estado().setChecked(C::R_OFFLINE);
    SoltarLinhas(linhas, "00000" + std::to_string(numero) + ".txt");
    programa->emissao.cadeia.I_EMITEClick();
    ASSERT_TRUE(estado().visible(C::P_OUTROS));
    estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
    estado().setVisible(C::P_OUTROS, false);
    programa->emissao.importacao.importarEntrada();
  }

  // The status service at the simulator, named in every section of the service addresses; the
  // program is started again to read them.
  void ServirStatus() {
    sim.AddSefazService(kStatus, SefazSimulator::StatusServico4());
    std::string ini = ReadFile(trabalho() / "servicos.ini");
    ini = std::regex_replace(ini, std::regex("(\\[N[^\\]]+\\]\r\n)"),
                             "$1NfeStatusServico_4.00=" + sim.Url(kStatus) + "\r\n");
    WriteFile(trabalho() / "servicos.ini", ini);
    Reiniciar();
    estado().setValue(C::S_NUMCOPIASC, 1);
    // The simulator answers at once: the check's time-out only has to outlast a handshake on a
    // busy machine, which can take seconds there.
    programa->emissao.sefaz.tempoLimite = kEsperaFolgada;
  }

  // A minute of the state's clock (T_SEFAZ, one tick a second), then its ticks until the status
  // check it started beside the window has ended and been taken in.
  void UmMinuto() {
    for (int i = 0; i < SituacaoSefaz::kTicksEntreVerificacoes; ++i)
      programa->core.passo(T::T_SEFAZ);
    const auto limite = std::chrono::steady_clock::now() + 2 * kEsperaFolgada;
    while (programa->emissao.sefaz.verificando() && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      programa->core.passo(T::T_SEFAZ);
    }
    ASSERT_FALSE(programa->emissao.sefaz.verificando());
  }

  // Requests the simulator received at that path.
  int Pedidos(const char* caminho) const {
    int n = 0;
    for (const SimRequest& r : sim.Requests()) n += r.target == caminho;
    return n;
  }

  // The keys of the batches sent, in order.
  std::vector<std::string> ChavesEnviadas() const {
    std::vector<std::string> chaves;
    for (const SimRequest& r : sim.Requests()) {
      if (r.target != kServicoAutorizacao) continue;
      const auto i = r.body.find("Id=\"NFe");
      chaves.push_back(r.body.substr(i + 7, 44));
    }
    return chaves;
  }

  // Issued offline while SEFAZ drops the send, the chain run to its end; gives the key.
  std::string EmitidaSemSefaz() {
    DerrubarEnvio();
    EmitirOffline();
    RodarCadeia();
    return Chave();
  }
};

// SEFAZ drops the send of an NFC-e issued offline: the receipt is printed at once with the
// offline captions and the QR code of the filed document, the signed document is filed under
// its own name in the month's folder, the TXT archived, the document queued in the program's
// own folder, and the operator told in one line without a box.
TEST_F(ContingenciaOfflineTest, UnreachableSefazPrintsFilesArchivesAndQueuesAtOnce) {
  UsarFormulariosReais();
  DerrubarEnvio();
  EmitirOffline();
  Rodar([&] { return estado().timerOn(T::T_DANFE); });
  ASSERT_TRUE(estado().timerOn(T::T_DANFE)) << estado().text(C::G_STATUS);

  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_EQ(chave.substr(20, 2), "65");
  EXPECT_EQ(chave[34], '9');
  const fs::path arquivado = Nfe() / (chave + "-nfe.xml");
  ASSERT_TRUE(fs::exists(arquivado));
  const std::string documento = ReadFile(arquivado);
  EXPECT_THAT(documento, HasSubstr("<tpEmis>9</tpEmis>"));
  EXPECT_THAT(documento, Not(HasSubstr("<protNFe")));
  EXPECT_EQ(Xmlsec1(arquivado), 0);
  // The offline form of the QR code: key, version 2, environment, the day, the total,
  // the digest's text in hexadecimal, the token's id and the hash.
  std::string qr = Desescapar(Elemento(documento, "qrCode"));
  if (qr.rfind("<![CDATA[", 0) == 0) qr = qr.substr(9, qr.size() - 12);
  ASSERT_FALSE(qr.empty());
  const auto campos = Partes(qr.substr(qr.find("?p=") + 3), '|');
  ASSERT_EQ(campos.size(), 8u) << qr;
  EXPECT_EQ(campos[0], chave);
  EXPECT_EQ(campos[1], "2");
  EXPECT_EQ(campos[2], "1");
  EXPECT_EQ(campos[3], "10");  // 10/05/2024
  EXPECT_EQ(campos[4], Elemento(documento, "vNF"));
  std::string hex;
  for (unsigned char c : Elemento(documento, "DigestValue")) {
    static constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  EXPECT_EQ(campos[5], hex);
  EXPECT_EQ(campos[6], "1");

  // One receipt, on the printer at once; its PDF holds the filed document's QR code and the
  // offline captions.
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_FALSE(impressora.jobs[0].preview);
  const fs::path pdf = Pasta("EmailEmissao") / (chave + "-nfe.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Trim(CodigosDoPdf(pdf)), qr);
  const std::string texto = TextoDoPdf(pdf);
  EXPECT_THAT(texto, HasSubstr("EMITIDA EM CONTINGÊNCIA"));
  EXPECT_THAT(texto, HasSubstr("Pendente de Autorização"));
  fs::copy_file(Pasta("pagina.png"), fs::path(JOX_TELAS_DIR) / "recibo_offline.png",
                fs::copy_options::overwrite_existing);

  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kEmitida);
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_FALSE(estado().visible(C::M_ERROS));
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml"));
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000077.txt"));
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  // Queued: the very document that was signed and printed, and its state.
  EXPECT_THAT(Arquivos(Fila()), ElementsAre(chave + "-nfe.xml", chave + ".fila"));
  const std::string naFila = ReadFile(Fila() / (chave + "-nfe.xml"));
  EXPECT_EQ(Elemento(naFila, "SignatureValue"), Elemento(documento, "SignatureValue"));
  EXPECT_EQ(Elemento(naFila, "qrCode"), Elemento(documento, "qrCode"));
  EXPECT_THAT(portas.log.linhas,
              Contains("10/05/2024 14:30:15 - NFC-e nº 77 emitida em contingência off-line: será "
                       "transmitida à SEFAZ assim que ela responder."));
  EXPECT_TRUE(estado().visible(C::L_OFFLINE));
  EXPECT_THAT(estado().text(C::L_OFFLINE),
              HasSubstr("NFC-e emitidas off-line aguardando transmissão: 1"));
  EXPECT_EQ(Envios(), 1);
}

// SEFAZ back at the next start: the queued document goes once (asked about first, since the
// dropped send may have reached SEFAZ), its authorisation is filed as the road files it (the
// processed document in place of the contingency copy, the protocol beside it), and the queue
// and the panel's line are empty.
TEST_F(ContingenciaOfflineTest, AtTheNextStartTheQueuedDocumentIsSentOnceAndItsAuthorisationFiled) {
  const std::string chave = EmitidaSemSefaz();
  ASSERT_EQ(chave[34], '9');
  const std::string assinado = ReadFile(Fila() / (chave + "-nfe.xml"));
  ASSERT_EQ(Envios(), 1);

  Reiniciar();
  programa->emissao.aoAbrirPainel();

  EXPECT_EQ(Envios(), 2);
  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  const fs::path proc = Nfe() / (chave + "-nfe.xml");
  EXPECT_EQ(Xmllint(proc, "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_EQ(Xmlsec1(proc, &saida), 0) << saida;
  const std::string processado = ReadFile(proc);
  EXPECT_THAT(processado, HasSubstr("<cStat>100</cStat>"));
  // Never signed again: the same signature as the document that was printed.
  EXPECT_EQ(Elemento(processado, "SignatureValue"), Elemento(assinado, "SignatureValue"));
  EXPECT_EQ(Elemento(processado, "dhEmi"), Elemento(assinado, "dhEmi"));
  EXPECT_THAT(Arquivos(Fila()), IsEmpty());
  EXPECT_FALSE(estado().visible(C::L_OFFLINE));
  EXPECT_THAT(mensagens(), IsEmpty());

  // Another start finds nothing to send.
  Reiniciar();
  programa->emissao.aoAbrirPainel();
  EXPECT_EQ(Envios(), 2);
}

// SEFAZ drops the first sale's send: the second sale goes without a send, and the pickup of the
// next document (an NF-e, normal emission) does not send the queue before it. That NF-e's own
// send is answered, which ends the unreachable state; the queue then goes between sales, oldest
// first, each once.
TEST_F(ContingenciaOfflineTest, AnAnswerToAnotherSendEndsTheStateAndTheQueueGoesOldestFirst) {
  DerrubarEnvio();
  EmitirOffline("0000077.txt");
  RodarCadeia();
  const std::string primeira = Chave();
  EmitirVenda(78);
  RodarCadeia();
  const std::string segunda = Chave();
  ASSERT_NE(primeira, segunda);
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(Fila()), ElementsAre(primeira + "-nfe.xml", primeira + ".fila",
                                            segunda + "-nfe.xml", segunda + ".fila"));
  EXPECT_THAT(estado().text(C::L_OFFLINE), HasSubstr("aguardando transmissão: 2"));

  estado().setChecked(C::R_NORMAL);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_FALSE(programa->emissao.sefaz.inacessivel());
  EXPECT_EQ(Envios(), 2);
  for (int i = 0; i < 10 && !Arquivos(Fila()).empty(); ++i) programa->core.passo(T::T_SEFAZ);
  const std::vector<std::string> chaves = ChavesEnviadas();
  // The dropped one, the NF-e, then the queue: the first (asked about first) and the second.
  ASSERT_EQ(chaves.size(), 4u);
  EXPECT_EQ(chaves[0], primeira);
  EXPECT_EQ(chaves[1].substr(20, 2), "55");
  EXPECT_EQ(chaves[2], primeira);
  EXPECT_EQ(chaves[3], segunda);
  EXPECT_THAT(Arquivos(Fila()), IsEmpty());
  EXPECT_EQ(lote.ProtocolosDados(primeira), 1);
  EXPECT_EQ(lote.ProtocolosDados(segunda), 1);
  EXPECT_FALSE(estado().visible(C::L_OFFLINE));
}

// A start that finds SEFAZ still down (the queued document's send dropped again) holds the state
// since the network time of that send, although the panel's clock does not show yet.
TEST_F(ContingenciaOfflineTest, AStartThatFindsSefazDownSaysSinceWhenByTheNetworkTime) {
  EmitidaSemSefaz();
  Reiniciar();
  estado().setText(C::L_HORA, "00/00/0000 00:00:00");
  run().HoraRede = "14:31:07";
  DerrubarEnvio();
  programa->emissao.aoAbrirPainel();
  EXPECT_TRUE(programa->emissao.sefaz.inacessivel());
  EXPECT_THAT(estado().text(C::L_OFFLINE),
              HasSubstr("SEFAZ inacessível desde 10/05/2024 14:31:07"));
  EXPECT_THAT(estado().text(C::L_OFFLINE), HasSubstr("aguardando transmissão: 1"));
  // The log's lines of that start are dated so too.
  EXPECT_THAT(portas.log.linhas,
              Contains(testing::StartsWith("10/05/2024 14:31:07 - NFC-e nº 77")));
  EXPECT_THAT(portas.log.linhas, testing::Each(Not(HasSubstr("00/00/0000"))));
}

// SEFAZ answers but gives no verdict on the queued document (its batch still being processed):
// SEFAZ is not out of reach, yet the document is not sent again at every tick between sales; the
// next try comes a minute later.
TEST_F(ContingenciaOfflineTest, ADocumentWithoutAVerdictIsTriedAgainAMinuteLaterNotAtEveryTick) {
  EmitidaSemSefaz();
  Reiniciar();
  programa->emissao.offline.mostrar();
  SimTurno processando;
  processando.cStat = 105;
  for (int i = 0; i < 10; ++i) sim.ScriptService(kServicoRetAutorizacao, processando);
  programa->core.passo(T::T_SEFAZ);
  const std::size_t pedidos = sim.Requests().size();
  EXPECT_EQ(Envios(), 2);
  EXPECT_FALSE(programa->emissao.sefaz.inacessivel());
  for (int i = 1; i < ContingenciaOffline::kTicksEntreTentativas; ++i)
    programa->core.passo(T::T_SEFAZ);
  EXPECT_EQ(sim.Requests().size(), pedidos);
  programa->core.passo(T::T_SEFAZ);
  EXPECT_GT(sim.Requests().size(), pedidos);
}

// SEFAZ refuses the queued document: the refusal is told with its code and text, the document
// stays queued and is named on the main panel; a pickup does not send it again.
TEST_F(ContingenciaOfflineTest, ARejectionLeavesTheDocumentQueuedAndNamedOnThePanel) {
  const std::string chave = EmitidaSemSefaz();
  lote.ProtocoloPara(chave, 778, "Rejeição: Informado NCM inexistente");

  Reiniciar();
  programa->emissao.aoAbrirPainel();

  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  EXPECT_THAT(Arquivos(Fila()), ElementsAre(chave + "-nfe.xml", chave + ".fila"));
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml"));
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), Not(HasSubstr("<protNFe")));
  EXPECT_TRUE(estado().visible(C::L_OFFLINE));
  EXPECT_THAT(estado().text(C::L_OFFLINE), HasSubstr("aguardando transmissão: 1"));
  EXPECT_THAT(
      estado().text(C::L_OFFLINE),
      HasSubstr("NFC-e nº 77 rejeitada pela SEFAZ: 778 - Rejeição: Informado NCM inexistente"));
  EXPECT_THAT(
      portas.log.linhas,
      Contains(HasSubstr("NFC-e nº 77 (chave " + chave +
                         ") emitida off-line rejeitada pela SEFAZ: 778 - Rejeição: Informado NCM "
                         "inexistente; ela continua na fila.")));

  // A pickup with nothing to issue: the refused document is not sent again.
  const int envios = Envios();
  programa->emissao.cadeia.I_EMITEClick();
  EXPECT_EQ(Envios(), envios);
  EXPECT_THAT(estado().text(C::L_OFFLINE), HasSubstr("rejeitada pela SEFAZ: 778"));
}

// SEFAZ already holds a queued document whose last query said it did not: the send meets the
// duplicity (204), and the document is proved by its digest and filed with SEFAZ's protocol.
TEST_F(ContingenciaOfflineTest, ADuplicityIsResolvedByTheProtocolQuery) {
  lote.DuplicidadeAposAutorizar(true);
  EmitirOffline();
  RodarCadeia();
  const std::string chave = Chave();
  ASSERT_THAT(Arquivos(Fila()), IsEmpty()) << "authorised at once";
  // Put back as a queued contingency document that SEFAZ was last found not to hold.
  const std::string proc = ReadFile(Nfe() / (chave + "-nfe.xml"));
  ASSERT_THAT(proc, HasSubstr("<cStat>100</cStat>"));
  const std::string assinado =
      proc.substr(proc.find("<NFe "), proc.find("</NFe>") + 6 - proc.find("<NFe "));
  fs::remove(Nfe() / (chave + "-prot.xml"));
  WriteFile(Nfe() / (chave + "-nfe.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + assinado);
  NFCeOffline n;
  n.chave = chave;
  n.numero = "77";
  n.emissao = Elemento(assinado, "dhEmi");
  n.arquivado = Nfe() / (chave + "-nfe.xml");
  FilaOffline(Fila()).enfileirar(n, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + assinado);
  const int envios = Envios();

  Reiniciar();
  programa->emissao.aoAbrirPainel();

  EXPECT_EQ(Envios(), envios + 1);
  EXPECT_THAT(portas.log.linhas, Contains(HasSubstr("204 - ")));
  EXPECT_THAT(Arquivos(Fila()), IsEmpty());
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml")), 0);
  EXPECT_FALSE(estado().visible(C::L_OFFLINE));
}

// An offline document whose filed copy carries a protocol that does not hold (one as SEFAZ writes
// them, its digest taken out) is not taken for SEFAZ's verdict: queued, or left filed but not
// queued by a crash after its receipt, it is asked about at the next start, sent (SEFAZ never got
// it), and her authorisation takes the place of that copy in the archive.
TEST_F(ContingenciaOfflineTest, AFiledProtocolThatDoesNotHoldIsAskedAboutAndReplaced) {
  struct Caso {
    const char* nome;
    int numero;
    bool naFila;
  };
  const Caso casos[] = {{"queued", 81, true}, {"left unqueued by a crash", 82, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reiniciar();
    estado().setValue(C::S_NUMCOPIASC, 1);
    DerrubarEnvio();
    EmitirVenda(c.numero);
    RodarCadeia();
    const std::string chave = Chave();
    ASSERT_TRUE(ContingenciaOffline::ChaveOffline(chave));
    const fs::path arquivado = Nfe() / (chave + "-nfe.xml");
    ASSERT_THAT(Arquivos(Fila()), Contains(chave + ".fila"));
    const std::string assinado = ReadFile(arquivado);
    ASSERT_THAT(assinado, Not(HasSubstr("<protNFe")));
    const std::string digest = DigestDoDocumento(arquivado);
    const std::string falso =
        ProcessadoCom(assinado, std::regex_replace(ProtocoloSefaz(chave, digest),
                                                   std::regex("<digVal>[^<]*</digVal>"), ""));
    WriteFile(arquivado, falso);
    if (!c.naFila) {
      // Cut after the receipt, before its queue entry: the chain's mark after the print.
      fs::remove(Fila() / (chave + ".fila"));
      fs::remove(Fila() / (chave + "-nfe.xml"));
      MarcaPendente marca;
      marca.chave = chave;
      marca.passo = T::T_DANFE;
      marca.documento = arquivado;
      marca.numero = std::to_string(c.numero);
      MarcasPendentes(Pasta("Pendentes")).gravar(marca);
    }
    const int consultas = Pedidos("/ws/NFeConsultaProtocolo4.asmx"), envios = Envios();

    Reiniciar();
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
    EXPECT_EQ(Pedidos("/ws/NFeConsultaProtocolo4.asmx"), consultas + 1);
    EXPECT_EQ(Envios(), envios + 1);
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_EQ(Xmllint(arquivado, "procNFe_v4.00.xsd"), "");
    const std::string processado = ReadFile(arquivado);
    EXPECT_THAT(processado, HasSubstr("<digVal>" + digest + "</digVal>"));
    EXPECT_THAT(processado, HasSubstr("<nProt>135260000000001</nProt>"));
    EXPECT_THAT(processado, Not(HasSubstr("135240000009999")));
    // Never signed again.
    EXPECT_EQ(Elemento(processado, "SignatureValue"), Elemento(assinado, "SignatureValue"));
    EXPECT_THAT(Arquivos(Fila()), IsEmpty());
  }
}

// No server at SEFAZ's address (the connection refused): the send never left, so the document
// is queued as one SEFAZ cannot hold, and once SEFAZ is back it goes at once, without a query.
TEST_F(ContingenciaOfflineTest, ARefusedConnectionQueuesItAndSefazBackSendsItWithoutAQuery) {
  const std::string servicos = ReadFile(trabalho() / "servicos.ini");
  const std::string fechado = "https://127.0.0.1:" + std::to_string(RefusingLocalPort()) + kServicoAutorizacao;
  WriteFile(trabalho() / "servicos.ini", ReplaceAll(servicos, sim.Url(kServicoAutorizacao), fechado));
  Reiniciar();
  estado().setValue(C::S_NUMCOPIASC, 1);
  EmitirOffline();
  RodarCadeia();
  const std::string chave = Chave();
  EXPECT_EQ(estado().text(C::G_STATUS), kEmitida);
  EXPECT_EQ(Envios(), 0);
  EXPECT_THAT(Arquivos(Fila()), ElementsAre(chave + "-nfe.xml", chave + ".fila"));
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000077.txt"));
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_THAT(estado().text(C::L_OFFLINE),
              HasSubstr("SEFAZ inacessível desde 10/05/2024 14:30:15"));

  WriteFile(trabalho() / "servicos.ini", servicos);
  Reiniciar();
  programa->emissao.aoAbrirPainel();
  int consultas = 0;
  for (const SimRequest& r : sim.Requests())
    consultas += r.target.find("Consulta") != std::string::npos;
  EXPECT_EQ(consultas, 0);
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_THAT(Arquivos(Fila()), IsEmpty());
}

// Only an NFC-e of the offline type takes the offline route: an NF-e whose send is dropped is
// told as a failure and nothing is queued.
TEST_F(ContingenciaOfflineTest, ANormalDocumentWhoseSendIsDroppedIsAFailureNotQueued) {
  DerrubarEnvio();
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(Chave()[34], '1');
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], HasSubstr(" foi encerrada antes da resposta ("));
  EXPECT_THAT(Arquivos(Fila()), IsEmpty());
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000077.txt"));
  // Nothing waits; the panel tells only that SEFAZ did not answer.
  EXPECT_TRUE(estado().visible(C::L_OFFLINE));
  EXPECT_EQ(estado().text(C::L_OFFLINE), "SEFAZ inacessível desde 10/05/2024 14:30:15");
}

// The status check beside the window keeps nothing of its exchange with SEFAZ: the current
// folder, where the component puts what it keeps unless told a folder, is left empty.
TEST_F(ContingenciaOfflineTest, TheStatusCheckLeavesNoFileInTheCurrentFolder) {
  ServirStatus();
  DerrubarEnvio();
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_TRUE(programa->emissao.sefaz.inacessivel());

  TempDir vazia;
  const fs::path antes = fs::current_path();
  fs::current_path(vazia.path());
  UmMinuto();
  fs::current_path(antes);
  EXPECT_EQ(Pedidos(kStatus), 1);
  EXPECT_FALSE(programa->emissao.sefaz.inacessivel());
  std::vector<std::string> deixados;
  for (const auto& e : fs::recursive_directory_iterator(vazia.path()))
    deixados.push_back(e.path().lexically_relative(vazia.path()).string());
  EXPECT_THAT(deixados, IsEmpty());
}

// The till while SEFAZ is down. The first sale's send is dropped: from then on the program holds
// "SEFAZ inacessível desde" the network time, and the next two sales are printed at once and
// queued without any send, the queue not sent before them either. The status service is asked
// beside the window, not before a minute has passed and then once a minute: dropped, then slower
// than the check's own time-out, the state holds; answered, it ends. A sale under way keeps the
// queue waiting; between sales the queue goes oldest first, each document once (the one whose
// send was dropped asked about first).
TEST_F(ContingenciaOfflineTest, WhileSefazIsDownSalesPrintAtOnceAndTheQueueWaitsForItsReturn) {
  ServirStatus();
  DerrubarEnvio();
  EmitirVenda(77);
  RodarCadeia();
  const std::string primeira = Chave();
  EXPECT_EQ(Envios(), 1);
  EXPECT_EQ(estado().text(C::G_STATUS), kEmitida);
  EXPECT_THAT(estado().text(C::L_OFFLINE),
              HasSubstr("SEFAZ inacessível desde 10/05/2024 14:30:15"));
  EXPECT_THAT(portas.log.linhas,
              Contains(HasSubstr("SEFAZ inacessível desde 10/05/2024 14:30:15")));

  std::vector<std::string> chaves = {primeira};
  for (int numero : {78, 79}) {
    SCOPED_TRACE(numero);
    const std::size_t impressas = formularios.impressoes.size();
    EmitirVenda(numero);
    RodarCadeia();
    chaves.push_back(Chave());
    EXPECT_EQ(estado().text(C::G_STATUS), kEmitida);
    ASSERT_EQ(formularios.impressoes.size(), impressas + 2);
    EXPECT_EQ(formularios.impressoes.back().operacao, "Imprimir");
    EXPECT_EQ(formularios.impressoes.back().chave, chaves.back());
  }
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(Arquivos(Fila()).size(), 6u);
  EXPECT_THAT(estado().text(C::L_OFFLINE),
              HasSubstr("NFC-e emitidas off-line aguardando transmissão: 3"));
  EXPECT_THAT(estado().text(C::L_OFFLINE),
              HasSubstr("SEFAZ inacessível desde 10/05/2024 14:30:15"));

  // Not before a minute.
  for (int i = 1; i < SituacaoSefaz::kTicksEntreVerificacoes; ++i) programa->core.passo(T::T_SEFAZ);
  EXPECT_EQ(Pedidos(kStatus), 0);
  EXPECT_FALSE(programa->emissao.sefaz.verificando());

  // A check whose thread the system refuses (at a thread or memory limit), a minute apart: told
  // once as the other tasks beside the window tell it, on the panel and in the log, never in a
  // box; the state's clock goes on, and the next minute tries again.
  estado().setTimerOn(T::T_SEFAZ);
  {
    ThreadRecusada recusada(2);
    UmMinuto();
    UmMinuto();
    EXPECT_EQ(recusada.recusas(), 2);
  }
  EXPECT_TRUE(estado().timerOn(T::T_SEFAZ));
  EXPECT_EQ(Pedidos(kStatus), 0);
  EXPECT_THAT(mensagens(), IsEmpty());
  const std::string recusa =
      "A verificação da SEFAZ e o envio da fila off-line pararam por uma falha do sistema: O "
      "sistema não deixou o aplicativo iniciar uma tarefa em segundo plano (" +
      std::make_error_code(std::errc::resource_unavailable_try_again).message() +
      "). As 3 NFC-e da fila off-line continuam nela (a primeira, nº 77, chave " + primeira +
      ") e são enviadas entre as vendas; o aplicativo tenta de novo sozinho.";
  EXPECT_EQ(std::count(portas.log.linhas.begin(), portas.log.linhas.end(),
                       "10/05/2024 14:30:15 - Erro em T_SEFAZ: " + recusa),
            1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(recusa));
  EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr("T_SEFAZ")));

  // Down: the status request dropped.
  SimTurno queda;
  queda.dropConnection = true;
  sim.ScriptService(kStatus, queda);
  UmMinuto();
  EXPECT_EQ(Pedidos(kStatus), 1);
  // Slow: the answer would come only when the simulator ends, long after the check's own
  // time-out.
  programa->emissao.sefaz.tempoLimite = kPrazoEsgotavel;
  SimTurno lento;
  lento.delay = std::chrono::minutes(10);
  sim.ScriptService(kStatus, lento);
  UmMinuto();
  EXPECT_EQ(Pedidos(kStatus), 2);
  EXPECT_TRUE(programa->emissao.sefaz.inacessivel());
  EXPECT_EQ(Envios(), 1);
  EXPECT_EQ(Arquivos(Fila()).size(), 6u);
  programa->emissao.sefaz.tempoLimite = kEsperaFolgada;

  // Back: the state ends, and the queue's oldest goes at the same tick.
  UmMinuto();
  EXPECT_EQ(Pedidos(kStatus), 3);
  EXPECT_FALSE(programa->emissao.sefaz.inacessivel());
  EXPECT_THAT(estado().text(C::L_OFFLINE), Not(HasSubstr("SEFAZ inacessível")));
  EXPECT_EQ(Envios(), 2);
  // A sale under way keeps the rest of the queue waiting until it is through.
  estado().setChecked(C::R_NORMAL);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_TXRX); });
  ASSERT_TRUE(estado().timerOn(T::T_TXRX));
  EXPECT_EQ(Envios(), 3);
  programa->core.passo(T::T_SEFAZ);
  EXPECT_EQ(Envios(), 3);
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);

  for (int i = 0; i < 10 && !Arquivos(Fila()).empty(); ++i) programa->core.passo(T::T_SEFAZ);
  EXPECT_THAT(Arquivos(Fila()), IsEmpty());
  const std::vector<std::string> enviadas = ChavesEnviadas();
  ASSERT_EQ(enviadas.size(), 5u);
  EXPECT_EQ(enviadas[0], chaves[0]);
  EXPECT_EQ(enviadas[1], chaves[0]);
  EXPECT_EQ(enviadas[2].substr(20, 2), "55");
  EXPECT_EQ(enviadas[3], chaves[1]);
  EXPECT_EQ(enviadas[4], chaves[2]);
  for (const std::string& chave : chaves) {
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), HasSubstr("<cStat>100</cStat>"));
  }
  EXPECT_FALSE(estado().visible(C::L_OFFLINE));
  EXPECT_THAT(mensagens(), IsEmpty());
}

// What the operator sees of an offline NFC-e: the transmission lamp in the contingency colour
// (orange, 0xFFA500) with "Pendente de transmissão" beside it and the status "Emitida em
// contingência" at the end. Of two copies, the first handed over is the consumer's, the second
// the company's; the PDF is the consumer's too. The next document's start clears the lamp.
TEST_F(ContingenciaOfflineTest, AnOfflineReceiptTellsWhatHappenedAndHandsOverTheConsumersCopy) {
  UsarFormulariosReais();
  estado().setValue(C::S_NUMCOPIASC, 2);
  DerrubarEnvio();
  EmitirOffline();
  Rodar([&] { return estado().timerOn(T::T_DANFE); });
  ASSERT_TRUE(estado().timerOn(T::T_DANFE)) << estado().text(C::G_STATUS);
  EXPECT_EQ(estado().color(C::OK_VALIDOU), 0xFFA500u);
  EXPECT_TRUE(estado().visible(C::L_TXPENDENTE));
  EXPECT_EQ(estado().text(C::L_TXPENDENTE), "Pendente de transmissão");

  // The texts of a laid-out receipt, each on one line (a long one may wrap between its words).
  const auto texto = [](const LaidDocument& doc) {
    std::string t;
    for (const LaidPage& pagina : doc.pages)
      for (const LaidItem& item : pagina.items) t += "\n" + ReplaceAll(item.Text(), "\n", " ");
    return t;
  };
  ASSERT_EQ(impressora.jobs.size(), 2u);
  EXPECT_EQ(impressora.jobs[0].copies, 1);
  EXPECT_THAT(texto(impressora.jobs[0].doc), HasSubstr("Via Consumidor"));
  EXPECT_EQ(impressora.jobs[1].copies, 1);
  EXPECT_THAT(texto(impressora.jobs[1].doc), HasSubstr("Via Empresa"));
  EXPECT_THAT(texto(impressora.jobs[1].doc), Not(HasSubstr("Via Consumidor")));
  EXPECT_THAT(std::regex_replace(TextoDoPdf(Pasta("EmailEmissao") / (Chave() + "-nfe.pdf")),
                                 std::regex("\\s+"), " "),
              HasSubstr("Via Consumidor"));

  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kEmitida);
  EXPECT_EQ(estado().color(C::OK_VALIDOU), 0xFFA500u);
  EXPECT_TRUE(estado().visible(C::L_TXPENDENTE));

  estado().setChecked(C::R_NORMAL);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  EXPECT_FALSE(estado().visible(C::L_TXPENDENTE));
  EXPECT_EQ(estado().color(C::OK_VALIDOU), kCorPadrao);
}

// The last sale, still on the status panel as waiting, is sent by the queue once SEFAZ answers
// again: the panel no longer says it waits. Authorised, its transmission lamp is the lamp of a
// step done and the status the complete one.
TEST_F(ContingenciaOfflineTest, TheSaleOnThePanelStopsWaitingOnceTheQueueHasSentIt) {
  const std::string chave = EmitidaSemSefaz();
  ASSERT_EQ(estado().text(C::G_STATUS), kEmitida);
  ASSERT_TRUE(estado().visible(C::L_TXPENDENTE));
  // Another exchange answered by SEFAZ; the queue goes at the next tick.
  programa->emissao.sefaz.aposTroca(false, {});
  programa->core.passo(T::T_SEFAZ);
  ASSERT_THAT(Arquivos(Fila()), IsEmpty());
  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  EXPECT_FALSE(estado().visible(C::L_TXPENDENTE));
  EXPECT_EQ(estado().color(C::OK_VALIDOU), kCorPadrao);
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
}

}  // namespace
}  // namespace jox::test
