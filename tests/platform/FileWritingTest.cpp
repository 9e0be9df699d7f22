#include "platform/FileWriting.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>

#include "support/TestSupport.h"

// A disk that refuses to make a folder: while gErroAoCriarPasta is set, a folder made below
// gPastasRecusadas fails with that errno. The library's own folder maker reaches mkdir through
// this definition, as it would reach the system's.
namespace {
std::string gPastasRecusadas;
int gErroAoCriarPasta = 0;
}  // namespace

extern "C" int mkdir(const char* caminho, mode_t modo) {
  static const auto real =
      reinterpret_cast<int (*)(const char*, mode_t)>(::dlsym(RTLD_NEXT, "mkdir"));
  // No test for a null path: the system declares it non-null, so the compiler would drop one.
  if (gErroAoCriarPasta != 0 && std::string_view(caminho).starts_with(gPastasRecusadas)) {
    errno = gErroAoCriarPasta;
    return -1;
  }
  return real(caminho, modo);
}

namespace jox {
namespace {
namespace fs = std::filesystem;

// What a case puts at a file's name before the file is written.
struct Intruso {
  const char* caso;
  std::function<void()> criar;
};

void CriarPipe(const fs::path& nome) {
  ASSERT_EQ(::mkfifo(nome.c_str(), 0600), 0) << std::strerror(errno);
}

// Runs the call on a thread of its own: true when it ends by itself. A call held at a pipe (waiting
// for its other end) is let go after ten seconds, so that the test ends, and gives false.
bool TerminaSemEsperar(const std::function<void()>& chamada, const fs::path& pipe) {
  auto fim = std::async(std::launch::async, chamada);
  if (fim.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    fim.get();
    return true;
  }
  // Opened for reading and writing, the pipe has both its ends.
  const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  fim.wait();
  if (fd >= 0) ::close(fd);
  return false;
}

// What a program listing the folder could see while a file is written: every name an entry was
// made under, taken away or renamed, and whether a name arrived by a rename.
struct Vistos {
  std::set<std::string> nomes;
  bool porRenomeacao = false;
};

Vistos Observar(const fs::path& pasta, const std::function<void()>& gravar) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_GE(::inotify_add_watch(fd, pasta.c_str(), IN_ALL_EVENTS), 0);
  gravar();
  Vistos vistos;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len > 0 && (e->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)))
        vistos.nomes.insert(e->name);
      if (e->mask & IN_MOVED_TO) vistos.porRenomeacao = true;
      p += sizeof(inotify_event) + e->len;
    }
  }
  ::close(fd);
  return vistos;
}

// A new document has an entry in its folder under its own name only, made when it is whole; one
// replaced takes the name over by a rename, the old bytes whole until then.
TEST(TextFile, ANewFileShowsUnderNoNameButItsOwn) {
  test::TempDir tmp;
  const fs::path documento = tmp / "chave-nfe.xml";
  for (const WriteSync sync : {WriteSync::Durable, WriteSync::ContentFirst, WriteSync::Deferred}) {
    fs::remove(documento);
    const Vistos novo = Observar(tmp.path(), [&] {
      WriteFileAtomic(documento, "<NFe>assinada</NFe>", fs::perms::unknown, sync);
    });
    EXPECT_EQ(novo.nomes, std::set<std::string>{"chave-nfe.xml"});
    EXPECT_FALSE(novo.porRenomeacao);
    EXPECT_EQ(test::ReadFile(documento), "<NFe>assinada</NFe>");
  }
  const Vistos substituido = Observar(tmp.path(), [&] {
    WriteFileAtomic(documento, "<nfeProc>com protocolo</nfeProc>", fs::perms::unknown,
                    WriteSync::Deferred);
  });
  EXPECT_TRUE(substituido.porRenomeacao);
  EXPECT_EQ(test::ReadFile(documento), "<nfeProc>com protocolo</nfeProc>");
  EXPECT_EQ(test::EntriesIn(tmp.path()), 1);
}

