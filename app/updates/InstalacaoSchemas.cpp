/*
 * Prepares a set of schema files in a hidden folder beside the Schemas folder and swaps it in
 * whole. A set comes from an archive or from another folder, and either way fills `xsds_`, which
 * the check of the main schemas and the listing then read. The calls go in order: fill, check,
 * install, and only then list and delete the old entries, because the exchange leaves the old set
 * under the path where the new one was built.
 */
#include "app/updates/InstalacaoSchemas.h"

#include <algorithm>

#include "app/updates/EAtualizacao.h"
#include "app/updates/detail/TrocaPastas.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/XmlSchemaValidator.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// Names are compared in upper case first, and the raw spelling decides only a tie, so "A.xsd" and
// "a.xsd" still get a fixed order and the listing comes out the same on each run.
bool AntesIgnorandoCaixa(const std::string& a, const std::string& b) {
  const std::string ma = UpperCase(a), mb = UpperCase(b);
  return ma != mb ? ma < mb : a < b;
}

// The schemas the program validates with: the NF-e's and NFC-e's (every emission needs it) and
// the envelope of the events (checked when the set brings it).
struct SchemaPrincipal {
  // Matched against the names in `xsds_`.
  const char* nome;
  // When false, a set without this file passes; a file that is present must compile either way.
  bool exigido;
};
constexpr SchemaPrincipal kSchemasPrincipais[] = {{"nfe_v4.00.xsd", true},
                                                  {"envEvento_v1.00.xsd", false}};

}  // namespace

// For a Schemas folder at /dados/Schemas this gives /dados/.Schemas.joxplau-pacote. Sharing the
// parent folder keeps the download out of the set being replaced.
fs::path InstalacaoSchemas::pastaPacote() const {
  return pasta_.parent_path() / ("." + pasta_.filename().string() + ".joxplau-pacote");
}

fs::path InstalacaoSchemas::pastaNova() const {
  return pasta_.parent_path() / ("." + pasta_.filename().string() + ".joxplau-nova");
}

void InstalacaoSchemas::limparRestos() const {
  detail::RemoverTudo(pastaNova());
  detail::RemoverTudo(pastaPacote());
}

std::optional<std::string> InstalacaoSchemas::desempacotar(const fs::path& pacote,
                                                           const ArchiveLimits& limites) {
  // The list is emptied before anything can fail, so a refused archive never leaves the names of
  // an earlier set behind.
  xsds_.clear();
  detail::RemoverTudo(pastaNova());
  try {
    fs::create_directory(pastaNova());
    // Every extracted file stays in the new folder, but only the .xsd ones enter the list; an
    // archive of other files alone is refused below.
    for (const ExtractedFile& f : leitor_.ExtractFlat(pacote, pastaNova(), limites))
      if (SameText(fs::path(f.name).extension().string(), ".xsd")) xsds_.push_back(f.name);
  } catch (const ArchiveError& e) {
    detail::RemoverTudo(pastaNova());
    return e.what();
  } catch (const fs::filesystem_error& e) {
    detail::RemoverTudo(pastaNova());
    return std::string("Não foi possível descompactar os arquivos Schemas: ") + e.what();
  }
  if (xsds_.empty()) {
    detail::RemoverTudo(pastaNova());
    return "O pacote " + pacote.filename().string() + " não traz nenhum arquivo Schema (.xsd).";
  }
  std::sort(xsds_.begin(), xsds_.end(), AntesIgnorandoCaixa);
  return std::nullopt;
}

