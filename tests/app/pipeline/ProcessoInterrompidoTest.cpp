#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/pipeline/MarcasPendentes.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/TemporaryFiles.h"
#include "support/SimuladorDistribuicao.h"
#include "support/SmtpTestServer.h"
#include "support/app/OrdemDeGravacao.h"
#include "support/app/SaidaDoFilho.h"
#include "tests/fixtures/app/EmissaoFixture.h"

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
using testing::StartsWith;

extern "C" char** environ;

class ProcessoInterrompido : public EmissaoFixture {
 protected:
  // The program in a process of its own (the test's folders, simulator and mail server), with
  // its fd 3 on a pipe it tells through when it reached the point it was asked to stop at.
  struct Filho {
    pid_t pid = -1;
    int aviso = -1;
  };
  Filho Iniciar(const std::vector<std::string>& extras) {
    // One program to the working folder: the test's own ends before the other process starts.
    programa.reset();
    std::vector<std::string> args = {JOX_FILHO_EMISSAO,
                                     "--trabalho=" + trabalho().string(),
                                     "--certificados=" + (pki_->path() / "store").string(),
                                     "--serie=" + serie_,
                                     "--senha=" + cliente_.password,
                                     "--servicos=" + (trabalho() / "servicos.ini").string(),
                                     "--ca=" + servidor_.caPem.string(),
                                     "--smtp=" + std::to_string(smtp().Port()),
                                     "--conta=nfe@empresa.com.br",
                                     "--senha-smtp=senha-smtp",
                                     "--diario=" + (fora_.path() / "impressora.txt").string(),
                                     "--saida=" + (fora_.path() / "saida.txt").string()};
    args.insert(args.end(), extras.begin(), extras.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int canal[2];
    EXPECT_EQ(::pipe(canal), 0);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addclose(&acoes, canal[0]);
    posix_spawn_file_actions_adddup2(&acoes, canal[1], 3);
    Filho f;
    const int erro = posix_spawn(&f.pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(canal[1]);
    EXPECT_EQ(erro, 0) << argv[0];
    f.aviso = canal[0];
    return f;
  }
  // Runs the program until it reaches the point, then kills it with SIGKILL; false when it
  // ended otherwise.
  bool MatarNoPonto(const std::string& modo, const std::string& parar,
                    std::vector<std::string> extras = {}) {
    extras.insert(extras.begin(), {"--modo=" + modo, "--parar=" + parar});
    Filho f = Iniciar(extras);
    pollfd espera{f.aviso, POLLIN, 0};
    char pronto = 0;
    const bool chegou = ::poll(&espera, 1, static_cast<int>(120000 * FatorDeTempo())) == 1 &&
                        ::read(f.aviso, &pronto, 1) == 1;
    ::close(f.aviso);
    ::kill(f.pid, SIGKILL);
    int status = 0;
    ::waitpid(f.pid, &status, 0);
    return chegou && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // A start of the program run to its end; what it logged and showed.
  std::vector<std::string> Partir(std::vector<std::string> extras = {}) {
    extras.insert(extras.begin(), "--modo=partir");
    return Concluir(extras);
  }
  // The program run to its end as the arguments say; what it logged and showed.
  std::vector<std::string> Concluir(const std::vector<std::string>& extras) {
    Filho f = Iniciar(extras);
    ::close(f.aviso);
    int status = 0;
    ::waitpid(f.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return SplitTextLines(ReadFile(fora_.path() / "saida.txt"));
  }
  // The key of the document archived since the listing `antes` of the month's folder.
  std::string ChaveArquivada(const std::vector<std::string>& antes) {
    for (const std::string& a : Arquivos(Pasta("NFE/P2024_05")))
      if (std::find(antes.begin(), antes.end(), a) == antes.end() && a.size() == 52 &&
          a.substr(44) == "-nfe.xml")
        return a.substr(0, 44);
    return "";
  }
  // Print jobs of one copy in the printer's journal.
  int Impressoes() {
    int n = 0;
    for (const std::string& l : Linhas(fora_.path() / "impressora.txt"))
      n += l.rfind("IMPRIMIR|1|", 0) == 0;
    return n;
  }
  SmtpTestServer& smtp() {
    if (!smtp_) {
      SmtpTestServer::Options o;
      o.certPem = servidor_.certPem;
      o.keyPem = servidor_.keyPem;
      o.accounts = {{"nfe@empresa.com.br", "senha-smtp"}};
      smtp_ = std::make_unique<SmtpTestServer>(o);
      WriteFile(trabalho() / "email.jox", "CAEMAIL|" + servidor_.caPem.string() + "\r\n");
    }
    return *smtp_;
  }
  // The program's temporary files anywhere in the working folder.
  std::vector<std::string> Temporarios() { return TemporariosAbaixo(trabalho()); }
  std::vector<std::string> Linhas(const fs::path& arquivo) { return LinhasSeHouver(arquivo); }

  test::TempDir fora_;
  std::unique_ptr<SmtpTestServer> smtp_;

  // NFE and TXT moved to another file system (tmpfs at /dev/shm) and linked from the working
  // folder, as an operator does when the disk fills up. False when the machine has no other file
  // system there.
  bool PastasEmOutroDisco() {
    struct stat a {
    }, b{};
    if (::stat("/dev/shm", &b) != 0 || ::stat(trabalho().c_str(), &a) != 0 || a.st_dev == b.st_dev)
      return false;
    outroDisco_ = fs::path("/dev/shm") / ("jox-" + trabalho().filename().string());
    for (const char* pasta : {"NFE", "TXT"}) {
      fs::create_directories(outroDisco_ / pasta);
      fs::copy(Pasta(pasta), outroDisco_ / pasta, fs::copy_options::recursive);
      fs::remove_all(Pasta(pasta));
      fs::create_directory_symlink(outroDisco_ / pasta, Pasta(pasta));
    }
    return true;
  }
  ~ProcessoInterrompido() override {
    std::error_code ec;
    if (!outroDisco_.empty()) fs::remove_all(outroDisco_, ec);
  }
  fs::path outroDisco_;

  // The company's recipients besides the customer, and the arguments that name them.
  const std::vector<std::string> kEnderecos = {"--contador=contador@escritorio.com.br",
                                               "--backup=backup@empresa.com.br"};
  const std::vector<std::string> kDestinatarios = {
      "compras@cliente.com.br", "contador@escritorio.com.br", "backup@empresa.com.br"};

  // A document about to be cut short: its number and input, and what the servers had before.
  struct Corte {
    int numero = 0;
    std::string nome;
    int envios = 0;
    std::size_t mensagens = 0;
  };
  Corte AntesDoCorte(int numero) {
    fs::remove(fora_.path() / "impressora.txt");
    return {numero, SoltarNumero(numero).filename().string(), Envios(), smtp().Messages().size()};
  }
  // The messages of one key since `antes`, for each recipient.
  std::vector<int> MensagensDaChave(const std::string& chave, std::size_t antes) {
    const auto todas = smtp().Messages();
    const std::vector<int> n = test::MensagensDaChave(todas, antes, chave, kDestinatarios);
    EXPECT_EQ(todas.size(), antes + (n[0] + n[1] + n[2]));
    return n;
  }
  // After a run cut short (killed, or a write refused): a start, and the input's emission when it
  // still waits. Whatever the cut, the document ends filed once, sent once, printed once and
  // mailed once to each recipient, and nothing of its road is left. What the start said.
  std::vector<std::string> DepoisDoCorte(const Corte& corte) {
    // Let the files the cut program wrote be older than the next start.
    ::usleep(50000);
    auto saida = Partir(kEnderecos);
    if (!Arquivos(entrada()).empty()) {
      std::vector<std::string> args = {"--modo=emitir"};
      args.insert(args.end(), kEnderecos.begin(), kEnderecos.end());
      const auto emissao = Concluir(args);
      saida.insert(saida.end(), emissao.begin(), emissao.end());
    }
    char numero[16];
    std::snprintf(numero, sizeof numero, "%09d", corte.numero);
    const fs::path nfe = Pasta("NFE/P2024_05");
    std::string chave;
    for (const std::string& a : Arquivos(nfe))
      if (a.size() == 52 && a.ends_with("-nfe.xml") && a.substr(25, 9) == numero)
        chave = a.substr(0, 44);
    EXPECT_EQ(chave.size(), 44u) << testing::PrintToString(saida);
    if (chave.size() != 44) return saida;
    EXPECT_EQ(Envios(), corte.envios + 1) << "sent again";
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_EQ(Xmllint(nfe / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
    EXPECT_EQ(Xmllint(nfe / (chave + "-prot.xml"), ""), "");
    EXPECT_EQ(Impressoes(), 1);
    // The form printed carries SEFAZ's protocol, whichever run printed it.
    EXPECT_THAT(Linhas(fora_.path() / "impressora.txt"),
                testing::Each(testing::EndsWith("|PROTOCOLO")));
    EXPECT_THAT(MensagensDaChave(chave, corte.mensagens), ElementsAre(1, 1, 1));
    EXPECT_THAT(Arquivos(trabalho() / "Pendentes"), IsEmpty());
    EXPECT_THAT(Arquivos(trabalho() / "Pendentes" / "Invalidas"), IsEmpty());
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_THAT(Temporarios(), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), Contains(corte.nome));
    return saida;
  }
  // The start's last step: the main panel opens.
  void AbrirPainel() {
    estado().setTimerOn(T::T_VAL);
    estado().setWidth(C::OK_VAL, 28);
    programa->core.passo(T::T_VAL);
    ASSERT_FALSE(estado().timerOn(T::T_VAL));
  }
  // Whether the key's mark is on the disk, under whatever name its step gave it.
  bool TemMarca(const std::string& chave) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(trabalho() / "Pendentes", ec)) {
      const std::string nome = e.path().filename().string();
      if (nome.starts_with(chave + ".") && nome.ends_with(".pendente")) return true;
    }
    return false;
  }
};

// The program dies (SIGKILL) once SEFAZ's authorisation is in hand, before the filing or before
// the printed form; the next pickup of the input (the same TXT, started by the operator, without
// a start of the program between) meets the number's pending mark: it is not sent again, the road
// is finished from the mark, once (filed, printed, mailed), and the operator is told so. The
// status line ends complete, never as a failed import.
TEST_F(ProcessoInterrompido, KilledAfterTheAnswerTheNextPickupFinishesFromTheMark) {
  struct Caso {
    const char* nome;
    Temporizador ate;     // the step the chain had reached
    const char* seguir;   // the end of the operator's message
    bool arquivadoAntes;  // filed when killed
  };
  const Caso casos[] = {
      {"answer in hand, not filed", T::T_TXRX,
       "ele é concluído agora a partir do arquivamento, sem novo envio.", false},
      {"filed, not printed", T::T_TX, "ele é concluído agora a partir do passo DANFE.", true},
  };
  int numero = 300;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++numero;
    Reiniciar();
    portas.dialogs.mensagens.clear();
    formularios.impressoes.clear();
    const std::string nome = SoltarNumero(numero).filename().string();
    const int enviosAntes = Envios();

    // The program, in a process of its own, killed once the chain has reached the step.
    ASSERT_TRUE(MatarNoPonto("emitir", "passo:" + std::string(Definicao(c.ate).nome)))
        << "the child did not reach the step";
    ASSERT_EQ(Envios(), enviosAntes + 1);

    // What the killed program left: the input, and the document's mark.
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(nome));
    const fs::path nfe = Pasta("NFE/P2024_05");
    std::string chave;
    for (const std::string& a : Arquivos(nfe))
      if (a.size() == 53 && a.ends_with("-prot.xml") &&
          a.substr(25, 9) == "000000" + std::to_string(numero))
        chave = a.substr(0, 44);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_TRUE(TemMarca(chave));
    EXPECT_EQ(fs::exists(nfe / (chave + "-nfe.xml")), c.arquivadoAntes);

    // The operator starts it again in the same program (the start's resume not run), with its
    // settings: one copy.
    Reiniciar();
    estado().setValue(C::S_NUMCOPIAS, 1);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    EXPECT_EQ(Envios(), enviosAntes + 1) << "sent again";
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_THAT(mensagens(),
                ElementsAre(testing::StartsWith("A N.F.e. nº " + std::to_string(numero) +
                                                " série 1 já foi enviada à SEFAZ e o seu processo "
                                                "não terminou: " +
                                                c.seguir)));
    EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
    int impressas = 0;
    for (const auto& i : formularios.impressoes) impressas += i.operacao == "Imprimir";
    EXPECT_EQ(impressas, 1);
    // The form gets the document with SEFAZ's protocol.
    for (const auto& i : formularios.impressoes) {
      EXPECT_EQ(i.chave, chave);
      EXPECT_EQ(i.protocolo, "135260000000001");
    }
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), Contains(nome));
    EXPECT_EQ(Xmllint(nfe / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
    std::string verificacao;
    EXPECT_EQ(Xmlsec1(nfe / (chave + "-nfe.xml"), &verificacao), 0) << verificacao;
  }
}

// The program ends once the document is filed, before its printed form, its input still in the
// watch folder (it leaves after the printed form): the next start takes the input out, goes on
// from the printed form, prints and completes it, once; the start after it finds nothing to
// resume. An input named with a line break, a carriage return or a Latin-1 byte is kept whole in
// the mark: that very input is taken out, and its archived copy keeps the name.
TEST_F(ProcessoInterrompido, TheStartAfterACrashFinishesAFiledDocumentOnce) {
  const std::string nomes[] = {"0000124.txt", "a\nb.txt", "c\rd.txt", "emiss\xe3o.txt"};
  int numero = 123;
  for (const std::string& nome : nomes) {
    SCOPED_TRACE(testing::PrintToString(nome));
    ++numero;
    Reiniciar();
    estado().setValue(C::S_NUMCOPIAS, 1);
    formularios.impressoes.clear();
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(numero) + "|");
    SoltarLinhas(linhas, nome);
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_TX); });
    ASSERT_TRUE(estado().timerOn(T::T_TX));
    const std::string chave = Chave();
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(nome));
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), Contains(nome));
    ASSERT_TRUE(TemMarca(chave));

    // The settings come back with the program: one copy.
    Reiniciar();
    estado().setValue(C::S_NUMCOPIAS, 1);
    portas.log.linhas.clear();
    AbrirPainel();
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_THAT(portas.log.linhas,
                Contains("Documento " + chave + " já arquivado: o seu arquivo de entrada " +
                         (entrada() / nome).string() + " foi retirado da pasta de entrada."));
    EXPECT_THAT(portas.log.linhas, Contains("Documento " + chave +
                                            " interrompido depois de arquivado: retomado a "
                                            "partir do passo DANFE."));
    EXPECT_FALSE(estado().visible(C::P_PROCNFE));
    RodarCadeia();
    ASSERT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
    ASSERT_EQ(formularios.impressoes.size(), 2u);
    EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
    EXPECT_EQ(formularios.impressoes[1].operacao, "Imprimir");
    for (const auto& i : formularios.impressoes) EXPECT_EQ(i.chave, chave);
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));

    Reiniciar();
    AbrirPainel();
    EXPECT_FALSE(programa->emissao.cadeia.ocupada());
    EXPECT_EQ(formularios.impressoes.size(), 2u);
  }
}

