#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace jox {

// What a named control of the window holds as the program's data. Every control has all of
// them; its kind says which one is its value (the others keep their defaults unless a step
// shows, hides, enables, colours or widens it).
enum class Prop : std::uint8_t {
  Text,
  Checked,
  Value,
  Visible,
  Enabled,
  Color,
  Width,
  FontSize,   // points; 0 is the control's own size
  Background  // the fill behind a text (a label's band, a memo's page)
};

enum class TipoControle : std::uint8_t {
  Texto,   // edit, label, caption, combo: the text
  Marca,   // check box: checked
  Opcao,   // radio button: checked, one per group
  Numero,  // spin edit or gauge: the value within its range
  Painel,  // panel, picture or mark: what matters is whether it is shown
  Lampada  // status lamp: its width is the progress of a step
};

// A colour as 0xRRGGBB; kCorPadrao is "the control's own colour".
using Cor = std::uint32_t;
inline constexpr Cor kCorPadrao = 0xFF000000u;
inline constexpr Cor kCorPreta = 0x000000u;
inline constexpr Cor kCorVermelha = 0xFF0000u;
// A step done in contingency: its work waits for SEFAZ.
inline constexpr Cor kCorContingencia = 0xFFA500u;

// One row of the control tables: a control's name (its objectName on the screen), its kind and
// its state when the window is created.
struct DefinicaoControle {
  std::string_view nome;
  TipoControle tipo = TipoControle::Texto;
  std::string_view texto;       // initial text
  bool textoEhNome = false;     // a hidden edit never set reads as its own name
  bool marcado = false;         // initial checked state
  int valor = 0, minimo = 0, maximo = 0;
  bool visivel = true;
  bool ativo = true;
  std::string_view grupo;       // radio group
  std::string_view codigo;      // radio code as the configuration stores it

  constexpr DefinicaoControle comNome(std::string_view n) const {
    DefinicaoControle d = *this;
    d.nome = n;
    if (d.textoEhNome) d.texto = n;
    return d;
  }
  constexpr DefinicaoControle escondido() const {
    DefinicaoControle d = *this;
    d.visivel = false;
    return d;
  }
  constexpr DefinicaoControle inativo() const {
    DefinicaoControle d = *this;
    d.ativo = false;
    return d;
  }
};

// The row builders the control lists (app/controls/*.def) are written with.
namespace definicoes {
constexpr DefinicaoControle Texto(std::string_view inicial) {
  DefinicaoControle d;
  d.texto = inicial;
  return d;
}
// A hidden edit: its own name until something sets it.
constexpr DefinicaoControle NomeProprio() {
  DefinicaoControle d;
  d.textoEhNome = true;
  return d;
}
constexpr DefinicaoControle Marca(bool inicial) {
  DefinicaoControle d;
  d.tipo = TipoControle::Marca;
  d.marcado = inicial;
  return d;
}
constexpr DefinicaoControle Opcao(std::string_view grupo, std::string_view codigo, bool inicial) {
  DefinicaoControle d;
  d.tipo = TipoControle::Opcao;
  d.marcado = inicial;
  d.grupo = grupo;
  d.codigo = codigo;
  return d;
}
constexpr DefinicaoControle Numero(int inicial, int minimo, int maximo) {
  DefinicaoControle d;
  d.tipo = TipoControle::Numero;
  d.valor = inicial;
  d.minimo = minimo;
  d.maximo = maximo;
  return d;
}
constexpr DefinicaoControle Painel(bool visivel) {
  DefinicaoControle d;
  d.tipo = TipoControle::Painel;
  d.visivel = visivel;
  return d;
}
constexpr DefinicaoControle Lampada() {
  DefinicaoControle d;
  d.tipo = TipoControle::Lampada;
  return d;
}
}  // namespace definicoes

// Every named control whose state the logic reads or writes. The lists live in
// app/controls/*.def, one line per control; adding a control is adding its line.
enum class Controle : std::uint16_t {
#define JOX_CONTROLE(nome, definicao) nome,
#include "app/controls/Todos.def"
#undef JOX_CONTROLE
};

// The timers of the window: each tick calls one step of the logic.
enum class Temporizador : std::uint8_t {
#define JOX_TEMPORIZADOR(nome, intervalo, ligado, trabalho) nome,
#include "app/controls/Temporizadores.def"
#undef JOX_TEMPORIZADOR
};

struct DefinicaoTemporizador {
  std::string_view nome;
  int intervaloMs = 0;
  bool ligado = false;  // enabled when the window is created
  // What its step does, in the operator's words, as its failure is told: "Erro " + this.
  std::string_view trabalho;
};

std::span<const DefinicaoControle> TabelaControles();
const DefinicaoControle& Definicao(Controle c);
std::string_view NomeControle(Controle c);
std::optional<Controle> ControlePorNome(std::string_view nome);
std::size_t QuantidadeControles();

std::span<const DefinicaoTemporizador> TabelaTemporizadores();
const DefinicaoTemporizador& Definicao(Temporizador t);
std::optional<Temporizador> TemporizadorPorNome(std::string_view nome);

}  // namespace jox
