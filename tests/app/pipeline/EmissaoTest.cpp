#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <regex>
#include <system_error>

#include "app/pipeline/MarcasPendentes.h"
#include "component/ssl/TDFeSSL.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/FolderWatchInotify.h"
#include "support/SmtpTestServer.h"
#include "tests/fixtures/app/EmissaoFixture.h"
#include "tests/support/disco/EscritaRecusada.h"
#include "txt/LocalizacaoRejeicao.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;

// The program's own message, spelled out here as the operator reads it, so a changed word fails.
constexpr char kRetornoHomologacao[] =
    "Recebemos o protocolo de autorização em Homologação,\ro que significa que os erros foram "
    "resolvidos !!!\rO processo em Produção irá começar agora automaticamente,\rpara a conclusão "
    "da emissão dessa N.F.e./N.F.C.e.";

// The environment (tpAmb of the document's ide) of each batch the simulator received, in order.
std::vector<std::string> AmbientesEnviados(const SefazSimulator& sim) {
  std::vector<std::string> ambientes;
  for (const SimRequest& r : sim.Requests()) {
    if (r.target.find("NFeAutorizacao4") == std::string::npos) continue;
    const auto i = r.body.find("<tpAmb>");
    ambientes.push_back(i == std::string::npos ? "" : r.body.substr(i + 7, 1));
  }
  return ambientes;
}

// The five-item NF-e of nfe_5itens.txt under another number with one line changed: the first
// line that starts with `inicio` has its text `de` replaced by `para`.
std::vector<std::string> NotaAlterada(int numero, const std::string& inicio, const std::string& de,
                                      const std::string& para) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  bool feito = false;
  for (auto& l : linhas) {
    if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(numero) + "|");
    if (!feito && l.rfind(inicio, 0) == 0 && l.find(de) != std::string::npos) {
      l.replace(l.find(de), de.size(), para);
      feito = true;
    }
  }
  EXPECT_TRUE(feito) << inicio << " " << de;
  return linhas;
}

class Emissao : public EmissaoFixture {
 protected:
  // The month folders of the network date.
  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  fs::path Txt() const { return Pasta("TXT/P2024_05"); }

  // The operator's mail account on a mail server of the test's (STARTTLS with the test CA), and
  // an accountant's address.
  std::unique_ptr<SmtpTestServer> ServirEmail() {
    SmtpTestServer::Options o;
    o.certPem = servidor_.certPem;
    o.keyPem = servidor_.keyPem;
    o.accounts = {{"emissor@empresa.com.br", "segredo"}};
    auto smtp = std::make_unique<SmtpTestServer>(o);
    WriteFile(trabalho() / "email.jox", "CAEMAIL|" + servidor_.caPem.string() + "\r\n");
    ConfigurarEmail(*smtp);
    return smtp;
  }
  void ConfigurarEmail(const SmtpTestServer& smtp) {
    estado().setText(C::E_HOST, "127.0.0.1");
    estado().setText(C::E_PORTA, std::to_string(smtp.Port()));
    estado().setText(C::E_ID, "emissor@empresa.com.br");
    estado().setText(C::E_SENHA, "segredo");
    estado().setChecked(C::C_MAILAUT);
    estado().setText(C::E_EMAILCONT, "contador@contabil.com.br");
  }
};

TEST_F(Emissao, NfeDroppedInAutomaticModeIsAuthorisedFiledAndPrinted) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.B_AUTClick();
  ASSERT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  Rodar([&] { return estado().text(C::G_STATUS) == kStatusCompleto; });

  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml"), &saida), 0) << saida;
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-prot.xml")), HasSubstr("<cStat>100</cStat>"));
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_TRUE(mensagens().empty());

  // The printed form: the PDF into the emission's mail folder, then one copy on the default
  // printer.
  ASSERT_EQ(formularios.impressoes.size(), 2u);
  EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
  EXPECT_EQ(formularios.impressoes[0].chave, chave);
  EXPECT_FALSE(formularios.impressoes[0].nfce);
  EXPECT_EQ(fs::path(formularios.impressoes[0].danfe.PathPDF), Pasta("EmailEmissao") / "");
  EXPECT_EQ(formularios.impressoes[1].operacao, "Imprimir");
  EXPECT_EQ(formularios.impressoes[1].danfe.NumCopias, 1);
  EXPECT_FALSE(formularios.impressoes[1].danfe.MostraPreview);
  EXPECT_EQ(formularios.impressoes[1].danfe.Impressora, "");
  // Automatic mode goes on with the next file.
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
}

// The program's own printed forms: the PDF in the mail folder carries the key (the DANFE's
// barcode, the receipt's QR code, as zbarimg reads them) and the default printer gets the
// copies set, without a dialog; the end of the document takes the PDF away.
TEST_F(Emissao, ThePdfCarriesTheKeyInItsCodeAndTheDefaultPrinterGetsTheCopies) {
  struct Caso {
    const char* fixture;
    const char* nome;
    Controle copias;
    int quantas;
  };
  const Caso casos[] = {{"nfe_5itens.txt", "0000124.txt", C::S_NUMCOPIAS, 1},
                        {"nfce_cartao.txt", "0000077.txt", C::S_NUMCOPIASC, 2}};
  UsarFormulariosReais();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fixture);
    impressora.jobs.clear();
    estado().setValue(c.copias, c.quantas);
    Soltar(c.fixture, c.nome);
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_DANFE); });
    ASSERT_TRUE(estado().timerOn(T::T_DANFE));

    const std::string chave = Chave();
    const fs::path pdf = Pasta("EmailEmissao") / (chave + "-nfe.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_THAT(CodigosDoPdf(pdf), HasSubstr(chave));
    ASSERT_EQ(impressora.jobs.size(), 1u);
    EXPECT_FALSE(impressora.jobs[0].preview);
    EXPECT_FALSE(impressora.jobs[0].job.showDialog);
    EXPECT_EQ(impressora.jobs[0].copies, c.quantas);
    EXPECT_EQ(impressora.jobs[0].printer, "");

    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_FALSE(fs::exists(pdf));
  }
}

// The road's copies for the printer are drawn on the printer's own thread, never the window's:
// an NF-e's DANFE and an NFC-e's receipt. While they are drawn the document's mark is still at
// the print; once the printer took them it is past it, and the document goes on to its end.
TEST_F(Emissao, TheCopiesForThePrinterAreDrawnOffTheWindowsThread) {
  struct Caso {
    const char* fixture;
    const char* nome;
    Controle copias;
  };
  const Caso casos[] = {{"nfe_5itens.txt", "0000124.txt", C::S_NUMCOPIAS},
                        {"nfce_cartao.txt", "0000077.txt", C::S_NUMCOPIASC}};
  UsarFormulariosReais();
  // The marks as the printer found them when each job reached it.
  std::vector<std::string> marcasAoImprimir;
  impressora.aoImprimir = [&](const IPrintSink::Job&) {
    marcasAoImprimir = Arquivos(Pasta("Pendentes"));
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fixture);
    impressora.jobs.clear();
    marcasAoImprimir.clear();
    estado().setValue(c.copias, 1);
    Soltar(c.fixture, c.nome);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    const std::string chave = Chave();
    ASSERT_EQ(impressora.jobs.size(), 1u);
    EXPECT_FALSE(impressora.jobs[0].preview);
    EXPECT_NE(impressora.jobs[0].thread, std::this_thread::get_id());
    EXPECT_THAT(marcasAoImprimir, ElementsAre(chave + ".pendente"));
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
  }
}

// While the printer's thread draws the road's copy, the window's steps return at once: the chain
// waits at the printed form, its mark still at the print and its mail not begun. A reprint the
// operator asks for meanwhile (the main panel's DANFE, a preview) waits for that copy to be drawn
// and never runs beside it; then the document goes on to its end, printed once.
TEST_F(Emissao, AReprintAskedForWhileTheCopyIsDrawnWaitsForIt) {
  UsarFormulariosReais();
  estado().setValue(C::S_NUMCOPIAS, 1);
  SoltarNumero(132);
  std::mutex m;
  std::condition_variable mudou;
  bool desenhando = false;
  bool liberada = false;
  std::vector<std::string> ordem;
  impressora.antes = [&](bool previa) {
    std::unique_lock lock(m);
    if (previa) {
      ordem.push_back("prévia");
      return;
    }
    ordem.push_back("cópia começa");
    desenhando = true;
    mudou.notify_all();
    mudou.wait(lock, [&] { return liberada; });
    ordem.push_back("cópia acaba");
  };
  // The printer is let go only once the reprint stands waiting for it.
  formulariosReais->emSegundoPlano()->aoAguardar = [&] {
    std::lock_guard lock(m);
    ordem.push_back("reimpressão aguarda");
    liberada = true;
    mudou.notify_all();
  };
  programa->emissao.cadeia.I_EMITEClick();
  AppCore& core = programa->core;
  ASSERT_TRUE(RodarAteImprimir());
  {
    std::unique_lock lock(m);
    mudou.wait(lock, [&] { return desenhando; });
  }
  for (int tique = 0; tique < 100; ++tique) core.passo(T::T_TX);
  const std::string chave = Chave();
  // Asleep until the printer's thread wakes it, the document still in the chain.
  EXPECT_FALSE(estado().timerOn(T::T_TX));
  EXPECT_TRUE(programa->emissao.cadeia.ocupada());
  EXPECT_FALSE(estado().timerOn(T::T_DANFE));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Gerando DANFE ... ");
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".pendente"));

  // The operator locates the filed document, as a finder does, in the operator's own list.
  TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
  notas.Clear();
  ASSERT_TRUE(notas.LoadFromFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml")));
  estado().setVisible(C::L_INTERROG, false);
  programa->ferramentasDocumento.I_REIMPClick();
  RodarCadeia();
  EXPECT_THAT(ordem, ElementsAre("cópia começa", "reimpressão aguarda", "cópia acaba", "prévia"));
  ASSERT_EQ(impressora.jobs.size(), 2u);
  EXPECT_FALSE(impressora.jobs[0].preview);
  EXPECT_EQ(impressora.jobs[0].job.title, chave);
  EXPECT_TRUE(impressora.jobs[1].preview);
  EXPECT_EQ(impressora.jobs[1].thread, std::this_thread::get_id());
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
}

