#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "component/ssl/SenhaEmbaralhada.h"
#include "component/ssl/TDFeSSLCryptClass.h"
#include "component/ssl/TDFeSSLHttpClass.h"
#include "component/ssl/TDFeSSLTypes.h"
#include "component/ssl/TDFeSSLXmlSignClass.h"
#include "component/ssl/TDFeSendThread.h"
#include "component/ssl/TDadosCertificado.h"
#include "component/ssl/TListaCertificados.h"
#include "model/DateTime.h"
#include "model/TSSLDgst.h"

namespace jox {

// Handler that may sign instead of the signer: changing ConteudoXML makes the changed text the
// signed result.
using TDFeSSLAntesDeAssinar =
    std::function<void(std::string& ConteudoXML, const std::string& docElement,
                       const std::string& infElement, const std::string& SignatureNode,
                       const std::string& SelectionNamespaces, const std::string& IdSignature)>;

// Chooses one certificate of the list for the operator (the screen's selection dialog); gives
// its serial number, or empty when the operator cancels.
using TDFeSSLSelecionarCertificado = std::function<std::string(
    const TListaCertificados& lista, const std::string& titulo, const std::string& texto)>;

// The component's single certificate and transport object: it holds the certificate, proxy,
// time-out and protocol settings and one back end of each family (crypto, HTTP, XML signer),
// and everything the document layers need of the certificate passes through it.
class TDFeSSL {
 public:
  TDFeSSL();
  virtual ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // Settings without side effects; the back ends read them at each use.
  TDFeSSLAntesDeAssinar AntesDeAssinar;
  std::string NameSpaceURI;
  std::string ProxyHost;
  std::string ProxyPort;
  std::string ProxyUser;
  std::string ProxyPass;
  TSSLDgst SSLDgst = dgstSHA1;
  TSSLType SSLType = LT_all;
  TSSLStoreLocation StoreLocation = slCurrentUser;
  std::string StoreName = "My";
  int TimeOut = 5000;  // milliseconds
  // An answer body longer than this fails the exchange instead of filling the memory.
  std::size_t TamanhoMaximoResposta = kTamanhoMaximoRespostaPadrao;
  bool TimeOutPorThread = false;
  bool UseCertificateHTTP = true;
  // The certificate store of this platform: the folder of PKCS#12 files (empty: the default
  // folder, CertificateStorePkcs12::DefaultFolder) and the PKCS#11 module of smart cards and
  // tokens (empty: no token is searched).
  std::string PastaCertificados;
  std::string ModuloPKCS11;
  TDFeSSLSelecionarCertificado OnSelecionarCertificado;

  // Settings that unload a loaded certificate when they change.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& value);
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetArquivoPFX(const std::string& value);
  const std::string& DadosPFX() const { return dadosPFX_; }
  void SetDadosPFX(const std::string& value);
  std::string Senha() const { return senha_.Ler(); }
  void SetSenha(const std::string& value);

  TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TDFeSSLCryptClass& SSLCryptClass() const { return *sslCryptClass_; }
  TDFeSSLHttpClass& SSLHttpClass() const { return *sslHttpClass_; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() const { return *sslXmlSignClass_; }

  // XML signing, schema validation and signature checking through the signer.
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode = "",
                      const std::string& SelectionNamespaces = "",
                      const std::string& IdSignature = "", const std::string& IdAttr = "");
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement = "",
                           const std::string& SignatureNode = "",
                           const std::string& SelectionNamespaces = "",
                           const std::string& IdSignature = "", const std::string& IdAttr = "");