// A mark a start already took up and whose finishing was cut again (a second crash) is finished
// at the next start all the same: what it owes is never dropped, and a document printed before
// only has its PDF made again for its mail, never a second print. One whose finishing was cut
// at three starts in a row is not taken up a fourth time (the program must start): it stays
// owed, told on the panel. One whose document is not in the archive goes with its log line.
TEST_F(ProcessoInterrompido, AMarkCutAgainIsFinishedAndOnlyOneCutAtEveryStartWaits) {
  const MarcasPendentes marcas(trabalho() / "Pendentes");
  // A document filed and printed, whose mark a crash left at its mail.
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string a = Chave();
  const std::string b = "35240511222333000181550010000001251000000010";
  const std::string c = "35240511222333000181550010000001261000000017";
  const fs::path documentoA = Pasta("NFE/P2024_05") / (a + "-nfe.xml");
  const fs::path documentoC = Pasta("NFE/P2024_05") / (c + "-nfe.xml");
  fs::copy_file(documentoA, documentoC);
  MarcaPendente ma{a,  T::T_DANFE, documentoA, "a@x.com", "124", 1, {}, {}, {}, false, {}, false,
                   1715346000000000001};
  MarcaPendente mb{b,     T::T_TX, Pasta("NFE/P2024_05") / (b + "-nfe.xml"), "", "125", 0, {}, {},
                   {},    false,   {},
                   false, 1715346000000000002};
  MarcaPendente mc{c, T::T_TX, documentoC, "", "126", 3, {}, {}, {}, true, {}, false,
                   1715346000000000003};
  for (const MarcaPendente& m : {ma, mb, mc}) marcas.gravar(m);
  ASSERT_EQ(marcas.listar().size(), 3u);
  Reiniciar();
  portas.log.linhas.clear();
  formularios.impressoes.clear();
  AbrirPainel();
  RodarCadeia();
  EXPECT_FALSE(programa->emissao.cadeia.ocupada());
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(portas.log.linhas,
              Contains("Documento " + a +
                       " interrompido depois de arquivado: retomado a partir do passo DANFE."));
  EXPECT_THAT(portas.log.linhas,
              Contains(StartsWith("Documento " + b + " não retomado: o arquivo")));
  const std::string espera =
      "Documento " + c +
      ": a conclusão foi interrompida 3 vezes ao iniciar o aplicativo e não é retomada de novo; "
      "continua pendente a impressão do DANFE. Para concluí-la, localize o documento e "
      "re-imprima o seu DANFE.";
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(espera));
  // The one printed before: its PDF for the mail, no print.
  ASSERT_EQ(formularios.impressoes.size(), 1u);
  EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
  EXPECT_EQ(formularios.impressoes[0].chave, a);
  const auto restam = marcas.listar();
  ASSERT_EQ(restam.size(), 1u);
  EXPECT_EQ(restam[0], mc);
}