// While the printer's thread draws the road's copy, the window's loop turns without ticking the
// printed form's step: the step sleeps, the document still in the chain, until the printer's
// thread wakes it once the copy is drawn; its next tick takes the outcome and hands over to the
// mail.
TEST_F(Emissao, WhileTheCopyIsDrawnThePrintedFormsStepSleepsUntilThePrinterWakesIt) {
  UsarFormulariosReais();
  estado().setValue(C::S_NUMCOPIAS, 1);
  SoltarNumero(133);
  ImpressoraRetida retida(impressora);
  programa->emissao.cadeia.I_EMITEClick();
  AppCore& core = programa->core;
  ASSERT_TRUE(RodarAteImprimir());
  retida.esperarDesenho();
  // The window's loop turns while the copy is drawn: no step of the chain ticks.
  EXPECT_EQ(TiquesDaCadeia(200), 0);
  EXPECT_TRUE(programa->emissao.cadeia.ocupada());
  EXPECT_TRUE(programa->emissao.arquivamento.imprimindo());
  const int sinais = portas.despertador.sinais();

  // Drawn: the printer's thread wakes the step once, and one tick hands over to the mail.
  retida.liberar();
  ASSERT_TRUE(portas.despertador.aguardar());
  EXPECT_FALSE(estado().timerOn(T::T_TX));
  EXPECT_EQ(portas.despertador.despachar(), 1);
  EXPECT_EQ(portas.despertador.sinais(), sinais + 1);
  EXPECT_TRUE(estado().timerOn(T::T_TX));
  core.passo(T::T_TX);
  EXPECT_FALSE(estado().timerOn(T::T_TX));
  EXPECT_TRUE(estado().timerOn(T::T_DANFE));
  EXPECT_FALSE(programa->emissao.arquivamento.imprimindo());
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
}

// What the kernel saw done to the names of the working tree while it watched: one line per name
// and kind ("criado", "escrito", "renomeado", "apagado"), with its count. The key, the receipt
// number and the time become KEY, REC and HORA; a temporary file is its target's name + "~".
class Vigia {
 public:
  explicit Vigia(const fs::path& raiz) : raiz_(raiz), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    Observar(raiz);
    for (const auto& e : fs::recursive_directory_iterator(raiz))
      if (e.is_directory()) Observar(e.path());
  }
  ~Vigia() { ::close(fd_); }
  std::map<std::string, int> Ler() {
    std::map<std::string, int> contagem;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        p += sizeof(inotify_event) + e->len;
        if (e->len == 0 || (e->mask & IN_ISDIR)) continue;
        const std::string nome = Normal(pastas_.at(e->wd) / e->name);
        if (e->mask & IN_CREATE) ++contagem["criado " + nome];
        if (e->mask & IN_CLOSE_WRITE) ++contagem["escrito " + nome];
        if (e->mask & IN_MOVED_TO) ++contagem["renomeado " + nome];
        if (e->mask & IN_DELETE) ++contagem["apagado " + nome];
      }
    }
    return contagem;
  }

 private:
  void Observar(const fs::path& pasta) {
    const int wd =
        inotify_add_watch(fd_, pasta.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    ASSERT_GE(wd, 0) << pasta;
    pastas_[wd] = pasta;
  }
  std::string Normal(const fs::path& caminho) const {
    std::string r = caminho.lexically_relative(raiz_).string();
    r = std::regex_replace(r, std::regex("/\\.([^/]+)\\.[0-9a-f]{16}\\.tmp$"), "/$1~");
    // A file not yet given a name shows as its inode's number.
    r = std::regex_replace(r, std::regex("/#[0-9]+$"), "/(sem nome)");
    r = std::regex_replace(r, std::regex("[0-9]{44}"), "KEY");
    r = std::regex_replace(r, std::regex("[0-9]{15}-"), "REC-");
    return std::regex_replace(r, std::regex("_[0-9]{2}_[0-9]{2}_[0-9]{2}"), "_HORA");
  }

  fs::path raiz_;
  int fd_;
  std::map<int, fs::path> pastas_;
};

// The files one document's road makes, counted by the kernel: the document (signed, then with
// its protocol), the protocol and the DANFE, each written once, whole before it has its name; the
// saved exchanges written once in place; the two records beside the work document (signed,
// answered) copied once; the archived document and TXT second names of the files already written,
// nothing copied; the pending mark written before the send, with SEFAZ's answer and at the
// filing, and renamed as the chain goes on. Nothing else is written, and no temporary file is left
// or thrown away.
TEST_F(Emissao, OneDocumentWritesEachOfItsFilesOnceAndCopiesNone) {
  UsarFormulariosReais();
  estado().setValue(C::S_NUMCOPIAS, 1);
  // The first document makes the folders of the month; the second is the one counted.
  SoltarNumero(301);
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string nome = SoltarNumero(302).filename().string();

  Vigia vigia(trabalho());
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  std::map<std::string, int> esperado;
  // A new file is written unnamed and given its name whole; a file replaced takes the name over
  // from a temporary name.
  const auto novo = [&](const std::string& arquivo) {
    ++esperado["escrito " + fs::path(arquivo).parent_path().string() + "/(sem nome)"];
    ++esperado["criado " + arquivo];
  };
  const auto substituido = [&](const std::string& arquivo) {
    ++esperado["escrito " + fs::path(arquivo).parent_path().string() + "/(sem nome)"];
    ++esperado["criado " + arquivo + "~"];
    ++esperado["renomeado " + arquivo];
  };
  // The work document signed, then with its protocol; the input as its import read it, kept
  // beside it from the send, whose second name the archived TXT is.
  novo("GERAXML/KEY-nfe.xml");
  substituido("GERAXML/KEY-nfe.xml");
  novo("GERAXML/.KEY.entrada");
  novo("NFE/P2024_05/KEY-prot.xml");
  novo("EmailEmissao/KEY-nfe.pdf");
  // The saved exchanges are logs, each written once in place: the batch's two, named by the
  // batch number, over the previous document's (the same files); the receipt's two new.
  for (const char* s : {"1-env-lot.xml", "1-rec.xml", "REC-ped-rec.xml", "REC-pro-rec.xml"})
    esperado[std::string("escrito Salvar/P2024_05/") + s] = 1;
  for (const char* s : {"REC-ped-rec.xml", "REC-pro-rec.xml"})
    esperado[std::string("criado Salvar/P2024_05/") + s] = 1;
  // The mark: written before the send, again with SEFAZ's answer, again at the filing, and
  // renamed past the print; without a mail account, not past the mail step. Each new mark takes
  // the place of the one before.
  novo("Pendentes/KEY.T_VALIDOU.pendente");
  novo("Pendentes/KEY.T_TXRX.pendente");
  novo("Pendentes/KEY.pendente");
  esperado["renomeado Pendentes/KEY.T_DANFE.pendente"] = 1;
  // The operator's records of the document as signed and as answered, the archived document and
  // the input's copy: second names of files already written, nothing written again.
  for (const std::string& ligado :
       std::vector<std::string>{"GERAXML/KEY_HORA.xml", "GERAXML/KEY_HORA_comprot.xml",
                                "NFE/P2024_05/KEY-nfe.xml", "TXT/P2024_05/" + nome})
    esperado["criado " + ligado] = 1;
  // The previous document's work files go as this one starts; the input, the PDF and the mark
  // as the road ends.
  for (const std::string& apagado : std::vector<std::string>{
           "GERAXML/KEY-nfe.xml", "GERAXML/KEY_HORA.xml", "GERAXML/KEY_HORA_comprot.xml",
           "GERAXML/.KEY.entrada", "EmailEmissao/KEY-nfe.pdf", "Pendentes/KEY.T_VALIDOU.pendente",
           "Pendentes/KEY.T_TXRX.pendente", "Pendentes/KEY.T_DANFE.pendente", "entrada/" + nome})
    esperado["apagado " + apagado] = 1;
  EXPECT_THAT(vigia.Ler(), testing::ContainerEq(esperado));
}

// The printer fails while the filing's syncs run: the operator reads why, the document goes on
// to its mail and end, its print owed, and the filed document's input still leaves the watch
// folder; its mark keeps the printed form, which the next start makes again.
TEST_F(Emissao, APrintThatFailsStillTakesTheFiledInputOut) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  formularios.falhaImpressao = "A impressora não responde.";
  const std::string nome = SoltarNumero(303).filename().string();
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_THAT(mensagens(),
              ElementsAre("O DANFE da NF-e nº 303 não foi impresso: A impressora não responde.\rA "
                          "impressão é refeita quando o aplicativo iniciar de novo."));
  EXPECT_EQ(estado().color(C::OK_TX), kCorVermelha);
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_FALSE(estado().timerOn(T::T_DANFE));
  EXPECT_NE(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(Arquivos(entrada()), testing::IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre(nome));
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".pendente"));

  // A printer still failing at the next starts is told again each time, on the panel and in the
  // log without a box (nobody may be there yet), never taken for a start cut short; once it
  // prints, the document goes on to its end.
  for (int inicio = 1; inicio <= 2; ++inicio) {
    SCOPED_TRACE(inicio);
    portas.dialogs.mensagens.clear();
    Reiniciar();
    estado().setValue(C::S_NUMCOPIAS, 1);
    // At a start the panel's clock is not shown yet: the log line is dated by the network clock.
    estado().setText(C::L_HORA, "00/00/0000 00:00:00");
    run().HoraRede = "14:31:07";
    portas.log.linhas.clear();
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
    EXPECT_THAT(mensagens(), testing::IsEmpty());
    const std::string aviso =
        "O DANFE da NF-e nº 303 não foi impresso: A impressora não responde. A impressão é "
        "refeita quando o aplicativo iniciar de novo.";
    EXPECT_THAT(portas.log.linhas, testing::Contains("10/05/2024 14:31:07 - " + aviso));
    EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(aviso));
    EXPECT_EQ(estado().color(C::OK_TX), kCorVermelha);
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".pendente"));
    EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chave + ".pendente")),
                testing::AllOf(HasSubstr("IMPRESSAOPENDENTE|S"), HasSubstr("RETOMADA|N")));
  }
  formularios.falhaImpressao.clear();
  portas.dialogs.mensagens.clear();
  Reiniciar();
  estado().setValue(C::S_NUMCOPIAS, 1);
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_THAT(mensagens(), testing::IsEmpty());
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(formularios.impressoes.back().operacao, "Imprimir");
  EXPECT_EQ(formularios.impressoes.back().chave, chave);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
}

