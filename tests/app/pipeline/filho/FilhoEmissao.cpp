// The running program as a process of its own, for the tests that kill it: started with the
// test's folders and servers, it issues the first queued document (or runs a distribution of
// DF-e, or only starts), and at the point the test names it tells the test and waits to be
// killed. A start run to its end writes what the program logged and showed into a file.
//
//   --trabalho=<working folder>  --certificados=<store folder> --serie=<serial> --senha=<pin>
//   --servicos=<service addresses> --ca=<server CA> --smtp=<port> --conta=<account>
//   --senha-smtp=<password> --diario=<print journal> --saida=<log file>
//   --modo=emitir|partir|distribuir|cancelar|corrigir|inutilizar|manifestar  [--offline=S: NFC-e
//           in offline contingency]  [--documento=<stored NF-e>: the one cancelled or corrected,
//           located as the finders leave it] [--numero=<n>: the number voided, of series 1 in
//           2024] (manifestar: a ciência of the first NF-e of May 2024's CONTROLE.TXT)
//   --parar=apagar:<name> | renomear:<name> | ligar:<name> | passo:<timer>  (a name "*x": any
//           name ending in x; renomear: the moment the file takes its name, renamed over an old
//           one or, new, linked from its unnamed file)
//         | desenho:  (the printer got a job and has not taken it yet: it is being drawn)
//         | mensagem:<n>  (on the mail's thread, once the record that the delivery's message n
//           went is made ready, before the message goes: 0 the customer's, 1 the accountant's,
//           2 the backup's)
//         | chamada:<n>: once the n-th call (from 1) that changes the file system or syncs it has
//           returned (a name given, removed, linked, made; a file opened to write; a sync), made
//           by the program's own thread in the working folder from the step --desde on (the
//           filing T_TXRX by default; an operation of the event panel or a manifestation from
//           its confirmation) |
//           contar: none, and the log file lists those calls
//           ("CHAMADA|<call> <path>")
//   [--desde=<timer>]
//   [--falhar=<n>:ENOSPC|EFBIG]: the n-th write (from 1) into a file of the working folder, by
//           the program's own thread from the emission's start, fails with that error and writes
//           nothing | --falhar=contar: the log file lists those writes ("ESCRITA|<call> <path>")
//   [--limite-arquivo=<bytes>]: the emission runs under that file-size limit (RLIMIT_FSIZE, its
//           signal ignored), as a system's quota would set it
//   [--contador=<accountant's address>] [--backup=<backup address>]
//   [--registrar=S]: from the emission's start to the program's end, every change of a name in
//           the working folder, every write into its files and every sync of them, by any thread,
//           and every send on a socket, go to the log file in the order they returned, a sync
//           also when it began ("REG|..." lines, read by test::OrdemDeGravacao), as do the waits
//           of the program's own thread on a condition
//   [--fsync-lento=<ms>]: each sync of a file or folder of the working folder takes that much
//           longer, as on a slow disk
//   [--tiques-sefaz=<n>]: after a start, n ticks of the open panel's SEFAZ timer (between
//           sales the offline queue's oldest document goes while SEFAZ answers), each followed
//           by what it set going
// The process tells the test on its file descriptor 3.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <pthread.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <mutex>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/FormulariosImpressos.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/program/Programa.h"
#include "reports/engine/ReportFonts.h"
#include "support/app/InstalacaoDeTeste.h"
#include "support/app/PortasGravadas.h"

