// The running program as a process of its own, for the tests that kill it: started with the
// test's folders and servers, it issues the first queued document (or runs a distribution of
// DF-e, or only starts), and at the point the test names it tells the test and waits to be
// killed. A start run to its end writes what the program logged and showed into a file.
//
//   --trabalho=<working folder>  --certificados=<store folder> --serie=<serial> --senha=<pin>
//   --servicos=<service addresses> --ca=<server CA> --smtp=<port> --conta=<account>
//   --senha-smtp=<password> --diario=<print journal> --saida=<log file>
//   --modo=emitir|partir|distribuir  [--offline=S: NFC-e in offline contingency]
//   --parar=apagar:<name> | renomear:<name> | ligar:<name> | passo:<timer>  (a name "*x": any
//           name ending in x; renomear: the moment the file takes its name, renamed over an old
//           one or, new, linked from its unnamed file)
// The process tells the test on its file descriptor 3.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/FormulariosImpressos.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/program/Programa.h"
#include "reports/engine/ReportFonts.h"
#include "support/app/InstalacaoDeTeste.h"
#include "support/app/PortasGravadas.h"

namespace {

namespace fs = std::filesystem;
using namespace jox;
using C = Controle;
using T = Temporizador;

// Where the test wants the process to stop: the kind and the name.
std::string gTipoParada;
std::string gNomeParada;

// Tells the test, then waits for its SIGKILL.
[[noreturn]] void Parar() {
  const char sinal = '1';
  (void)!::write(3, &sinal, 1);
  for (;;) ::pause();
}

bool Confere(const char* caminho) {
  if (caminho == nullptr) return false;
  const std::string nome = fs::path(caminho).filename().string();
  if (!gNomeParada.empty() && gNomeParada.front() == '*')
    return nome.size() >= gNomeParada.size() - 1 &&
           nome.compare(nome.size() - (gNomeParada.size() - 1), std::string::npos, gNomeParada, 1) == 0;
  return nome == gNomeParada;
}

// The journal of the printer: one line per job, kept by the system when the process dies.
class ImpressoraDiario : public IPrintSink {
 public:
  explicit ImpressoraDiario(fs::path diario) : diario_(std::move(diario)) {}
  std::string PrinterName() const override { return nome_; }
  void SetPrinterName(const std::string& name) override { nome_ = name; }
  int Copies() const override { return copias_; }
  void SetCopies(int copies) override { copias_ = copies; }
  void SetDuplex(bool) override {}
  void Print(const LaidDocument& doc, const Job&) override {
    anotar("IMPRIMIR|" + std::to_string(copias_) + "|" + doc.keywords);
  }
  void Preview(const LaidDocument& doc, const PreviewJob&) override {
    anotar("PREVIA|" + doc.keywords);
  }

 private:
  void anotar(const std::string& linha) {
    const int fd = ::open(diario_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string texto = linha + "\n";
    (void)!::write(fd, texto.data(), texto.size());
    ::fsync(fd);
    ::close(fd);
  }
  fs::path diario_;
  std::string nome_;
  int copias_ = 1;
};

// The chain's timers and the poller, each enabled one in table order per turn, until none is on;
// after each tick, a step the test waits for stops the process.
void Rodar(AppCore& core) {
  const auto tabela = TabelaTemporizadores();
  for (int volta = 0; volta < 20000; ++volta) {
    bool algum = core.estado.timerOn(T::T_1A1);
    for (T t : CadeiaEmissao::kPassos) algum = algum || core.estado.timerOn(t);
    if (!algum) return;
    for (std::size_t i = 0; i < tabela.size(); ++i) {
      const auto t = static_cast<T>(i);
      bool daCadeia = t == T::T_1A1;
      for (T p : CadeiaEmissao::kPassos) daCadeia = daCadeia || p == t;
      if (!daCadeia || !core.estado.timerOn(t)) continue;
      core.passo(t);
      if (gTipoParada == "passo") {
        const auto esperado = TemporizadorPorNome(gNomeParada);
        if (esperado && core.estado.timerOn(*esperado)) Parar();
      }
    }
  }
}

}  // namespace

// The program's own calls that name and remove files pass here first, so the process can stop
// at the very moment a file is about to take its name, or has just left its folder.
extern "C" int rename(const char* de, const char* para) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
  if (gTipoParada == "renomear" && Confere(para)) Parar();
  return real(de, para);
}

extern "C" int link(const char* de, const char* para) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
  if (gTipoParada == "ligar" && Confere(para)) Parar();
  return real(de, para);
}

