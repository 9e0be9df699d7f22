#pragma once

#include <array>
#include <string_view>

#include "txt/DescritoresCampo.h"

namespace jox {

struct RegistroLayout;
struct ChaveRpsLayout;

// What the record editor shows beside one line: the group caption, the caption of each position
// 2 to 39 and which boxes are shown; the descriptors the locator needs come from the record.
class RotulosLinha {
 public:
  enum class Tipo { Desconhecido, ChaveRps, Registro };

  RotulosLinha();
  explicit RotulosLinha(const RegistroLayout& registro);
  explicit RotulosLinha(const ChaveRpsLayout& chave);

  Tipo tipo() const { return tipo_; }
  const RegistroLayout* registro() const { return registro_; }

  std::string_view grupo() const { return grupo_; }
  // Empty outside 2..39 and where the table has no caption.
  std::string_view legenda(int posicao) const;
  // The number of positions with a caption.
  int contagemLegendas() const;
  // A known record or key shows exactly its captioned boxes; an unknown id leaves the boxes as
  // the previous display set them, so it answers nothing here.
  bool mostraCaixas() const { return tipo_ != Tipo::Desconhecido; }
  // The record-id box: "NFSe" for an RPS key, field 1 otherwise.
  std::string_view textoRegistro(std::string_view campo1) const;

  // Empties every entry, then sets the labelled positions of an NF-e record.
  void preencherDescritores(DescritoresCampo& descritores) const;

 private:
  Tipo tipo_ = Tipo::Desconhecido;
  const RegistroLayout* registro_ = nullptr;
  std::string_view grupo_;
  std::array<std::string_view, 40> legendas_{};
};

}  // namespace jox
