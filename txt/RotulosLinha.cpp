/*
 * Gathers the captions for one line from a layout record or an RPS key, indexed by field position.
 * Captions are held as views and the record as a pointer, so the layout tables must outlive the
 * object. A default-built object has no captions and only the unknown-record group.
 */
#include "txt/RotulosLinha.h"

#include "model/TextUtils.h"
#include "txt/LayoutTxt.h"

namespace jox {

RotulosLinha::RotulosLinha() : grupo_(LayoutTxt::kRegistroDesconhecido) {}

RotulosLinha::RotulosLinha(const RegistroLayout& registro)
    : tipo_(Tipo::Registro), registro_(&registro), grupo_(registro.grupo) {
  // Position 1 is left out because textoRegistro supplies it; if two fields share a position, the
  // later caption stays.
  for (const CampoLayout& campo : registro.campos)
    if (campo.posicao >= 2 && campo.posicao <= LayoutTxt::kUltimaPosicao)
      legendas_[static_cast<std::size_t>(campo.posicao)] = campo.legenda;
}

RotulosLinha::RotulosLinha(const ChaveRpsLayout& chave)
    : tipo_(Tipo::ChaveRps), grupo_(chave.grupo) {
  for (const CampoLayout& campo : chave.campos)
    if (campo.posicao >= 2 && campo.posicao <= LayoutTxt::kUltimaPosicao)
      legendas_[static_cast<std::size_t>(campo.posicao)] = campo.legenda;
}

std::string_view RotulosLinha::legenda(int posicao) const {
  if (posicao < 2 || posicao > LayoutTxt::kUltimaPosicao) return {};
  return legendas_[static_cast<std::size_t>(posicao)];
}

int RotulosLinha::contagemLegendas() const {
  int n = 0;
  for (std::string_view legenda : legendas_)
    if (!Trim(legenda).empty()) ++n;
  return n;
}

std::string_view RotulosLinha::textoRegistro(std::string_view campo1) const {
  return tipo_ == Tipo::ChaveRps ? LayoutTxt::kTextoChaveRps : campo1;
}

void RotulosLinha::preencherDescritores(DescritoresCampo& descritores) const {
  descritores.limpar();
  // Only the record constructor sets registro_, so a key or an unknown id leaves the descriptors
  // empty.
  if (registro_ == nullptr) return;
  for (const CampoLayout& campo : registro_->campos)
    if (campo.posicao >= 2 && campo.posicao <= LayoutTxt::kUltimaPosicao)
      descritores.definir(campo.posicao, registro_->Descritor(campo));
}

}  // namespace jox