// SIGKILL at each step from the filing to the end of the chain, then a start: the document is
// printed once and mailed once in all, its input taken out of the watch folder (it leaves after
// the printed form), the start says what it resumed and removed, and nothing of the crash is
// left (no mark, no temporary file).
TEST_F(ProcessoInterrompido, KilledAfterTheInputLeftTheDocumentIsPrintedAndMailedOnce) {
  struct Caso {
    const char* nome;
    const char* parar;
    const char* passo;  // where the start goes on
    bool entradaFica;   // the input still in the watch folder when killed
  };
  const Caso casos[] = {
      {"the PDF about to take its name", "renomear:*-nfe.pdf", "DANFE", true},
      {"printed, the mark past the print, the input just removed", "apagar:", "email", false},
      {"printed, the mail not sent", "passo:T_DANFE", "email", false},
      {"mailed, the end not reached", "passo:T_EMAIL", "conclusão", false},
  };
  const fs::path nfe = Pasta("NFE/P2024_05");
  int numero = 130;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++numero;
    fs::remove(fora_.path() / "impressora.txt");
    const std::size_t mensagensAntes = smtp().Messages().size();
    const auto arquivadosAntes = Arquivos(nfe);
    const std::string nome = SoltarNumero(numero).filename().string();
    std::string parar = c.parar;
    if (parar == "apagar:") parar += nome;

    ASSERT_TRUE(MatarNoPonto("emitir", parar)) << "the program did not reach " << parar;
    // Filed, the mark left, the input gone unless killed before the printed form's end.
    if (c.entradaFica)
      EXPECT_THAT(Arquivos(entrada()), ElementsAre(nome));
    else
      EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    const std::string chave = ChaveArquivada(arquivadosAntes);
    ASSERT_EQ(chave.size(), 44u);
    ASSERT_EQ(chave.substr(25, 9), "000000" + std::to_string(numero));
    EXPECT_TRUE(TemMarca(chave));
    // A file cut short has no name at all: the PDF about to take its own leaves nothing.
    EXPECT_THAT(Temporarios(), IsEmpty());
    if (std::string_view(c.passo) == "DANFE") {
      EXPECT_THAT(Arquivos(Pasta("EmailEmissao")), Not(Contains(chave + "-nfe.pdf")));
    }
    // Let the files the killed program wrote be older than the next start.
    ::usleep(50000);

    const auto saida = Partir();
    EXPECT_THAT(saida, Contains("STATUS| Status da NFE: Processo Completo !!! "));
    const std::string retirada = "LOG|Documento " + chave +
                                 " já arquivado: o seu arquivo de entrada " +
                                 (entrada() / nome).string() + " foi retirado da pasta de entrada.";
    if (c.entradaFica)
      EXPECT_THAT(saida, Contains(retirada));
    else
      EXPECT_THAT(saida, Not(Contains(retirada)));
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_THAT(saida, Not(Contains(StartsWith("LOG|Arquivos temporários"))));
    EXPECT_THAT(saida, Contains("LOG|Documento " + chave +
                                " interrompido depois de arquivado: retomado a partir do passo " +
                                c.passo + "."));
    // One print job and one mail to the customer, in both runs together.
    EXPECT_EQ(Impressoes(), 1);
    const auto mensagens = smtp().Messages();
    ASSERT_EQ(mensagens.size(), mensagensAntes + 1);
    EXPECT_THAT(mensagens.back().rcptTo, ElementsAre("compras@cliente.com.br"));
    const std::string& corpo = mensagens.back().data;
    EXPECT_NE(corpo.find("Nota Fiscal: " + std::to_string(numero) + "\r\n"), std::string::npos);
    EXPECT_NE(corpo.find("filename=\"" + chave + "-nfe.pdf\""), std::string::npos);
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_THAT(Temporarios(), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("EmailEmissao")), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), Contains(nome));
  }
}

// SIGKILL once each call that changes the file system or syncs it has returned, one call at a
// time, from the send to the end of the chain, then a start (and the input's emission when it
// still waits). Killed before the send's mark took its name, nothing was sent, printed or mailed
// and the input waits; from the mark on, the start finishes the document from it, asking SEFAZ
// when her answer was not kept yet. Whatever the point, the document ends filed once, sent once,
// printed once and mailed once to each of its three recipients (customer, accountant, backup).
// (A kill between an act and the one call that records it, the print job and the mark's rename, a
// message's acceptance and its record's rename, would repeat that act: recorded before it, the act
// could be lost instead. No call of the program's lies in between; the send's mark is on the disk
// before the request leaves.)
//
// The points are dealt to kPartes tests that run side by side, part k taking every kPartes-th
// point from the (k+1)-th: each is a few dozen runs of the program.
constexpr int kPartes = 6;
class ProcessoInterrompidoEmPartes : public ProcessoInterrompido,
                                     public testing::WithParamInterface<int> {
 protected:
  bool DaParte(std::size_t ponto) const {
    return static_cast<int>((ponto - 1) % kPartes) == GetParam();
  }
};
INSTANTIATE_TEST_SUITE_P(Partes, ProcessoInterrompidoEmPartes, testing::Range(0, kPartes));

TEST_P(ProcessoInterrompidoEmPartes, KilledAfterAnyFileSystemCallFromTheSendOnTheDocumentEndsWhole) {
  if (FatorDeTempo() > 1)
    GTEST_SKIP() << "the kill at every call runs in the default flavour (some hundred runs of the "
                    "program); under a sanitizer the kills at chosen steps cover these paths";
  ServirConsulta(lote.Consulta4());
  // A run to the end, its calls counted: the points to kill at. The marks' folder is there, as it
  // is for every document after the first.
  fs::create_directories(trabalho() / "Pendentes");
  int numero = 170;
  std::vector<std::string> args = {"--modo=emitir", "--parar=contar", "--desde=T_VALIDOU"};
  args.insert(args.end(), kEnderecos.begin(), kEnderecos.end());
  std::vector<std::string> chamadas;
  Corte corte = AntesDoCorte(numero);
  for (const std::string& l : Concluir(args))
    if (l.rfind("CHAMADA|", 0) == 0) chamadas.push_back(l.substr(8));
  DepoisDoCorte(corte);
  ASSERT_GE(chamadas.size(), 20u) << testing::PrintToString(chamadas);

  // Each point: before the mark (a), with the mark (b), after the end took it away (c), in that
  // order along the chain.
  std::string fases;
  std::vector<std::string> matar = {"--desde=T_VALIDOU"};
  matar.insert(matar.end(), kEnderecos.begin(), kEnderecos.end());
  for (std::size_t i = 1; i <= chamadas.size(); ++i) {
    if (!DaParte(i)) continue;
    SCOPED_TRACE("killed after " + std::to_string(i) + ": " + chamadas[i - 1]);
    corte = AntesDoCorte(++numero);
    ASSERT_TRUE(MatarNoPonto("emitir", "chamada:" + std::to_string(i), matar))
        << "the program did not reach the call";
    const bool marcada = !Arquivos(trabalho() / "Pendentes").empty();
    const bool naFila = !Arquivos(entrada()).empty();
    const char fase = marcada ? 'b' : naFila ? 'a' : 'c';
    fases += fase;
    if (fase == 'a') {
      // Nothing went: not sent, printed or mailed.
      EXPECT_EQ(Envios(), corte.envios);
      EXPECT_EQ(Impressoes(), 0);
      EXPECT_EQ(smtp().Messages().size(), corte.mensagens);
    }
    const auto saida = DepoisDoCorte(corte);
    // The start tells what it finished.
    if (fase == 'b') {
      EXPECT_THAT(saida, Contains(testing::AllOf(
                             StartsWith("LOG|Documento "),
                             testing::AnyOf(HasSubstr(" retomado a partir do passo "),
                                            HasSubstr(" o arquivamento é refeito agora."),
                                            HasSubstr("enviado sem resposta guardada")))));
    }
  }
  // Along the chain the kills fall before the mark, then with it, then after the end; every part
  // meets the marked stretch, and the first call of all comes before the mark.
  EXPECT_THAT(fases, testing::MatchesRegex(GetParam() == 0 ? "a+b+c*" : "a*b+c*"));
}

