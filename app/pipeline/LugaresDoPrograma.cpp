#include "app/pipeline/LugaresDoPrograma.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>


namespace jox {

namespace {

namespace fs = std::filesystem;

// An absolute path with no empty, "." or ".." step and no closing separator: as plain as its
// normal form, which it is (every path the program makes itself).
bool JaPlano(const std::string& p) {
  if (p.empty() || p.front() != '/') return false;
  if (p.size() == 1) return true;
  std::size_t inicio = 1;
  while (true) {
    const std::size_t fim = std::min(p.find('/', inicio), p.size());
    const std::string_view parte(p.data() + inicio, fim - inicio);
    if (parte.empty() || parte == "." || parte == "..") return false;
    if (fim == p.size()) return true;
    inicio = fim + 1;
  }
}

// The path as written, without "." steps or a closing separator.
fs::path Plano(const fs::path& p) {
  if (JaPlano(p.native())) return p;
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

// The folder as opening it resolves it (its links followed); none when it cannot be resolved
// (it is not there).
std::optional<fs::path> Resolvida(const fs::path& pasta) {
  char real[PATH_MAX];
  if (::realpath(pasta.c_str(), real) == nullptr) return std::nullopt;
  return fs::path(real);
}

// `pasta / nome` as the path's operator spells it.
std::string Juntar(const std::string& pasta, std::string_view nome) {
  std::string r = pasta;
  if (!r.empty() && r.back() != '/') r += '/';
  return r.append(nome);
}

// A plain path whose folder is spelled `pasta`, plain too: the usual case, told without taking
// either apart.
bool EntradaPlanaDe(const std::string& caminho, const std::string& pasta) {
  return pasta.size() > 1 && caminho.size() > pasta.size() + 1 &&
         caminho.compare(0, pasta.size(), pasta) == 0 && caminho[pasta.size()] == '/' &&
         caminho.find('/', pasta.size() + 1) == std::string::npos && JaPlano(caminho) &&
         JaPlano(pasta);
}

// Why `caminho`, which stands where its role allows, cannot be used: a link at its name.
std::optional<std::string> Link(const fs::path& caminho) {
  struct stat st {};
  if (::lstat(caminho.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return "o caminho \"" + caminho.string() + "\" passa pelo link " + caminho.string();
  return std::nullopt;
}

// Why `caminho` is not an entry of `pasta` (a folder of the tree, which may be a link) or is a
// link itself; none when it is a plain entry of it.
std::optional<std::string> Recusa(const fs::path& caminho, const fs::path& pasta) {
  // Named without it: the system calls would see the path cut at it, shorter than checked here.
  if (caminho.native().find('\0') != std::string::npos) return "o caminho tem um caractere nulo";
  if (EntradaPlanaDe(caminho.native(), pasta.native())) return Link(caminho);
  const auto nome = [&caminho] { return "o caminho \"" + caminho.string() + "\""; };
  if (caminho.empty()) return "o caminho está vazio";
  if (!JaPlano(caminho.native())) {
    if (!caminho.is_absolute()) return nome() + " não é absoluto";
    for (const fs::path& parte : caminho)
      if (parte == "." || parte == "..") return nome() + " tem \".\" ou \"..\"";
  }
  if (!caminho.has_filename()) return nome() + " não nomeia um arquivo";
  const fs::path onde = Plano(caminho.parent_path());
  if (pasta.empty() || onde != Plano(pasta)) {
    // Spelled otherwise (the folder reached by another of its names): the same folder once
    // both are resolved.
    const auto a = Resolvida(onde), b = Resolvida(pasta);
    if (pasta.empty() || !a || !b || *a != *b)
      return nome() + " está fora da pasta " + Plano(pasta).string();
  }
  return Link(caminho);
}

// A file of a month folder of `trabalho`/`area`.
std::optional<std::string> NoMes(const fs::path& caminho, const fs::path& trabalho,
                                 const char* area) {
  // The usual case: a plain path in a month folder of the plain `trabalho / area`.
  const std::string& c = caminho.native();
  const auto i = c.rfind('/');
  if (i != std::string::npos && i > 0 && c.find('\0') == std::string::npos) {
    const std::string mes = c.substr(0, i);
    const auto j = mes.rfind('/');
    if (j != std::string::npos && PastaDoMes(mes.substr(j + 1)) && EntradaPlanaDe(c, mes) &&
        EntradaPlanaDe(mes, Juntar(trabalho.native(), area)))
      return Link(caminho);
  }
  const fs::path pasta = Plano(caminho.parent_path());
  const fs::path raiz = Plano(trabalho / area);
  if (!PastaDoMes(pasta.filename().string()))
    return "o caminho \"" + caminho.string() + "\" não está numa pasta do mês de " + raiz.string();
  return Recusa(caminho, raiz / pasta.filename());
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
  return Recusa(caminho, trabalho / "GERAXML");
}

std::optional<std::string> LugaresDoPrograma::copiaDeEntrada(const fs::path& caminho) const {
  return NoMes(caminho, trabalho, "TXT");
}

std::optional<std::string> LugaresDoPrograma::entradaDaPasta(const fs::path& caminho) const {
  return Recusa(caminho, entrada);
}

}  // namespace jox
