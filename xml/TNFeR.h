#pragma once

#include <string_view>

#include "model/TLeitor.h"
#include "model/TNFe.h"

namespace jox {

// Reads the XML text of one NF-e or NFC-e, a bare NFe or a processed nfeProc, back into a
// TNFe: every group the writer produces (layouts 2.00 to 4.00), the signature values, the QR
// code group and the authorisation protocol. Groups are found by text search, the document's
// own inside its infNFe group; a group or field absent from the text leaves its part of the
// model as it was. Text from outside goes through ConferirLeituraNFe first.
class TNFeR {
 public:
  explicit TNFeR(TNFe& nfe) : NFe(nfe) {}
  TNFeR(const TNFeR&) = delete;
  TNFeR& operator=(const TNFeR&) = delete;

  // Reads the whole text in Leitor.Arquivo into NFe and returns true; Leitor.Arquivo holds
  // the whole text again afterwards. Throws EZeltNFeException when infNFe has no Id with a
  // digit or no numeric versao, when tpAmb, tpEmis, mod, tpNF or finNFe holds a code outside
  // its table, or when an integer field holds a number its field cannot hold (never wrapped);
  // std::invalid_argument when an item number, the cMunFG of retTransp or the dia of forDia is
  // not an integer. What was read before a failure stays in NFe.
  bool LerXml();

  TLeitor Leitor;
  TNFe& NFe;
};

// Reads the text of one NF-e from outside into nfe, as LerXml does, once ConferirLeituraNFe
// has accepted it (its exception otherwise, with nfe untouched).
void SetXMLString(TNFe& nfe, std::string_view xml);

}  // namespace jox