namespace {

namespace fs = std::filesystem;
using C = jox::Controle;
using T = jox::Temporizador;

// Where the test wants the process to stop: the kind and the name.
std::string gTipoParada;
std::string gNomeParada;

// Tells the test, then waits for its SIGKILL.
[[noreturn]] void Parar() {
  const char sinal = '1';
  (void)!::write(3, &sinal, 1);
  for (;;) ::pause();
}

// The calls counted for chamada: and contar: only from the filing on, on the program's own
// thread (the syncing threads run beside it), and only in the working folder (not the caches of
// the libraries, which a first run fills and the next ones do not, nor the test's own files).
bool gContando = false;
int gChamadas = 0;
std::vector<std::string> gListaChamadas;
std::string gTrabalho;

// The writes of the emission into the working folder's files, and the one that is to fail.
bool gContandoEscritas = false;
int gEscritas = 0;
int gFalhar = 0;
int gErroFalha = 0;
bool gListarEscritas = false;
std::vector<std::string> gListaEscritas;
std::string gDesde = "T_TXRX";

// Before a write: counted when it goes to a regular file of the working folder; true when it is
// to fail (errno set).
bool EscritaFalha(const char* funcao, int fd) {
  if (!gContandoEscritas || ::gettid() != ::getpid()) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char destino[4096] = {};
  const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proprio.c_str(), destino, sizeof destino - 1);
  if (n <= 0) return false;
  const std::string caminho = destino;
  if (caminho != gTrabalho && !caminho.starts_with(gTrabalho + "/")) return false;
  ++gEscritas;
  if (gListarEscritas) gListaEscritas.push_back(std::string(funcao) + " " + caminho);
  if (gEscritas != gFalhar) return false;
  errno = gErroFalha;
  return true;
}

// Before each call: counted, its line in the list; true when the process is to stop once it has
// returned (Depois).
bool Chamada(const char* funcao, const char* caminho) {
  if (!gContando || caminho == nullptr || ::gettid() != ::getpid()) return false;
  std::string absoluto = caminho;
  if (!absoluto.starts_with('/')) {
    char atual[4096] = {};
    if (::getcwd(atual, sizeof atual) == nullptr) return false;
    absoluto = std::string(atual) + "/" + absoluto;
  }
  if (absoluto != gTrabalho && !absoluto.starts_with(gTrabalho + "/")) return false;
  ++gChamadas;
  if (gTipoParada == "contar") gListaChamadas.push_back(std::string(funcao) + " " + caminho);
  return gTipoParada == "chamada" && std::to_string(gChamadas) == gNomeParada;
}

bool ChamadaFd(const char* funcao, int fd) {
  char destino[4096] = {};
  const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proprio.c_str(), destino, sizeof destino - 1);
  return Chamada(funcao, n > 0 ? destino : proprio.c_str());
}

// The record of --registrar: one line an event, appended under a lock by whichever thread made
// it, so the lines keep the order in which the calls returned.
bool gRegistrando = false;
std::mutex gRegistroMutex;
std::vector<std::string> gRegistro;
int gFsyncLentoMs = 0;

std::string NoTrabalho(const std::string& caminho) {
  return caminho == gTrabalho || caminho.starts_with(gTrabalho + "/") ? caminho : std::string();
}

std::string CaminhoAbsoluto(const char* caminho) {
  if (caminho == nullptr) return {};
  std::string absoluto = caminho;
  if (!absoluto.starts_with('/')) {
    char atual[4096] = {};
    if (::getcwd(atual, sizeof atual) == nullptr) return {};
    absoluto = std::string(atual) + "/" + absoluto;
  }
  return fs::path(absoluto).lexically_normal().string();
}

// The descriptor's file in the working folder (an unnamed one reads "<folder>/#<n> (deleted)"),
// or empty.
std::string CaminhoDoFd(int fd) {
  char destino[4096] = {};
  const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proprio.c_str(), destino, sizeof destino - 1);
  return n > 0 ? NoTrabalho(destino) : std::string();
}

unsigned long Inode(const std::string& caminho) {
  struct stat st {};
  return ::lstat(caminho.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
}

void Registrar(const std::string& evento, unsigned long inode, const std::string& caminho,
               const std::string& extra = {}) {
  const pid_t thread = ::gettid();
  const std::string linha = "REG|" + std::to_string(thread) + "|" +
                            (thread == ::getpid() ? "P" : "T") + "|" + evento + "|" +
                            std::to_string(inode) + "|" + caminho + "|" + extra;
  std::lock_guard lock(gRegistroMutex);
  gRegistro.push_back(linha);
}

// A mark's bytes as they are written, so the test reads what each mark names.
std::string Hexadecimal(const void* dados, std::size_t n) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string h;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<const unsigned char*>(dados)[i];
    h += kHex[b >> 4];
    h += kHex[b & 0x0F];
  }
  return h;
}