// The filing's mark of a signed document SEFAZ never received (its send dropped), holding a
// protocol: one that holds (this key, this signature's digest, the document's environment, its
// number and time of receipt, an authorisation or a denial) is filed, printed and mailed without
// asking SEFAZ; any other is told as a mark that does not match, SEFAZ is asked once, and as she
// does not have the document nothing is filed, printed or mailed from it and the input waits in
// the watch folder.
TEST_F(ProcessoInterrompido, AFilingMarksProtocolIsBelievedOnlyWhenItHolds) {
  ServirConsulta(lote.Consulta4());
  const auto consultas = [&] {
    int n = 0;
    for (const SimRequest& r : sim.Requests()) n += r.target == "/ws/NFeConsultaProtocolo4.asmx";
    return n;
  };
  const auto sem = [](const std::string& texto, const std::string& padrao,
                      const std::string& por = "") {
    return std::regex_replace(texto, std::regex(padrao), por);
  };

  // Another document authorised and filed: SEFAZ's own protocol of it.
  SoltarNumero(740);
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  const std::string outra = Chave();
  const std::string protocoloOutra = lote.ProtNFeEnviado(outra);
  ASSERT_THAT(protocoloOutra, HasSubstr("<digVal>"));
  ASSERT_THAT(protocoloOutra, HasSubstr("<chNFe>" + outra + "</chNFe>"));

  using Fazer = std::function<std::string(const std::string& chave, const std::string& digest)>;
  struct Caso {
    const char* nome;
    Fazer protocolo;
    // Why the mark does not match; empty: it holds and is believed.
    std::string motivo;
  };
  const Caso casos[] = {
      {"another document's protocol re-keyed, without digVal",
       [&](const std::string& chave, const std::string&) {
         return sem(ReplaceAll(protocoloOutra, outra, chave), "<digVal>[^<]*</digVal>");
       },
       "o protocolo não traz o digest do documento (digVal)"},
      {"its own digest, without nProt",
       [&](const std::string& chave, const std::string& d) {
         return sem(ProtocoloSefaz(chave, d, 100, "Autorizado o uso da NF-e"),
                    "<nProt>[^<]*</nProt>");
       },
       "o protocolo não traz o seu número (nProt)"},
      {"homologation's",
       [&](const std::string& chave, const std::string& d) {
         return sem(ProtocoloSefaz(chave, d, 100, "Autorizado o uso da NF-e"), "<tpAmb>1</tpAmb>",
                    "<tpAmb>2</tpAmb>");
       },
       "o protocolo é do ambiente 2 e o documento do ambiente 1"},
      {"an empty dhRecbto",
       [&](const std::string& chave, const std::string& d) {
         return sem(ProtocoloSefaz(chave, d, 100, "Autorizado o uso da NF-e"),
                    "<dhRecbto>[^<]*</dhRecbto>", "<dhRecbto></dhRecbto>");
       },
       "o protocolo não traz a data e hora do recebimento (dhRecbto)"},
      {"another key",
       [&](const std::string&, const std::string& d) {
         return ProtocoloSefaz(outra, d, 100, "Autorizado o uso da NF-e");
       },
       "o protocolo é da chave " + outra},
      {"a rejection",
       [&](const std::string& chave, const std::string& d) {
         return ProtocoloSefaz(chave, d, 539,
                               "Rejeicao: Duplicidade de NF-e com diferenca na Chave");
       },
       "o protocolo traz 539 - Rejeicao: Duplicidade de NF-e com diferenca na Chave, que "
       "não é uma autorização nem uma denegação"},
      {"an authorisation that holds",
       [&](const std::string& chave, const std::string& d) {
         return ProtocoloSefaz(chave, d, 100, "Autorizado o uso da NF-e");
       },
       ""},
      {"a denial that holds",
       [&](const std::string& chave, const std::string& d) {
         return ProtocoloSefaz(chave, d, 302,
                               "Uso Denegado: Irregularidade fiscal do destinatario");
       },
       ""},
  };
  int numero = 740;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The send dropped: SEFAZ never got it; the signed document stays in the work folder.
    Reiniciar();
    DerrubarEnvio();
    const fs::path entradaTxt = SoltarNumero(++numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    const std::string chave = Chave();
    const fs::path documento = Pasta("GERAXML") / (chave + "-nfe.xml");
    ASSERT_TRUE(fs::is_regular_file(documento));
    const std::string d = DigestDoDocumento(documento);
    ASSERT_FALSE(d.empty());
    ASSERT_FALSE(TemMarca(chave));
    MarcaPendente marca;
    marca.chave = chave;
    marca.passo = T::T_TXRX;
    marca.documento = documento;
    marca.numero = std::to_string(numero);
    marca.emails = NaCadeia([&] { return run().EmailDestinatario; });
    marca.entrada = entradaTxt;
    marca.protocolo = c.protocolo(chave, d);
    MarcasPendentes(trabalho() / "Pendentes").gravar(marca);
    ASSERT_THAT(marca.emails, HasSubstr("compras@cliente.com.br"));
    programa.reset();
    fs::remove(fora_.path() / "impressora.txt");
    const int envios = Envios(), consultasAntes = consultas();
    const std::size_t mensagens = smtp().Messages().size();
    ::usleep(50000);

    const auto saida = Partir(kEnderecos);
    const std::string& motivo = c.motivo;
    const fs::path nfe = Pasta("NFE/P2024_05");
    EXPECT_EQ(Envios(), envios);
    EXPECT_FALSE(TemMarca(chave));
    if (motivo.empty()) {
      // Believed: filed with that very protocol, printed and mailed once, SEFAZ not asked.
      EXPECT_EQ(consultas(), consultasAntes);
      EXPECT_EQ(Xmllint(nfe / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
      EXPECT_THAT(ReadFile(nfe / (chave + "-nfe.xml")), HasSubstr("<digVal>" + d + "</digVal>"));
      EXPECT_THAT(ReadFile(nfe / (chave + "-prot.xml")),
                  HasSubstr("<nProt>135240000009999</nProt>"));
      EXPECT_EQ(Impressoes(), 1);
      EXPECT_THAT(MensagensDaChave(chave, mensagens), ElementsAre(1, 1, 1));
      EXPECT_THAT(saida, Contains("STATUS" + std::string("|") + kStatusCompleto));
      EXPECT_THAT(Arquivos(entrada()), IsEmpty());
      continue;
    }
    // Not believed: told, SEFAZ asked once; she does not have it, so nothing comes of it.
    EXPECT_EQ(consultas(), consultasAntes + 1);
    EXPECT_THAT(saida, Contains(testing::AllOf(
                           StartsWith("LOG|"),
                           HasSubstr("Documento " + chave +
                                     ": a marca do seu arquivamento não confere com o documento " +
                                     documento.string() + " (" + motivo +
                                     "); a SEFAZ é consultada antes de ele ser arquivado."))));
    EXPECT_THAT(saida, Contains(testing::AllOf(StartsWith("LOG|"),
                                               HasSubstr("Documento " + chave +
                                                         " enviado sem resposta guardada: a "
                                                         "SEFAZ não o tem (217"))));
    EXPECT_FALSE(fs::exists(nfe / (chave + "-nfe.xml")));
    EXPECT_FALSE(fs::exists(nfe / (chave + "-prot.xml")));
    EXPECT_EQ(Impressoes(), 0);
    EXPECT_EQ(smtp().Messages().size(), mensagens);
    EXPECT_THAT(saida, Not(Contains("STATUS" + std::string("|") + kStatusCompleto)));
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(entradaTxt.filename().string()));
    // Out of the way of the next case's input, which is taken first in name order.
    fs::remove(entradaTxt);
  }
}

// Killed while the printer's thread draws the DANFE, before the printer took it: the mark still
// stands before the print, so the next start prints the document (once) and mails it; nothing is
// skipped and nothing is printed twice.
TEST_F(ProcessoInterrompido, KilledWhileTheCopyIsDrawnTheNextStartPrintsItOnce) {
  const Corte corte = AntesDoCorte(330);
  ASSERT_TRUE(MatarNoPonto("emitir", "desenho:", kEnderecos));
  EXPECT_EQ(Impressoes(), 0);
  const std::vector<std::string> marcas = Arquivos(trabalho() / "Pendentes");
  ASSERT_EQ(marcas.size(), 1u);
  EXPECT_EQ(marcas[0].size(), 44 + std::string(".pendente").size()) << marcas[0];
  EXPECT_EQ(smtp().Messages().size(), corte.mensagens);
  DepoisDoCorte(corte);
}

// Killed on the mail's thread while one of the delivery's messages is on its way (its record made
// ready there, the server not yet given it): the mark records the messages before it, and nothing
// else, so the next start sends that one and those after it, and every recipient gets the
// document once.
TEST_F(ProcessoInterrompido, KilledWhileAMessageIsOnItsWayNothingIsMailedTwice) {
  for (std::size_t mensagem = 0; mensagem < 3; ++mensagem) {
    SCOPED_TRACE("killed as message " + std::to_string(mensagem) + " went");
    const Corte corte = AntesDoCorte(340 + static_cast<int>(mensagem));
    ASSERT_TRUE(MatarNoPonto("emitir", "mensagem:" + std::to_string(mensagem), kEnderecos));
    std::string chave;
    for (const std::string& a : Arquivos(trabalho() / "Pendentes"))
      if (a.size() == 44 + std::string(".T_DANFE.pendente").size() &&
          a.ends_with(".T_DANFE.pendente"))
        chave = a.substr(0, 44);
    ASSERT_EQ(chave.size(), 44u) << testing::PrintToString(Arquivos(trabalho() / "Pendentes"));
    const std::optional<MarcaPendente> marca = MarcasPendentes(trabalho() / "Pendentes").ler(chave);
    ASSERT_TRUE(marca.has_value());
    EXPECT_EQ(marca->passo, T::T_DANFE);
    std::vector<std::size_t> antes;
    for (std::size_t i = 0; i < mensagem; ++i) antes.push_back(i);
    EXPECT_EQ(marca->mensagensEnviadas, antes);
    EXPECT_EQ(smtp().Messages().size(), corte.mensagens + mensagem);
    EXPECT_EQ(Impressoes(), 1);
    DepoisDoCorte(corte);
  }
}

// One emission, its input's pickup to its mail, with every change of a name, write and sync of
// the working folder recorded by whichever thread made it, and every request sent: a power loss
// at any moment leaves nothing a start would believe that is not on the disk. When the request
// leaves, its send's mark and the signed document it names are on the disk; when a mark replaces
// an older one, or the input leaves the watch folder, the mark and the files it names are.
TEST_F(ProcessoInterrompido, WhatAMarkNamesIsOnTheDiskBeforeTheMarkIsBelieved) {
  const Corte corte = AntesDoCorte(310);
  std::vector<std::string> args = {"--modo=emitir", "--registrar=S"};
  args.insert(args.end(), kEnderecos.begin(), kEnderecos.end());
  const auto saida = Concluir(args);
  const test::OrdemDeGravacao ordem(saida);
  // The record holds the road: the submission and its result query, the mail's three messages,
  // and the syncs of the marks and of the filing.
  EXPECT_GE(ordem.Envios(), 5);
  EXPECT_GE(ordem.Sincronizacoes(), 4);
  EXPECT_THAT(ordem.Violacoes(trabalho().string()), IsEmpty());
  // And the document went its whole road, once.
  EXPECT_EQ(Envios(), corte.envios + 1);
  EXPECT_EQ(Impressoes(), 1);
  EXPECT_EQ(smtp().Messages().size(), corte.mensagens + 3);
  EXPECT_THAT(Arquivos(trabalho() / "Pendentes"), IsEmpty());
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
}

// On a disk whose every sync takes 50 ms, the chain's thread (the window's) stops for syncs at
// most twice a document on its road without mail: before the request leaves (the signed
// document and the send's mark in one pass) and once after the answer (the filing's pass, before
// the print job); the print's record and the mark's last removal are synced on the program's
// other threads. Counted, not timed: each run of the thread's own syncs and of its waits for
// another thread's, with nothing else of its in between, is one stop.
TEST_F(ProcessoInterrompido, OnASlowDiskTheChainsThreadStopsForSyncsAtMostTwiceADocument) {
  fs::create_directories(trabalho() / "Pendentes");
  const Corte corte = AntesDoCorte(320);
  const test::OrdemDeGravacao ordem(
      Concluir({"--modo=emitir", "--registrar=S", "--fsync-lento=50", "--conta="}));
  EXPECT_GE(ordem.Sincronizacoes(), 4);
  EXPECT_LE(ordem.EsperasDoPrograma(), 2);
  EXPECT_THAT(ordem.Violacoes(trabalho().string()), IsEmpty());
  EXPECT_EQ(Envios(), corte.envios + 1);
  EXPECT_EQ(Impressoes(), 1);
  EXPECT_EQ(smtp().Messages().size(), corte.mensagens);
  EXPECT_THAT(Arquivos(trabalho() / "Pendentes"), IsEmpty());
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
}

// A full disk (ENOSPC) or a file-size limit (EFBIG) at each write of an emission into the working
// folder, one write at a time, the program's own and those of the libraries it calls (the
// component's records and documents, the printed form's PDF), then a start without the fault
// (and the input's emission when it still waits): the operator is told the cause in the run that
// met it, and the document ends filed once, sent once, printed once and mailed once to each
// recipient. A record of an exchange the disk did not take never fails the exchange nor becomes a
// rejection. The writes are dealt to the parts as the kills above are.
TEST_P(ProcessoInterrompidoEmPartes, AFullDiskAtAnyWriteOfAnEmissionIsToldAndLosesNothing) {
  if (FatorDeTempo() > 1)
    GTEST_SKIP() << "the fault at every write runs in the default flavour (some hundred runs of "
                    "the program); under a sanitizer the file-size limit's test covers these paths";
  ServirConsulta(lote.Consulta4());
  fs::create_directories(trabalho() / "Pendentes");
  int numero = 400;
  std::vector<std::string> args = {"--modo=emitir", "--falhar=contar"};
  args.insert(args.end(), kEnderecos.begin(), kEnderecos.end());
  std::vector<std::string> escritas;
  Corte corte = AntesDoCorte(numero);
  for (const std::string& l : Concluir(args))
    if (l.rfind("ESCRITA|", 0) == 0) escritas.push_back(l.substr(8));
  DepoisDoCorte(corte);
  ASSERT_GE(escritas.size(), 8u) << testing::PrintToString(escritas);

  for (std::size_t i = 1; i <= escritas.size(); ++i) {
    if (!DaParte(i)) continue;
    for (const char* erro : {"ENOSPC", "EFBIG"}) {
      SCOPED_TRACE(std::string(erro) + " at write " + std::to_string(i) + ": " + escritas[i - 1]);
      corte = AntesDoCorte(++numero);
      std::vector<std::string> falhar = {"--modo=emitir",
                                         "--falhar=" + std::to_string(i) + ":" + erro};
      falhar.insert(falhar.end(), kEnderecos.begin(), kEnderecos.end());
      const auto saida = Concluir(falhar);
      ContouACausa(saida);
      EXPECT_THAT(saida, Not(Contains(HasSubstr("A SEFAZ, não retornou"))));
      DepoisDoCorte(corte);
    }
  }
}

// Under a file-size limit of 9,400 bytes the signed document is written and the authorised one
// cannot be: the emission is told why it stopped after SEFAZ's answer, and the start without the
// limit files, prints and mails it without sending it again.
TEST_F(ProcessoInterrompido, UnderAFileSizeLimitTheAuthorisedDocumentIsFiledAtTheNextStart) {
  ServirConsulta(lote.Consulta4());
  const Corte corte = AntesDoCorte(450);
  std::vector<std::string> args = {"--modo=emitir", "--limite-arquivo=9400"};
  args.insert(args.end(), kEnderecos.begin(), kEnderecos.end());
  const auto saida = Concluir(args);
  ContouACausa(saida);
  EXPECT_EQ(Envios(), corte.envios + 1);
  EXPECT_EQ(Impressoes(), 0);
  DepoisDoCorte(corte);
}

// Without a mail account the mark is not moved past the print: killed when the mail step is
// reached, the start goes on from the mail step, which sends nothing; killed as the end takes
// the PDF away, nothing is left to resume. Printed once either way.
TEST_F(ProcessoInterrompido, WithoutMailAKilledEndNeverPrintsTwice) {
  struct Caso {
    const char* nome;
    const char* parar;
    bool retomado;
  };
  const Caso casos[] = {
      {"printed, the end step reached", "passo:T_EMAIL", true},
      {"the end taking the PDF away", "apagar:*-nfe.pdf", false},
  };
  const fs::path nfe = Pasta("NFE/P2024_05");
  int numero = 150;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++numero;
    fs::remove(fora_.path() / "impressora.txt");
    const std::size_t mensagensAntes = smtp().Messages().size();
    const auto arquivadosAntes = Arquivos(nfe);
    SoltarNumero(numero);
    ASSERT_TRUE(MatarNoPonto("emitir", c.parar, {"--conta="}))
        << "the program did not reach " << c.parar;
    const std::string chave = ChaveArquivada(arquivadosAntes);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(TemMarca(chave), c.retomado);
    ::usleep(50000);

    const auto saida = Partir({"--conta="});
    const std::string retomado =
        "LOG|Documento " + chave +
        " interrompido depois de arquivado: retomado a partir do passo email.";
    if (c.retomado)
      EXPECT_THAT(saida, Contains(retomado));
    else
      EXPECT_THAT(saida, Not(Contains(testing::HasSubstr(chave))));
    EXPECT_EQ(Impressoes(), 1);
    EXPECT_EQ(smtp().Messages().size(), mensagensAntes);
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_THAT(Arquivos(Pasta("EmailEmissao")), IsEmpty());
    EXPECT_THAT(Temporarios(), IsEmpty());
  }
}

