#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace jox {

class TDFeSSL;

// HTTP transport back end of the certificate object. This base class stands for "no back end"
// (httpNone): configuring and sending refuse.
class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL& ADFeSSL) : fpDFeSSL_(ADFeSSL) {}
  virtual ~TDFeSSLHttpClass() = default;
  TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
  TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

  virtual const char* ClassName() const { return "TDFeSSLHttpClass"; }

  virtual int HTTPResultCode() const { return 0; }
  virtual int InternalErrorCode() const { return 0; }
  virtual void ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                              const std::string& AMimeType);
  virtual std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                             const std::string& ASoapAction, const std::string& AMimeType);
  // One send's exchange, prepared on the caller's thread from the settings as they are then: the
  // send thread runs it without reading a setting the caller may meanwhile change. The back end
  // must outlive it. Setting AAbortar gives this exchange up wherever it stands, even before it
  // begins, where Abortar would come too early; a back end that cannot watch it ignores it.
  virtual std::function<std::string()> PrepararEnvio(
      const std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
      const std::string& AMimeType, std::shared_ptr<const std::atomic<bool>> AAbortar);
  // May be called from another thread to end a running exchange.
  virtual void Abortar() {}

  TDFeSSL& DFeSSL() const { return fpDFeSSL_; }

 protected:
  TDFeSSL& fpDFeSSL_;
};

}  // namespace jox
