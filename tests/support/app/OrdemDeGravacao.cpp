/*
 * Replays a recorded list of file and network events and notes each moment when something was
 * relied on before it was on the disk. The constructor parses the lines and passes them in order
 * to aplicar, which keeps the names, contents, writes and syncs seen so far. When a request
 * leaves, or an input or a mark is deleted, exigirMarca asks duravel about the marks concerned and
 * the files they name. Time is the event's position in the list, so the order of the lines decides
 * every answer.
 */
#include "support/app/OrdemDeGravacao.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

namespace jox::test {

namespace {

namespace fs = std::filesystem;

// The last field keeps whatever bars remain: "a|b|c" split in 2 gives "a" and "b|c". Fewer bars
// give fewer fields, which the constructor uses to drop short lines.
std::vector<std::string> Campos(const std::string& linha, std::size_t quantos) {
  std::vector<std::string> campos;
  std::size_t de = 0;
  while (campos.size() + 1 < quantos) {
    const std::size_t barra = linha.find('|', de);
    if (barra == std::string::npos) break;
    campos.push_back(linha.substr(de, barra - de));
    de = barra + 1;
  }
  campos.push_back(linha.substr(de));
  return campos;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Two digits make a byte, so "4F4B" gives "OK"; an odd digit at the end is dropped.
std::string DeHexadecimal(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(Hex(hex[i]) * 16 + Hex(hex[i + 1]));
  return bytes;
}

// A mark's value as the marks write it: "%" and two hexadecimal digits for a byte.
std::string DePercentual(const std::string& texto) {
  std::string valor;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    // A "%" without two characters after it is kept as it stands: "a%7Cb" gives "a|b", while "50%"
    // stays "50%".
    if (texto[i] == '%' && i + 2 < texto.size()) {
      valor += static_cast<char>(Hex(texto[i + 1]) * 16 + Hex(texto[i + 2]));
      i += 2;
    } else {
      valor += texto[i];
    }
  }
  return valor;
}

// The steps a mark's name gives, in the chain's order.
int OrdemDoPasso(const std::string& passo) {
  // The empty name is a mark without a step, and ranks between T_TXRX and T_DANFE. An unknown step
  // gives -1, and ChaveDaMarca then refuses the path as a mark.
  static const std::map<std::string, int> kOrdem = {
      {"T_VALIDOU", 0}, {"T_TXRX", 1}, {"", 2}, {"T_DANFE", 3}, {"T_EMAIL", 4}};
  const auto it = kOrdem.find(passo);
  return it == kOrdem.end() ? -1 : it->second;
}

// The rank of T_VALIDOU, the mark that must be on the disk when a request leaves.
constexpr int kOrdemDoEnvio = 0;

// Group 1 is the key of 44 digits and group 2 the step, empty when the name has none.
const std::regex& NomeDeMarca() {
  static const std::regex kNome(R"((\d{44})(?:\.(T_[A-Z]+))?\.pendente)");
  return kNome;
}

// The key of a mark's path in the marks' folder; none for any other path.
std::optional<std::string> ChaveDaMarca(const std::string& caminho) {
  const fs::path p(caminho);
  std::smatch m;
  // Kept in a variable because `m` points into this string and is read after the match.
  const std::string arquivo = p.filename().string();
  if (p.parent_path().filename() != "Pendentes" || !std::regex_match(arquivo, m, NomeDeMarca()) ||
      OrdemDoPasso(m[2].str()) < 0)
    return std::nullopt;
  return m[1].str();
}

}  // namespace

OrdemDeGravacao::OrdemDeGravacao(const std::vector<std::string>& linhas) {
  // Counts only the accepted events, from 1, so the 0 of a fresh map entry stands before all of
  // them.
  long seq = 0;
  for (const std::string& linha : linhas) {
    if (!linha.starts_with("REG|")) continue;
    const std::vector<std::string> c = Campos(linha, 7);
    if (c.size() < 7) continue;
    Evento e;
    e.thread = std::stoi(c[1]);
    e.programa = c[2] == "P";
    e.tipo = c[3];
    e.inode = std::stoul(c[4]);
    e.caminho = c[5];
    e.extra = c[6];
    aplicar(++seq, e);
  }
}

void OrdemDeGravacao::violar(const std::string& texto) {
  // The same text is listed once, at its first occurrence, however often the events repeat it.
  if (jaDitas_.insert(texto).second) violacoes_.push_back(texto);
}

std::vector<std::string> OrdemDeGravacao::Violacoes(const std::string& base) const {
  if (base.empty()) return violacoes_;
  std::vector<std::string> r;
  for (std::string v : violacoes_) {
    // Removes every occurrence of the base folder, so with base "/tmp/x" the path "/tmp/x/a.xml"
    // reads "a.xml".
    for (std::size_t p; (p = v.find(base + "/")) != std::string::npos;) v.erase(p, base.size() + 1);
    r.push_back(v);
  }
  return r;
}

// A folder keeps a name given at `desde` only if a sync of it began later: for a name given at 5,
// a sync begun at 7 counts, but one begun at 4 does not, even if it ended at 6. The recursion goes
// up through the folders created in the run and stops at the first that was there before.
bool OrdemDeGravacao::pastaDuravel(const std::string& pasta, long desde) const {
  const auto sincronizada = pastaSincronizadaDesde_.find(pasta);
  if (sincronizada == pastaSincronizadaDesde_.end() || sincronizada->second <= desde) return false;
  // A folder made in the run holds nothing for good until its own name is.
  const auto criada = pastasCriadas_.find(pasta);
  return criada == pastasCriadas_.end() ||
         pastaDuravel(fs::path(pasta).parent_path().string(), criada->second);
}

bool OrdemDeGravacao::duravel(const std::string& caminho) const {
  const auto nome = nomes_.find(caminho);
  // Not touched by the run: as it was before it.
  if (nome == nomes_.end()) return apagados_.count(caminho) == 0;
  // The content needs a sync begun after the last write; a file never written in the run has only
  // its name to prove.
  const auto escrita = ultimaEscrita_.find(nome->second.inode);
  if (escrita != ultimaEscrita_.end()) {
    const auto sincronizado = sincronizadoDesde_.find(nome->second.inode);
    if (sincronizado == sincronizadoDesde_.end() || sincronizado->second <= escrita->second)
      return false;
  }
  return nome->second.deMarcaGravada ||
         pastaDuravel(fs::path(caminho).parent_path().string(), nome->second.desde);
}

// An empty key asks for the marks of all keys. Only names given during the run are in nomes_, so a
// mark from before it is not found.
std::vector<OrdemDeGravacao::Marca> OrdemDeGravacao::marcasDe(const std::string& chave) const {
  std::vector<Marca> marcas;
  for (const auto& [caminho, nome] : nomes_) {
    const auto chaveDoNome = ChaveDaMarca(caminho);
    if (!chaveDoNome || (!chave.empty() && *chaveDoNome != chave)) continue;
    std::smatch m;
    const std::string arquivo = fs::path(caminho).filename().string();
    std::regex_match(arquivo, m, NomeDeMarca());
    marcas.push_back({*chaveDoNome, OrdemDoPasso(m[2].str()), caminho});
  }
  return marcas;
}

std::map<std::string, OrdemDeGravacao::Marca> OrdemDeGravacao::marcasAtuais() const {
  std::map<std::string, Marca> atuais;
  for (const Marca& m : marcasDe({})) {
    // Of several marks of one key the furthest step wins: with T_TXRX (1) and T_DANFE (3) present,
    // T_DANFE is the current one.
    auto [it, nova] = atuais.emplace(m.chave, m);
    if (!nova && m.ordem > it->second.ordem) it->second = m;
  }
  return atuais;
}

std::map<std::string, std::string> OrdemDeGravacao::valores(const Marca& m) const {
  std::map<std::string, std::string> v;
  const auto nome = nomes_.find(m.caminho);
  if (nome == nomes_.end()) return v;
  const auto conteudo = conteudos_.find(nome->second.inode);
  if (conteudo == conteudos_.end()) return v;
  std::vector<std::string> linhas;
  std::string linha;
  for (const char c : conteudo->second) {
    if (c == '\r') continue;
    if (c == '\n') {
      linhas.push_back(linha);
      linha.clear();
    } else {
      linha += c;
    }
  }
  if (!linha.empty()) linhas.push_back(linha);
  // Only a mark whose first line is exactly this has percent-coded values; in any other the text
  // after the bar is taken as it is.
  const bool codificada = !linhas.empty() && linhas.front() == "FORMATO|2";
  for (const std::string& l : linhas) {
    const auto barra = l.find('|');
    if (barra == std::string::npos) continue;
    const std::string chave = l.substr(0, barra);
    if (chave != "DOCUMENTO" && chave != "COPIAENTRADA" && chave != "ENTRADA") continue;
    const std::string valor = codificada ? DePercentual(l.substr(barra + 1)) : l.substr(barra + 1);
    // Normalised so that the path can be compared as text with those of the events: "/w/./a.xml"
    // becomes "/w/a.xml". Empty values are left out and so demand nothing.
    if (!valor.empty()) v[chave] = fs::path(valor).lexically_normal().string();
  }
  return v;
}

// The mark must be on the disk together with the files it names. ENTRADA is exempt, being the
// input file that the mark only points back to.
void OrdemDeGravacao::exigirMarca(const Marca& m, const std::string& quando) {
  if (!duravel(m.caminho)) violar(quando + ": the mark " + m.caminho + " was not on the disk");
  for (const auto& [chave, caminho] : valores(m))
    if (chave != "ENTRADA" && !duravel(caminho))
      violar(quando + ": " + caminho + ", which the mark " + m.caminho + " names as " + chave +
             ", was not on the disk");
}

void OrdemDeGravacao::aplicar(long seq, const Evento& e) {
  if (e.programa) {
    // Counts stretches of waiting, not single syncs. SYNC_F leaves the state alone, so SYNC_I,
    // SYNC_F, SYNC_I, ESPERA is one wait, and a new one starts only after some other event of the
    // program.
    const bool espera = e.tipo == "SYNC_I" || e.tipo == "ESPERA";
    if (espera && !esperando_) ++esperas_;
    if (e.tipo != "SYNC_F") esperando_ = espera;
  }
  if (e.tipo == "SYNC_I") {
    ++sincronizacoes_;
    // Kept per thread and inode, as two threads may be syncing the same file at once.
    inicios_[{e.thread, e.inode}] = seq;
  } else if (e.tipo == "SYNC_F") {
    const auto inicio = inicios_.find({e.thread, e.inode});
    if (inicio == inicios_.end()) return;
    // The start counts, not the end, because a write that arrives while the sync runs may not be
    // covered by it.
    const long desde = inicio->second;
    inicios_.erase(inicio);
    if (e.extra.find('!') != std::string::npos) return;
    // Folders are recorded by path and files by inode, so a file's sync still holds after a
    // rename. The later start is kept because overlapping syncs may end in any order: starts at 4
    // and 6 leave 6.
    if (e.extra.starts_with("D"))
      pastaSincronizadaDesde_[e.caminho] = std::max(pastaSincronizadaDesde_[e.caminho], desde);
    else
      sincronizadoDesde_[e.inode] = std::max(sincronizadoDesde_[e.inode], desde);
  } else if (e.tipo == "ESCREVER") {
    // A new unnamed file may take the number of one gone: its record starts afresh.
    if (e.caminho.ends_with(" (deleted)") && anonimos_.insert(e.inode).second) {
      // The time of the last write needs no reset, as it is set just below.
      conteudos_.erase(e.inode);
      sincronizadoDesde_.erase(e.inode);
    }
    ultimaEscrita_[e.inode] = seq;
    if (!e.extra.empty()) conteudos_[e.inode] += DeHexadecimal(e.extra);
  } else if (e.tipo == "NOMEAR" || e.tipo == "RENOMEAR") {
    // Once named, the inode leaves this set, so a later unnamed file with the same number is again
    // taken as new.
    anonimos_.erase(e.inode);
    bool deMarcaGravada = false;
    if (e.tipo == "RENOMEAR") {
      const auto de = ChaveDaMarca(e.extra), para = ChaveDaMarca(e.caminho);
      // Has to be worked out before the old name is erased, since duravel would then find it among
      // the deleted ones. A mark that was on the disk and only changes step for the same key needs
      // no new sync of its folder.
      deMarcaGravada = de && para && *de == *para && duravel(e.extra);
      nomes_.erase(e.extra);
      apagados_.insert(e.extra);
    } else if (!nomes_.count(e.caminho)) {
      ++arquivosNovos_;
    }
    nomes_[e.caminho] = {e.inode, seq, deMarcaGravada};
    apagados_.erase(e.caminho);
  } else if (e.tipo == "PASTA") {
    pastasCriadas_[e.caminho] = seq;
  } else if (e.tipo == "REDE") {
    // Keys whose current mark is already past T_VALIDOU are not checked here.
    ++envios_;
    for (const auto& [chave, marca] : marcasAtuais())
      if (marca.ordem == kOrdemDoEnvio) exigirMarca(marca, "When a request left");
  } else if (e.tipo == "APAGAR") {
    // The checks come before the name is taken out, while the deleted mark can still be found with
    // its key.
    const auto atuais = marcasAtuais();
    for (const auto& [chave, marca] : atuais) {
      const auto v = valores(marca);
      const auto entrada = v.find("ENTRADA");
      if (entrada != v.end() && entrada->second == e.caminho)
        exigirMarca(marca, "When the input " + e.caminho + " left the watch folder");
    }
    for (const Marca& apagada : marcasDe({})) {
      if (apagada.caminho != e.caminho) continue;
      // The key's mark that stays is the one a start believes from now on.
      const Marca* fica = nullptr;
      // Held in a variable because `fica` points into it. If T_VALIDOU goes and T_DANFE stays,
      // T_DANFE must be on the disk; when the last mark of a key goes, nothing is demanded.
      const auto outras = marcasDe(apagada.chave);
      for (const Marca& m : outras)
        if (m.caminho != e.caminho && (!fica || m.ordem > fica->ordem)) fica = &m;
      if (fica) exigirMarca(*fica, "When the mark " + e.caminho + " went");
    }
    const auto nome = nomes_.find(e.caminho);
    if (nome != nomes_.end()) {
      // Copied first, as erasing the entry invalidates `nome`.
      const unsigned long inode = nome->second.inode;
      nomes_.erase(nome);
      const bool outroNome = std::any_of(nomes_.begin(), nomes_.end(),
                                         [&](const auto& n) { return n.second.inode == inode; });
      // The records go with the last name, so that a new file given the same inode number does not
      // inherit them; another name of the same file keeps them.
      if (!outroNome) {
        conteudos_.erase(inode);
        ultimaEscrita_.erase(inode);
        sincronizadoDesde_.erase(inode);
      }
    }
    // Noted even for a file the run had not touched, which duravel would otherwise take as still
    // there.
    apagados_.insert(e.caminho);
  }
}

}  // namespace jox::test
