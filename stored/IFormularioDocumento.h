#pragma once

#include <filesystem>
#include <optional>

#include "model/CodigosGerais.h"

namespace jox {

// What a stored-document tool asks of the printed form before it prints the document the
// component holds: the form of the document's model with the window's print settings, changed
// only where the tool differs.
struct ImpressaoDocumento {
  int modelo = 55;  // 55 the DANFE; any other the NFC-e receipt
  bool previa = false;
  int copias = 1;
  // None: the settings' folder (the mail folder).
  std::optional<std::filesystem::path> pastaPDF;
  bool cancelada = false;
  // Another issuer's XML: the DANFE whatever the model, in the document's own print type,
  // without logo, watermark or alternating item colours.
  bool deTerceiros = false;
  TkdwTipoImpressao tipoImpressao = tiRetrato;
};

// The window's printed forms as the tools link them; the screen implements it over its settings,
// the tests over a form of their own.
class IFormularioDocumento {
 public:
  virtual ~IFormularioDocumento() = default;
  // Links the form the document needs to the component, set as asked.
  virtual void vincular(const ImpressaoDocumento& impressao) = 0;
  // Both forms' cancelled marks cleared, so the next print is not marked by this one.
  virtual void limparMarcas() = 0;
};

// Clears both marks however the print it guards ends, so no later print is marked by it.
class MarcasLimpas {
 public:
  explicit MarcasLimpas(IFormularioDocumento& f) : f_(f) {}
  ~MarcasLimpas() { f_.limparMarcas(); }
  MarcasLimpas(const MarcasLimpas&) = delete;
  MarcasLimpas& operator=(const MarcasLimpas&) = delete;

 private:
  IFormularioDocumento& f_;
};

}  // namespace jox
