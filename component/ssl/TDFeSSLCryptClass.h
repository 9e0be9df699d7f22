#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "component/ssl/TDFeSSLTypes.h"
#include "component/ssl/TDadosCertificado.h"
#include "component/ssl/TListaCertificados.h"
#include "model/DateTime.h"
#include "model/TSSLDgst.h"
#include "platform/CertificateKey.h"

namespace jox {

class TDFeSSL;

// Certificate and cryptography back end of the certificate object. This base class stands for
// "no back end" (cryNone): every certificate operation refuses with the operation's name.
class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& ADFeSSL);
  virtual ~TDFeSSLCryptClass() = default;
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  virtual const char* ClassName() const { return "TDFeSSLCryptClass"; }

  // The loaded certificate with its private key, for the TLS client certificate; null in the
  // base class.
  virtual const CertificateKey* CertContextWinApi();
  // The same as one object its user holds for as long as it needs it (a send, a signature): a
  // reload or an unload on another thread meanwhile never frees it. Loaded first when needed and
  // `carregar`; null when not loaded, and in the base class.
  virtual std::shared_ptr<const CertificateKey> Chave(bool carregar);
  // The certificate as PKCS#12 bytes; the base class gives the facade's DadosPFX.
  virtual std::string CertPFXData();
  virtual void Clear();
  // The digest of the stream (from its start), or with Assina the RSA signature of that digest.
  virtual std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina);
  virtual bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const std::string& Hash,
                           bool Assinado);
  // The same for bytes in memory; by default through a stream over a copy of them.
  virtual std::string CalcHashTexto(std::string_view bytes, TSSLDgst Digest, bool Assina);
  virtual bool ValidarHashTexto(std::string_view bytes, TSSLDgst Digest, const std::string& Hash,
                                bool Assinado);
  // The digest of the bytes `produzir` hands to its argument in order, or nullopt when it gives
  // up (returns false); by default through CalcHashTexto once all of them are gathered.
  using ProdutorDeTrechos = std::function<bool(const std::function<void(std::string_view)>&)>;
  virtual std::optional<std::string> CalcHashTrechos(const ProdutorDeTrechos& produzir,
                                                     TSSLDgst Digest);
  virtual void CarregarCertificado();
  virtual void DescarregarCertificado();
  // Gives the chosen certificate's serial number, empty when none was chosen.
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(const std::string& DadosX509Base64);

  void CarregarCertificadoSeNecessario();
  void CarregarDadosCertificado();

  std::string CertNumeroSerie();
  std::string CertSubjectName();
  std::string CertIssuerName();
  std::string CertCertificadora();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TDateTime CertDataVenc();
  TSSLTipoCertificado CertTipo();

  TDadosCertificado& DadosCertificado() { return *dadosCertificado_; }
  TListaCertificados& ListaCertificados() { return *listaCertificados_; }
  bool CertificadoLido() const;

 protected:
  // Raises the base refusal: "\"<operation>\" não suportado em: <class name>".
  [[noreturn]] void NaoSuportado(const char* operacao) const;

  TDFeSSL& fpDFeSSL_;
  std::unique_ptr<TDadosCertificado> dadosCertificado_;
  std::unique_ptr<TListaCertificados> listaCertificados_;
  bool certificadoLido_ = false;
  // Held by whatever loads, unloads or reads the loaded certificate, its data or its key, so
  // callers on several threads never see it half loaded (recursive: a load unloads first, and a
  // refused PIN is cleared through the facade, which unloads).
  mutable std::recursive_mutex carga_;
};

}  // namespace jox
