#pragma once

#include <string>

#include "model/TNFe.h"

namespace jox::test {

// Small complete documents of layout 4.00 that the official schema accepts: an NF-e (model 55)
// and an NFC-e (model 65) from Sao Paulo in homologation, each with one simple item taxed by
// ICMS 00, PIS 01 and COFINS 01, one cash payment, the technical responsible and a filled
// signature record (Base64 values of real lengths, not a valid signature). Variants start
// from them and change only what they test.
TNFe NFeBase55();
TNFe NFeBase65();

// The access keys of the base documents, computed by hand (cNF is fixed; check digit 9).
inline constexpr char kChaveBase55[] = "35240511222333000181550010000012341123456789";
inline constexpr char kChaveBase65[] = "35240511222333000181650010000012351123456789";

}  // namespace jox::test