std::optional<std::string> InstalacaoSchemas::copiar(const fs::path& origem) {
  xsds_.clear();
  detail::RemoverTudo(pastaNova());
  try {
    fs::create_directory(pastaNova());
    // Only the top level is copied: subfolders are skipped, so the schemas and their listing must
    // lie directly in `origem`.
    for (const auto& entrada : fs::directory_iterator(origem)) {
      if (!entrada.is_regular_file()) continue;
      const std::string nome = entrada.path().filename().string();
      fs::copy_file(entrada.path(), pastaNova() / nome);
      // Each copy is synced before the exchange can make it part of the set in use.
      detail::Sincronizar(pastaNova() / nome);
      if (SameText(entrada.path().extension().string(), ".xsd")) xsds_.push_back(nome);
    }
  } catch (const fs::filesystem_error& e) {
    detail::RemoverTudo(pastaNova());
    return std::string("Não foi possível copiar os arquivos Schemas: ") + e.what();
  }
  if (xsds_.empty()) {
    detail::RemoverTudo(pastaNova());
    return "A pasta " + origem.string() + " não traz nenhum arquivo Schema (.xsd).";
  }
  std::sort(xsds_.begin(), xsds_.end(), AntesIgnorandoCaixa);
  return std::nullopt;
}

// Needs `xsds_` filled by `desempacotar` or `copiar`, and must run before `instalar`, while
// pastaNova() still holds the new set.
std::optional<std::string> InstalacaoSchemas::conferirSchemas() const {
  for (const SchemaPrincipal& principal : kSchemasPrincipais) {
    const auto achado = std::find_if(xsds_.begin(), xsds_.end(), [&](const std::string& nome) {
      return SameText(nome, principal.nome);
    });
    if (achado == xsds_.end()) {
      if (!principal.exigido) continue;
      return std::string("o pacote não traz o Schema principal ") + principal.nome +
             ", com que os documentos são validados.";
    }
    // The path uses the name as the set spells it, not the one in the table, since the two may
    // differ on a case-sensitive disk.
    const XmlSchemaResult r = XmlSchemaValidator::Compile(pastaNova() / *achado);
    if (r.status == XmlSchemaStatus::kValid) continue;
    // Trailing full stops go because the sentence adds its own: "erro na linha 3.." ends as "erro
    // na linha 3.".
    std::string causa = Trim(r.errorMessage);
    while (!causa.empty() && causa.back() == '.') causa.pop_back();
    return "o Schema principal " + *achado + " do pacote não pôde ser lido" +
           (causa.empty() ? std::string() : ": " + causa) + ".";
  }
  return std::nullopt;
}

std::vector<fs::path> InstalacaoSchemas::entradasAntigas() const {
  std::vector<fs::path> entradas;
  std::error_code ec;
  // Before `instalar` this folder would list the new set, not the old one. A folder that cannot be
  // opened gives an empty list.
  for (const auto& e : fs::directory_iterator(pastaNova(), ec)) entradas.push_back(e.path());
  std::sort(entradas.begin(), entradas.end(), [](const fs::path& a, const fs::path& b) {
    return AntesIgnorandoCaixa(a.filename().string(), b.filename().string());
  });
  return entradas;
}

void InstalacaoSchemas::instalar(const std::string& nomeListagem) {
  try {
    // The listing is written before the exchange, so it arrives in place together with the files
    // it names.
    if (!nomeListagem.empty())
      WriteTextFileAtomic(pastaNova() / nomeListagem, JoinLinesCrLf(xsds_));
    detail::Sincronizar(pastaNova());
    detail::TrocarPastas(pastaNova(), pasta_);
  } catch (const std::exception& e) {
    // Drops the new set and any downloaded package; callers then have a single exception type to
    // handle.
    limparRestos();
    throw EAtualizacao(std::string("Não foi possível pôr os novos arquivos Schemas no lugar: ") +
                       e.what());
  }
}

bool InstalacaoSchemas::apagar(const fs::path& entradaAntiga) const {
  detail::RemoverTudo(entradaAntiga);
  // The answer comes from looking again, not from the removal itself. `symlink_status` does not
  // follow links, so a dangling link still counts as present.
  std::error_code ec;
  return !fs::exists(fs::symlink_status(entradaAntiga, ec));
}

}  // namespace jox
