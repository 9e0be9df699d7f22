/*
 * Refuses to configure or send by raising an exception that names the object's class through
 * ClassName(). PrepararEnvio wraps a later call of the virtual Enviar, so a derived class that
 * overrides Enviar gets a deferred send from it.
 */
#include "component/ssl/TDFeSSLHttpClass.h"

#include "model/EZeltDFeException.h"

namespace jox {

void TDFeSSLHttpClass::ConfigurarHTTP(const std::string&, const std::string&, const std::string&) {
  throw EZeltDFeException(std::string("Método \"ConfigurarHTTP\" não implementado em: ") +
                          ClassName());
}

std::string TDFeSSLHttpClass::Enviar(const std::string&, const std::string&, const std::string&,
                                     const std::string&) {
  throw EZeltDFeException(std::string("Método \"Enviar\" não implementado em: ") + ClassName());
}

std::function<std::string()> TDFeSSLHttpClass::PrepararEnvio(
    const std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
    const std::string& AMimeType, std::shared_ptr<const std::atomic<bool>>) {
  // The closure holds its own copies of the strings, so the caller's may change before it runs; a
  // refusal by Enviar comes at that run, not here.
  return [this, ConteudoXML, AURL, ASoapAction, AMimeType] {
    return Enviar(ConteudoXML, AURL, ASoapAction, AMimeType);
  };
}

}  // namespace jox