// A start that cannot rewrite the mark it takes up (a full disk; a file-size limit stands in for
// it) leaves the mark as it was and tells why; the start after it, with room, prints it once.
TEST_F(Emissao, AStartThatCannotRewriteItsMarkLeavesItOwedForTheNext) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  formularios.falhaImpressao = "Nenhuma impressora instalada.";
  SoltarNumero(411);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  std::string chave;
  for (const std::string& a : Arquivos(Nfe()))
    if (a.ends_with("-nfe.xml")) chave = a.substr(0, 44);
  ASSERT_EQ(chave.size(), 44u);
  const fs::path marca = Pasta("Pendentes") / (chave + ".pendente");
  const std::string antes = ReadFile(marca);
  ASSERT_THAT(antes, HasSubstr("IMPRESSAOPENDENTE|S"));

  formularios.falhaImpressao.clear();
  Reiniciar();
  estado().setValue(C::S_NUMCOPIAS, 1);
  portas.log.linhas.clear();
  formularios.impressoes.clear();
  {
    FileSizeLimit limite(64);
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
  }
  EXPECT_TRUE(mensagens().empty());
  ASSERT_TRUE(fs::exists(marca));
  EXPECT_EQ(ReadFile(marca), antes);
  EXPECT_THAT(portas.log.linhas,
              testing::Contains(testing::AllOf(
                  HasSubstr("Documento " + chave + " não retomado agora: a sua marca não pôde ser "
                            "gravada (Não foi possível gravar o arquivo "),
                  HasSubstr("File too large); ele continua pendente e é retomado no próximo "
                            "início do aplicativo."))));
  EXPECT_TRUE(formularios.impressoes.empty());

  Reiniciar();
  estado().setValue(C::S_NUMCOPIAS, 1);
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  std::vector<std::string> impressas;
  for (const auto& i : formularios.impressoes)
    if (i.operacao == "Imprimir") impressas.push_back(i.chave);
  EXPECT_THAT(impressas, testing::ElementsAre(chave));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
}

// A day without a printer in automatic mode leaves five documents with their print owed. The
// next start, the printer still missing, tells each once on the panel and in the log, without a
// box, and keeps every one owed; the start after it, the printer back, prints all five, oldest
// first, once each, one after another, and leaves nothing owed.
TEST_F(Emissao, AStartFinishesEveryOwedPrintOldestFirstWithoutABox) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  formularios.falhaImpressao = "Nenhuma impressora instalada.";
  for (int n = 401; n <= 405; ++n) SoltarNumero(n);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  EXPECT_TRUE(mensagens().empty());
  std::vector<std::string> chaves;
  for (const std::string& a : Arquivos(Nfe()))
    if (a.ends_with("-nfe.xml")) chaves.push_back(a.substr(0, 44));
  ASSERT_EQ(chaves.size(), 5u);
  const auto devidas = [&] {
    int n = 0;
    for (const std::string& chave : chaves) {
      const fs::path marca = Pasta("Pendentes") / (chave + ".pendente");
      std::error_code ec;
      n +=
          fs::exists(marca, ec) && ReadFile(marca).find("IMPRESSAOPENDENTE|S") != std::string::npos;
    }
    return n;
  };
  EXPECT_EQ(devidas(), 5);

  const auto partir = [&] {
    Reiniciar();
    estado().setValue(C::S_NUMCOPIAS, 1);
    portas.log.linhas.clear();
    portas.dialogs.mensagens.clear();
    formularios.impressoes.clear();
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
  };
  partir();
  EXPECT_TRUE(mensagens().empty());
  for (int n = 401; n <= 405; ++n)
    EXPECT_EQ(std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                            [&](const std::string& l) {
                              return l.find("O DANFE da NF-e nº " + std::to_string(n) +
                                            " não foi impresso: Nenhuma impressora instalada.") !=
                                     std::string::npos;
                            }),
              1)
        << n;
  EXPECT_EQ(devidas(), 5);
  EXPECT_FALSE(programa->emissao.cadeia.ocupada());

  // Their ages (when each document's first mark was written), oldest first, in another order
  // than their numbers: the order they are printed.
  const std::vector<std::string> porIdade = {chaves[2], chaves[0], chaves[4], chaves[1], chaves[3]};
  const MarcasPendentes marcas(Pasta("Pendentes"));
  for (std::size_t i = 0; i < porIdade.size(); ++i) {
    auto marca = marcas.ler(porIdade[i]);
    ASSERT_TRUE(marca.has_value());
    marca->criada = 1715346000000000000 + static_cast<std::int64_t>(i);
    marcas.gravar(*marca);
  }
  formularios.falhaImpressao.clear();
  partir();
  EXPECT_TRUE(mensagens().empty());
  std::vector<std::string> impressas;
  for (const auto& i : formularios.impressoes)
    if (i.operacao == "Imprimir") impressas.push_back(i.chave);
  EXPECT_EQ(impressas, porIdade);
  // Each told as the print it owed, not as a road cut short.
  for (const std::string& chave : chaves)
    EXPECT_THAT(portas.log.linhas,
                testing::Contains("Documento " + chave +
                                  ": a impressão que ficou pendente é feita agora."));
  EXPECT_THAT(portas.log.linhas, testing::Each(testing::Not(HasSubstr("interrompido"))));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(Envios(), 5);
}

// A start that prints two documents owed from a day without a printer: while the first one's copy
// is drawn on the printer's thread, the window's loop turns without ticking a step, and the
// start's walk waits for that document's road without taking up the next; the printer's wake
// lets the road, then the walk, go on, and each is printed once.
TEST_F(Emissao, WhileAnOwedCopyIsDrawnTheStartsWalkSleepsAndWaitsForIt) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  formularios.falhaImpressao = "Nenhuma impressora instalada.";
  for (int n = 421; n <= 422; ++n) SoltarNumero(n);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  std::vector<std::string> chaves;
  for (const std::string& a : Arquivos(Nfe()))
    if (a.ends_with("-nfe.xml")) chaves.push_back(a.substr(0, 44));
  ASSERT_EQ(chaves.size(), 2u);

  Reiniciar();
  estado().setValue(C::S_NUMCOPIAS, 1);
  UsarFormulariosReais();
  ImpressoraRetida retida(impressora);
  programa->emissao.aoAbrirPainel();
  ASSERT_TRUE(RodarAteImprimir());
  retida.esperarDesenho();
  const std::string primeira = NaCadeia([&] { return run().ChaveAtual; });
  EXPECT_EQ(TiquesDaCadeia(200), 0);
  EXPECT_TRUE(programa->emissao.trabalho.aguardando());
  EXPECT_TRUE(programa->emissao.cadeia.ocupada());
  EXPECT_EQ(NaCadeia([&] { return run().ChaveAtual; }), primeira);
  EXPECT_EQ(retida.desenhadas(), 1);

  retida.liberar();
  RodarCadeia();
  ASSERT_EQ(impressora.jobs.size(), 2u);
  EXPECT_EQ(impressora.jobs[0].job.title, primeira);
  EXPECT_NE(impressora.jobs[1].job.title, primeira);
  EXPECT_THAT(chaves, testing::Contains(impressora.jobs[1].job.title));
  EXPECT_FALSE(programa->emissao.trabalho.emCurso());
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
  EXPECT_TRUE(mensagens().empty());
}

// A print that cannot be made (here no printer at all) is told with its cause and where the
// document's PDF was kept: beside the filed document, where the end of the chain does not take it
// away. The DANFE's lamp turns red, the start panel comes back and the chain stops before the
// mail, its mark left for the next start to print again.
TEST_F(Emissao, APrintThatCannotBeMadeIsToldWithItsCauseAndThePdfsPlace) {
  UsarFormulariosReais();
  impressora.falha = "Nenhuma impressora instalada.";
  // Where the printer refused each job: on its own thread, not the window's.
  std::vector<std::thread::id> recusadas;
  impressora.aoImprimir = [&](const IPrintSink::Job&) {
    recusadas.push_back(std::this_thread::get_id());
  };
  estado().setValue(C::S_NUMCOPIAS, 1);
  estado().setValue(C::S_NUMCOPIASC, 1);
  const struct {
    const char* fixture;
    const char* arquivo;
    const char* documento;
  } casos[] = {{"nfe_5itens.txt", "0000124.txt", "O DANFE da NF-e nº 124"},
               {"nfce_cartao.txt", "0000077.txt", "O cupom da NFC-e nº 77"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fixture);
    portas.dialogs.mensagens.clear();
    Soltar(c.fixture, c.arquivo);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    const std::string chave = Chave();
    const fs::path pdf = Nfe() / (chave + "-nfe.pdf");
    EXPECT_THAT(mensagens(), ElementsAre(std::string(c.documento) +
                                         " não foi impresso: Nenhuma impressora instalada.\rO PDF "
                                         "foi guardado em " +
                                         pdf.string() +
                                         "\rA impressão é refeita quando o aplicativo iniciar de "
                                         "novo."));
    ASSERT_TRUE(fs::exists(pdf));
    // The document's own form: its access key in groups of four.
    std::string agrupada;
    for (std::size_t i = 0; i < chave.size(); i += 4)
      agrupada += (i ? " " : "") + chave.substr(i, 4);
    EXPECT_THAT(RunOrFail("pdftotext " + ShellQuote(pdf.string()) + " -"), HasSubstr(agrupada));
    EXPECT_EQ(estado().color(C::OK_TX), kCorVermelha);
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_FALSE(estado().timerOn(T::T_DANFE));
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::Contains(chave + ".pendente"));
    EXPECT_TRUE(impressora.jobs.empty());
  }
  ASSERT_EQ(recusadas.size(), 2u);
  for (const std::thread::id& t : recusadas) EXPECT_NE(t, std::this_thread::get_id());
}

