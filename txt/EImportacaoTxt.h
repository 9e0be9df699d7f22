#pragma once

#include <stdexcept>

namespace jox {

// A field or record of the ERP's TXT that the importer cannot take; the message is the
// operator's text and quotes an offending value between single quotes, so that the failure
// path can hand it to the TXT search.
class EImportacaoTxt : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jox
