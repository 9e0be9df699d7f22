#pragma once

#include <span>
#include <string>
#include <string_view>

#include "txt/RotulosLinha.h"

namespace jox {

// One labelled position of a TXT record: where it sits in the line (field 1 is the record id),
// the layout's field id, the XML tag and the caption shown beside its box. RPS keys carry a
// caption only.
struct CampoLayout {
  int posicao = 0;
  std::string_view idCampo;
  std::string_view tag;
  std::string_view legenda;
};

// One NF-e record of the ERP's TXT with its group caption and labelled positions.
struct RegistroLayout {
  std::string_view id;
  std::string_view grupo;
  // Column the field id is left-justified in within a descriptor; 0: one blank follows it.
  int colunaIdCampo = 0;
  std::span<const CampoLayout> campos;

  // The labelled position, or none.
  const CampoLayout* Campo(int posicao) const;
  // The labelled position of that tag (the first one; letter case ignored), or none.
  const CampoLayout* CampoDaTag(std::string_view tag) const;
  // "field id, blanks, '| ', tag", as the rejection locator matches it.
  std::string Descritor(const CampoLayout& campo) const;
};

// One key of the NFS-e RPS file with the captions of its value positions.
struct ChaveRpsLayout {
  std::string_view chave;
  std::string_view grupo;
  std::span<const CampoLayout> campos;
};

// The one definition of the ERP's TXT records and RPS keys as the operator sees them: the
// record editor labels a line with it, the locator matches its descriptors, the auditor and the
// correction tools address fields by its positions.
class LayoutTxt {
 public:
  static constexpr std::string_view kRegistroDesconhecido = "( Registro desconhecido )";
  // The record-id box shows this for every RPS key.
  static constexpr std::string_view kTextoChaveRps = "NFSe";
  // The highest position a record line carries when the editor writes it back.
  static constexpr int kUltimaPosicao = 39;

  // Field 1 as the tools compare it: trimmed, the letters a to z upper-cased.
  static std::string NormalizarId(std::string_view campo1);

  // Lookups by the normalised id or key; none when unknown.
  static const RegistroLayout* Registro(std::string_view id);
  static const ChaveRpsLayout* ChaveRps(std::string_view chave);

  // The labels of a line: the RPS keys are tested first, then the records, in the table's order.
  static RotulosLinha Rotular(std::string_view campo1);

  // The tables in the order the editor tests them.
  static std::span<const RegistroLayout> Registros();
  static std::span<const ChaveRpsLayout> ChavesRps();
};

}  // namespace jox