// In automatic mode a receipt that cannot be printed (no printer) is told on the panel (the
// DANFE's lamp red, the cause, where the PDF was kept) and in the log, never in a box; the
// document is filed and mailed as any other, and the next file goes on. Its mark keeps the print
// owed: the next start prints it, mails nothing again, and takes the mark away.
TEST_F(Emissao, InAutomaticModeAPrintThatCannotBeMadeIsToldOnThePanelAndTheDayGoesOn) {
  const auto smtp = ServirEmail();
  UsarFormulariosReais();
  impressora.falha = "Nenhuma impressora instalada.";
  // One receipt for the sale; the NF-e's DANFE only as PDF.
  estado().setValue(C::S_NUMCOPIASC, 1);
  estado().setValue(C::S_NUMCOPIAS, 0);
  Soltar("nfce_cartao.txt", "0000077.txt");
  SoltarNumero(124);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(Txt()).size() == 2 && !programa->emissao.cadeia.ocupada(); });

  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000077.txt", "0000124.txt"));
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  std::string chave;
  for (const std::string& nome : Arquivos(Nfe()))
    if (nome.size() > 44 && nome.compare(20, 2, "65") == 0) chave = nome.substr(0, 44);
  ASSERT_EQ(chave.size(), 44u);
  const std::string aviso = "O cupom da NFC-e nº 77 não foi impresso: Nenhuma impressora instalada. "
                            "O PDF foi guardado em " +
                            (Nfe() / (chave + "-nfe.pdf")).string() +
                            ". A impressão é refeita quando o aplicativo iniciar de novo.";
  EXPECT_THAT(portas.log.linhas, testing::Contains("10/05/2024 14:30:15 - " + aviso));
  EXPECT_THAT(ReadTextFile(trabalho() / "AvisosEntrada.log").text, HasSubstr(aviso));
  EXPECT_TRUE(fs::exists(Nfe() / (chave + "-nfe.pdf")));
  // Mailed as any other document: the sale to the accountant, the NF-e also to its customer.
  const auto mensagensDe = [&](const std::string& k) {
    const auto m = smtp->Messages();
    return std::count_if(m.begin(), m.end(), [&](const SmtpReceived& r) {
      return r.data.find(k + "-nfe.xml") != std::string::npos;
    });
  };
  std::string chaveNfe;
  for (const std::string& nome : Arquivos(Nfe()))
    if (nome.size() > 44 && nome.compare(20, 2, "55") == 0) chaveNfe = nome.substr(0, 44);
  EXPECT_EQ(mensagensDe(chave), 1);
  EXPECT_EQ(mensagensDe(chaveNfe), 2);
  const auto antes = smtp->Messages().size();
  ASSERT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".pendente"));
  EXPECT_THAT(ReadFile(Pasta("Pendentes") / (chave + ".pendente")),
              HasSubstr("IMPRESSAOPENDENTE|S"));

  // The printer back, the next start prints the receipt, and mails nothing again.
  impressora.falha.clear();
  impressora.jobs.clear();
  Reiniciar();
  UsarFormulariosReais();
  ConfigurarEmail(*smtp);
  estado().setValue(C::S_NUMCOPIASC, 1);
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_TRUE(mensagens().empty());
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_FALSE(impressora.jobs[0].preview);
  EXPECT_EQ(Chave(), chave);
  EXPECT_EQ(smtp->Messages().size(), antes);
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), testing::IsEmpty());
}

// Every state file of an offline sale is on the disk before anything waits for the operator:
// its queue entry and its mark, before the preview of its receipt and before the box of a print
// that failed.
TEST_F(Emissao, AnOfflineSalesStateFilesAreWrittenBeforeTheOperatorIsAskedAnything) {
  ServirConsulta(lote.Consulta4());
  UsarFormulariosReais();
  struct Caso {
    const char* nome;
    bool previa;
    std::string falha;
  };
  const Caso casos[] = {{"the preview", true, ""},
                        {"the box of a print that failed", false, "Nenhuma impressora instalada."}};
  int numero = 77;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    portas.dialogs.mensagens.clear();
    impressora.jobs.clear();
    impressora.falha = c.falha;
    estado().setChecked(C::C_PREVIEWC, c.previa);
    estado().setValue(C::S_NUMCOPIASC, 1);
    DerrubarEnvio();
    estado().setChecked(C::R_OFFLINE);
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfce_cartao.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|77|", "|1|" + std::to_string(numero) + "|");
    SoltarLinhas(linhas, "00000" + std::to_string(numero++) + ".txt");
    programa->emissao.cadeia.I_EMITEClick();
    ASSERT_TRUE(estado().visible(C::P_OUTROS));
    estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
    estado().setVisible(C::P_OUTROS, false);
    // What is on the disk when the operator is asked.
    std::vector<std::string> vistos;
    const auto olhar = [&](const std::string& quando) {
      const std::string chave = Chave();
      bool marca = false;
      for (const std::string& n : Arquivos(Pasta("Pendentes")))
        marca = marca || n.rfind(chave, 0) == 0;
      vistos.push_back(quando + (fs::exists(Pasta("OffLine") / (chave + ".fila")) ? " fila" : "") +
                       (marca ? " marca" : ""));
    };
    impressora.antes = [&](bool previa) {
      if (previa) olhar("prévia");
    };
    portas.dialogs.aoMostrar = [&](std::string_view) { olhar("caixa"); };
    programa->emissao.importacao.importarEntrada();
    RodarCadeia();
    impressora.antes = nullptr;
    portas.dialogs.aoMostrar = nullptr;
    EXPECT_THAT(vistos, ElementsAre(c.previa ? "prévia fila marca" : "caixa fila marca"));
    EXPECT_TRUE(fs::exists(Pasta("OffLine") / (Chave() + ".fila")));
  }
}

// A day of the ERP's files in automatic mode against the SEFAZ simulator, each renamed into the
// watch folder once whole and told by the folder's notices: good NF-e and NFC-e, a file whose
// import fails, one the schema refuses, one the writer alerts, a sale whose receipt cannot be
// printed (no printer for a while), and the certificate's serial number mistyped on the settings
// page mid-run, then mended there. Every good file is sent once, in the folder's order, and no box
// ever shows.
TEST_F(Emissao, ADaysMixInAutomaticModeIssuesEveryGoodFileInOrderWithoutABox) {
  UsarFormulariosReais();
  estado().setValue(C::S_NUMCOPIAS, 1);
  estado().setValue(C::S_NUMCOPIASC, 1);
  PaginaConfiguracao& pagina = programa->core.configuracao;
  FolderWatchInotify vigia;
  vigia.Watch(entrada());
  TempDir erp;
  const auto entregar = [&](const std::vector<std::string>& linhas, const std::string& nome) {
    WriteFile(erp / nome, EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
    fs::rename(erp / nome, entrada() / nome);
  };
  const auto nfce = [](int numero) {
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfce_cartao.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|77|", "|1|" + std::to_string(numero) + "|");
    return linhas;
  };
  const auto nfe = [](int numero) { return NotaAlterada(numero, "B|", "|1|", "|1|"); };
  // The day goes on until the folder holds only what it must keep.
  const auto dia = [&](std::size_t restantes) {
    Rodar([&] {
      programa->emissao.cadeia.notificarPasta(vigia.Read());
      return Arquivos(entrada()).size() == restantes && !programa->emissao.cadeia.ocupada();
    });
  };
  programa->emissao.cadeia.B_AUTClick();

  // Morning.
  entregar(nfe(301), "0000301.txt");
  entregar(NotaAlterada(302, "M|", "2.50", "dois reais"), "0000302.txt");
  entregar(NotaAlterada(303, "I|0001|", "|5102|", "|4102|"), "0000303.txt");
  entregar(NotaAlterada(304, "I|0001|", "SEM GTIN", "7891000100100"), "0000304.txt");
  entregar(nfce(305), "0000305.txt");
  dia(3);
  // The printer gone for a sale.
  impressora.falha = "Nenhuma impressora instalada.";
  entregar(nfce(306), "0000306.txt");
  dia(3);
  impressora.falha.clear();
  entregar(nfe(307), "0000307.txt");
  dia(3);
  // The serial number mistyped on the settings page; two files wait for it.
  const std::string serie = estado().text(C::E_CERTNUM);
  pagina.Image36Click();
  estado().setText(C::E_CERTNUM, serie.substr(1));
  pagina.Image11Click();
  entregar(nfce(308), "0000308.txt");
  entregar(nfe(309), "0000309.txt");
  dia(5);
  EXPECT_EQ(Envios(), 4);
  // Mended on the page: both go.
  pagina.Image36Click();
  estado().setText(C::E_CERTNUM, serie);
  pagina.Image11Click();
  entregar(nfe(310), "0000310.txt");
  dia(3);

  EXPECT_TRUE(mensagens().empty());
  std::vector<std::string> enviados;
  for (const SimRequest& r : sim.Requests()) {
    if (r.target != kServicoAutorizacao) continue;
    const auto i = r.body.find("<nNF>");
    enviados.push_back(r.body.substr(i + 5, r.body.find("</nNF>") - i - 5));
  }
  EXPECT_THAT(enviados, ElementsAre("301", "305", "306", "307", "308", "309", "310"));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000302.txt", "0000303.txt", "0000304.txt"));
  EXPECT_EQ(Arquivos(Txt()).size(), 7u);
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  // The printed forms of the day: every DANFE and receipt but the one the printer missed.
  int impressos = 0;
  for (const auto& j : impressora.jobs) impressos += !j.preview;
  EXPECT_EQ(impressos, 6);
}

TEST_F(Emissao, NfceStartedByHandIsAuthorisedFiledAndItsReceiptPrinted) {
  estado().setChecked(C::C_PREVIEWC);
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  EXPECT_EQ(chave.substr(20, 2), "65");
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml")), 0);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000077.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  // The receipt: its PDF, then the preview (one copy); no copies set, nothing printed.
  ASSERT_EQ(formularios.impressoes.size(), 2u);
  for (const auto& i : formularios.impressoes) {
    EXPECT_TRUE(i.nfce);
    EXPECT_EQ(i.chave, chave);
    EXPECT_EQ(fs::path(i.danfce.PathPDF), Pasta("EmailEmissao") / "");
  }
  EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
  EXPECT_TRUE(formularios.impressoes[1].danfce.MostraPreview);
  EXPECT_EQ(formularios.impressoes[1].danfce.NumCopias, 1);
}

// A default build: no bulletin gives the company's NFC-e security codes. Without them an NFC-e
// cannot be issued; once the operator enters the production pair on the settings page, the NFC-e
// is authorised and its receipt's QR code, read back by zbarimg, is the version 2 text with the
// entered identifier and the SHA-1 of the entered code (computed by sha1sum). The code reaches
// no log line.
TEST_F(Emissao, AnNfceIsIssuedWithTheSecurityCodesEnteredOnTheSettingsPage) {
  for (Controle c : {C::E_IDCSCP, C::E_CSCP, C::E_IDCSCH, C::E_CSCH})
    estado().setText(c, std::string(NomeControle(c)));
  TGeralConfNFe& geral = programa->core.zelt.Configuracoes().Geral();
  geral.SetIdCSC("");
  geral.SetCSC("");
  geral.VersaoQRCode = veqr000;
  UsarFormulariosReais();
  estado().setValue(C::S_NUMCOPIASC, 1);
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_THAT(mensagens(), ElementsAre("O arquivo 0000077.txt não foi emitido:\rCSC não informado: "
                                       "o QR Code da NFC-e não pode ser gerado."));
  EXPECT_EQ(Envios(), 0);

  const std::string csc = "7A1D0C5E9B3F4A2C8E6D1B0F9A3C5E7D2B4F";
  estado().setText(C::E_IDCSCP, "5");
  estado().setText(C::E_CSCP, csc);
  portas.dialogs.mensagens.clear();
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_DANFE); });
  ASSERT_TRUE(estado().timerOn(T::T_DANFE)) << estado().text(C::G_STATUS);
  const std::string chave = Chave();
  const fs::path pdf = Pasta("EmailEmissao") / (chave + "-nfe.pdf");
  const std::string qr = Trim(CodigosDoPdf(pdf));
  const std::string parametros = chave + "|2|1|5";
  std::string hash = RunOrFail("printf '%s' " + ShellQuote(parametros + csc) + " | sha1sum");
  hash = UpperCase(hash.substr(0, 40));
  EXPECT_EQ(qr, "https://nfce.sefaz.example/SP/qrcode?p=" + parametros + "|" + hash);
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(mensagens(), testing::IsEmpty());
  for (const std::string& linha : portas.log.linhas)
    EXPECT_THAT(linha, testing::Not(HasSubstr(csc)));
}

