#include "platform/detail/LibXml2.h"

#include <libxml/xmlIO.h>

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace jox::detail {

void EnsureLibXml2() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // The parsers below never ask for DTDs or entity substitution; this loader also stops
    // schema includes and any stray reference from fetching http or ftp addresses.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
#ifdef __GLIBC__
    // A tree is thousands of small blocks freed at once. glibc's fast bins keep such blocks
    // unmerged until the next large request, which then walks them all (malloc_consolidate:
    // about a tenth of a large document's validation). Without them the per-thread cache still
    // serves small blocks, and freed ones merge as they go.
    mallopt(M_MXFAST, 0);
#endif
  });
}

}  // namespace jox::detail
