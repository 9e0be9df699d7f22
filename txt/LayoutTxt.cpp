/*
 * Finds the labels of a TXT line by scanning the layout tables in order, so the first match wins.
 * Labelling normalises field 1 and tries the RPS keys before the records; a record then resolves
 * its own fields by position or tag.
 */
#include "txt/LayoutTxt.h"

#include "model/TextUtils.h"
#include "txt/detail/TabelaLayoutTxt.h"

namespace jox {

const CampoLayout* RegistroLayout::Campo(int posicao) const {
  // Compares the stored position instead of indexing, so a record may leave positions unlabelled.
  for (const CampoLayout& campo : campos)
    if (campo.posicao == posicao) return &campo;
  return nullptr;
}

const CampoLayout* RegistroLayout::CampoDaTag(std::string_view tag) const {
  for (const CampoLayout& campo : campos)
    if (SameText(campo.tag, tag)) return &campo;
  return nullptr;
}

std::string RegistroLayout::Descritor(const CampoLayout& campo) const {
  std::string texto(campo.idCampo);
  const std::size_t largura =
      colunaIdCampo > 0 ? static_cast<std::size_t>(colunaIdCampo) : campo.idCampo.size() + 1;
  // The sizes are unsigned: without this test an id longer than the column would wrap the
  // subtraction. With column 6, a 3-character id gets 3 blanks and a 7-character one none.
  if (texto.size() < largura) texto.append(largura - texto.size(), ' ');
  texto += "| ";
  texto += campo.tag;
  return texto;
}

std::string LayoutTxt::NormalizarId(std::string_view campo1) {
  std::string id = Trim(campo1);
  // Only a to z: the ids are ASCII, and an accented letter must not turn into a known id.
  for (char& c : id)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return id;
}

const RegistroLayout* LayoutTxt::Registro(std::string_view id) {
  // Only the argument is normalised, so a table id with lower-case letters would never match.
  const std::string normal = NormalizarId(id);
  for (const RegistroLayout& registro : detail::TabelaRegistrosTxt())
    if (registro.id == normal) return &registro;
  return nullptr;
}

const ChaveRpsLayout* LayoutTxt::ChaveRps(std::string_view chave) {
  const std::string normal = NormalizarId(chave);
  for (const ChaveRpsLayout& rps : detail::TabelaChavesRps())
    if (rps.chave == normal) return &rps;
  return nullptr;
}

RotulosLinha LayoutTxt::Rotular(std::string_view campo1) {
  if (const ChaveRpsLayout* rps = ChaveRps(campo1)) return RotulosLinha(*rps);
  if (const RegistroLayout* registro = Registro(campo1)) return RotulosLinha(*registro);
  return RotulosLinha();
}

std::span<const RegistroLayout> LayoutTxt::Registros() {
  return detail::TabelaRegistrosTxt();
}
std::span<const ChaveRpsLayout> LayoutTxt::ChavesRps() {
  return detail::TabelaChavesRps();
}

}  // namespace jox