// The issuer is the company: a document of issuer 11.222.333/0001-81 is not signed with the
// certificate of 06.157.250/0001-16, whether that number sits in the certificate's common name
// ("NAME:CNPJ") or in its ICP-Brasil field, nor, with a certificate that names none, when the
// company's CNPJ of the settings is 06.157.250/0001-16. The refusal names both numbers, nothing
// is sent and the input stays; the certificate page shows the certificate's number.
TEST_F(Emissao, ADocumentOfAnotherCompanyIsRefusedBeforeItIsSigned) {
  struct Caso {
    const char* nome;
    const char* cn;
    const char* campoIcp;
    const char* empresa;  // the company's CNPJ in config.jox
    const char* pagina;   // the certificate page's number
    const char* recusa;
  };
  const char* kCertificado =
      "O CNPJ do Documento (11.222.333/0001-81) é diferente do CNPJ do Certificado Digital "
      "(06.157.250/0001-16)";
  const Caso casos[] = {
      {"nome", "LOJA EXEMPLO:06157250000116", "", "11222333000181", "06.157.250/0001-16",
       kCertificado},
      {"icp", "LOJA EXEMPLO", "06157250000116", "11222333000181", "06.157.250/0001-16",
       kCertificado},
      {"nenhum", "LOJA EXEMPLO", "", "06157250000116", "",
       "O CNPJ do Documento (11.222.333/0001-81) é diferente do CNPJ da empresa nas configurações "
       "(06.157.250/0001-16); o Certificado Digital não informa o seu CNPJ"},
  };
  int serie = 97;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TestCertificateOptions opcoes;
    opcoes.subject = std::string("/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=") + c.cn;
    opcoes.otherNameCNPJ = c.campoIcp;
    opcoes.serial = "0x1A2B3C4D5E6F70" + std::to_string(serie++);
    const TestCertificate outro =
        MakeTestCertificate(pki_->path() / "outros", opcoes, std::string("loja-") + c.nome);
    const fs::path loja = trabalho() / (std::string("certificados-") + c.nome);
    CertificateStorePkcs12 store(loja);
    const std::string numero = store.Import(ReadFile(outro.pfx), outro.password);
    programa->core.zelt.SSL().PastaCertificados = loja.string();
    estado().setText(C::E_CERTNUM, numero);
    estado().setText(C::E_CERTSENHA, outro.password);
    estado().setText(C::E_CPFCNPJ, c.empresa);
    programa->core.certificado.CERTVEVENC();
    EXPECT_EQ(estado().text(C::L_CERTCNPJ), c.pagina);

    portas.dialogs.mensagens.clear();
    Soltar("nfe_5itens.txt", "0000124.txt");
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    EXPECT_THAT(mensagens(),
                ElementsAre(std::string("O arquivo 0000124.txt não foi emitido:\r") + c.recusa));
    EXPECT_EQ(Envios(), 0);
    EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
    EXPECT_THAT(Arquivos(Nfe()), testing::IsEmpty());
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    fs::remove(entrada() / "0000124.txt");
  }
}

TEST_F(Emissao, SecondRejectionOfANumberStartsThePreRunWhoseAuthorisationIssuesInProduction) {
  const std::string rejeicao = "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso";
  lote.ProtocolosEmSequencia("", {{539, rejeicao}, {539, rejeicao}});
  Soltar("nfe_5itens.txt", "0000124.txt");

  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_FALSE(estado().visible(C::P_HOMO));
  EXPECT_EQ(DaCadeia().TentativasEnvio, 1);
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr("539-" + rejeicao));
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  EXPECT_THAT(Arquivos(Pasta("CAPTURA")), ElementsAre("10as143015.bmp"));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));

  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(DaCadeia().TentativasEnvio, 2);
  EXPECT_TRUE(estado().visible(C::P_HOMO));
  EXPECT_TRUE(run().PreExecucaoHomologacao);
  EXPECT_EQ(estado().text(C::L_2REJ),
            "Nota nº: 000124, teve duas tentativas de emissão rejeitadas.");
  EXPECT_EQ(fs::path(estado().text(C::E_PATHGERAXML)), Pasta("HOMO"));
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Homologação.");
  EXPECT_TRUE(Arquivos(Nfe()).empty());

  // The operator issues it again: homologation authorises it, production takes it at once.
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_THAT(AmbientesEnviados(sim), ElementsAre("1", "1", "2", "1"));
  EXPECT_THAT(mensagens(), testing::Contains(kRetornoHomologacao));
  EXPECT_FALSE(estado().visible(C::P_HOMO));
  EXPECT_FALSE(run().PreExecucaoHomologacao);
  EXPECT_EQ(fs::path(estado().text(C::E_PATHGERAXML)), Pasta("GERAXML"));
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Produção.");
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  const std::string filed = ReadFile(Nfe() / (chave + "-nfe.xml"));
  EXPECT_THAT(filed, HasSubstr("<tpAmb>1</tpAmb>"));
  EXPECT_THAT(filed, testing::Not(HasSubstr("<tpAmb>2</tpAmb>")));
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
}

TEST_F(Emissao, DenialIsToldFiledAndPrintedAndTurnsAutomaticModeOff) {
  lote.ProtocolosEmSequencia("", {{302, "Uso Denegado : Irregularidade fiscal do destinatário"}});
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return estado().text(C::G_STATUS) == kStatusCompleto; });

  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  ASSERT_GE(mensagens().size(), 2u);
  EXPECT_EQ(mensagens()[0], "302 - Uso Denegado : Irregularidade fiscal do destinatário");
  EXPECT_EQ(mensagens()[1],
            "Destinatário com problema no CPF/CNPJ. na SEFAZ.\rSe desejar, consulte a situação do "
            "cliente no SINTEGRA.\rRefaça o seu faturamento para outro CPF/CNPJ válido.\rNão é "
            "necessária nenhuma ação a mais para esta N.F.e.\rNão re-utilize o numero desta "
            "N.F.e.\rPressione \"Ok\" para concluir a emissão da N.F.e.,");
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  // The protocol and the stored document are folded outside what is signed: the reason loses
  // its accent, the signed document still verifies.
  const std::string prot = ReadFile(Nfe() / (chave + "-prot.xml"));
  EXPECT_THAT(prot, HasSubstr("<cStat>302</cStat>"));
  EXPECT_THAT(prot, HasSubstr("Irregularidade fiscal do destinatario</xMotivo>"));
  EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml")), 0);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  ASSERT_FALSE(formularios.impressoes.empty());
  EXPECT_EQ(formularios.impressoes[0].chave, chave);
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
}

TEST_F(Emissao, FoldingLeavesTheSignedDocumentAsItWasSigned) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  for (auto& l : linhas) {
    if (l.rfind("E|CLIENTE EXEMPLO SA|", 0) == 0) l.replace(2, 18, "RAZÃO SOCIAL `AÇÚCAR` Nº 1");
    if (l.rfind("H|1|ITEM 1 DO PEDIDO|", 0) == 0) l = "H|1|Açúcar ´cristal´ § 2º|";
  }
  SoltarLinhas(linhas, "0000124.txt");
  lote.ProtocolosEmSequencia("", {{100, "Autorizado o uso da NF-e (autorização concedida)"}});
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const fs::path arquivo = Nfe() / (Chave() + "-nfe.xml");
  const std::string filed = ReadFile(arquivo);
  // The writer leaves the accents out of the document but keeps the backticks; the folding,
  // which turns a backtick into a blank, left the signed part as it was signed, and folded the
  // protocol outside it.
  EXPECT_THAT(filed, HasSubstr("<xNome>RAZAO SOCIAL `ACUCAR` N 1</xNome>"));
  EXPECT_THAT(filed,
              HasSubstr("<xMotivo>Autorizado o uso da NF-e (autorizacao concedida)</xMotivo>"));
  std::string saida;
  EXPECT_EQ(Xmlsec1(arquivo, &saida), 0) << saida;
  EXPECT_EQ(Xmllint(arquivo, "procNFe_v4.00.xsd"), "");
}

