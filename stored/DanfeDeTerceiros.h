#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "stored/IFormularioDocumento.h"

namespace jox {

class TZeltNFe;

struct ContextoDanfeDeTerceiros {
  std::string serieCertificado;  // the certificate's serial number and PIN
  std::string pinCertificado;
  std::filesystem::path pastaEmail;  // where the PDF is written before it moves beside the XML
};

// The DANFE of any NF-e XML, such as one issued by another company: previewed through the
// NF-e DANFE in the document's own print type, without the company's logo or watermark, marked
// cancelled when the file holds its registered cancellation, and saved as PDF beside the file
// (the same name ending in ".pdf"). Gives the access key, or none (after the message) for a file
// that is no XML.
class DanfeDeTerceiros {
 public:
  static constexpr char kNaoXml[] = "Erro: Escolha um arquivo do tipo .XML";

  DanfeDeTerceiros(TZeltNFe& zelt, IFormularioDocumento& formulario)
      : zelt_(zelt), formulario_(formulario) {}

  // `mensagem` hears the refusal.
  std::optional<std::string> gerarDanfe(const ContextoDanfeDeTerceiros& ctx,
                                        const std::filesystem::path& arquivo,
                                        const std::function<void(const std::string&)>& mensagem);

 private:
  TZeltNFe& zelt_;
  IFormularioDocumento& formulario_;
};

}  // namespace jox
