#include "app/pipeline/LugaresDoPrograma.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr char kChaveLugar[] = "35240511222333000181550010000001241000001248";

// A folder on another file system than the working folder when the machine has one (tmpfs at
// /dev/shm), else beside it: where an operator puts the archive of a full disk.
class OutroDisco {
 public:
  OutroDisco() {
    struct stat shm {
    }, tmp{};
    if (::stat("/dev/shm", &shm) == 0 && ::stat(fora_.path().c_str(), &tmp) == 0 &&
        shm.st_dev != tmp.st_dev) {
      pasta_ = fs::path("/dev/shm") / ("jox-" + fora_.path().filename().string());
      fs::create_directories(pasta_);
    } else {
      pasta_ = fora_.path();
    }
  }
  ~OutroDisco() {
    std::error_code ec;
    if (pasta_ != fora_.path()) fs::remove_all(pasta_, ec);
  }
  const fs::path& path() const { return pasta_; }

 private:
  TempDir fora_;
  fs::path pasta_;
};

// The folders of the tree are the operator's to link elsewhere (NFE and TXT to another disk, a
// month folder, the watch folder): a state file's path is taken once its folder and its role's
// are the same folder when resolved, however it is spelled. A link at the name the state file
// carries, a path outside its role's folder or a path that is no plain absolute name is still
// refused.
TEST(LugaresDoPrograma, TheTreesFoldersMayBeLinksButNotTheNamesBelowThem) {
  TempDir trabalho;
  OutroDisco disco;
  const fs::path w = trabalho.path();
  // NFE and TXT on the other disk, the watch folder there too; May's NFE month folder real,
  // April's a link to a folder of its own.
  fs::create_directories(disco.path() / "NFE" / "P2024_05");
  fs::create_directories(disco.path() / "TXT" / "P2024_05");
  fs::create_directories(disco.path() / "abril");
  fs::create_directories(disco.path() / "entrada");
  fs::create_directories(w / "GERAXML");
  fs::create_directory_symlink(disco.path() / "NFE", w / "NFE");
  fs::create_directory_symlink(disco.path() / "TXT", w / "TXT");
  fs::create_directory_symlink(disco.path() / "abril", w / "NFE" / "P2024_04");
  fs::create_directory_symlink(disco.path() / "entrada", w / "entrada");
  const std::string nome = std::string(kChaveLugar) + "-nfe.xml";
  WriteFile(w / "NFE" / "P2024_05" / nome, "<nfeProc/>");
  WriteFile(w / "GERAXML" / nome, "<NFe/>");
  WriteFile(w / "entrada" / "0000124.txt", "NOTAFISCAL|1|");
  // A link at a document's name, and an input that is a link, to files elsewhere.
  TempDir alheio;
  WriteFile(alheio.path() / "alvo", "outro");
  fs::create_symlink(alheio.path() / "alvo", w / "NFE" / "P2024_04" / nome);
  fs::create_symlink(alheio.path() / "alvo", w / "entrada" / "0000125.txt");

  const LugaresDoPrograma lugares{w, w / "entrada"};
  using Checagem = std::function<std::optional<std::string>(const fs::path&)>;
  const Checagem arquivado = [&](const fs::path& p) {
    return lugares.documentoArquivado(p, kChaveLugar);
  };
  const std::string outra = "35240511222333000181550010000001251000001253";
  const Checagem arquivadaOutra = [&](const fs::path& p) {
    return lugares.documentoArquivado(p, outra);
  };
  const Checagem trabalhoChecagem = [&](const fs::path& p) {
    return lugares.documentoDeTrabalho(p, kChaveLugar);
  };
  const Checagem copia = [&](const fs::path& p) { return lugares.copiaDeEntrada(p); };
  const Checagem entradaChecagem = [&](const fs::path& p) { return lugares.entradaDaPasta(p); };
  struct Caso {
    const char* nome;
    Checagem checar;
    fs::path caminho;
    const char* recusa;  // part of the reason; empty: taken
  };
  const Caso casos[] = {
      {"archived, through the linked NFE", arquivado, w / "NFE" / "P2024_05" / nome, ""},
      {"archived, spelled on the other disk", arquivado, disco.path() / "NFE" / "P2024_05" / nome,
       ""},
      {"archived, in a month folder that is a link", arquivadaOutra,
       w / "NFE" / "P2024_04" / (outra + "-nfe.xml"), ""},
      {"archived, not the key's document", arquivado, w / "NFE" / "P2024_05" / (outra + "-nfe.xml"),
       "não é o da chave"},
      {"archived, a link at the document's name", arquivado, w / "NFE" / "P2024_04" / nome,
       "passa pelo link"},
      {"archived, outside the archive", arquivado, alheio.path() / "P2024_05" / nome,
       "está fora da pasta"},
      {"archived, in no month folder", arquivado, w / "NFE" / nome, "não está numa pasta do mês"},
      {"archived, with ..", arquivado, w / "NFE" / "P2024_05" / ".." / "P2024_05" / nome,
       "tem \".\" ou \"..\""},
      {"archived, in a month folder of the input copies", arquivado,
       w / "TXT" / "P2024_05" / nome, "está fora da pasta"},
      {"archived, in a month folder inside a month folder", arquivado,
       w / "NFE" / "P2024_05" / "P2024_05" / nome, "está fora da pasta"},
      {"work document", trabalhoChecagem, w / "GERAXML" / nome, ""},
      {"work document in a folder of the work folder", trabalhoChecagem,
       w / "GERAXML" / "P2024_05" / nome, "está fora da pasta"},
      {"work document elsewhere", trabalhoChecagem, disco.path() / "GERAXML" / nome,
       "está fora da pasta"},
      {"input copy, through the linked TXT", copia, w / "TXT" / "P2024_05" / "0000124.txt", ""},
      {"input copy, spelled on the other disk", copia,
       disco.path() / "TXT" / "P2024_05" / "0000124.txt", ""},
      {"input copy, relative", copia, fs::path("TXT/P2024_05/0000124.txt"), "não é absoluto"},
      {"input, in the linked watch folder", entradaChecagem, w / "entrada" / "0000124.txt", ""},
      {"input, spelled on the other disk", entradaChecagem,
       disco.path() / "entrada" / "0000124.txt", ""},
      {"input that is a link", entradaChecagem, w / "entrada" / "0000125.txt", "passa pelo link"},
      {"input outside the watch folder", entradaChecagem, alheio.path() / "alvo",
       "está fora da pasta"},
      // The system would see the input's own name, cut at the NUL.
      {"input with a NUL after its name", entradaChecagem,
       w / "entrada" / ("0000124.txt" + std::string(1, '\0') + ".pdf"),
       "o caminho tem um caractere nulo"},
      {"input copy with a NUL after its name", copia,
       w / "TXT" / "P2024_05" / ("0000124.txt" + std::string(1, '\0') + "x"),
       "o caminho tem um caractere nulo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto recusa = c.checar(c.caminho);
    if (std::string(c.recusa).empty())
      EXPECT_EQ(recusa, std::nullopt);
    else
      EXPECT_THAT(recusa.value_or("taken"), HasSubstr(c.recusa));
  }
}

}  // namespace
}  // namespace jox::test
