#pragma once

#include <string>

#include "model/TNFe.h"

namespace jox::test {

// Variants of the base documents for the groups of an item: special product groups and the
// taxes other than ICMS. Written at 4.00 each one is accepted by the official schema and the
// writer records no alert.

// DI with two additions, II, CFOP 3102, IPI taxed by rate.
TNFe NFeItensImportacao();
// Export details (with and without exportInd), NVE codes, CEST with its scale indicator and
// manufacturer, cBenef, EXTIPI, order number and item, FCI number, freight and discount.
TNFe NFeItensExportacao();
// Batches (rastro) and one medicine.
TNFe NFeItensMedicamento();
// New vehicle.
TNFe NFeItensVeiculo();
// Two weapons.
TNFe NFeItensArma();
// Fuel: GLP with its percentages, CODIF, qTemp, CIDE and encerrante; and a petrol item.
TNFe NFeItensCombustivel();
// RECOPI number.
TNFe NFeItensRECOPI();
// IPI taxed by rate, by unit, and not taxed.
TNFe NFeItensIPI();
// PIS and COFINS in every inner group, PIS-ST and COFINS-ST in both forms.
TNFe NFeItensPISCOFINS();
// Service items with ISSQN.
TNFe NFeItensISSQN();
// An item of returned goods (impostoDevol).
TNFe NFeItensDevolucao();
// An NFC-e whose item has PIS and COFINS not taxed, and one whose zero PIS is left out.
TNFe NFeItensNFCe();

// Valid registry numbers of the current year, since their checks follow the calendar.
std::string NumeroDIValido();        // 12 digits, the year first
std::string NumeroREValido();        // 12 digits, the year first, sequence 001
std::string NumeroDrawbackValido();  // 9 digits, the year first, modulo-11 digit last

// A copy of the first item appended with the given item number.
TDetCollectionItem& NovoItem(TNFe& nfe, int nItem);

}  // namespace jox::test