// After a write that wrote `n` bytes from `dados` (null: not kept) into fd: a write into a file
// of the working folder, or a send when fd is a socket.
void RegistrarEscrita(int fd, const void* dados, ssize_t n) {
  if (!gRegistrando || n <= 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  if (S_ISSOCK(st.st_mode)) return Registrar("REDE", 0, "");
  if (!S_ISREG(st.st_mode)) return;
  const std::string caminho = CaminhoDoFd(fd);
  if (caminho.empty()) return;
  const bool marca = fs::path(caminho).parent_path().filename() == "Pendentes";
  Registrar("ESCREVER", st.st_ino, caminho,
            marca && dados != nullptr ? Hexadecimal(dados, static_cast<std::size_t>(n)) : "");
}

// A name given in the working folder, once the call returned it.
void RegistrarNome(const char* evento, const char* caminho, const std::string& extra = {}) {
  if (!gRegistrando) return;
  const std::string absoluto = NoTrabalho(CaminhoAbsoluto(caminho));
  if (!absoluto.empty()) Registrar(evento, Inode(absoluto), absoluto, extra);
}

// A sync of fd, made as the disk would make it (slow when asked), between its two records.
int Sincronizar(int fd, int (*real)(int)) {
  const std::string caminho = gRegistrando || gFsyncLentoMs > 0 ? CaminhoDoFd(fd) : std::string();
  if (caminho.empty()) return real(fd);
  struct stat st {};
  ::fstat(fd, &st);
  const std::string tipo = S_ISDIR(st.st_mode) ? "D" : "F";
  if (gRegistrando) Registrar("SYNC_I", st.st_ino, caminho, tipo);
  if (gFsyncLentoMs > 0) ::usleep(static_cast<useconds_t>(gFsyncLentoMs) * 1000);
  const int r = real(fd);
  if (gRegistrando) Registrar("SYNC_F", st.st_ino, caminho, tipo + (r == 0 ? "" : "!"));
  return r;
}

// Set while this harness waits for the printer's thread to draw a print or the mail's thread to
// send a mail: the window does not wait there (its event loop goes on), so that wait is no stop
// of the program's thread.
bool gEsperandoImpressora = false;

// The program's own thread waiting on a condition (another thread's sync, among others).
void RegistrarEspera() {
  if (gRegistrando && !gEsperandoImpressora && ::gettid() == ::getpid())
    Registrar("ESPERA", 0, "");
}

// The call's result, once it returned: the stop Chamada announced.
int Depois(bool parar, int resultado) {
  if (parar) Parar();
  return resultado;
}

bool Escreve(int opcoes) {
  return (opcoes & O_ACCMODE) != O_RDONLY || (opcoes & (O_CREAT | O_TRUNC)) != 0 ||
         (opcoes & O_TMPFILE) == O_TMPFILE;
}

bool Confere(const char* caminho) {
  if (caminho == nullptr) return false;
  const std::string nome = fs::path(caminho).filename().string();
  if (!gNomeParada.empty() && gNomeParada.front() == '*')
    return nome.size() >= gNomeParada.size() - 1 &&
           nome.compare(nome.size() - (gNomeParada.size() - 1), std::string::npos, gNomeParada,
                        1) == 0;
  return nome == gNomeParada;
}

// The journal of the printer: one line per job, kept by the system when the process dies.
class ImpressoraDiario : public jox::IPrintSink {
 public:
  explicit ImpressoraDiario(fs::path diario) : diario_(std::move(diario)) {}
  std::string PrinterName() const override { return nome_; }
  void SetPrinterName(const std::string& name) override { nome_ = name; }
  int Copies() const override { return copias_; }
  void SetCopies(int copies) override { copias_ = copies; }
  void SetDuplex(bool) override {}
  // The line of a job tells whether the form carries SEFAZ's protocol number (the simulator's).
  void Print(const jox::LaidDocument& doc, const Job&) override {
    if (gTipoParada == "desenho") Parar();
    bool protocolo = false;
    for (const jox::LaidPage& pagina : doc.pages)
      for (const jox::LaidItem& item : pagina.items)
        for (const std::string& linha : item.lines)
          protocolo = protocolo || linha.find("135260000000001") != std::string::npos;
    anotar("IMPRIMIR|" + std::to_string(copias_) + "|" + doc.keywords +
           (protocolo ? "|PROTOCOLO" : "|SEM PROTOCOLO"));
  }
  // Nobody prints from a preview here.
  bool Preview(const jox::LaidDocument& doc, const PreviewJob&) override {
    anotar("PREVIA|" + doc.keywords);
    return false;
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
// after each tick, a step the test waits for stops the process. A print handed to the printer's
// thread, and a mail handed to the mail's, are waited for between turns, where the window's event
// loop would go on.
void Rodar(jox::Programa& programa) {
  jox::AppCore& core = programa.core;
  const auto tabela = jox::TabelaTemporizadores();
  for (int volta = 0; volta < 20000; ++volta) {
    gEsperandoImpressora = true;
    programa.emissao.arquivamento.esperarImpressao();
    programa.emailEntrega.esperarEnvio();
    gEsperandoImpressora = false;
    bool algum = core.estado.timerOn(T::T_1A1);
    for (T t : jox::CadeiaEmissao::kPassos) algum = algum || core.estado.timerOn(t);
    if (!algum) return;
    for (std::size_t i = 0; i < tabela.size(); ++i) {
      const auto t = static_cast<T>(i);
      bool daCadeia = t == T::T_1A1;
      for (T p : jox::CadeiaEmissao::kPassos) daCadeia = daCadeia || p == t;
      if (!daCadeia || !core.estado.timerOn(t)) continue;
      if (Definicao(t).nome == gDesde) gContando = true;
      core.passo(t);
      if (gTipoParada == "passo") {
        const auto esperado = jox::TemporizadorPorNome(gNomeParada);
        if (esperado && core.estado.timerOn(*esperado)) Parar();
      }
    }
  }
}

}  // namespace

// The program's own calls that name and remove files pass here first, so the process can stop
// at the very moment a file is about to take its name, or has just left its folder.
extern "C" int rename(const char* de, const char* para) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
  if (gTipoParada == "renomear" && Confere(para)) Parar();
  const bool parar = Chamada("rename", para);
  const int r = real(de, para);
  if (r == 0) RegistrarNome("RENOMEAR", para, NoTrabalho(CaminhoAbsoluto(de)));
  return Depois(parar, r);
}

extern "C" int renameat(int pastaDe, const char* de, int pastaPara, const char* para) {
  static const auto real =
      reinterpret_cast<int (*)(int, const char*, int, const char*)>(::dlsym(RTLD_NEXT, "renameat"));
  const bool parar = Chamada("renameat", para);
  const int r = real(pastaDe, de, pastaPara, para);
  // The program names its paths whole: a descriptor of a folder is never given.
  if (r == 0 && pastaDe == AT_FDCWD && pastaPara == AT_FDCWD)
    RegistrarNome("RENOMEAR", para, NoTrabalho(CaminhoAbsoluto(de)));
  return Depois(parar, r);
}

extern "C" int link(const char* de, const char* para) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
  if (gTipoParada == "ligar" && Confere(para)) Parar();
  const bool parar = Chamada("link", para);
  const int r = real(de, para);
  if (r == 0) RegistrarNome("NOMEAR", para);
  return Depois(parar, r);
}