// The send signs only what changed since the document was signed: an unchanged document goes
// with the signature it got on its import (one RSA operation in all), a document changed in
// between is signed anew; either way what is filed holds its signature and its schema.
TEST_F(Emissao, TheSendSignsTheDocumentAgainOnlyWhenItChangedSinceItsSigning) {
  struct Caso {
    const char* nome;
    bool alterar;
    std::uint64_t assinaturas;
  };
  const Caso casos[] = {{"unchanged", false, 1}, {"changed before the send", true, 2}};
  int numero = 124;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SoltarNumero(numero++);
    const TDFeSSL& ssl = programa->core.zelt.SSL();
    const std::uint64_t antes = ssl.AssinaturasFeitas();
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
    ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
    ASSERT_EQ(ssl.AssinaturasFeitas() - antes, 1u);
    if (c.alterar)
      NaCadeia(
          [&] { programa->core.zelt.NotasFiscais().Items(0).NFe().InfAdic.infCpl = "PEDIDO 77"; });
    RodarCadeia();

    ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(ssl.AssinaturasFeitas() - antes, c.assinaturas);
    const fs::path arquivo = Nfe() / (Chave() + "-nfe.xml");
    EXPECT_EQ(ReadFile(arquivo).find("<infCpl>PEDIDO 77</infCpl>") != std::string::npos, c.alterar);
    std::string saida;
    EXPECT_EQ(Xmlsec1(arquivo, &saida), 0) << saida;
    EXPECT_EQ(Xmllint(arquivo, "procNFe_v4.00.xsd"), "");
  }
}

TEST_F(Emissao, AuthorisedLateIsFiledLikeAnAuthorisation) {
  lote.ProtocolosEmSequencia("", {{150, "Autorizado o uso da NF-e, autorização fora de prazo"}});
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-prot.xml")), HasSubstr("<cStat>150</cStat>"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_TRUE(mensagens().empty());
}

TEST_F(Emissao, SecondDuplicityOfANumberStartsTheDuplicateRecovery) {
  int recuperacoes = 0;
  programa->emissao.etapas.recuperarDuplicidade = [&] { ++recuperacoes; };
  lote.ProtocolosEmSequencia(
      "", {{204, "Rejeição: Duplicidade de NF-e"}, {204, "Rejeição: Duplicidade de NF-e"}});
  Soltar("nfe_5itens.txt", "0000124.txt");
  const std::string aviso =
      "Atenção: esta N.F.e./N.F.C.e. já foi transmitida,\rporém não houve o retorno do protocolo "
      "por parte da SEFAZ.\rAo invéz de utilizar o botão: \"Iniciar o processo ...\",\rclick no "
      "botão: \"N.F.e.\" dentro do quadro: \"Duplicidade\"\rantes de realizar qualquer outro "
      "tipo de operação.";

  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_THAT(mensagens(), ElementsAre(aviso));
  EXPECT_EQ(DaCadeia().ContadorDuplicidade, 1);
  EXPECT_EQ(recuperacoes, 0);

  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_THAT(mensagens(), ElementsAre(aviso, aviso));
  EXPECT_EQ(DaCadeia().ContadorDuplicidade, 2);
  EXPECT_EQ(recuperacoes, 1);
  // The input waits for the recovery; nothing was filed.
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(Nfe()).empty());
}

// A day's bad files ahead of a good one, in automatic mode: whatever fails a file before it is
// sent (the writer's alerts, the schema, its import) is told once, on the panel and in the log,
// with its first cause, on one line whose sentences stay apart; no box, no error panel, no
// locator; the file stays where it is, passed over, and the next file goes on, automatic mode on
// all the while. Changed, a bad file is read again.
TEST_F(Emissao, InAutomaticModeAFileThatFailsBeforeItsSendIsToldOnceAndTheNextOneGoesOn) {
  int localizacoes = 0;
  programa->emissao.etapas.VESEMOSTRADEDO = [&] { ++localizacoes; };
  struct Caso {
    const char* arquivo;
    std::vector<std::string> linhas;
    std::string causa;  // the first cause, as the notice names it
    std::string fim;    // the cause's end and the sentence after it: one line, sentences apart
  };
  // A GTIN whose check digit is wrong (7891000100103 is the right one): the writer alerts and
  // the schema's pattern takes it. A CFOP that opens no operation (4xxx) passes the writer, whose
  // field is four digits, and fails the schema's list of first digits. A value that is no number
  // stops the import on its line.
  const Caso casos[] = {
      {"a-alerta.txt", NotaAlterada(201, "I|0001|", "SEM GTIN", "7891000100100"),
       "alerta do gerador do XML: ", ""},
      {"b-schema.txt", NotaAlterada(202, "I|0001|", "|5102|", "|4102|"),
       "falha na validação do XML: ",
       "is not accepted by the pattern '[1,2,3,5,6,7]{1}[0-9]{3}'. O erro está no próprio "
       "arquivo"},
      {"c-layout.txt", NotaAlterada(203, "M|", "2.50", "dois reais"), "linha 11, registro M: ",
       "linha 11, registro M: 'dois reais' não é um valor de ponto flutuante válido. O erro está "
       "no próprio arquivo"},
  };
  for (const Caso& c : casos) SoltarLinhas(c.linhas, c.arquivo);
  SoltarNumero(204);
  const auto linhasAntes = portas.log.linhas.size();
  const auto contar = [&](const std::string& parte) {
    return std::count_if(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                         portas.log.linhas.end(),
                         [&](const std::string& l) { return l.find(parte) != std::string::npos; });
  };
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(Txt()).size() == 1 && !programa->emissao.cadeia.ocupada(); });
  Rodar({}, 1000);

  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(localizacoes, 0);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000204.txt"));
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("a-alerta.txt", "b-schema.txt", "c-layout.txt"));
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
  EXPECT_FALSE(estado().visible(C::M_ERROS));
  const std::string avisos = ReadTextFile(trabalho() / "AvisosEntrada.log").text;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string inicio = "O arquivo " + std::string(c.arquivo) + " não foi emitido: " + c.causa;
    EXPECT_EQ(contar(inicio), 1);
    EXPECT_EQ(contar(c.arquivo), 1);
    EXPECT_THAT(avisos, HasSubstr(inicio));
    if (!c.fim.empty()) {
      EXPECT_EQ(contar(c.fim), 1);
    }
  }
  EXPECT_EQ(contar("cEAN"), 1);
  EXPECT_EQ(contar("CFOP"), 1);
  // The failed validations keep their screenshots, one each.
  EXPECT_EQ(portas.captura.arquivos.size(), 2u);
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());

  // Changed, the file is read again, and told again.
  const fs::path alerta = entrada() / "a-alerta.txt";
  fs::last_write_time(alerta, fs::last_write_time(alerta) + std::chrono::seconds(5));
  Rodar([&] { return contar("a-alerta.txt") == 2; }, 2000);
  EXPECT_EQ(contar("a-alerta.txt"), 2);
  EXPECT_EQ(contar("b-schema.txt"), 1);
  EXPECT_TRUE(mensagens().empty());
}

// What the system throws at a step of the chain (memory exhausted, a thread it refuses at a
// limit) is told once, in Portuguese, with the document and what becomes of it, and logged with
// the step: in a box when the operator started the document, on the panel in automatic mode, in
// the operator's words there (the log names the step). The status line says the work failed, the
// start panel comes back, and the document's mark stays as it was.
TEST_F(Emissao, AStepThatThrowsIsToldOnceWithItsDocumentAndLoggedWithItsStep) {
  EtapasEmissao& etapas = programa->emissao.etapas;
  SoltarNumero(124);
  const auto importar = etapas.ImpTxtNFeNFCe;
  etapas.ImpTxtNFeNFCe = [](const fs::path&) { throw std::bad_alloc(); };
  programa->emissao.cadeia.I_EMITEClick();

  const std::string naImportacao =
      "A emissão do arquivo 0000124.txt parou por uma falha do sistema: memória insuficiente "
      "(std::bad_alloc). Nada foi enviado à SEFAZ e o arquivo continua na pasta de entrada: clique "
      "em \"Iniciar o processo\" para emiti-lo de novo.";
  EXPECT_THAT(mensagens(), ElementsAre(naImportacao));
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("10/05/2024 14:30:15 - Erro em I_EMITE: " + naImportacao));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(estado().visible(C::B_AUT));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Falha na emissão do arquivo !!! ");
  EXPECT_EQ(Envios(), 0);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));

  // In automatic mode, the mail's thread refused once the document is filed and printed.
  etapas.ImpTxtNFeNFCe = importar;
  const auto entregar = etapas.entregaPorEmail;
  etapas.entregaPorEmail = [] {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  programa->emissao.cadeia.B_AUTClick();
  Rodar();
  etapas.entregaPorEmail = entregar;

  const std::string chave = Chave();
  ASSERT_EQ(chave.size(), 44u);
  const std::string noEmail = "Erro em T_DANFE: A N.F.e. nº 124 (chave " + chave +
                              ") parou por uma falha do sistema: Resource temporarily "
                              "unavailable. O que falta dela fica pendente e é feito quando o "
                              "aplicativo iniciar de novo, sem novo envio à SEFAZ.";
  EXPECT_EQ(mensagens().size(), 1u);
  EXPECT_EQ(std::count(portas.log.linhas.begin(), portas.log.linhas.end(),
                       "10/05/2024 14:30:15 - " + noEmail),
            1);
  const std::string aviso = noEmail.substr(std::string("Erro em T_DANFE: ").size());
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(aviso));
  EXPECT_THAT(estado().text(C::L_ENTRADA), testing::Not(HasSubstr("T_DANFE")));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Falha no envio do email !!! ");
  EXPECT_EQ(estado().color(C::OK_DANFE), kCorVermelha);
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  const auto marca = programa->emissao.cadeia.marcas().ler(chave);
  ASSERT_TRUE(marca.has_value());
  EXPECT_EQ(marca->passo, T::T_DANFE);
}

