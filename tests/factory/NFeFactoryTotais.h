#pragma once

#include "model/TNFe.h"

namespace jox::test {

// Variants of the base documents for the ICMS groups of an item and for the groups after the
// items. Written at 4.00 each one is accepted by the official schema and the writer records
// no alert.

// Regime normal: one item per ICMS situation of the 4.00 schema (00, 10, 20, 30, 40, 41, 50,
// 51, 60, 70, 90, partilha 10 and 90, repasse 41 and 60), with FCP, ST, FCP-ST, exemption,
// retained and effective values, and the interstate sharing (ICMSUFDest) on the first item.
TNFe NFeImpostoRegimeNormal();
// Simples Nacional: one item per CSOSN (101, 102, 103, 201, 202, 203, 300, 400, 500, 900).
TNFe NFeImpostoSimplesNacional();
// NFC-e with an item of ICMS 60 (no retained ST for a final consumer), and payments in cash
// and by card with card data and change.
TNFe NFeTotaisNFCe();
// Carrier, retained transport ICMS, vehicle, two trailers and two volumes with seals.
TNFe NFeTotaisTransporte();
// Transport by wagon (the alternative to vehicle and trailers).
TNFe NFeTotaisVagao();
// Invoice with three instalments, and payments with indicator, card data and change.
TNFe NFeTotaisCobranca();
// Additional information with observations whose xCampo needs escaping, and process
// references.
TNFe NFeTotaisInfAdic();
// Export and purchase.
TNFe NFeTotaisExportaCompra();
// Sugar-cane supply with daily supplies and deductions.
TNFe NFeTotaisCana();
// ISSQN totals and retained taxes.
TNFe NFeTotaisServicos();

}  // namespace jox::test