extern "C" int symlink(const char* de, const char* para) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "symlink"));
  const bool parar = Chamada("symlink", para);
  return Depois(parar, real(de, para));
}

extern "C" int mkdir(const char* caminho, mode_t modo) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, mode_t)>(::dlsym(RTLD_NEXT, "mkdir"));
  const bool parar = Chamada("mkdir", caminho);
  const int r = real(caminho, modo);
  if (r == 0) RegistrarNome("PASTA", caminho);
  return Depois(parar, r);
}

extern "C" int rmdir(const char* caminho) {
  static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "rmdir"));
  const bool parar = Chamada("rmdir", caminho);
  return Depois(parar, real(caminho));
}

extern "C" int unlinkat(int pasta, const char* caminho, int opcoes) {
  static const auto real =
      reinterpret_cast<int (*)(int, const char*, int)>(::dlsym(RTLD_NEXT, "unlinkat"));
  const bool parar = Chamada("unlinkat", caminho);
  const std::string absoluto =
      pasta == AT_FDCWD && gRegistrando ? NoTrabalho(CaminhoAbsoluto(caminho)) : std::string();
  const unsigned long inode = absoluto.empty() ? 0 : Inode(absoluto);
  const int r = real(pasta, caminho, opcoes);
  if (r == 0 && !absoluto.empty()) Registrar("APAGAR", inode, absoluto);
  return Depois(parar, r);
}