// A disk that fills in the middle of the write (here the process's file size limit): the call
// fails, a file replaced keeps its old bytes, a new one is not there, and nothing is left beside.
TEST(TextFile, AWriteCutShortLeavesNoFileAndTheOldOneWhole) {
  test::TempDir tmp;
  const fs::path antigo = tmp / "antigo.xml";
  test::WriteFile(antigo, "<NFe>antiga</NFe>");
  const std::string grande(64 * 1024, 'x');
  rlimit anterior {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
  const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limite = anterior;
  limite.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
  for (const WriteSync sync : {WriteSync::Durable, WriteSync::Deferred}) {
    EXPECT_THROW(WriteFileAtomic(antigo, grande, fs::perms::unknown, sync), EFile);
    EXPECT_THROW(WriteFileAtomic(tmp / "novo.xml", grande, fs::perms::unknown, sync), EFile);
    EXPECT_THROW(WriteFileAtomicIfChanged(tmp / "novo.xml", grande, fs::perms::unknown, sync),
                 EFile);
  }
  ::setrlimit(RLIMIT_FSIZE, &anterior);
  std::signal(SIGXFSZ, sinal);
  EXPECT_EQ(test::ReadFile(antigo), "<NFe>antiga</NFe>");
  EXPECT_FALSE(fs::exists(tmp / "novo.xml"));
  EXPECT_EQ(test::EntriesIn(tmp.path()), 1);
}

// Written only when the bytes differ: the same bytes leave the file (its inode, its time) as it
// was; other bytes replace it; a new name is written.
TEST(TextFile, AWriteOfTheSameBytesLeavesTheFileAsItWas) {
  test::TempDir tmp;
  const fs::path documento = tmp / "chave-nfe.xml";
  EXPECT_TRUE(WriteFileAtomicIfChanged(documento, "<NFe>1</NFe>", fs::perms::unknown,
                                       WriteSync::Deferred));
  struct stat antes {};
  ASSERT_EQ(::stat(documento.c_str(), &antes), 0);
  EXPECT_FALSE(WriteFileAtomicIfChanged(documento, "<NFe>1</NFe>", fs::perms::unknown,
                                        WriteSync::Deferred));
  struct stat depois {};
  ASSERT_EQ(::stat(documento.c_str(), &depois), 0);
  EXPECT_EQ(depois.st_ino, antes.st_ino);
  EXPECT_TRUE(WriteFileAtomicIfChanged(documento, "<NFe>2</NFe>", fs::perms::unknown,
                                       WriteSync::Deferred));
  EXPECT_EQ(test::ReadFile(documento), "<NFe>2</NFe>");
  EXPECT_EQ(test::EntriesIn(tmp.path()), 1);
}

TEST(TextFile, AReplacedFileKeepsItsModeAndANewOneTakesTheUmasks) {
  test::TempDir tmp;
  const fs::path proprio = tmp / "proprio.xml";
  test::WriteFile(proprio, "antigo");
  fs::permissions(proprio, fs::perms::owner_read | fs::perms::owner_write);
  const mode_t anterior = ::umask(027);
  for (const WriteSync sync : {WriteSync::Durable, WriteSync::ContentFirst, WriteSync::Deferred}) {
    WriteFileAtomic(proprio, "novo", fs::perms::unknown, sync);
    EXPECT_EQ(test::ReadFile(proprio), "novo");
    EXPECT_EQ(fs::status(proprio).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  WriteFileAtomic(tmp / "novo.xml", "<a/>", fs::perms::unknown, WriteSync::Deferred);
  ::umask(anterior);
  // 0666 less the umask 027: 0640.
  EXPECT_EQ(fs::status(tmp / "novo.xml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(test::EntriesIn(tmp.path()), 2);
}

// A log written again and again keeps its one inode: each write replaces the whole content, a
// longer one grows it and a shorter one leaves nothing of the old behind.
TEST(TextFile, AFileWrittenInPlaceKeepsItsInodeAndModeAndHoldsJustTheNewBytes) {
  test::TempDir tmp;
  const fs::path log = tmp / "1-env-lot.xml";
  const mode_t anterior = ::umask(027);
  WriteFileInPlace(log, "<enviNFe>primeiro lote</enviNFe>");
  ::umask(anterior);
  // 0666 less the umask 027: 0640.
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);
  struct stat antes {};
  ASSERT_EQ(::stat(log.c_str(), &antes), 0);

  for (const std::string conteudo :
       {"<a/>", "<enviNFe>um lote bem maior que o primeiro</enviNFe>", "", "<b>fim</b>"}) {
    SCOPED_TRACE(conteudo);
    WriteFileInPlace(log, conteudo);
    EXPECT_EQ(test::ReadFile(log), conteudo);
    struct stat depois {};
    ASSERT_EQ(::stat(log.c_str(), &depois), 0);
    EXPECT_EQ(depois.st_ino, antes.st_ino);
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  // Nothing written beside it.
  EXPECT_EQ(test::EntriesIn(tmp.path()), 1);

  EXPECT_THROW(WriteFileInPlace(tmp / "nao-existe" / "a.xml", "x"), EFile);
  EXPECT_THROW(WriteFileInPlace(tmp.path(), "x"), EFile);
  EXPECT_EQ(test::ReadFile(log), "<b>fim</b>");
}

// What stands at a log's name and is no plain file (a link, a pipe) is replaced by the log:
// nothing is written through a link, no file is made where a link points, and the write does not
// wait for a reader of a pipe.
TEST(TextFile, AFileWrittenInPlaceReplacesALinkOrAPipeAtItsNameWithoutWritingThroughIt) {
  test::TempDir tmp;
  const fs::path fora = tmp / "fora";
  const fs::path pasta = tmp / "Salvar";
  fs::create_directories(fora);
  fs::create_directories(pasta);
  test::WriteFile(fora / "alheio.txt", "dados de outro programa");
  const fs::path log = pasta / "1-env-lot.xml";
  const Intruso casos[] = {
      {"a link to a file elsewhere", [&] { fs::create_symlink(fora / "alheio.txt", log); }},
      {"a link to a file not yet made", [&] { fs::create_symlink(fora / "novo.txt", log); }},
      {"a pipe", [&] { CriarPipe(log); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    fs::remove(log);
    c.criar();
    ASSERT_TRUE(TerminaSemEsperar([&] { WriteFileInPlace(log, "<enviNFe/>"); }, log))
        << "the write waited for a reader of the pipe";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
    EXPECT_EQ(test::ReadFile(log), "<enviNFe/>");
    EXPECT_EQ(test::EntriesIn(pasta), 1);
  }
  EXPECT_EQ(test::ReadFile(fora / "alheio.txt"), "dados de outro programa");
  EXPECT_FALSE(fs::exists(fora / "novo.txt"));
}

TEST(TextFile, AFileHoldsTheSameBytesOnlyWhenEveryByteMatches) {
  test::TempDir tmp;
  test::WriteFile(tmp / "a.xml", "<a>1</a>");
  EXPECT_TRUE(FileHasContent(tmp / "a.xml", "<a>1</a>"));
  EXPECT_FALSE(FileHasContent(tmp / "a.xml", "<a>2</a>"));
  EXPECT_FALSE(FileHasContent(tmp / "a.xml", "<a>1</a>\n"));
  EXPECT_FALSE(FileHasContent(tmp / "a.xml", ""));
  EXPECT_FALSE(FileHasContent(tmp / "ausente.xml", ""));
  EXPECT_FALSE(FileHasContent(tmp.path(), ""));
}

// A document written only when changed is never compared through a link nor read from a pipe:
// what stands at its name and is no plain file is replaced by the document.
TEST(TextFile, ADocumentWrittenWhenChangedReplacesALinkOrAPipeAtItsName) {
  test::TempDir tmp;
  const fs::path fora = tmp / "fora";
  fs::create_directories(fora);
  test::WriteFile(fora / "igual.xml", "<NFe>1</NFe>");
  const fs::path documento = tmp / "chave-nfe.xml";
  const Intruso casos[] = {
      {"a link to a file of the same bytes",
       [&] { fs::create_symlink(fora / "igual.xml", documento); }},
      {"a pipe", [&] { CriarPipe(documento); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    fs::remove(documento);
    c.criar();
    bool igual = true;
    ASSERT_TRUE(
        TerminaSemEsperar([&] { igual = FileHasContent(documento, "<NFe>1</NFe>"); }, documento))
        << "the comparison waited for a writer of the pipe";
    EXPECT_FALSE(igual);
    bool escrito = false;
    ASSERT_TRUE(TerminaSemEsperar(
        [&] {
          escrito = WriteFileAtomicIfChanged(documento, "<NFe>1</NFe>", fs::perms::unknown,
                                             WriteSync::Deferred);
        },
        documento));
    EXPECT_TRUE(escrito);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(documento)));
    EXPECT_EQ(test::ReadFile(documento), "<NFe>1</NFe>");
  }
  EXPECT_EQ(test::ReadFile(fora / "igual.xml"), "<NFe>1</NFe>");
}

TEST(TextFile, ASnapshotKeepsTheBytesOfItsMomentAfterTheFileIsReplaced) {
  test::TempDir tmp;
  const fs::path documento = tmp / "chave-nfe.xml";
  WriteFileAtomic(documento, "<NFe>assinada</NFe>", fs::perms::unknown, WriteSync::Deferred);
  ASSERT_TRUE(KeepSnapshot(documento, tmp / "chave_10_00_00.xml"));
  // The document is written again, with its protocol: the record still shows it as sent.
  WriteFileAtomic(documento, "<nfeProc>com protocolo</nfeProc>", fs::perms::unknown,
                  WriteSync::Deferred);
  EXPECT_EQ(test::ReadFile(tmp / "chave_10_00_00.xml"), "<NFe>assinada</NFe>");
  EXPECT_EQ(test::ReadFile(documento), "<nfeProc>com protocolo</nfeProc>");
  // A second record in the same second keeps the first.
  EXPECT_FALSE(KeepSnapshot(documento, tmp / "chave_10_00_00.xml"));
  EXPECT_EQ(test::ReadFile(tmp / "chave_10_00_00.xml"), "<NFe>assinada</NFe>");
  // Taking the record away leaves the document.
  fs::remove(tmp / "chave_10_00_00.xml");
  EXPECT_EQ(test::ReadFile(documento), "<nfeProc>com protocolo</nfeProc>");
  EXPECT_FALSE(KeepSnapshot(tmp / "ausente.xml", tmp / "ausente_copia.xml"));
  EXPECT_FALSE(fs::exists(tmp / "ausente_copia.xml"));
}

// A folder that cannot be made is told by its own cause (a full disk, a folder refused), not by
// the missing folder the first write met; a folder that is there leaves the write's own error.
TEST(TextFile, AFolderThatCannotBeMadeIsToldByItsOwnCause) {
  test::TempDir tmp;
  const fs::path arquivo = tmp / "Pendentes" / "Mes" / "chave.T_VALIDOU.pendente";
  for (const int erro : {ENOSPC, EACCES, EDQUOT}) {
    SCOPED_TRACE(std::strerror(erro));
    gPastasRecusadas = tmp.path().string();
    gErroAoCriarPasta = erro;
    try {
      WriteFileAtomicMakingFolder(arquivo, "CHAVE|1", kDefaultFilePerms, WriteSync::Durable);
      ADD_FAILURE() << "written";
    } catch (const EFile& e) {
      EXPECT_EQ(std::string(e.what()),
                "Não foi possível gravar o arquivo " + arquivo.string() + ": " + std::strerror(erro));
    }
    gErroAoCriarPasta = 0;
    EXPECT_FALSE(fs::exists(tmp / "Pendentes"));
  }
  // Made at last, the folder takes the file.
  WriteFileAtomicMakingFolder(arquivo, "CHAVE|1", kDefaultFilePerms, WriteSync::Durable);
  EXPECT_EQ(test::ReadFile(arquivo), "CHAVE|1");
  // A folder that is there: the write's own failure (a name taken by a folder).
  fs::create_directory(tmp / "Pendentes" / "Mes" / "ocupado");
  try {
    WriteFileAtomicMakingFolder(tmp / "Pendentes" / "Mes" / "ocupado", "x", kDefaultFilePerms,
                                WriteSync::Durable);
    ADD_FAILURE() << "written over a folder";
  } catch (const EFile& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " +
                                         (tmp / "Pendentes" / "Mes" / "ocupado").string() + ": " +
                                         std::strerror(EISDIR));
  }
}

}  // namespace
}  // namespace jox

namespace jox::test {
namespace {

// The identity a write hands back is the one a later look at the name finds, for a new name and
// for one replaced; a change made after it (in place, at the same size) shows as another.
TEST(TextFile, AWriteTellsTheIdentityItsFileHasUnderTheName) {
  TempDir dir;
  const std::filesystem::path arquivo = dir.path() / "marca.txt";
  const auto olhar = [&] {
    struct stat st {};
    EXPECT_EQ(::lstat(arquivo.c_str(), &st), 0);
    return FileIdentity::Of(st);
  };
  for (const char* conteudo : {"primeira", "segunda!"}) {
    SCOPED_TRACE(conteudo);
    FileIdentity escrito;
    WriteFileAtomicMakingFolder(arquivo, conteudo, kDefaultFilePerms, WriteSync::Deferred, &escrito);
    EXPECT_NE(escrito.inode, 0u);
    EXPECT_EQ(escrito.size, static_cast<off_t>(std::strlen(conteudo)));
    EXPECT_EQ(olhar(), escrito);
  }
  FileIdentity escrito;
  WriteFileAtomicMakingFolder(arquivo, "terceira", kDefaultFilePerms, WriteSync::Durable, &escrito);
  ASSERT_EQ(olhar(), escrito);
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "T", 1, 0), 1);
  const timespec tempos[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
  ASSERT_EQ(::futimens(fd, tempos), 0);
  ::close(fd);
  EXPECT_NE(olhar(), escrito);
}

}  // namespace
}  // namespace jox::test