// A program killed while it writes the month's CONTROLE.TXT in a distribution of DF-e, or while
// it files, leaves no temporary file: a new file is made whole before it has a name, and the
// archived names are made whole or not at all. The temporary file a crash leaves when it cuts the
// replacing of a file short goes at the next start, with one log line; the watch folder's own
// stay. The cut filing is done again from its mark.
TEST_F(ProcessoInterrompido, TheTemporaryFilesACrashLeftGoAtTheNextStartButNotTheWatchFolders) {
  // The national distribution, with one new summary for the company.
  const std::string ini = ReadFile(trabalho() / "servicos.ini");
  WriteFile(
      trabalho() / "servicos.ini",
      std::regex_replace(ini, std::regex("(\\[NFe_AN_P\\]\r\n)"),
                         "$1NFeDistribuicaoDFe_1.01=" + sim.Url("/an/distribuicao") + "\r\n"));
  const std::string chaveNova = "35240598765432000110550010000001231000012349";
  sim.AddService(
      "/an/distribuicao",
      "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse",
      DistribuicaoDFe(
          sim,
          RetDistDFeInt(
              138, "Documento(s) localizado(s)", "000000000000201", "000000000000201",
              {{"000000000000201", "resNFe_v1.01.xsd",
                "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" +
                    chaveNova +
                    "</chNFe><CNPJ>98765432000110</CNPJ><xNome>GAMA E CIA</xNome><IE>111222333444"
                    "</IE><dhEmi>2024-05-09T15:20:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1500.50</vNF>"
                    "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</"
                    "digVal><dhRecbto>2024-05-09T15:21:10-03:00"
                    "</dhRecbto><nProt>135240000000777</nProt><cSitNFe>1</cSitNFe></resNFe>"}})));
  ASSERT_TRUE(MatarNoPonto("distribuir", "renomear:CONTROLE.TXT"));
  EXPECT_THAT(Temporarios(), IsEmpty());
  EXPECT_FALSE(fs::exists(Pasta("Downloads/P2024_05/CONTROLE.TXT")));

  // Filing cut before the archived document took its name.
  Soltar("nfe_5itens.txt", "0000124.txt");
  ASSERT_TRUE(MatarNoPonto("emitir", "ligar:*-nfe.xml"));
  EXPECT_THAT(Temporarios(), IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), IsEmpty());
  // What a crash leaves when it cuts a replacement short, between the write and the rename.
  const std::vector<std::string> deixados = {
      "Downloads/P2024_05/.CONTROLE.TXT.0123456789abcdef.tmp"};
  fs::create_directories((trabalho() / deixados[0]).parent_path());
  WriteFile(trabalho() / deixados[0], "metade");
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  // A temporary file of the ERP's in the watch folder, older than any start, is not ours.
  const fs::path doErp = entrada() / ".0000125.txt.1a2b.tmp";
  WriteFile(doErp, "do ERP");
  fs::last_write_time(doErp, fs::file_time_type::clock::now() - std::chrono::hours(2));
  ::usleep(50000);

  const auto saida = Partir();
  EXPECT_THAT(Temporarios(), ElementsAre("entrada/.0000125.txt.1a2b.tmp"));
  int linhas = 0;
  for (const std::string& l : saida)
    if (l.rfind(
            "LOG|Arquivos temporários deixados por uma execução interrompida foram removidos (1): ",
            0) == 0) {
      ++linhas;
      for (const std::string& d : deixados) EXPECT_THAT(l, HasSubstr(d));
    }
  EXPECT_EQ(linhas, 1);
  // The filing's mark was on the disk before the archive took the document: the start files it
  // and its input leaves the watch folder; the ERP's file stays.
  EXPECT_THAT(saida, Contains(testing::AllOf(StartsWith("LOG|Documento "),
                                             HasSubstr(" o arquivamento é refeito agora."))));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre(".0000125.txt.1a2b.tmp"));
  const auto arquivados = Arquivos(Pasta("NFE/P2024_05"));
  ASSERT_EQ(arquivados.size(), 2u);
  EXPECT_THAT(arquivados[0], testing::EndsWith("-nfe.xml"));
  EXPECT_THAT(arquivados[1], testing::EndsWith("-prot.xml"));
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000124.txt"));
}