extern "C" int truncate(const char* caminho, off_t tamanho) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, off_t)>(::dlsym(RTLD_NEXT, "truncate"));
  const bool parar = Chamada("truncate", caminho);
  return Depois(parar, real(caminho, tamanho));
}

extern "C" int ftruncate(int fd, off_t tamanho) {
  static const auto real = reinterpret_cast<int (*)(int, off_t)>(::dlsym(RTLD_NEXT, "ftruncate"));
  const bool parar = ChamadaFd("ftruncate", fd);
  const int r = real(fd, tamanho);
  if (r == 0) RegistrarEscrita(fd, nullptr, 1);
  return Depois(parar, r);
}

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  const bool parar = ChamadaFd("fsync", fd);
  return Depois(parar, Sincronizar(fd, real));
}

extern "C" int fdatasync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
  const bool parar = ChamadaFd("fdatasync", fd);
  return Depois(parar, Sincronizar(fd, real));
}

// Opened to write (or made): the mode is passed on only when the call has one. On this
// platform the 64-bit names are the same calls.
namespace {
mode_t Modo(int opcoes, va_list& resto) {
  return (opcoes & O_CREAT) != 0 || (opcoes & O_TMPFILE) == O_TMPFILE ? va_arg(resto, mode_t) : 0;
}
}  // namespace

extern "C" int open(const char* caminho, int opcoes, ...) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
  va_list resto;
  va_start(resto, opcoes);
  const mode_t modo = Modo(opcoes, resto);
  va_end(resto);
  const bool parar = Escreve(opcoes) && Chamada("open", caminho);
  const bool novo = gRegistrando && (opcoes & O_CREAT) != 0 && (opcoes & O_TMPFILE) != O_TMPFILE &&
                    !NoTrabalho(CaminhoAbsoluto(caminho)).empty() &&
                    Inode(CaminhoAbsoluto(caminho)) == 0;
  const int r = real(caminho, opcoes, modo);
  if (r >= 0 && novo) RegistrarNome("NOMEAR", caminho);
  return Depois(parar, r);
}
extern "C" int open64(const char* caminho, int opcoes, ...) __attribute__((alias("open")));

extern "C" int openat(int pasta, const char* caminho, int opcoes, ...) {
  static const auto real =
      reinterpret_cast<int (*)(int, const char*, int, ...)>(::dlsym(RTLD_NEXT, "openat"));
  va_list resto;
  va_start(resto, opcoes);
  const mode_t modo = Modo(opcoes, resto);
  va_end(resto);
  const bool parar = Escreve(opcoes) && Chamada("openat", caminho);
  const bool novo = gRegistrando && pasta == AT_FDCWD && (opcoes & O_CREAT) != 0 &&
                    (opcoes & O_TMPFILE) != O_TMPFILE &&
                    !NoTrabalho(CaminhoAbsoluto(caminho)).empty() &&
                    Inode(CaminhoAbsoluto(caminho)) == 0;
  const int r = real(pasta, caminho, opcoes, modo);
  if (r >= 0 && novo) RegistrarNome("NOMEAR", caminho);
  return Depois(parar, r);
}
extern "C" int openat64(int pasta, const char* caminho, int opcoes, ...)
    __attribute__((alias("openat")));

extern "C" int creat(const char* caminho, mode_t modo) {
  return open(caminho, O_WRONLY | O_CREAT | O_TRUNC, modo);
}

// A new file takes its name by a link from its own descriptor: for the stops, its rename. A
// file that has a name already, linked from the descriptor it was opened by (an input, a
// document archived under a second name), is linked as by its name.
extern "C" int linkat(int pastaDe, const char* de, int pastaPara, const char* para, int opcoes) {
  static const auto real = reinterpret_cast<int (*)(int, const char*, int, const char*, int)>(
      ::dlsym(RTLD_NEXT, "linkat"));
  struct stat st {};
  const bool novo = std::string_view(de).starts_with("/proc/self/fd/") && ::stat(de, &st) == 0 &&
                    st.st_nlink == 0;
  if (gTipoParada == (novo ? "renomear" : "ligar") && Confere(para)) Parar();
  const bool parar = Chamada("linkat", para);
  const int r = real(pastaDe, de, pastaPara, para, opcoes);
  if (r == 0 && pastaPara == AT_FDCWD) RegistrarNome("NOMEAR", para);
  return Depois(parar, r);
}

