/*
 * Turns the month's control text into a flat table of lines and back, four lines to an NF-e.
 * LerTexto cuts and completes the text that carregar reads, and texto rebuilds it for gravar, so
 * what acrescentar or registrar changes stays in memory until gravar runs. LerTexto and
 * acrescentar add whole groups, which keeps the size of linhas_ a multiple of four; the position
 * arithmetic rests on that.
 */
#include "manifestation/ControleManifestacoes.h"

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// linha returns a reference, so the blank line it gives outside the list has to outlive the call.
const ControleManifestacoes::Linha kLinhaVazia{};

// A value written into one field: the separator and line breaks would cut the line.
std::string CampoGravado(std::string_view valor) {
  std::string s(valor);
  for (char& c : s)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return s;
}

// The separator follows field 16 too; on reading, the empty piece after it is dropped because
// LerTexto stops at kCampos.
void GravarCampos(std::string& saida, const ControleManifestacoes::Linha& campos) {
  for (const std::string& campo : campos) {
    saida += CampoGravado(campo);
    saida += '|';
  }
  saida += "\r\n";
}

ControleManifestacoes::Linha LinhaDoSlot(const std::string& chave, int slot) {
  ControleManifestacoes::Linha l{};
  l[0] = chave;
  l[1] = std::to_string(slot);
  return l;
}

}  // namespace

// The comparison is exact, so a code with a blank around it finds nothing. The pointer leads into
// a constant table and stays valid.
const TipoManifestacao* TipoPorCodigo(std::string_view codigo) {
  for (const TipoManifestacao& t : kTiposManifestacao)
    if (t.codigo == codigo) return &t;
  return nullptr;
}

const TipoManifestacao* TipoPorLegenda(std::string_view legenda) {
  for (const TipoManifestacao& t : kTiposManifestacao)
    if (t.legenda == legenda) return &t;
  return nullptr;
}

std::vector<ControleManifestacoes::Linha> ControleManifestacoes::LerTexto(std::string_view texto) {
  std::vector<Linha> linhas;
  for (const std::string& linhaTexto : SplitTextLines(texto)) {
    Linha campos{};
    std::size_t inicio = 0;
    // A start equal to the size still counts as a field, the empty one after a closing separator.
    // With no separator left the start moves past the size and the loop ends, leaving the
    // remaining fields empty.
    for (int k = 0; k < kCampos && inicio <= linhaTexto.size(); ++k) {
      std::size_t fim = linhaTexto.find('|', inicio);
      if (fim == std::string::npos) fim = linhaTexto.size();
      campos[k] =
          Trim(ReplaceAll(std::string_view(linhaTexto).substr(inicio, fim - inicio), "<jox>", "|"));
      inicio = fim + 1;
    }
    Linha l{};
    for (int k = 0; k < 8; ++k) l[k] = campos[k];
    // Field 2 is a slot number, not a kind; the lookup serves as the test because both run from
    // "1" to "4".
    if (TipoPorCodigo(campos[1]))
      for (int k = 8; k < kCampos; ++k) l[k] = campos[k];
    linhas.push_back(std::move(l));
  }
  // Every NF-e keeps its four slots, also when the file was cut short.
  if (const std::size_t resto = linhas.size() % 4; resto != 0) {
    // With 6 lines resto is 2: the key comes from index 4, the first line of the short group, and
    // slots 3 and 4 are added.
    const std::string chave = linhas[linhas.size() - resto][0];
    for (std::size_t s = resto + 1; s <= 4; ++s)
      linhas.push_back(LinhaDoSlot(chave, static_cast<int>(s)));
  }
  return linhas;
}

void ControleManifestacoes::carregar(const fs::path& arquivo) {
  std::error_code ec;
  if (!fs::exists(arquivo, ec)) {
    linhas_.clear();
    return;
  }
  // Anything but a file under that name (a folder) would read as an empty list.
  if (!fs::is_regular_file(arquivo, ec))
    throw EFile("Não foi possível ler o arquivo " + arquivo.string());
  // Assigned only after the read has succeeded, so an exception leaves the former list in place.
  linhas_ = LerTexto(ReadTextFile(arquivo).text);
}

std::string ControleManifestacoes::texto() const {
  std::string saida;
  for (std::size_t i = 0; i + 3 < linhas_.size(); i += 4) {
    const Linha& primeira = linhas_[i];
    if (Trim(primeira[0]).empty()) continue;
    for (std::size_t s = 0; s < 4; ++s) {
      const Linha& origem = linhas_[i + s];
      Linha l{};
      if (s == 0) {
        for (int k = 0; k < 8; ++k) l[k] = primeira[k];
      } else {
        l[0] = origem[0];
        l[1] = origem[1];
      }
      for (int k = 8; k < kCampos; ++k) l[k] = origem[k];
      GravarCampos(saida, l);
    }
  }
  return saida;
}

void ControleManifestacoes::gravar(const fs::path& arquivo) const {
  WriteTextFileAtomic(arquivo, texto(), TextEncoding::Windows1252);
}

const ControleManifestacoes::Linha& ControleManifestacoes::linha(int n) const {
  if (n < 1 || n > contagemLinhas()) return kLinhaVazia;
  return linhas_[static_cast<std::size_t>(n - 1)];
}

bool ControleManifestacoes::contemChave(std::string_view chave) const {
  for (const Linha& l : linhas_)
    if (l[0] == chave) return true;
  return false;
}

void ControleManifestacoes::acrescentar(const CabecalhoManifestacao& nfe) {
  Linha l{};
  l[0] = nfe.chave;
  l[1] = "1";
  l[2] = nfe.cnpj;
  l[3] = nfe.emissao;
  l[4] = nfe.nome;
  l[5] = nfe.numero;
  l[6] = nfe.valor;
  l[7] = nfe.protocolo;
  linhas_.push_back(std::move(l));
  for (int s = 2; s <= 4; ++s) linhas_.push_back(LinhaDoSlot(nfe.chave, s));
}

// NF-e 3, slot 2 gives n = 10, kept at index 9. Numbers outside the list are ignored without
// telling the caller, and fields 1 to 8 are not touched.
void ControleManifestacoes::registrar(int nfe, int slot, const RegistroManifestacao& e) {
  const int n = 4 * nfe - 4 + slot;
  if (nfe < 1 || slot < 1 || slot > 4 || n > contagemLinhas()) return;
  Linha& l = linhas_[static_cast<std::size_t>(n - 1)];
  l[8] = e.tipo;
  l[9] = e.dataHora;
  l[10] = e.justificativa;
  l[11] = e.cStat;
  l[12] = e.xMotivo;
  l[13] = e.dhRegEvento;
  l[14] = e.xEvento;
  l[15] = e.nProt;
}

RegistroManifestacao ControleManifestacoes::Registro(const Linha& l) {
  return {l[8], l[9], l[10], l[11], l[12], l[13], l[14], l[15]};
}

std::string ControleManifestacoes::CompletarValor(std::string_view valor) {
  std::string s(valor);
  if (Utf8Length(s) < 3) s += ",00";
  const std::size_t virgula = s.find(',');
  if (virgula != std::string::npos && s.size() - virgula - 1 == 1) s += "0";
  return s;
}

// The comma stops the stripping of zeros, so 1500,0000 becomes 1500 and not 15, while 0,2500
// becomes 0,25.
std::string ControleManifestacoes::ValorCurto(const Decimal4& valor) {
  std::string s = valor.ToString(4, ',');
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == ',') s.pop_back();
  return s;
}

}  // namespace jox