// A periodic step of the operator's side that fails with nobody there to close a box (the
// network clock's) is told on the main panel by what it does, in the operator's words, never by
// its timer's name, which only the log keeps.
TEST_F(Emissao, APeriodicStepsFailureIsNamedInWordsOnThePanel) {
  programa->core.registrarPasso(
      T::T_12, Dono::Operador, [] { throw std::runtime_error("Relógio da rede parado"); },
      Agenda::Periodica);
  estado().setTimerOn(T::T_12);
  programa->core.passo(T::T_12);
  EXPECT_TRUE(estado().timerOn(T::T_12));
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("Erro no relógio da rede: Relógio da rede parado"));
  EXPECT_THAT(estado().text(C::L_ENTRADA), testing::Not(HasSubstr("T_12")));
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("10/05/2024 14:30:15 - Erro em T_12: Relógio da rede parado"));
  estado().setTimerOn(T::T_12, false);
}

// In automatic mode the disk fails one write under the work folder while the first of two queued
// files is signed (an input/output error): the failure is the system's, not the file's. It is
// told once with its own cause on the panel, never as the file's, and logged with where it
// happened; automatic mode goes on, and the file is emitted again at the poller's next pass, the
// fault gone, as is the one after it.
TEST_F(Emissao, ADiskErrorAtTheSigningIsTheSystemsAndTheFileIsTriedAgain) {
  SoltarNumero(812);
  SoltarNumero(813);
  const auto linhasAntes = portas.log.linhas.size();
  EscritaRecusada disco(Pasta("GERAXML"), EIO);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(Txt()).size() == 2 && !programa->emissao.cadeia.ocupada(); }, 4000);

  EXPECT_EQ(disco.recusas(), 1);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000812.txt", "0000813.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_EQ(Envios(), 2);
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(mensagens().empty());
  const std::string avisos = ReadTextFile(trabalho() / "AvisosEntrada.log").text;
  EXPECT_THAT(avisos, HasSubstr("0000812.txt"));
  EXPECT_THAT(avisos, HasSubstr(std::strerror(EIO)));
  EXPECT_THAT(avisos, testing::Not(HasSubstr("O erro está no próprio arquivo")));
  const std::vector<std::string> log(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                                     portas.log.linhas.end());
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) {
                            return l.find(" - Erro em ") != std::string::npos &&
                                   l.find("0000812.txt") != std::string::npos &&
                                   l.find(std::strerror(EIO)) != std::string::npos;
                          }),
            1);
  EXPECT_THAT(log, testing::Each(testing::Not(HasSubstr("O erro está no próprio arquivo"))));
}

// A failure of the system inside a step the step used to tell by itself (the send's record the
// disk refused, memory exhausted in the chain's preview of its DANFE) is told once by the one
// guard: with the document's number and what becomes of it, and logged with its step. Nothing of
// it is lost: an unsent document stays to be sent (no record left claims a send), a print stays
// owed in the document's mark.
TEST_F(Emissao, ASystemFailureInsideAStepIsToldWithItsNumberAndLoggedWithItsStep) {
  struct Caso {
    const char* nome;
    int numero;
    const char* passo;
    std::string causa;
    std::function<void()> preparar;
    int envios;
    // The step the document's mark owes afterwards; none: no mark.
    std::optional<T> devido;
  };
  std::optional<EscritaRecusada> disco;
  const Caso casos[] = {
      {"o registro do envio", 822, "T_VALIDOU", std::strerror(ENOSPC),
       [&] { disco.emplace(Pasta("Pendentes"), ENOSPC); }, 0, std::nullopt},
      {"a prévia do DANFE", 823, "T_TX", "memória insuficiente (std::bad_alloc)",
       [&] {
         disco.reset();
         UsarFormulariosReais();
         estado().setChecked(C::C_PREVIEW);
         impressora.antes = [](bool previa) {
           if (previa) throw std::bad_alloc();
         };
       },
       1, T::T_TX},
  };
  int envios = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    portas.dialogs.mensagens.clear();
    portas.log.linhas.clear();
    c.preparar();
    const std::string nome = SoltarNumero(c.numero).filename().string();
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    disco.reset();
    impressora.antes = nullptr;
    const std::string chave = Chave();
    ASSERT_EQ(chave.size(), 44u);
    ASSERT_EQ(mensagens().size(), 1u);
    const std::string& texto = mensagens()[0];
    EXPECT_THAT(texto, testing::StartsWith("A N.F.e. nº " + std::to_string(c.numero) +
                                           " (chave " + chave + ") parou por uma falha do sistema"));
    EXPECT_THAT(texto, HasSubstr(c.causa));
    EXPECT_THAT(portas.log.linhas,
                testing::Contains("10/05/2024 14:30:15 - Erro em " + std::string(c.passo) + ": " +
                                  ReplaceAll(texto, "\r", " ")));
    envios += c.envios;
    EXPECT_EQ(Envios(), envios);
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    const auto marca = programa->emissao.cadeia.marcas().ler(chave);
    EXPECT_EQ(marca.has_value(), c.devido.has_value());
    if (marca && c.devido) {
      EXPECT_EQ(marca->passo, *c.devido);
    }
    if (!c.devido) {
      EXPECT_THAT(Arquivos(entrada()), ElementsAre(nome));
      fs::remove(entrada() / nome);
    }
  }
}

// A send marked and cut before it went (the program died between its mark and its request), with
// SEFAZ silent at the next start and at the operator's two presses of the start: each time one
// line tells that it is not known whether the send reached SEFAZ, never that the document is
// concluded; no box; the status line says it waits for SEFAZ, and the document is never sent
// meanwhile. Once SEFAZ answers that she does not have it, the document goes, once. In automatic
// mode the same wait does not stop the day.
TEST_F(Emissao, AMarkedSendWithoutAnAnswerWaitsForSefazInOneLineWithoutABox) {
  ServirConsulta(lote.Consulta4());
  const fs::path arquivo = SoltarNumero(124);
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
  const std::string chave = Chave();
  // The mark as the send leaves it on the disk before its request goes; the program dies there.
  MarcaPendente marca;
  marca.chave = chave;
  marca.passo = T::T_VALIDOU;
  marca.documento = Pasta("GERAXML") / (chave + "-nfe.xml");
  marca.numero = "124";
  marca.entrada = arquivo;
  MarcasPendentes(trabalho() / "Pendentes").gravar(marca);
  SimTurno silencio;
  silencio.dropConnection = true;
  for (int i = 0; i < 3; ++i) sim.ScriptService("/ws/NFeConsultaProtocolo4.asmx", silencio);
  Reiniciar();
  portas.dialogs.mensagens.clear();
  const std::string espera = "Documento " + chave +
                             ": não se sabe se o seu envio chegou à SEFAZ, pois a consulta do "
                             "protocolo falhou (";
  const auto linhas = [&] {
    return std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                         [&](const std::string& l) { return l.find(espera) != std::string::npos; });
  };
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_EQ(linhas(), 1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(espera));
  for (int vez = 2; vez <= 3; ++vez) {
    SCOPED_TRACE(vez);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    EXPECT_EQ(linhas(), vez);
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(estado().text(C::G_STATUS), CadeiaEmissao::kStatusAguardandoSefaz);
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  }
  EXPECT_THAT(portas.log.linhas, testing::Each(Not(HasSubstr("concluído agora"))));
  EXPECT_EQ(Envios(), 0);

  // In automatic mode the waiting file is passed over (SEFAZ is not asked at each look) and the day
  // goes on with the next.
  SoltarNumero(125);
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return Arquivos(Txt()).size() == 1 && !programa->emissao.cadeia.ocupada(); });
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000125.txt"));
  EXPECT_EQ(linhas(), 3);
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(mensagens().empty());
  programa->emissao.cadeia.B_AUTClick();

  // SEFAZ answers she does not have it: the document goes, once.
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt", "0000125.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_TRUE(mensagens().empty());
  // Nothing waits for SEFAZ any more: the panel no longer says it does.
  EXPECT_THAT(estado().text(C::L_ENTRADA), Not(HasSubstr(espera)));
}

// In automatic mode a file that fails its validation (the writer's alert, the schema) shows the
// red mark beside the validation lamp, as the operator's own start shows it, while the next file
// goes on; the next document's start takes the mark away.
TEST_F(Emissao, InAutomaticModeAFailedValidationShowsTheRedMark) {
  struct Caso {
    const char* arquivo;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"a-alerta.txt", NotaAlterada(201, "I|0001|", "SEM GTIN", "7891000100100")},
      {"b-schema.txt", NotaAlterada(202, "I|0001|", "|5102|", "|4102|")},
  };
  programa->emissao.cadeia.B_AUTClick();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const fs::path arquivo = SoltarLinhas(c.linhas, c.arquivo);
    Rodar([&] {
      return estado().text(C::L_ENTRADA).find(c.arquivo) != std::string::npos &&
             !programa->emissao.cadeia.ocupada();
    });
    EXPECT_TRUE(estado().visible(C::L_XVALIDA));
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
    fs::remove(arquivo);
    SoltarNumero(203 + static_cast<int>(&c - casos));
    Rodar([&] { return estado().timerOn(T::T_ASS); });
    EXPECT_FALSE(estado().visible(C::L_XVALIDA));
    Rodar([&] { return !programa->emissao.cadeia.ocupada(); });
  }
  EXPECT_EQ(Arquivos(Txt()).size(), 2u);
}