// The writes of the program and of the libraries it calls (the component's, Qt's for the PDF):
// a full disk or a file-size limit at any of them.
extern "C" ssize_t write(int fd, const void* dados, size_t n) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
  if (EscritaFalha("write", fd)) return -1;
  const ssize_t r = real(fd, dados, n);
  RegistrarEscrita(fd, dados, r);
  return r;
}

extern "C" ssize_t pwrite(int fd, const void* dados, size_t n, off_t onde) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(::dlsym(RTLD_NEXT, "pwrite"));
  if (EscritaFalha("pwrite", fd)) return -1;
  const ssize_t r = real(fd, dados, n, onde);
  RegistrarEscrita(fd, dados, r);
  return r;
}
extern "C" ssize_t pwrite64(int fd, const void* dados, size_t n, off_t onde)
    __attribute__((alias("pwrite")));

extern "C" ssize_t writev(int fd, const struct iovec* partes, int quantas) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const struct iovec*, int)>(::dlsym(RTLD_NEXT, "writev"));
  if (EscritaFalha("writev", fd)) return -1;
  const ssize_t r = real(fd, partes, quantas);
  RegistrarEscrita(fd, nullptr, r);
  return r;
}

// Sends on a socket: the request to SEFAZ, the mail.
extern "C" ssize_t send(int fd, const void* dados, size_t n, int opcoes) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t, int)>(::dlsym(RTLD_NEXT, "send"));
  const ssize_t r = real(fd, dados, n, opcoes);
  RegistrarEscrita(fd, nullptr, r);
  return r;
}

extern "C" ssize_t sendto(int fd, const void* dados, size_t n, int opcoes,
                          const struct sockaddr* para, socklen_t tamanho) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*,
                                   socklen_t)>(::dlsym(RTLD_NEXT, "sendto"));
  const ssize_t r = real(fd, dados, n, opcoes, para, tamanho);
  RegistrarEscrita(fd, nullptr, r);
  return r;
}

extern "C" ssize_t sendmsg(int fd, const struct msghdr* mensagem, int opcoes) {
  static const auto real = reinterpret_cast<ssize_t (*)(int, const struct msghdr*, int)>(
      ::dlsym(RTLD_NEXT, "sendmsg"));
  const ssize_t r = real(fd, mensagem, opcoes);
  RegistrarEscrita(fd, nullptr, r);
  return r;
}

// The waits on a condition: the program's own thread waiting for a sync another thread makes.
extern "C" int pthread_cond_wait(pthread_cond_t* condicao, pthread_mutex_t* mutex) {
  static const auto real = reinterpret_cast<int (*)(pthread_cond_t*, pthread_mutex_t*)>(
      ::dlsym(RTLD_NEXT, "pthread_cond_wait"));
  RegistrarEspera();
  return real(condicao, mutex);
}

extern "C" int pthread_cond_timedwait(pthread_cond_t* condicao, pthread_mutex_t* mutex,
                                      const struct timespec* ate) {
  static const auto real =
      reinterpret_cast<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>(
          ::dlsym(RTLD_NEXT, "pthread_cond_timedwait"));
  RegistrarEspera();
  return real(condicao, mutex, ate);
}

extern "C" int pthread_cond_clockwait(pthread_cond_t* condicao, pthread_mutex_t* mutex,
                                      clockid_t relogio, const struct timespec* ate) {
  static const auto real = reinterpret_cast<int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t,
                                                    const struct timespec*)>(
      ::dlsym(RTLD_NEXT, "pthread_cond_clockwait"));
  RegistrarEspera();
  return real(condicao, mutex, relogio, ate);
}

