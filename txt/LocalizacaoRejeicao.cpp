#include "txt/LocalizacaoRejeicao.h"

#include <array>
#include <string_view>

#include "model/TextUtils.h"

namespace jox {

namespace {

constexpr char kCampoEspecifico[] = "CAMPO ESPECÍFICO";

// SEFAZ's codes that name the field, tested over the whole text in this order when the lines
// gave nothing; a later match overrides an earlier one.
struct RegraCodigo {
  std::array<std::string_view, 3> contem;  // every piece must be in the text; empty ones count
  std::string_view idCampo;
  std::string_view tag;
};
inline constexpr RegraCodigo kRegrasCodigo[] = {
    {{"210", "IE", ""}, "E17", "IE"},
    {{"232", "IE", ""}, "E17", "IE"},
    {{"234", "IE", ""}, "E17", "IE"},
    {{"267", "REFERENCIADA", ""}, "BA02", "refNFe"},
    {{"696", "FINAL", ""}, "B25a", "indFinal"},
    {{"728", "IE", ""}, "E17", "IE"},
    {{"EMISS", "MUITO", "ATRASADA"}, "B09", "dhEmi"},
    {{"542", "TRANSPOR", "CNPJ"}, "X04", "CNPJ"},
    {{"543", "TRANSPOR", "CPF"}, "X04", "CNPJ"},
    {{"544", "TRANSPOR", " IE "}, "X07", "IE"},
};
// The GTIN rejections, which hold whatever else was found.
inline constexpr RegraCodigo kRegrasGtin[] = {
    {{"882", "(CEAN)", ""}, "I03", "CEAN"},
    {{"884", "(CEANTRIB)", ""}, "I12", "CEANTRIB"},
};

bool Contem(const std::string& texto, const RegraCodigo& regra) {
  for (std::string_view parte : regra.contem)
    if (!parte.empty() && texto.find(parte) == std::string::npos) return false;
  return true;
}

bool SemTexto(const std::string& s) {
  return Trim(s).empty();
}

// The line in upper case with one byte per character, so that positions and the 100-character
// limits count characters.
std::string LinhaMaiuscula(const std::string& linha) {
  return Utf8ToWindows1252(UpperCase(linha));
}

// Between the first ":" at or after `desde` and the next "]", the "]" within the first 100
// characters; empty otherwise.
std::string AteColchete(const std::string& u, std::size_t desde) {
  const std::size_t doisPontos = u.find(':', desde);
  if (doisPontos == std::string::npos) return "";
  const std::size_t colchete = u.find(']', doisPontos);
  if (colchete == std::string::npos || colchete >= 100) return "";
  return u.substr(doisPontos + 1, colchete - doisPontos - 1);
}

void LerAlerta(const std::string& u, LocalizacaoRejeicao& r) {
  const std::size_t f = u.find("ID:");
  if (f == std::string::npos) return;
  // Neither scan takes the line's last character.
  const std::size_t fim = u.empty() ? 0 : u.size() - 1;
  std::size_t i = f + 3;
  for (; i < fim && u[i] != '/'; ++i) r.ErroIdCampo += u[i];
  for (++i; i < fim && std::string_view("(){}").find(u[i]) == std::string_view::npos; ++i)
    r.ErroTag += u[i];
}

void LerValorDeSchema(const std::string& u, LocalizacaoRejeicao& r) {
  const std::size_t chave = u.find('}');
  const std::size_t inicio = chave == std::string::npos ? 0 : chave + 1;
  const std::size_t aspa = u.find('\'', inicio);
  if (aspa == std::string::npos) return;
  if (SemTexto(r.ErroTag)) r.ErroTag = u.substr(inicio, aspa - inicio);
  const std::size_t doisPontos = u.find(':', aspa);
  if (doisPontos == std::string::npos) return;
  const std::size_t abre = u.find('\'', doisPontos + 2);
  const std::size_t fecha = abre == std::string::npos ? abre : u.find('\'', abre + 1);
  if (fecha != std::string::npos) r.ErroValor = u.substr(abre + 1, fecha - abre - 1);
}

void LerItemEntreAspas(const std::string& u, LocalizacaoRejeicao& r) {
  const std::string inicio = u.substr(0, 100);
  const std::size_t abre = inicio.find('"');
  const std::size_t fecha = abre == std::string::npos ? abre : inicio.find('"', abre + 1);
  if (fecha != std::string::npos) r.ErroNItem = inicio.substr(abre + 1, fecha - abre - 1);
}

// "Rejeição: Informado GTIN inválido [nItem:2]": the item, and the tag as the first whole word
// after the reason's colon, passing over a word beginning "Infor".
void LerRejeicaoDeItem(const std::string& u, std::size_t f, LocalizacaoRejeicao& r) {
  r.ErroNItem = AteColchete(u, f);
  const std::size_t reje = u.find("REJE");
  std::size_t ponto = u.find(':', reje == std::string::npos ? 0 : reje);
  if (ponto == std::string::npos) ponto = u.size();
  if (ponto < u.size() && u.substr(ponto, 10).find("INFOR") != std::string::npos) {
    const std::size_t branco = u.find(' ', ponto + 5);
    ponto = branco == std::string::npos ? u.size() - 1 : branco - 1;
  }
  r.ErroTag.clear();
  for (std::size_t antes = u.find(' ', ponto + 1); antes != std::string::npos;) {
    const std::size_t depois = u.find(' ', antes + 1);
    if (depois == std::string::npos) break;
    if (depois > antes + 1) {
      r.ErroTag = u.substr(antes + 1, depois - antes - 1);
      break;
    }
    antes = depois;
  }
  if (r.ErroTag == "GTIN") r.ErroTag = "CEAN";
}

void Normalizar(LocalizacaoRejeicao& r) {
  for (std::string* s : {&r.ErroIdCampo, &r.ErroTag, &r.ErroValor, &r.ErroNItem})
    *s = UpperCase(Trim(*s));
}

void Aplicar(const RegraCodigo& regra, LocalizacaoRejeicao& r) {
  r.ErroIdCampo = regra.idCampo;
  r.ErroTag = regra.tag;
  r.ErroValor = kCampoEspecifico;
  r.encontrado = true;
}

}  // namespace

LocalizacaoRejeicao LocalizarRejeicao(const std::vector<std::string>& linhas) {
  LocalizacaoRejeicao r;
  for (const std::string& linha : linhas) {
    const std::string u = LinhaMaiuscula(linha);
    if (SemTexto(r.ErroIdCampo)) LerAlerta(u, r);
    if (SemTexto(r.ErroValor) && u.find("ATOMIC") != std::string::npos) LerValorDeSchema(u, r);
    if (SemTexto(r.ErroNItem) && u.find("NITEM=") != std::string::npos) LerItemEntreAspas(u, r);
    if (SemTexto(r.ErroNItem)) {
      if (const std::size_t f = u.find("NREF:"); f != std::string::npos) r.ErroNItem = AteColchete(u, f);
    }
    if (SemTexto(r.ErroNItem)) {
      if (const std::size_t f = u.find("NITEM:"); f != std::string::npos) LerRejeicaoDeItem(u, f, r);
    }
  }
  // The pieces were cut from the line's single-byte form.
  for (std::string* s : {&r.ErroIdCampo, &r.ErroTag, &r.ErroValor, &r.ErroNItem})
    *s = Windows1252ToUtf8(*s);
  Normalizar(r);

  r.encontrado = !r.ErroIdCampo.empty() || (!r.ErroTag.empty() && !r.ErroValor.empty()) ||
                 (!r.ErroTag.empty() && !r.ErroNItem.empty());
  if (r.ErroIdCampo.empty()) r.ErroIdCampo = "VAZIO";

  std::string todo;
  for (const std::string& linha : linhas) todo += linha + "\r\n";
  todo = UpperCase(todo);
  if (!r.encontrado)
    for (const RegraCodigo& regra : kRegrasCodigo)
      if (Contem(todo, regra)) Aplicar(regra, r);
  for (const RegraCodigo& regra : kRegrasGtin)
    if (Contem(todo, regra)) Aplicar(regra, r);
  Normalizar(r);

  if (r.ErroIdCampo == "X05") {
    r.ErroIdCampo = "X04";
    r.ErroTag = "CNPJ";
    r.ErroValor = kCampoEspecifico;
  }
  if (r.encontrado) {
    r.PassoDedo = "C";
    r.topoDedo = 55;
  }
  return r;
}

}  // namespace jox