// An NFC-e till in offline contingency with SEFAZ's batch service dropping the send and its
// protocol query answering as the batch services say.
class OfflineInterrompido : public ProcessoInterrompido {
 protected:
  OfflineInterrompido() { ServirConsulta(lote.Consulta4()); }
  int Impressoes() {
    int n = 0;
    for (const std::string& l : Linhas(fora_.path() / "impressora.txt"))
      n += l.rfind("IMPRIMIR|", 0) == 0 || l.rfind("PREVIA|", 0) == 0;
    return n;
  }
  // The NFC-e of nfce_cartao.txt sold offline by the program of this process, its send dropped:
  // printed, filed as a contingency document and queued. Its key.
  std::string VendaOffline() {
    DerrubarEnvio();
    estado().setChecked(C::R_OFFLINE);
    estado().setValue(C::S_NUMCOPIASC, 1);
    Soltar("nfce_cartao.txt", "0000077.txt");
    programa->emissao.cadeia.I_EMITEClick();
    estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
    estado().setVisible(C::P_OUTROS, false);
    programa->emissao.importacao.importarEntrada();
    RodarCadeia();
    return ChaveArquivada();
  }
  // The one key in the month's folder.
  std::string ChaveArquivada() {
    const auto arquivados = Arquivos(Pasta("NFE/P2024_05"));
    return arquivados.empty() ? std::string() : arquivados[0].substr(0, 44);
  }
  // After the start: the authorisation filed once, the receipt printed once, nothing waits.
  void AutorizadaUmaVez(const std::string& chave, const std::vector<std::string>& saida,
                        int impressoes = 1) {
    // The chain the crash cut goes on to its end.
    if (impressoes > 0) {
      EXPECT_THAT(saida, Contains("STATUS| Status da NFE: Processo Completo !!! "));
    }
    EXPECT_THAT(saida,
                Contains(testing::AllOf(
                    StartsWith("LOG|"), HasSubstr(chave),
                    HasSubstr("emitida off-line transmitida: 100 - Autorizado o uso da NF-e"))));
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_EQ(Impressoes(), impressoes);
    const fs::path nfe = Pasta("NFE/P2024_05");
    EXPECT_THAT(Arquivos(nfe), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
    EXPECT_EQ(Xmllint(nfe / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
    std::string verificacao;
    EXPECT_EQ(Xmlsec1(nfe / (chave + "-nfe.xml"), &verificacao), 0) << verificacao;
    EXPECT_THAT(Arquivos(Pasta("OffLine")), IsEmpty());
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_THAT(Temporarios(), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000077.txt"));
  }
};

// SIGKILL once the receipt is printed and before its document's queue entry is written: the
// next start queues it from the chain's mark, sends it once and files the authorisation; the
// receipt is not printed again.
TEST_F(OfflineInterrompido, KilledBetweenThePrintAndTheQueueTheStartSendsItOnce) {
  DerrubarEnvio();
  Soltar("nfce_cartao.txt", "0000077.txt");
  ASSERT_TRUE(MatarNoPonto("emitir", "renomear:*.fila", {"--offline=S"}))
      << "the program did not reach the queue: "
      << testing::PrintToString(Linhas(fora_.path() / "saida.txt"));
  // Printed, filed as a contingency document, the TXT archived, the mark left, the queue's
  // document written but not its entry.
  const std::string chave = ChaveArquivada();
  ASSERT_EQ(chave.size(), 44u);
  ASSERT_EQ(chave[34], '9');
  EXPECT_EQ(Impressoes(), 1);
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  EXPECT_TRUE(TemMarca(chave));
  EXPECT_FALSE(fs::exists(Pasta("OffLine") / (chave + ".fila")));
  ::usleep(50000);

  const auto saida = Partir();
  EXPECT_THAT(saida, Contains(testing::AllOf(
                         StartsWith("LOG|"), HasSubstr(chave),
                         HasSubstr("interrompida antes da fila de transmissão: posta na fila."))));
  EXPECT_EQ(Envios(), 2);
  AutorizadaUmaVez(chave, saida);
}

// The offline road with NFE/ and TXT/ on another file system, linked from the working folder
// (copies across it cannot be hard links): a sale is filed and queued, nothing is set aside as
// reached through a link; a second sale is killed between its receipt and its queue entry. With
// SEFAZ back the start queues the second from its mark and sends both once, each authorisation
// filed in the linked folder, each receipt printed once.
TEST_F(OfflineInterrompido, WithTheArchiveOnAnotherDiskTheSalesAreQueuedSentAndFiledOnce) {
  if (!PastasEmOutroDisco()) GTEST_SKIP() << "no second file system at /dev/shm";
  Reiniciar();
  const std::string primeira = VendaOffline();
  ASSERT_EQ(primeira.size(), 44u);
  EXPECT_THAT(Arquivos(Pasta("OffLine")), ElementsAre(primeira + "-nfe.xml", primeira + ".fila"));
  EXPECT_THAT(Arquivos(Pasta("OffLine/Invalidas")), IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("Pendentes/Invalidas")), IsEmpty());
  EXPECT_FALSE(TemMarca(primeira));
  programa.reset();

  // The second sale, in a program of its own, killed before its queue entry takes its name.
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfce_cartao.txt").text);
  for (std::string& l : linhas)
    if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|77|", "|1|78|");
  SoltarLinhas(linhas, "0000078.txt");
  DerrubarEnvio();
  ASSERT_TRUE(MatarNoPonto("emitir", "renomear:*.fila", {"--offline=S"}));
  std::string segunda;
  for (const std::string& a : Arquivos(Pasta("NFE/P2024_05")))
    if (a.substr(0, 44) != primeira) segunda = a.substr(0, 44);
  ASSERT_EQ(segunda.size(), 44u);
  EXPECT_TRUE(TemMarca(segunda));
  EXPECT_EQ(Impressoes(), 1);
  ::usleep(50000);

  const auto saida = Partir();
  for (const std::string& chave : {primeira, segunda}) {
    SCOPED_TRACE(chave);
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    EXPECT_THAT(saida,
                Contains(testing::AllOf(
                    StartsWith("LOG|"), HasSubstr(chave),
                    HasSubstr("emitida off-line transmitida: 100 - Autorizado o uso da NF-e"))));
    const fs::path arquivado = Pasta("NFE/P2024_05") / (chave + "-nfe.xml");
    EXPECT_EQ(Xmllint(arquivado, "procNFe_v4.00.xsd"), "");
    std::string verificacao;
    EXPECT_EQ(Xmlsec1(arquivado, &verificacao), 0) << verificacao;
    EXPECT_FALSE(TemMarca(chave));
  }
  EXPECT_EQ(Impressoes(), 1);
  EXPECT_THAT(Arquivos(outroDisco_ / "NFE" / "P2024_05"),
              testing::UnorderedElementsAre(primeira + "-nfe.xml", primeira + "-prot.xml",
                                            segunda + "-nfe.xml", segunda + "-prot.xml"));
  EXPECT_THAT(Arquivos(outroDisco_ / "TXT" / "P2024_05"),
              ElementsAre("0000077.txt", "0000078.txt"));
  EXPECT_THAT(Arquivos(Pasta("OffLine")), IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("OffLine/Invalidas")), IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("Pendentes/Invalidas")), IsEmpty());
  EXPECT_THAT(Temporarios(), IsEmpty());
}

// SIGKILL once SEFAZ authorised the queued document and before the authorisation was filed:
// the next start asks SEFAZ about it (the send's answer never reached the disk) and files the
// protocol SEFAZ holds, without a second send.
TEST_F(OfflineInterrompido, KilledBetweenTheSendAndTheFilingTheStartFilesWithoutSendingAgain) {
  // Issued offline by the program in this process: its receipt printed, the document queued.
  const std::string chave = VendaOffline();
  ASSERT_EQ(chave.size(), 44u);
  ASSERT_THAT(Arquivos(Pasta("OffLine")), ElementsAre(chave + "-nfe.xml", chave + ".fila"));
  ASSERT_EQ(Envios(), 1);
  int impressas = 0;
  for (const auto& i : formularios.impressoes) impressas += i.operacao != "PDF";
  EXPECT_EQ(impressas, 1);
  programa.reset();
  ::usleep(50000);

  // SEFAZ back: the start sends it and dies as the protocol is about to take its name.
  ASSERT_TRUE(MatarNoPonto("partir", "renomear:" + chave + "-prot.xml"));
  EXPECT_EQ(Envios(), 2);
  EXPECT_EQ(lote.ProtocolosDados(chave), 1);
  EXPECT_THAT(Arquivos(Pasta("OffLine")), ElementsAre(chave + "-nfe.xml", chave + ".fila"));
  EXPECT_THAT(ReadFile(Pasta("NFE/P2024_05") / (chave + "-nfe.xml")), Not(HasSubstr("<protNFe")));
  ::usleep(50000);

  const auto saida = Partir();
  EXPECT_EQ(Envios(), 2) << "not sent again";
  // The receipt went out in the first program: the starts print nothing.
  AutorizadaUmaVez(chave, saida, 0);
}

// The offline sale swept: the NFC-e of nfce_cartao.txt sold in offline contingency, its send
// dropped, cut at each point (below), then a start with SEFAZ answering (and the sale's emission
// when its input still waits). Whatever the point, SEFAZ authorises it once from one send that
// she answered (the dropped one besides), the authorisation is filed once with her protocol, the
// processed document over the contingency copy, the receipt is printed once, and no queue entry,
// mark, temporary file or file set aside is left. The points are dealt to the parts as the
// emission's are.
class OfflineInterrompidoEmPartes : public OfflineInterrompido,
                                    public testing::WithParamInterface<int> {
 protected:
  OfflineInterrompidoEmPartes() {
    // The marks' and the queue's folders are there, as they are after the first sale.
    fs::create_directories(trabalho() / "Pendentes");
    fs::create_directories(Pasta("OffLine"));
  }
  bool DaParte(std::size_t ponto) const {
    return static_cast<int>((ponto - 1) % kPartes) == GetParam();
  }
  // The till's arguments: offline contingency, the accountant's and the backup's addresses.
  std::vector<std::string> DaLoja(std::vector<std::string> extras) const {
    extras.insert(extras.end(), {"--offline=S", kEnderecos[0], kEnderecos[1]});
    return extras;
  }
  // Sale number n dropped into the watch folder, its send to be dropped; what the servers had.
  Corte Venda(int numero) {
    fs::remove(fora_.path() / "impressora.txt");
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfce_cartao.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|77|", "|1|" + std::to_string(numero) + "|");
    char nome[16];
    std::snprintf(nome, sizeof nome, "%07d.txt", numero);
    SoltarLinhas(linhas, nome);
    DerrubarEnvio();
    return {numero, nome, Envios(), smtp().Messages().size()};
  }
  // After the cut: a start with SEFAZ answering, and the sale's emission when its input still
  // waits. `mensagens`: what the sale mails each of the customer, the accountant and the backup.
  // What the runs said.
  std::vector<std::string> DepoisDaVenda(const Corte& corte, const std::vector<int>& mensagens) {
    // The cut run's send, dropped; one cut before it leaves the drop to no send.
    const int enviosNoCorte = Envios() - corte.envios;
    EXPECT_LE(enviosNoCorte, 1);
    if (enviosNoCorte == 0) DesarmarQueda();
    // Let the files the cut program wrote be older than the next start.
    ::usleep(50000);
    // The start, then a tick of the open panel: a sale its walk put into the queue goes then.
    auto saida = Partir(DaLoja({"--tiques-sefaz=1"}));
    if (!Arquivos(entrada()).empty()) {
      const auto emissao = Concluir(DaLoja({"--modo=emitir"}));
      saida.insert(saida.end(), emissao.begin(), emissao.end());
    }
    char numero[16];
    std::snprintf(numero, sizeof numero, "%09d", corte.numero);
    const fs::path nfe = Pasta("NFE/P2024_05");
    std::string chave;
    for (const std::string& a : Arquivos(nfe))
      if (a.size() == 52 && a.ends_with("-nfe.xml") && a.substr(25, 9) == numero)
        chave = a.substr(0, 44);
    EXPECT_EQ(chave.size(), 44u) << testing::PrintToString(saida);
    if (chave.size() != 44) return saida;
    // Its filing redone from the mark is a contingency issue's: nothing calls it authorised
    // before SEFAZ does.
    EXPECT_THAT(saida, Not(Contains(HasSubstr(chave + " autorizado e não arquivado"))));
    EXPECT_EQ(Envios(), corte.envios + enviosNoCorte + 1) << "sent again";
    EXPECT_EQ(lote.ProtocolosDados(chave), 1);
    const std::string protocolo = lote.ProtNFeEnviado(chave);
    std::smatch nProt;
    EXPECT_TRUE(std::regex_search(protocolo, nProt, std::regex("<nProt>[0-9]{15}</nProt>")))
        << protocolo;
    if (nProt.empty()) return saida;
    EXPECT_THAT(ReadFile(nfe / (chave + "-nfe.xml")), HasSubstr(nProt.str()));
    EXPECT_EQ(Xmllint(nfe / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
    std::string verificacao;
    EXPECT_EQ(Xmlsec1(nfe / (chave + "-nfe.xml"), &verificacao), 0) << verificacao;
    EXPECT_THAT(ReadFile(nfe / (chave + "-prot.xml")), HasSubstr(nProt.str()));
    EXPECT_EQ(Impressoes(), 1) << testing::PrintToString(saida);
    EXPECT_EQ(MensagensDaChave(chave, corte.mensagens), mensagens) << testing::PrintToString(saida);
    EXPECT_THAT(Arquivos(Pasta("OffLine")), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("OffLine/Invalidas")), IsEmpty());
    EXPECT_THAT(Arquivos(trabalho() / "Pendentes"), IsEmpty());
    EXPECT_THAT(Arquivos(trabalho() / "Pendentes" / "Invalidas"), IsEmpty());
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_THAT(Temporarios(), IsEmpty());
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), Contains(corte.nome));
    return saida;
  }
  // The sale run whole, its calls or writes counted; the list, and what it mails each recipient
  // (judged whole by DepoisDaVenda, against what the sale's mail goes to: no customer address,
  // the accountant and the backup once each).
  std::vector<std::string> Contar(int numero, const std::string& opcao, const char* prefixo,
                                  std::vector<int>& mensagens) {
    const Corte corte = Venda(numero);
    std::vector<std::string> args = DaLoja({"--modo=emitir", opcao, "--desde=T_VALIDOU"});
    const std::vector<std::string> lista = ValoresComPrefixo(Concluir(args), prefixo);
    EXPECT_EQ(Envios(), corte.envios + 1);
    mensagens = {0, 1, 1};
    DepoisDaVenda(corte, mensagens);
    return lista;
  }
};
INSTANTIATE_TEST_SUITE_P(Partes, OfflineInterrompidoEmPartes, testing::Range(0, kPartes));

