#include "app/pipeline/LugaresDoPrograma.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace jox {

namespace {

namespace fs = std::filesystem;

// The path as written, without "." steps or a closing separator.
fs::path Plano(const fs::path& p) {
  fs::path r = p.lexically_normal();
  if (!r.has_filename() && r.has_parent_path() && r != r.root_path()) r = r.parent_path();
  return r;
}

bool PastaDoMes(const std::string& nome) {
  if (nome.size() != 8 || nome[0] != 'P' || nome[5] != '_') return false;
  for (std::size_t i : {1, 2, 3, 4, 6, 7})
    if (nome[i] < '0' || nome[i] > '9') return false;
  return true;
}

// Why `caminho` is not an entry of `pasta` reached from `raiz` (the folder the program trusts)
// without a link on the way; none when it is.
std::optional<std::string> Recusa(const fs::path& caminho, const fs::path& pasta,
                                  const fs::path& raiz) {
  const std::string nome = "o caminho \"" + caminho.string() + "\"";
  if (caminho.empty()) return "o caminho está vazio";
  if (!caminho.is_absolute()) return nome + " não é absoluto";
  for (const fs::path& parte : caminho)
    if (parte == "." || parte == "..") return nome + " tem \".\" ou \"..\"";
  if (!caminho.has_filename()) return nome + " não nomeia um arquivo";
  const fs::path r = Plano(raiz);
  if (r.empty() || Plano(caminho.parent_path()) != Plano(pasta))
    return nome + " está fora da pasta " + Plano(pasta).string();
  const fs::path relativo = caminho.lexically_relative(r);
  if (relativo.empty() || *relativo.begin() == "..")
    return nome + " está fora da pasta " + r.string();
  fs::path atual = r;
  for (const fs::path& parte : relativo) {
    atual /= parte;
    struct stat st {};
    if (::lstat(atual.c_str(), &st) != 0) break;  // nothing further is there to lead elsewhere
    if (S_ISLNK(st.st_mode)) return nome + " passa pelo link " + atual.string();
  }
  return std::nullopt;
}

// A file of a month folder of `raiz`/`area`.
std::optional<std::string> NoMes(const fs::path& caminho, const fs::path& trabalho,
                                 const char* area) {
  const fs::path pasta = caminho.parent_path();
  if (!PastaDoMes(pasta.filename().string()) ||
      Plano(pasta.parent_path()) != Plano(trabalho / area))
    return "o caminho \"" + caminho.string() + "\" não está numa pasta do mês de " +
           Plano(trabalho / area).string();
  return Recusa(caminho, pasta, trabalho);
}

}  // namespace

std::optional<std::string> LugaresDoPrograma::documentoArquivado(const fs::path& caminho,
                                                                 const std::string& chave) const {
  if (caminho.filename() != chave + "-nfe.xml")
    return "o documento \"" + caminho.string() + "\" não é o da chave " + chave;
  return NoMes(caminho, trabalho, "NFE");
}

std::optional<std::string> LugaresDoPrograma::documentoDeTrabalho(const fs::path& caminho,
                                                                  const std::string& chave) const {
  if (caminho.filename() != chave + "-nfe.xml")
    return "o documento \"" + caminho.string() + "\" não é o da chave " + chave;
  return Recusa(caminho, trabalho / "GERAXML", trabalho);
}

std::optional<std::string> LugaresDoPrograma::copiaDeEntrada(const fs::path& caminho) const {
  return NoMes(caminho, trabalho, "TXT");
}

std::optional<std::string> LugaresDoPrograma::entradaDaPasta(const fs::path& caminho) const {
  return Recusa(caminho, entrada, entrada);
}

fs::path LugaresDoPrograma::Afastar(const fs::path& arquivo, std::string& erro) {
  const fs::path pasta = arquivo.parent_path() / kPastaInvalidas;
  if (::mkdir(pasta.c_str(), 0755) != 0 && errno != EEXIST) {
    erro = "Não foi possível criar a pasta " + pasta.string() + ": " + std::strerror(errno);
    return {};
  }
  const std::string nome = arquivo.filename().string();
  for (int n = 1; n < 1000; ++n) {
    const fs::path destino = pasta / (n == 1 ? nome : nome + "." + std::to_string(n));
    // The entry itself moves (a link stays a link); a name already there is kept.
    if (::renameat2(AT_FDCWD, arquivo.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0)
      return destino;
    if (errno != EEXIST) {
      erro = "Não foi possível mover " + arquivo.string() + " para " + pasta.string() + ": " +
             std::strerror(errno);
      return {};
    }
  }
  erro = "Não foi possível mover " + arquivo.string() + " para " + pasta.string() +
         ": nomes esgotados";
  return {};
}

}  // namespace jox
