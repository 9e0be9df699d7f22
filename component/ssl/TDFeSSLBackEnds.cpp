#include "component/ssl/TDFeSSLBackEnds.h"

#include "component/ssl/TDFeHttpCurl.h"
#include "component/ssl/TDFeOpenSSLCrypt.h"
#include "component/ssl/TDFeSSL.h"
#include "component/ssl/TDFeSSLXmlSignLibXml2.h"
#include "model/EZeltDFeException.h"

namespace jox {

std::unique_ptr<TDFeSSLCryptClass> CriarSSLCryptClass(TSSLCryptLib kind, TDFeSSL& owner) {
  // cryWinCrypt is what the configuration selects; on this platform OpenSSL stands in for it.
  if (kind == cryWinCrypt || kind == cryOpenSSL) return std::make_unique<TDFeOpenSSLCrypt>(owner);
  return std::make_unique<TDFeSSLCryptClass>(owner);
}

std::unique_ptr<TDFeSSLHttpClass> CriarSSLHttpClass(TSSLHttpLib kind, TDFeSSL& owner) {
  // Both Windows transports of the settings map to the one libcurl transport here.
  if (kind == httpWinHttp || kind == httpWinINet) return std::make_unique<TDFeHttpCurl>(owner);
  return std::make_unique<TDFeSSLHttpClass>(owner);
}

std::unique_ptr<TDFeSSLXmlSignClass> CriarSSLXmlSignClass(TSSLXmlSignLib kind, TDFeSSL& owner) {
  if (kind == xsXmlSec)
    throw EZeltDFeException("Assinador \"xsXmlSec\" não disponível. Use \"xsLibXml2\"");
  if (kind == xsLibXml2) return std::make_unique<TDFeSSLXmlSignLibXml2>(owner);
  return std::make_unique<TDFeSSLXmlSignClass>(owner);
}

}  // namespace jox
