#include "app/core/Controle.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace jox {

namespace {

// Each row of a list begins with the builder that makes it.
constexpr DefinicaoControle kControles[] = {
#define JOX_CONTROLE(nome, definicao) (definicoes::definicao).comNome(#nome),
#include "app/controls/Todos.def"
#undef JOX_CONTROLE
};

constexpr DefinicaoTemporizador kTemporizadores[] = {
#define JOX_TEMPORIZADOR(nome, intervalo, ligado, trabalho) {#nome, intervalo, ligado, trabalho},
#include "app/controls/Temporizadores.def"
#undef JOX_TEMPORIZADOR
};

// A name in two lists would give two controls one objectName. The names are sorted and
// neighbours compared: comparing every pair takes more steps than a compiler's constant
// evaluation allows by default.
constexpr bool NomesUnicos() {
  std::array<std::string_view, std::size(kControles)> nomes{};
  for (std::size_t i = 0; i < nomes.size(); ++i) nomes[i] = kControles[i].nome;
  std::sort(nomes.begin(), nomes.end());
  return std::adjacent_find(nomes.begin(), nomes.end()) == nomes.end();
}
static_assert(NomesUnicos(), "a control is listed twice");

const std::unordered_map<std::string_view, Controle>& IndicePorNome() {
  static const auto indice = [] {
    std::unordered_map<std::string_view, Controle> m;
    for (std::size_t i = 0; i < std::size(kControles); ++i)
      m.emplace(kControles[i].nome, static_cast<Controle>(i));
    return m;
  }();
  return indice;
}

}  // namespace

std::span<const DefinicaoControle> TabelaControles() { return kControles; }

const DefinicaoControle& Definicao(Controle c) { return kControles[static_cast<std::size_t>(c)]; }

std::string_view NomeControle(Controle c) { return Definicao(c).nome; }

std::optional<Controle> ControlePorNome(std::string_view nome) {
  const auto& m = IndicePorNome();
  const auto it = m.find(nome);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

std::size_t QuantidadeControles() { return std::size(kControles); }

std::span<const DefinicaoTemporizador> TabelaTemporizadores() { return kTemporizadores; }

const DefinicaoTemporizador& Definicao(Temporizador t) {
  return kTemporizadores[static_cast<std::size_t>(t)];
}

std::optional<Temporizador> TemporizadorPorNome(std::string_view nome) {
  for (std::size_t i = 0; i < std::size(kTemporizadores); ++i)
    if (kTemporizadores[i].nome == nome) return static_cast<Temporizador>(i);
  return std::nullopt;
}

}  // namespace jox