// SIGKILL once each call that changes the file system or syncs it has returned, one call at a
// time, from the send on (its mark, the dropped send, the contingency filing, the receipt, the
// queue entry, the chain's end). Killed before the send's mark took its name, the input waits
// and nothing was printed; from it on, the start finishes the sale from the mark or the queue.
TEST_P(OfflineInterrompidoEmPartes, KilledAfterAnyFileSystemCallTheSaleIsAuthorisedOnce) {
  if (FatorDeTempo() > 1)
    GTEST_SKIP() << "the kill at every call runs in the default flavour (some hundred runs of the "
                    "program); under a sanitizer the offline road's chosen kills cover these paths";
  int numero = 600;
  std::vector<int> mensagens;
  const std::vector<std::string> chamadas =
      Contar(numero, "--parar=contar", "CHAMADA|", mensagens);
  ASSERT_GE(chamadas.size(), 20u) << testing::PrintToString(chamadas);

  std::string fases;
  for (std::size_t i = 1; i <= chamadas.size(); ++i) {
    if (!DaParte(i)) continue;
    SCOPED_TRACE("killed after " + std::to_string(i) + ": " + chamadas[i - 1]);
    const Corte corte = Venda(++numero);
    ASSERT_TRUE(MatarNoPonto("emitir", "chamada:" + std::to_string(i),
                             DaLoja({"--desde=T_VALIDOU"})))
        << "the program did not reach the call";
    const bool marcada = !Arquivos(trabalho() / "Pendentes").empty();
    const bool naFila = !Arquivos(Pasta("OffLine")).empty();
    const bool esperando = !Arquivos(entrada()).empty();
    // Before the mark (a), with the mark (b), queued once the chain's mark went (c).
    const char fase = marcada ? 'b' : esperando ? 'a' : naFila ? 'c' : '?';
    fases += fase;
    if (fase == 'a') {
      EXPECT_EQ(Envios(), corte.envios);
      EXPECT_EQ(Impressoes(), 0);
    }
    DepoisDaVenda(corte, mensagens);
  }
  EXPECT_THAT(fases, testing::MatchesRegex(GetParam() == 0 ? "a+b+c*" : "a*b+c*"));
}