// The operator's own start of a file the writer refuses: the error panel with the alerts, the
// red mark, the locator and the screenshot; the file stays and the next start takes the file
// after it.
TEST_F(Emissao, StartedByTheOperatorAFileWithWriterAlertsOpensTheErrorPanelAndTheLocator) {
  int localizacoes = 0;
  programa->emissao.etapas.VESEMOSTRADEDO = [&] { ++localizacoes; };
  SoltarNumero(202);
  SoltarLinhas(NotaAlterada(201, "I|0001|", "SEM GTIN", "7891000100100"), "0000201.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Erros e Alertas de Validação !!! ");
  const auto linhasErros = SplitTextLines(estado().text(C::M_ERROS));
  ASSERT_GE(linhasErros.size(), 4u);
  EXPECT_EQ(linhasErros[0],
            "Verifique os erros e alertas encontrados na VALIDAÇÃO, Duplo Click para fechar esta "
            "tela.");
  EXPECT_THAT(linhasErros[3], testing::StartsWith("Alertas: "));
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr("cEAN"));
  EXPECT_TRUE(estado().visible(C::M_ERROS));
  EXPECT_TRUE(estado().visible(C::L_XVALIDA));
  EXPECT_EQ(localizacoes, 1);
  EXPECT_THAT(Arquivos(Pasta("CAPTURA")), ElementsAre("10as143015.bmp"));
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  EXPECT_TRUE(sim.Requests().empty());

  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000202.txt"));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000201.txt"));
}

TEST_F(Emissao, SefazMessageToTheIssuerIsShownMailedAndKeptBeforeTheRejection) {
  std::vector<std::pair<int, std::string>> correio;
  programa->emissao.etapas.EmailSuporteMensagemSefaz = [&](int cMsg, const std::string& xMsg) {
    correio.emplace_back(cMsg, xMsg);
    return false;
  };
  lote.MensagemSefaz(1, "Regularize o cadastro do emitente");
  lote.ProtocolosEmSequencia("", {{225, "Rejeição: Falha no Schema XML da NFe"}});
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  EXPECT_THAT(correio,
              ElementsAre(std::pair<int, std::string>(1, "Regularize o cadastro do emitente")));
  EXPECT_THAT(
      mensagens(),
      ElementsAre("Leia a mensagem com atenção, após pressionar o \"OK\"\rela será fechada, "
                  "e processo continará automaticamente.",
                  "Erro no envio do email para a Equipe JOX!!!",
                  // A schema rejection names no field the locator could find.
                  std::string(kLocalizacaoNaoEncontrada)));
  EXPECT_EQ(estado().color(C::M_ERROS), kCorPadrao);
  // The rejection's text is back in the panel; the message is kept beside the program.
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr("225-Rejeição: Falha no Schema XML da NFe"));
  EXPECT_EQ(ReadTextFile(trabalho() / "MensagensSEFAZ.txt").text,
            "10/05/2024 14:30:15 - Código: 1 - Mensagem: Regularize o cadastro do emitente\r\n");
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
}

// A history of SEFAZ's messages the program cannot read is left as it is, never written again with
// the new line only: the line goes to the log with the cause.
TEST_F(Emissao, ASefazMessageHistoryThatCannotBeReadIsLeftAsItIs) {
  const fs::path historico = trabalho() / "MensagensSEFAZ.txt";
  const fs::path fora =
      pasta_.path().parent_path() / (pasta_.path().filename().string() + "-fora.txt");
  const std::string antigo = "09/05/2024 10:00:00 - Código: 7 - Mensagem: Mensagem anterior\r\n";
  const std::string linha =
      "10/05/2024 14:30:15 - Código: 1 - Mensagem: Regularize o cadastro do emitente";
  struct Caso {
    const char* nome;
    std::function<void()> plantar;
    std::string causa;  // how the log line starts
  };
  const Caso casos[] = {
      {"sem permissão de leitura",
       [&] {
         WriteFile(historico, antigo);
         fs::permissions(historico, fs::perms::none);
       },
       "Não foi possível ler o arquivo " + historico.string() + ": " + std::strerror(EACCES)},
      {"link para fora da pasta",
       [&] {
         WriteFile(fora, antigo);
         fs::create_symlink(fora, historico);
       },
       "O histórico " + historico.string() + " não é um arquivo comum e não foi lido"},
      {"pasta", [&] { fs::create_directory(historico); },
       "O histórico " + historico.string() + " não é um arquivo comum e não foi lido"},
  };
  Soltar("nfe_5itens.txt", "0000124.txt");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.plantar();
    portas.log.linhas.clear();
    lote.MensagemSefaz(1, "Regularize o cadastro do emitente");
    lote.ProtocolosEmSequencia("", {{225, "Rejeição: Falha no Schema XML da NFe"}});
    ASSERT_TRUE(SemLeituraDeRoot([&] {
      programa->emissao.cadeia.I_EMITEClick();
      RodarCadeia();
    }));
    EXPECT_THAT(portas.log.linhas,
                testing::Contains(c.causa +
                                  " - a mensagem da SEFAZ não foi gravada no histórico: " + linha));
    // Left exactly as it was.
    const fs::file_status depois = fs::symlink_status(historico);
    if (fs::is_directory(depois)) {
      EXPECT_TRUE(fs::is_empty(historico));
      fs::remove(historico);
    } else if (fs::is_symlink(depois)) {
      EXPECT_EQ(fs::read_symlink(historico), fora);
      EXPECT_EQ(ReadFile(fora), antigo);
      fs::remove(historico);
      fs::remove(fora);
    } else {
      fs::permissions(historico, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(ReadFile(historico), antigo);
      fs::remove(historico);
    }
    EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  }
}

constexpr char kRejeicao704[] = "Rejeição: NFC-e com Data-Hora de emissão atrasada";

TEST_F(Emissao, NfceRefusedForItsTimeIsIssuedAgainOnTheNetworkTimeTakenAnew) {
  // 17:31:40 universal time is 14:31:40 in SP (-03:00).
  rede.fabricante.ServeTime("Fri, 10 May 2024 17:31:40 GMT");
  lote.ProtocolosEmSequencia("", {{704, kRejeicao704}});
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  EXPECT_EQ(rede.fabricante.Count("/time/now"), 1);
  EXPECT_THAT(mensagens(), ElementsAre("O Emissor sincronizou a hora e vai tentar novamente !!!"));
  EXPECT_EQ(run().DataRede, "10/05/2024");
  EXPECT_EQ(run().HoraRede, "14:31:40");
  const std::string chave = Chave();
  EXPECT_EQ(lote.ProtocolosDados(chave), 2);
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  // Issued anew by the clock set from the echo: dated a minute before it.
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")),
              HasSubstr("<dhEmi>2024-05-10T14:30:40-03:00</dhEmi>"));
}

TEST_F(Emissao, ASecondTimeRefusalOfTheSameNfceIsARejection) {
  rede.fabricante.ServeTime("Fri, 10 May 2024 17:30:15 GMT");
  lote.ProtocolosEmSequencia("", {{704, kRejeicao704}, {704, kRejeicao704}});
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();

  EXPECT_EQ(rede.fabricante.Count("/time/now"), 1);
  EXPECT_EQ(lote.ProtocolosDados(Chave()), 2);
  EXPECT_EQ(DaCadeia().TentativasEnvio, 2);
  // The rejection's branch: the failure stays in the panel, a picture (each failed send and the
  // rejection take one; in the same second they are one file), the work folder emptied, and the
  // number goes to its homologation pre-run.
  EXPECT_THAT(estado().text(C::M_ERROS), HasSubstr(std::string("704-") + kRejeicao704));
  EXPECT_EQ(portas.captura.arquivos.size(), 3u);
  EXPECT_THAT(Arquivos(Pasta("CAPTURA")), ElementsAre("10as143015.bmp"));
  EXPECT_TRUE(Arquivos(Pasta("GERAXML")).empty());
  EXPECT_TRUE(estado().visible(C::P_HOMO));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000077.txt"));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
}

TEST_F(Emissao, WhenNoTimeSourceAnswersTheChainStopsAndTheProgramStaysOpen) {
  rede.fabricante.Serve("/time/now", MakerResponse{503, "indisponível"});
  lote.ProtocolosEmSequencia("", {{704, kRejeicao704}});
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return !mensagens().empty(); });
  RodarCadeia();

  EXPECT_THAT(mensagens(), ElementsAre("3 Tentativas em 3 WebServices diferentes falharam,\r"
                                       "Verifique sua conexão e tente novamente !!!"));
  EXPECT_FALSE(portas.janela.fechada);
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_EQ(lote.ProtocolosDados(Chave()), 1);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000077.txt"));
}

TEST_F(Emissao, AnEpecIssueSendsTheEventAndFilesTheDocumentOnItsRegistration) {
  estado().setChecked(C::R_EPEC);
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(estado().visible(C::P_OUTROS));
  // The contingency panel's confirmation: the justification, then the import continues the
  // chain.
  estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
  estado().setVisible(C::P_OUTROS, false);
  programa->emissao.importacao.importarEntrada();
  RodarCadeia();

  std::vector<std::string> destinos;
  for (const SimRequest& r : sim.Requests()) destinos.push_back(r.target);
  EXPECT_THAT(destinos, ElementsAre("/an/epec"));
  EXPECT_THAT(mensagens(), ElementsAre("Verifique o retorno para continuar ..."));
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  EXPECT_EQ(chave[34], '4');  // the key's emission type: EPEC
  // Filed without a protocol: the document itself is sent later, at the conciliation.
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml"));
  EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), HasSubstr("<tpEmis>4</tpEmis>"));
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml")), 0);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  ASSERT_FALSE(formularios.impressoes.empty());
  EXPECT_EQ(formularios.impressoes[0].chave, chave);
}

TEST(CorpoMensagemSefaz, TheMailToTheMakerCarriesTheCompanyAndTheMessage) {
  PortasGravadas portas;
  TempDir pasta;
  AppCore core(portas.portas(), pasta.path());
  core.estado.setText(C::M_SUPORTE, "Bom dia");
  core.estado.setText(C::E_CONFIGNOME, "Loja Teste");
  core.estado.setText(C::E_CONFIGCONTATO, "Ana");
  core.estado.setText(C::E_CONFIGFONES, "11 3333-4444");
  core.estado.setText(C::E_ID, "nfe@loja.com.br");
  EXPECT_EQ(Transmissao::CorpoMensagemSefaz(core.estado, 3, "Texto"),
            "Bom dia\r\r\rA empresa: Loja Teste\r\rContato(s): Ana\r\rFone(s): 11 3333-4444\r\r"
            "Email..: nfe@loja.com.br\r\rRecebeu a sequinte mensagem da SEFAZ: \r\rCódigo: 3\r"
            "Mensagem: Texto\r\rentrar em contato o mais rápido possível !!!\r");
}

}  // namespace
}  // namespace jox::test
