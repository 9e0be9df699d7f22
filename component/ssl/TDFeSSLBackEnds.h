#pragma once

#include <memory>

#include "component/ssl/TDFeSSLTypes.h"

namespace jox {

class TDFeSSL;
class TDFeSSLCryptClass;
class TDFeSSLHttpClass;
class TDFeSSLXmlSignClass;

// The one place that maps a back-end kind to its class. A kind this system does not contain
// gives the family's base class, which refuses every operation; xsXmlSec raises.
std::unique_ptr<TDFeSSLCryptClass> CriarSSLCryptClass(TSSLCryptLib kind, TDFeSSL& owner);
std::unique_ptr<TDFeSSLHttpClass> CriarSSLHttpClass(TSSLHttpLib kind, TDFeSSL& owner);
std::unique_ptr<TDFeSSLXmlSignClass> CriarSSLXmlSignClass(TSSLXmlSignLib kind, TDFeSSL& owner);

}  // namespace jox