extern "C" int unlink(const char* caminho) {
  static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "unlink"));
  const bool parar = Chamada("unlink", caminho);
  const std::string absoluto = gRegistrando ? NoTrabalho(CaminhoAbsoluto(caminho)) : std::string();
  const unsigned long inode = absoluto.empty() ? 0 : Inode(absoluto);
  const int r = real(caminho);
  if (r == 0 && !absoluto.empty()) Registrar("APAGAR", inode, absoluto);
  if (r == 0 && gTipoParada == "apagar" && Confere(caminho)) Parar();
  return Depois(parar, r);
}

extern "C" int remove(const char* caminho) {
  static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "remove"));
  const bool parar = Chamada("remove", caminho);
  const std::string absoluto = gRegistrando ? NoTrabalho(CaminhoAbsoluto(caminho)) : std::string();
  const unsigned long inode = absoluto.empty() ? 0 : Inode(absoluto);
  const int r = real(caminho);
  if (r == 0 && !absoluto.empty()) Registrar("APAGAR", inode, absoluto);
  if (r == 0 && gTipoParada == "apagar" && Confere(caminho)) Parar();
  return Depois(parar, r);
}

int main(int argc, char** argv) {
  std::map<std::string, std::string> a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto igual = arg.find('=');
    if (arg.rfind("--", 0) == 0 && igual != std::string::npos)
      a[arg.substr(2, igual - 2)] = arg.substr(igual + 1);
  }
  gTrabalho = fs::absolute(a["trabalho"]).lexically_normal().string();
  if (gTrabalho.ends_with('/')) gTrabalho.pop_back();
  if (const auto& p = a["parar"]; !p.empty()) {
    gTipoParada = p.substr(0, p.find(':'));
    gNomeParada = p.substr(p.find(':') + 1);
  }
  if (!a["desde"].empty()) gDesde = a["desde"];
  if (const auto& f = a["falhar"]; f == "contar") {
    gListarEscritas = true;
  } else if (!f.empty()) {
    gFalhar = std::atoi(f.substr(0, f.find(':')).c_str());
    gErroFalha = f.substr(f.find(':') + 1) == "EFBIG" ? EFBIG : ENOSPC;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qt(argc, argv);

  jox::test::PortasGravadas portas;
  auto programa = std::make_unique<jox::Programa>(portas.portas(), fs::path(a["trabalho"]));
  jox::AppCore& core = programa->core;
  if (gTipoParada == "mensagem") {
    // The mail's own record, with the stop after it.
    jox::EmailEntrega::MarcaEntrega& marca = programa->emailEntrega.marca;
    marca.mensagens = [original = marca.mensagens,
                       parada = std::atoi(gNomeParada.c_str())](const std::string& chave) {
      jox::EmailEntrega::RegistroMensagens r = original(chave);
      if (r.preparar)
        r.preparar = [preparar = std::move(r.preparar), parada](std::size_t mensagem, bool ultima) {
          std::string falha = preparar(mensagem, ultima);
          if (static_cast<int>(mensagem) == parada) Parar();
          return falha;
        };
      return r;
    };
  }
  ImpressoraDiario impressora(a["diario"]);
  jox::FormulariosImpressos formularios(impressora, std::make_shared<jox::ReportFonts>());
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
    core.zelt.Configuracoes().Geral().VersaoQRCode = jox::veqr200;
  }
  jox::test::InstalacaoDeTeste{a["certificados"], a["serie"], a["senha"],
                               a["servicos"],     a["ca"],    trabalho / "entrada"}
      .aplicar(core);
  jox::AppState& e = core.estado;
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
  e.setText(C::E_EMAILCONT, a["contador"]);
  e.setText(C::E_EMAILBKP, a["backup"]);
  e.setText(C::E_NSU, "000000000000100");

  if (offline) {
    e.setChecked(C::R_OFFLINE);
    e.setValue(C::S_NUMCOPIASC, 1);
  }

  const std::string& modo = a["modo"];
  rlimit limiteAntes{};
  ::getrlimit(RLIMIT_FSIZE, &limiteAntes);
  if (const auto& limite = a["limite-arquivo"]; !limite.empty()) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r = limiteAntes;
    r.rlim_cur = static_cast<rlim_t>(std::atoll(limite.c_str()));
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  gContandoEscritas = gFalhar > 0 || gListarEscritas;
  gFsyncLentoMs = std::atoi(a["fsync-lento"].c_str());
  if (modo == "emitir") {
    gRegistrando = a["registrar"] == "S";
    programa->emissao.cadeia.I_EMITEClick();
    if (offline && e.visible(C::P_OUTROS)) {
      // The contingency panel confirmed with its justification.
      e.setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
      e.setVisible(C::P_OUTROS, false);
      programa->emissao.importacao.importarEntrada();
    }
    Rodar(*programa);
    gContando = false;
  } else if (modo == "distribuir") {
    programa->manifestacao.Image40Click();
    programa->manifestacao.B_BUSCARMANIFClick();
  } else if (modo == "cancelar" || modo == "corrigir" || modo == "inutilizar") {
    // An operation of the event panel confirmed as the operator does: the stored document
    // located first (for an event), the panel opened, the text typed, armed and confirmed.
    if (modo != "inutilizar") {
      jox::TNotasFiscais& notas = core.zelt.NotasFiscais();
      notas.Clear();
      notas.LoadFromFile(a["documento"], false);
      e.setVisible(C::L_INTERROG, false);
    }
    jox::TelaEventos& tela = programa->eventos;
    gContando = true;
    programa->core.despacho.evento([&] {
      if (modo == "cancelar") {
        tela.Image26Click();
        e.setText(C::M_MOTIVO, "Cliente desistiu da compra antes da entrega");
      } else if (modo == "corrigir") {
        tela.Image35Click();
        e.setText(C::M_MOTIVO, "Endereco de entrega: Rua das Flores, 100 - fundos");
      } else {
        tela.Image29Click();
        e.setValue(C::S_AINU, 2024);
        e.setValue(C::S_SERIEINU, 1);
        e.setValue(C::S_NINU, std::atoi(a["numero"].c_str()));
        e.setText(C::M_MOTIVO, "Numero saltado por falha do sistema do ERP");
      }
      tela.B_PREPCANClick();
      tela.B_CCClick();
    });
    gContando = false;
  } else if (modo == "manifestar") {
    // The manifestation screen as the operator works it: the month's list opened from the main
    // panel, its first NF-e shown, Ciência chosen, armed with ">>>" and confirmed.
    jox::TelaManifestacao& tela = programa->manifestacao;
    tela.Image40Click();
    e.setText(C::C_MANIFMES, "05");
    e.setText(C::C_MANIFANO, "2024");
    tela.B_CONTMANIFClick();
    e.setChecked(C::RB_M3);
    tela.B_PREPMANIF2Click();
    gContando = true;
    tela.B_MANIF2Click();
    gContando = false;
  } else if (modo == "partir") {
    // The start's last step: the main panel opens, then whatever it set going runs.
    e.setTimerOn(T::T_VAL);
    e.setWidth(C::OK_VAL, 28);
    core.passo(T::T_VAL);
    e.setTimerOn(T::T_12, false);
    Rodar(*programa);
    for (int i = std::atoi(a["tiques-sefaz"].c_str()); i > 0; --i) {
      core.passo(T::T_SEFAZ);
      Rodar(*programa);
    }
  }

  gContandoEscritas = false;
  const std::string status = e.text(C::G_STATUS);
  if (gRegistrando) {
    // What the program leaves to its own threads is done by its end: recorded too.
    programa.reset();
    gRegistrando = false;
  }
  // What the test reads is written whole, whatever limit the emission ran under.
  ::setrlimit(RLIMIT_FSIZE, &limiteAntes);
  std::ofstream saida(a["saida"], std::ios::binary);
  for (const std::string& l : portas.log.linhas) saida << "LOG|" << l << "\n";
  for (const std::string& m : portas.dialogs.mensagens) saida << "MSG|" << m << "\n";
  for (const std::string& c : gListaChamadas) saida << "CHAMADA|" << c << "\n";
  for (const std::string& c : gListaEscritas) saida << "ESCRITA|" << c << "\n";
  for (const std::string& r : gRegistro) saida << r << "\n";
  saida << "STATUS|" << status << "\n";
  // The system's text of the error the run was given, as this process words it.
  if (gFalhar > 0) saida << "ERRNO|" << std::strerror(gErroFalha) << "\n";
  if (!a["limite-arquivo"].empty()) saida << "ERRNO|" << std::strerror(EFBIG) << "\n";
  return 0;
}
