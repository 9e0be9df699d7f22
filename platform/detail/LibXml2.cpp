#include "platform/detail/LibXml2.h"

#include <libxml/xmlIO.h>

#include <mutex>

namespace jox::detail {

void EnsureLibXml2() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // The parsers below never ask for DTDs or entity substitution; this loader also stops
    // schema includes and any stray reference from fetching http or ftp addresses.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  });
}

}  // namespace jox::detail
