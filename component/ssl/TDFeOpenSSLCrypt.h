#pragma once

#include <memory>
#include <string>
#include <vector>

#include "component/ssl/TDFeSSLCryptClass.h"
#include "platform/CertificateKey.h"
#include "platform/ICertificateStore.h"
#include "platform/OpenSslHandles.h"
#include "platform/Pkcs12Cache.h"

namespace jox {

// The crypto back end of this platform, on OpenSSL: it finds the company's certificate by
// serial number in the folder of PKCS#12 files or on a PKCS#11 token, or opens it from PFX
// bytes or a PFX file, keeps its private key loaded until unloading, and computes digests and
// RSA signatures with it. Selected by cryWinCrypt and cryOpenSSL.
class TDFeOpenSSLCrypt : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSLCrypt(TDFeSSL& ADFeSSL);
  ~TDFeOpenSSLCrypt() override;

  const char* ClassName() const override { return "TDFeOpenSSLCrypt"; }

  const CertificateKey* CertContextWinApi() override;
  std::shared_ptr<const CertificateKey> Chave(bool carregar) override;
  std::string CertPFXData() override;
  std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const std::string& Hash,
                   bool Assinado) override;
  std::string CalcHashTexto(std::string_view bytes, TSSLDgst Digest, bool Assina) override;
  bool ValidarHashTexto(std::string_view bytes, TSSLDgst Digest, const std::string& Hash,
                        bool Assinado) override;
  std::optional<std::string> CalcHashTrechos(const ProdutorDeTrechos& produzir,
                                             TSSLDgst Digest) override;
  void CarregarCertificado() override;
  void DescarregarCertificado() override;
  std::string SelecionarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(const std::string& DadosX509Base64) override;

  // The stores the facade's settings name, in search order: the PKCS#12 folder, then the
  // tokens of the PKCS#11 module when one is set.
  std::vector<std::unique_ptr<ICertificateStore>> AbrirStores() const;

  // Keeps a PFX in the certificate folder (with the public copy that listing reads) and gives
  // its serial number; the password must open it.
  std::string ImportarPFX(const std::string& DadosPFX, const std::string& Senha);

 private:
  void LerDadosCertificado(X509* certificado, TDadosCertificado& dados) const;
  DigestKind AlgoritmoDigest(TSSLDgst Digest) const;
  // The digest of what `alimentar` gives to the context, the library's failure told as ours.
  template <typename Alimentar>
  std::string CalcularDigest(TSSLDgst Digest, Alimentar&& alimentar) const;
  std::string CalcularDigest(std::istream& AStream, TSSLDgst Digest) const;
  // The RSA signature of the digest with the loaded key; the digest against Hash (or a
  // signature of it, with Assinado) when checking.
  std::string AssinarDigest(TSSLDgst Digest, const std::string& digest);
  bool ConferirDigest(TSSLDgst Digest, const std::string& digest, const std::string& Hash,
                      bool Assinado);

  // The PKCS#12 opened last stays decoded: each signature check unloads the certificate, and
  // the next signing or sending loads it again.
  mutable Pkcs12Cache pkcs12_;
  std::shared_ptr<CertificateKey> certificado_;
  // The data read from the last certificates loaded, kept with what they were read from: reading
  // a certificate's data (and parsing one, under OpenSSL 3) costs about as much as a signature
  // check, and every document loads the same certificate and checks its own signature.
  std::weak_ptr<CertificateKey> dadosDaChave_;
  TDadosCertificado dadosChave_;
  std::string derPublico_;
  X509Ptr ultimoPublico_;
  TDadosCertificado dadosPublico_;
  X509Ptr certificadoPublico_;
  std::string pfxData_;
};

}  // namespace jox
