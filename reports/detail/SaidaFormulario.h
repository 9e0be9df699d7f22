#pragma once

#include <string>

#include "reports/TFonte.h"
#include "reports/engine/BandReport.h"
#include "reports/engine/LaidDocument.h"

namespace jox {
class TNFe;
class TZeltNFeDANFeRL;
}

// The output of the one-page forms of the DANFE component (event and inutilização documents):
// the printer or the preview, and the family of their texts.
namespace jox::detail {

// Every report band, in no particular order (headers, titles, body, details, footers).
std::vector<ReportBand*> TodasAsBandas(const BandReport& r);
// The family of the setting on every label and memo of every band; Courier New one point
// smaller, as its letters are wider.
void AplicarFamilia(const BandReport& r, TNomeFonte nome);
// Prints the pages through the component's printer (with its printer, copies and dialog
// settings), or previews them with MostraPreview; raises without a printer.
void ImprimirPaginas(TZeltNFeDANFeRL& ADANFe, const LaidDocument& doc, const std::string& trabalho,
                     const std::string& legendaPreview, const std::string& nomePDF);

// The number of an NF-e as its files name it: nine digits grouped by "." (000.001.234).
std::string NumeroNotaAgrupado(const TNFe& nfe);
// The keywords of the PDF files of an NF-e: number, emission date, recipient and total.
std::string PalavrasChaveNFe(const TNFe& nfe);

}  // namespace jox::detail
