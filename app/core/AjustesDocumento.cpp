#include "app/core/AjustesDocumento.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "app/core/AppState.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

using C = Controle;

struct AjusteGuardado {
  Controle controle;
  // Kept with the document's road in memory only, never in its record: the server and the
  // account its mail goes through. A mail that failed on them is mended by setting them right,
  // so the start that sends it owed takes them as the settings have them then (and a password
  // never reaches a record on the disk, as it never reaches any copy of the settings).
  bool soNaMemoria = false;
};

constexpr AjusteGuardado kAjustesGuardados[] = {
    // The environment its customer's mail follows.
    {C::R_AMBPROD},
    {C::R_AMBHOMO},
    // Its recipients, its mail server and the account that sends.
    {C::E_EMAILCONT},
    {C::C_CONTPDF},
    {C::E_EMAILBKP},
    {C::E_HOST, true},
    {C::E_PORTA, true},
    {C::C_MAILAUT, true},
    {C::E_ID, true},
    {C::E_SENHA, true},
    {C::E_EMAILNOME},
    {C::E_EMAILFONE},
    // The watch folder its input came from, where it is filed, and the operator's copies.
    {C::E_PATHTXT},
    {C::E_PATHNFE},
    {C::E_GRVTXT},
    {C::E_PATHEMAIL},
    {C::E_PATHCAMPDF},
    {C::C_SXML},
    {C::C_SPDF},
    // The DANFE's options, preview, copies and printer.
    {C::E_NOMEIMP},
    {C::C_PREVIEW},
    {C::S_NUMCOPIAS},
    {C::S_DANFELARG},
    {C::S_DANFEALT},
    {C::S_DANFERECUO},
    {C::S_DANFELARGCOD},
    {C::S_DANFEDECIMAIS},
    {C::E_PATHMARCADAGUA},
    {C::C_DANFEDETITEM},
    {C::R_DANFERETRATO},
    {C::R_DANFEPAISAGEM},
    {C::C_DANFEEAN},
    {C::C_DANFEDETZEBRADO},
    {C::E_CORALTERNA},
    {C::S_DANFEFONTE},
    {C::C_DANFEFANTA},
    {C::E_PATHLOGO},
    {C::R_DANFEINFADPRODSEP},
    {C::R_DANFEINFADPRODPROD},
    {C::R_DANFEINFADPRODNAO},
    // The NFC-e receipt's.
    {C::E_NOMEIMPCONS},
    {C::C_PREVIEWC},
    {C::S_NUMCOPIASC},
    {C::E_PATHLOGOC},
    {C::C_DANFECFANTA},
    {C::C_DANFEC2LINHAS},
    {C::C_DANFECEAN},
    {C::S_DANFECLARGESQ},
    {C::S_DANFECLARGDIR},
    {C::S_DANFECLARGBOBINA},
    {C::C_DANFECLOGOLAT},
    {C::C_DANFECQRLAT},
};

// Where the control stands among the kept ones; none when it is not kept.
std::optional<std::size_t> Posicao(Controle c) {
  const auto it = std::find_if(std::begin(kAjustesGuardados), std::end(kAjustesGuardados),
                               [c](const AjusteGuardado& a) { return a.controle == c; });
  if (it == std::end(kAjustesGuardados)) return std::nullopt;
  return static_cast<std::size_t>(it - std::begin(kAjustesGuardados));
}

std::optional<std::size_t> PosicaoPorNome(std::string_view nome) {
  const auto c = ControlePorNome(nome);
  return c ? Posicao(*c) : std::nullopt;
}

bool EhMarca(Controle c) {
  const TipoControle t = Definicao(c).tipo;
  return t == TipoControle::Marca || t == TipoControle::Opcao;
}

}  // namespace

std::vector<Controle> AjustesDocumento::Controles() {
  std::vector<Controle> controles;
  for (const AjusteGuardado& a : kAjustesGuardados) controles.push_back(a.controle);
  return controles;
}

AjustesDocumento AjustesDocumento::Atuais(const AppState& estado) {
  AjustesDocumento a;
  a.valores_.reserve(std::size(kAjustesGuardados));
  for (const AjusteGuardado& g : kAjustesGuardados)
    a.valores_.push_back(
        {estado.text(g.controle), estado.checked(g.controle), estado.value(g.controle)});
  return a;
}

AjustesDocumento AjustesDocumento::Guardados(const AppState& atuais, const Valores& valores) {
  AjustesDocumento a = Atuais(atuais);
  for (const auto& [nome, texto] : valores) {
    const auto i = PosicaoPorNome(nome);
    if (!i || kAjustesGuardados[*i].soNaMemoria || !ValorValido(nome, texto)) continue;
    const Controle c = kAjustesGuardados[*i].controle;
    Valor& v = a.valores_[*i];
    if (EhMarca(c))
      v.marcado = texto == "S";
    else if (Definicao(c).tipo == TipoControle::Numero)
      v.valor = *ParseInteger<int>(texto);
    else
      v.texto = texto;
  }
  return a;
}

AjustesDocumento::Valores AjustesDocumento::valores() const {
  Valores v;
  for (std::size_t i = 0; i < std::size(kAjustesGuardados); ++i) {
    const AjusteGuardado& g = kAjustesGuardados[i];
    if (g.soNaMemoria) continue;
    const Valor& valor = valores_[i];
    std::string texto = EhMarca(g.controle) ? (valor.marcado ? "S" : "N")
                        : Definicao(g.controle).tipo == TipoControle::Numero
                            ? std::to_string(valor.valor)
                            : valor.texto;
    v.emplace_back(std::string(NomeControle(g.controle)), std::move(texto));
  }
  return v;
}

bool AjustesDocumento::ValorValido(std::string_view nome, std::string_view valor) {
  const auto i = PosicaoPorNome(nome);
  if (!i) return true;
  const Controle c = kAjustesGuardados[*i].controle;
  if (EhMarca(c)) return valor == "S" || valor == "N";
  const DefinicaoControle& d = Definicao(c);
  if (d.tipo == TipoControle::Numero)
    return ParseInteger<int>(valor, d.minimo, d.maximo).has_value();
  return valor.find('\0') == std::string_view::npos;
}

const AjustesDocumento::Valor& AjustesDocumento::at(Controle c) const {
  const auto i = Posicao(c);
  if (!i || *i >= valores_.size())
    throw std::logic_error("Erro interno do programa: o ajuste " + std::string(NomeControle(c)) +
                           " não é guardado com o documento.");
  return valores_[*i];
}

const std::string& AjustesDocumento::text(Controle c) const {
  return at(c).texto;
}

bool AjustesDocumento::checked(Controle c) const {
  return at(c).marcado;
}

int AjustesDocumento::value(Controle c) const {
  return at(c).valor;
}

const std::string& AjustesDocumento::shownText(Controle c) const {
  static const std::string vazio;
  const std::string& t = at(c).texto;
  return Definicao(c).textoEhNome && t == NomeControle(c) ? vazio : t;
}

}  // namespace jox