// A full disk (ENOSPC) or a file-size limit (EFBIG) at each write of the sale into the working
// folder, one write at a time, then the start with SEFAZ answering: the run that met it told the
// cause, and the sale is authorised once, filed once and printed once.
TEST_P(OfflineInterrompidoEmPartes, AFullDiskAtAnyWriteOfTheSaleIsToldAndLosesNothing) {
  if (FatorDeTempo() > 1)
    GTEST_SKIP() << "the fault at every write runs in the default flavour (some hundred runs of "
                    "the program); under a sanitizer the offline road's own tests cover it";
  int numero = 800;
  std::vector<int> mensagens;
  const std::vector<std::string> escritas =
      Contar(numero, "--falhar=contar", "ESCRITA|", mensagens);
  ASSERT_GE(escritas.size(), 8u) << testing::PrintToString(escritas);

  for (std::size_t i = 1; i <= escritas.size(); ++i) {
    if (!DaParte(i)) continue;
    for (const char* erro : {"ENOSPC", "EFBIG"}) {
      SCOPED_TRACE(std::string(erro) + " at write " + std::to_string(i) + ": " + escritas[i - 1]);
      const Corte corte = Venda(++numero);
      const auto saida =
          Concluir(DaLoja({"--modo=emitir", "--falhar=" + std::to_string(i) + ":" + erro}));
      ContouACausa(saida);
      DepoisDaVenda(corte, mensagens);
    }
  }
}

}  // namespace
}  // namespace jox::test
