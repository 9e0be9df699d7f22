#pragma once

#include <string>

namespace jox {

// The alert pattern of the document layers; the configuration falls back to it too.
inline constexpr char kFormatoAlertaPadrao[] = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// Options of the XML element writer. NivelIdentacao is the writer's running indentation
// level, kept by wGrupo, not a setting.
struct TGeradorOpcoes {
  char DecimalChar = '.';
  bool SomenteValidar = false;  // check and alert only
  bool IdentarXML = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  int NivelIdentacao = 0;
  int TamanhoIdentacao = 3;
  bool SuprimirDecimais = false;          // 5 rather than 5.00
  bool TagVaziaNoFormatoResumido = true;  // <x/> rather than <x></x>
  std::string FormatoAlerta = kFormatoAlertaPadrao;

  bool operator==(const TGeradorOpcoes&) const = default;
};

}  // namespace jox
