// A program closing while a document's mail is still being sent keeps its working folder until
// the mail's thread has ended: that thread records in the folder what it sent, and another
// program let in meanwhile would send the same messages again.
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/core/ArvorePastas.h"
#include "app/program/Programa.h"
#include "factory/NFeFactory.h"
#include "model/DocumentUtils.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;

// Whether the thread waits in the kernel (its state S or D), as one blocked on a condition
// does.
bool Esperando(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string linha;
  std::getline(stat, linha);
  const auto fim = linha.rfind(')');
  if (fim == std::string::npos || fim + 2 >= linha.size()) return false;
  const char estado = linha[fim + 2];
  return estado == 'S' || estado == 'D';
}

// Waits, sleeping between looks, until `pronto` holds or the generous bound passes.
template <class F>
bool Aguardar(F pronto) {
  const auto prazo = std::chrono::steady_clock::now() + test::kEsperaFolgada;
  while (!pronto()) {
    if (std::chrono::steady_clock::now() > prazo) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(PastaDuranteEntrega, AProgramClosingKeepsItsFolderUntilTheMailsThreadHasEnded) {
  test::TempDir fora;
  const test::TestServerCertificate cert = test::MakeTestServerCertificate(fora.path());
  test::SmtpTestServer::Options o;
  o.certPem = cert.certPem;
  o.keyPem = cert.keyPem;
  o.accounts = {{"nfe@empresa.com.br", "segredo-smtp"}};
  test::SmtpTestServer servidor(o);

  test::TempDir pasta;
  test::PortasGravadas portas;
  auto programa = std::make_unique<Programa>(portas.portas(), pasta.path());
  AppCore& core = programa->core;
  const fs::path w = pasta.path();
  for (const char* p : {"NFE/P2024_05", "Email", "EmailEmissao", "GERAXML"})
    fs::create_directories(w / p);
  AppState& e = core.estado;
  e.setText(C::E_PATHNFE, (w / "NFE/P2024_05").string());
  e.setText(C::E_PATHEMAIL, (w / "Email").string());
  e.setText(C::E_PATHGERAXML, (w / "GERAXML").string());
  e.setText(C::E_HOST, "127.0.0.1");
  e.setText(C::E_PORTA, std::to_string(servidor.Port()));
  e.setText(C::E_ID, "nfe@empresa.com.br");
  e.setText(C::E_SENHA, "segredo-smtp");
  e.setChecked(C::C_MAILAUT, true);
  e.setText(C::E_EMAILNOME, "Comercial Exemplo Ltda");
  e.setText(C::E_EMAILCONT, "contador@contabil.com.br");
  e.setText(C::E_EMAILBKP, "backup@empresa.com.br");
  e.setChecked(C::R_AMBPROD, true);
  test::WriteFile(w / "email.jox", "CAEMAIL|" + cert.caPem.string() + "\r\n");

  // The document whose mail goes: number 123 of May 2024 for one customer.
  auto& notas = core.zelt.NotasFiscais();
  TNFe& nfe = notas.Add().NFe();
  nfe = test::NFeBase55();
  nfe.Ide.nNF = 123;
  const std::string chave =
      BuildAccessKey(35, nfe.Ide.dEmi, "11222333000181", 1, 123, 1, 12345678, 55);
  nfe.infNFe.ID = "NFe" + chave;
  core.run.NumeroNFAtual = "123";
  core.run.ChaveAtual = chave;
  core.run.EmailDestinatario = "cliente@x.com";
  test::WriteFile(w / "NFE/P2024_05" / (chave + "-nfe.xml"), "<nfeProc versao=\"4.00\"/>");
  test::WriteFile(ArvorePastas::PastaEmailEmissao(e) / (chave + "-nfe.pdf"), "%PDF-1.4\n%%EOF\n");

  // The server takes its time over the customer's message.
  servidor.HoldData(test::kEsperaFolgada);
  e.setWidth(C::OK_DANFE, 0);
  e.setTimerOn(Temporizador::T_DANFE, true);
  for (int i = 0; i < 40; ++i) programa->emailEntrega.T_DANFETimer();
  ASSERT_TRUE(programa->emailEntrega.enviando());
  ASSERT_TRUE(Aguardar([&] { return servidor.Holding(); }));

  // The window has closed: the program is destroyed while the mail is in flight.
  std::atomic<pid_t> tid{0};
  std::atomic<bool> destruido{false};
  std::thread fim([&] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    programa.reset();
    destruido = true;
  });
  // Once the closing waits for the mail's thread, the folder is still held. (No ASSERT while the
  // thread runs: it is joined below whatever happens.)
  EXPECT_TRUE(Aguardar([&] { return tid != 0 && Esperando(tid); }));
  EXPECT_FALSE(destruido);
  EXPECT_THROW(TravaPastaTrabalho{w}, EPastaEmUso);
  EXPECT_TRUE(servidor.Holding());
  EXPECT_TRUE(servidor.Messages().empty());

  // The server answers each message in turn.
  for (std::size_t n = 1; n <= 3; ++n) {
    EXPECT_TRUE(Aguardar([&] { return servidor.Holding(); }));
    servidor.ReleaseData();
    EXPECT_TRUE(Aguardar([&] { return servidor.Messages().size() >= n; }));
  }
  fim.join();
  // Every message went before the folder was let go, and now the next start takes it.
  EXPECT_EQ(servidor.Messages().size(), 3u);
  EXPECT_NO_THROW(TravaPastaTrabalho{w});
}

}  // namespace
}  // namespace jox
