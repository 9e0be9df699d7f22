#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "support/RecordingPrintSink.h"
#include "tests/component/ConsultasFixture.h"

namespace jox::test {

// The event panel's operations below the window: the component of ConsultasFixture (SP,
// homologation) with the SEFAZ services of both models at the local simulator, the month's mail
// and event folders, and the two printed forms over a recording printer.
class EventosFixture : public ConsultasFixture {
 protected:
  EventosFixture();

  // Both sections of the address table with the given "<Servico>=<path>" lines.
  void Servicos(const std::vector<std::pair<std::string, std::string>>& linhas);
  // A stored document loaded as the finders locate it: the first of the list.
  std::string Localizar(int modelo, int nNF = 1234);
  // The text pdftotext reads from a PDF (-layout off, pages joined).
  static std::string TextoDoPdf(const std::filesystem::path& pdf);

  const std::filesystem::path pastaEmail = dir / "Email";
  const std::filesystem::path pastaEvento = dir / "Evento" / "P2024_05";
  const std::filesystem::path pastaInu = dir / "Inutilizadas" / "P2024_05";
  RecordingPrintSink impressora;
  std::shared_ptr<ReportFonts> fontes = std::make_shared<ReportFonts>();
  TZeltNFeDANFeRL danfe{fontes};
  TZeltNFeDANFCeRL danfec{fontes};
};

}  // namespace jox::test