// A new file takes its name by a link from its own descriptor: for the stops, its rename.
extern "C" int linkat(int pastaDe, const char* de, int pastaPara, const char* para, int opcoes) {
  static const auto real = reinterpret_cast<int (*)(int, const char*, int, const char*, int)>(
      ::dlsym(RTLD_NEXT, "linkat"));
  const bool novo = std::string_view(de).starts_with("/proc/self/fd/");
  if (gTipoParada == (novo ? "renomear" : "ligar") && Confere(para)) Parar();
  return real(pastaDe, de, pastaPara, para, opcoes);
}

extern "C" int unlink(const char* caminho) {
  static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "unlink"));
  const int r = real(caminho);
  if (r == 0 && gTipoParada == "apagar" && Confere(caminho)) Parar();
  return r;
}

extern "C" int remove(const char* caminho) {
  static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "remove"));
  const int r = real(caminho);
  if (r == 0 && gTipoParada == "apagar" && Confere(caminho)) Parar();
  return r;
}

int main(int argc, char** argv) {
  std::map<std::string, std::string> a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto igual = arg.find('=');
    if (arg.rfind("--", 0) == 0 && igual != std::string::npos) a[arg.substr(2, igual - 2)] = arg.substr(igual + 1);
  }
  if (const auto& p = a["parar"]; !p.empty()) {
    gTipoParada = p.substr(0, p.find(':'));
    gNomeParada = p.substr(p.find(':') + 1);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qt(argc, argv);

  test::PortasGravadas portas;
  auto programa = std::make_unique<Programa>(portas.portas(), fs::path(a["trabalho"]));
  AppCore& core = programa->core;
  ImpressoraDiario impressora(a["diario"]);
  FormulariosImpressos formularios(impressora, std::make_shared<ReportFonts>());
  core.portas.formularios = &formularios;
  const fs::path trabalho = a["trabalho"];
  // An NFC-e till in offline contingency: one receipt on the default printer.
  const bool offline = a["offline"] == "S";
  if (offline) {
    // The security codes the bulletin gives for the receipt's QR code, before the environment
    // picks its pair.
    core.estado.setText(C::E_IDCSCP, "1");
    core.estado.setText(C::E_CSCP, "0123456789ABCDEF0123456789ABCDEF0123");
    core.estado.setText(C::E_IDCSCH, "2");
    core.estado.setText(C::E_CSCH, "ABCDEF0123456789ABCDEF0123456789ABCD");
    core.zelt.Configuracoes().Geral().VersaoQRCode = veqr200;
  }
  test::InstalacaoDeTeste{a["certificados"], a["serie"], a["senha"], a["servicos"], a["ca"], trabalho / "entrada"}
      .aplicar(core);
  AppState& e = core.estado;
  // The settings the installation keeps: one copy on the default printer, the company's mail
  // to the customer only.
  e.setValue(C::S_NUMCOPIAS, 1);
  e.setValue(C::S_AVLQTD, 0);
  e.setText(C::E_HOST, "127.0.0.1");
  e.setText(C::E_PORTA, a["smtp"]);
  e.setText(C::E_ID, a["conta"]);
  e.setText(C::E_SENHA, a["senha-smtp"]);
  e.setChecked(C::C_MAILAUT, true);
  e.setText(C::E_EMAILNOME, "Comercial Exemplo Ltda");
  e.setText(C::E_EMAILCONT, "");
  e.setText(C::E_EMAILBKP, "");
  e.setText(C::E_NSU, "000000000000100");

  if (offline) {
    e.setChecked(C::R_OFFLINE);
    e.setValue(C::S_NUMCOPIASC, 1);
  }

  const std::string& modo = a["modo"];
  if (modo == "emitir") {
    programa->emissao.cadeia.I_EMITEClick();
    if (offline && e.visible(C::P_OUTROS)) {
      // The contingency panel confirmed with its justification.
      e.setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
      e.setVisible(C::P_OUTROS, false);
      programa->emissao.importacao.ImpTxtNFeNFCe();
    }
    Rodar(core);
  } else if (modo == "distribuir") {
    programa->manifestacao.Image40Click();
    programa->manifestacao.B_BUSCARMANIFClick();
  } else if (modo == "partir") {
    // The start's last step: the main panel opens, then whatever it set going runs.
    e.setTimerOn(T::T_VAL);
    e.setWidth(C::OK_VAL, 28);
    core.passo(T::T_VAL);
    e.setTimerOn(T::T_12, false);
    Rodar(core);
  }

  std::ofstream saida(a["saida"], std::ios::binary);
  for (const std::string& l : portas.log.linhas) saida << "LOG|" << l << "\n";
  for (const std::string& m : portas.dialogs.mensagens) saida << "MSG|" << m << "\n";
  saida << "STATUS|" << e.text(C::G_STATUS) << "\n";
  return 0;
}