  // One HTTPS exchange through the HTTP back end, under the send lock; gives the answer text.
  // An empty AMimeType sends "application/soap+xml; charset=utf-8".
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType = "");

  // Digests, or with Assina RSA signatures of the digest, as upper-case hexadecimal, Base64 or
  // the bytes. A null stream raises "Stream inválido", an empty one "Stream vazio".
  std::string CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                       bool Assina = false);
  // The digest of the bytes `produzir` hands out in order, or nullopt when it gives up.
  std::optional<std::string> CalcHashTrechos(const TDFeSSLCryptClass::ProdutorDeTrechos& produzir,
                                             TSSLDgst Digest, TSSLHashOutput ModoSaida);
  std::string CalcHash(const std::string& BinaryString, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
  // The list saved as text: every line followed by CR LF.
  std::string CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
  // The file opened for reading; a file that cannot be opened raises.
  std::string CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida = outHexa, bool Assina = false);

  // Hash holds the digest bytes, or with Assinado the signature bytes (most significant first).
  bool ValidarHash(std::istream* AStream, TSSLDgst Digest, const std::string& Hash,
                   bool Assinado = false);
  bool ValidarHash(const std::string& SourceString, TSSLDgst Digest, const std::string& Hash,
                   bool Assinado = false);
  bool ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                   const std::string& Hash, bool Assinado = false);

  // HMAC (RFC 2104) over the digest, block of 64 bytes (128 for dgstSHA512); gives the bytes.
  std::string CalcHMAC(const std::string& BinaryString, const std::string& AKey, TSSLDgst Digest);

  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  void LerCertificadosStore();
  std::string SelecionarCertificado();
  virtual bool CarregarCertificadoPublico(const std::string& DadosX509Base64);

  // Refuses a document of another company than the certificate's (branches of the same
  // company pass), naming both numbers; a certificate without a CNPJ of its own is replaced by
  // CNPJEmpresa. CPFs, and a certificate without a CNPJ when CNPJEmpresa is none, are not checked.
  void ValidarCNPJCertificado(const std::string& CNPJDocumento);
  // The company's CNPJ as the application's settings give it.
  std::string CNPJEmpresa;

  // Loads the certificate when needed.
  const CertificateKey* CertContextWinApi();
  // The loaded certificate with its key as one object its user holds for the whole of a send or
  // a signature: a reload or an unload on another thread meanwhile never frees it. Loaded first
  // when needed and `carregar`; null when none is loaded.
  std::shared_ptr<const CertificateKey> Chave(bool carregar = true);
  bool CertificadoLido() const;
  TDadosCertificado& DadosCertificado() const;
  TListaCertificados& ListaCertificados() const;
  int HTTPResultCode() const;
  int InternalErrorCode() const;

  std::string CertNumeroSerie();
  std::string CertSubjectName();
  std::string CertIssuerName();
  std::string CertCertificadora();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TDateTime CertDataVenc();
  TSSLTipoCertificado CertTipo();

  // The private-key signatures computed so far (each costs an RSA operation): a document
  // signed once and sent unchanged counts one.
  std::uint64_t AssinaturasFeitas() const {
    return assinaturasFeitas_.load(std::memory_order_relaxed);
  }

  // The lock every HTTP exchange of this object holds, so two sends never overlap.
  std::mutex& EnvioLock() { return envioLock_; }

 private:
  // The hash in the output asked for; a signature made is counted.
  std::string SaidaDoHash(const std::string& bytes, TSSLHashOutput ModoSaida, bool Assina);
  void DescarregarSeLido();
  std::string EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                              const std::string& ASoapAction, const std::string& mimeType);

  std::string numeroSerie_;
  std::string arquivoPFX_;
  std::string dadosPFX_;
  SenhaEmbaralhada senha_;
  TSSLCryptLib sslCryptLib_ = cryNone;
  TSSLHttpLib sslHttpLib_ = httpNone;
  TSSLXmlSignLib sslXmlSignLib_ = xsNone;
  std::mutex envioLock_;
  std::atomic<std::uint64_t> assinaturasFeitas_{0};
  // The issuer's and the certificate's CNPJ digits that ValidarCNPJCertificado passed last: a
  // company's documents under its certificate are judged once.
  std::mutex cnpjConferidoMutex_;
  std::string cnpjConferido_;
  std::unique_ptr<TDFeSSLCryptClass> sslCryptClass_;
  std::unique_ptr<TDFeSSLHttpClass> sslHttpClass_;
  std::unique_ptr<TDFeSSLXmlSignClass> sslXmlSignClass_;
  // The worker of the sends by thread, started by the first one (under its lock: sends may come
  // from several threads at once); declared after the back end it sends on, so it ends first.
  std::mutex trabalhadorMutex_;
  std::unique_ptr<TDFeSendThread> trabalhador_;
};

}  // namespace jox
