/*
 * Finds a certificate, keeps it loaded and uses it to make digests, sign them and check
 * signatures, reporting library failures as EZeltDFeException with texts in Portuguese. A load
 * takes the PFX bytes of the facade's settings, a serial number looked up in the stores, or a PFX
 * file, and fills the certificate data that other code reads. Signing goes from CalcularDigest to
 * AssinarDigest, and checking goes to ConferirDigest, which prefers a public certificate loaded
 * from a document over the company's own. The loaded state is shared between threads under carga_,
 * a recursive mutex because the loading methods call one another while they hold it. Unloading
 * keeps the decoded caches, so that loading the same certificate again is quick.
 */
#include "component/ssl/TDFeOpenSSLCrypt.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>

#include "component/ssl/TDFeSSL.h"
#include "model/CodeTable.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltDFeExceptionNoPrivateKey.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "platform/CertificateError.h"
#include "platform/CertificateStorePkcs11.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/FileBytes.h"
#include "platform/Hash.h"
#include "platform/X509Info.h"

namespace jox {

namespace {

using Kind = CertificateError::Kind;

// The digest algorithms of TSSLDgst; dgstRMD160 has none here.
inline constexpr CodePair<DigestKind> kDigestAlgoritmo[] = {
    {"dgstMD2", DigestKind::Md2},      {"dgstMD4", DigestKind::Md4},
    {"dgstMD5", DigestKind::Md5},      {"dgstSHA", DigestKind::Sha1},
    {"dgstSHA1", DigestKind::Sha1},    {"dgstSHA256", DigestKind::Sha256},
    {"dgstSHA512", DigestKind::Sha512}};

// ICP-Brasil object identifiers of two otherName entries in a certificate: the company's number,
// and the data block of a person, which holds more than the CPF.
const char* const kOidCNPJ = "2.16.76.1.3.3";
const char* const kOidCPF = "2.16.76.1.3.1";

const std::string kPfx = "PFXDataToCertContextWinApi: ";

// Each branch throws, so a caller may end its catch block with this call and needs no return after
// it. Kinds without a text of their own carry the library's message.
[[noreturn]] void ErroPFX(const CertificateError& e) {
  switch (e.kind()) {
    case Kind::NotPkcs12:
      throw EZeltDFeException(kPfx + "DadosPFX informado não são válidos");
    case Kind::WrongPassword:
      throw EZeltDFeException(kPfx + "Senha informada está errada");
    case Kind::NoPrivateKey:
      throw EZeltDFeException(kPfx + "Falha ao localizar o Certificado com a Chave Privada.");
    default:
      throw EZeltDFeException(kPfx + "Falha em \"PFXImportCertStore\" Erro: " + e.what());
  }
}

// Token PINs: the operator's texts for a refused or blocked PIN.
[[noreturn]] void ErroStore(const CertificateError& e) {
  // Kinds not handled here go on to ErroPFX, because a search by serial number also opens PKCS#12
  // files, where a wrong password or a damaged file can turn up.
  switch (e.kind()) {
    case Kind::PinIncorrect:
      throw EZeltDFeException(
          "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
    case Kind::PinLocked:
      throw EZeltDFeException(
          "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN "
          "foi atingido");
    case Kind::NoPrivateKey:
      throw EZeltDFeException("O recipiente da chave não pôde ser aberto");
    default:
      ErroPFX(e);
  }
}

// Certificate times are in UTC, and the operator sees them in the machine's time zone. The tm
// fields count years from 1900 and months from 0, so 124 and 0 become January 2024.
TDateTime HoraLocal(std::time_t utc) {
  std::tm local{};
  localtime_r(&utc, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

// The first entry with the identifier wins, and a certificate without one gives an empty text,
// which LerDadosCertificado takes as "not stated".
std::string PrimeiroOtherName(const X509Info& info, const char* oid) {
  for (const X509OtherName& name : info.otherNames)
    if (name.oid == oid) return Trim(name.value);
  return "";
}

}  // namespace

TDFeOpenSSLCrypt::TDFeOpenSSLCrypt(TDFeSSL& ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) {
  Clear();
}

TDFeOpenSSLCrypt::~TDFeOpenSSLCrypt() {
  // The class is named because a virtual call made in a destructor never reaches a further derived
  // class; the qualified call shows which version runs.
  TDFeOpenSSLCrypt::DescarregarCertificado();
}

// The stores are built anew on each call, so changes to the folder or module setting count from
// the next search. The folder store receives the address of pkcs12_, the same cache the PFX paths
// of CarregarCertificado use.
std::vector<std::unique_ptr<ICertificateStore>> TDFeOpenSSLCrypt::AbrirStores() const {
  std::vector<std::unique_ptr<ICertificateStore>> stores;
  const std::string& pasta = fpDFeSSL_.PastaCertificados;
  stores.push_back(std::make_unique<CertificateStorePkcs12>(
      pasta.empty() ? CertificateStorePkcs12::DefaultFolder() : std::filesystem::path(pasta),
      &pkcs12_));
  const std::string& modulo = fpDFeSSL_.ModuloPKCS11;
  if (!modulo.empty()) {
    // A module that is configured but cannot be opened ends the whole call, and the folder store
    // already in the list is not returned.
    try {
      stores.push_back(std::make_unique<CertificateStorePkcs11>(modulo));
    } catch (const CertificateError& e) {
      throw EZeltDFeException("TDFeOpenSSLCrypt. Erro ao abrir módulo PKCS#11: " + modulo + " - " +
                              e.what());
    }
  }
  return stores;
}

DigestKind TDFeOpenSSLCrypt::AlgoritmoDigest(TSSLDgst Digest) const {
  // Asked three times a signing: the two tables are read once into one by the digest's value.
  static const auto kPorDigest = [] {
    // One slot for each value from 0 to dgstSHA512. A slot stays empty when the digest has no
    // entry in kDigestAlgoritmo, as with dgstRMD160.
    std::array<std::optional<DigestKind>, dgstSHA512 + 1> porDigest{};
    for (std::size_t d = 0; d < porDigest.size(); ++d) {
      bool ok = false;
      const DigestKind kind = FindValueByCode(
          FindCodeByValue(static_cast<TSSLDgst>(d), kSSLDgstNome), kDigestAlgoritmo, ok);
      if (ok) porDigest[d] = kind;
    }
    return porDigest;
  }();
  // Values outside the table and empty slots fall through to the lookup by name below, which
  // yields the name for the error text.
  if (Digest >= 0 && static_cast<std::size_t>(Digest) < kPorDigest.size() && kPorDigest[Digest])
    return *kPorDigest[Digest];
  const std::string nome = FindCodeByValue(Digest, kSSLDgstNome);
  bool ok = false;
  const DigestKind kind = FindValueByCode(nome, kDigestAlgoritmo, ok);
  if (!ok) throw EZeltDFeException("Digest " + nome + " não suportado em " + ClassName());
  return kind;
}

// The algorithm is resolved before the try block, so an unsupported TSSLDgst fails before
// alimentar is run. A CertificateError raised while alimentar feeds the context is translated here
// as well.
template <typename Alimentar>
std::string TDFeOpenSSLCrypt::CalcularDigest(TSSLDgst Digest, Alimentar&& alimentar) const {
  const DigestKind kind = AlgoritmoDigest(Digest);
  try {
    DigestContext context(kind);
    alimentar(context);
    return context.Final();
  } catch (const CertificateError& e) {
    if (e.kind() == Kind::UnsupportedDigest)
      throw EZeltDFeException("O Provedor de Criptografia não suporta o algoritmo: " +
                              FindCodeByValue(Digest, kSSLDgstNome));
    throw EZeltDFeException(e.what());
  }
}

std::string TDFeOpenSSLCrypt::CalcularDigest(std::istream& AStream, TSSLDgst Digest) const {
  // A stream read to its end keeps its fail state, and seekg does nothing in that state, so the
  // flags are cleared before going back to the start.
  AStream.clear();
  AStream.seekg(0, std::ios::beg);
  return CalcularDigest(Digest, [&](DigestContext& context) {
    char bloco[32768];
    // The last block is usually short: read then reports failure, but gcount still tells how many
    // bytes came. With 40000 bytes the first pass gives 32768, the second 7232, and the third
    // gives 0 and ends the loop.
    while (AStream.read(bloco, sizeof bloco) || AStream.gcount() > 0)
      context.Update(std::string_view(bloco, static_cast<std::size_t>(AStream.gcount())));
  });
}

void TDFeOpenSSLCrypt::LerDadosCertificado(X509* certificado, TDadosCertificado& dados) const {
  const X509Info info = ReadX509Info(certificado);
  dados.Clear();
  dados.NumeroSerie = info.serialHex;
  dados.ThumbPrint = info.thumbprint;
  dados.SetSubjectName(info.subject);
  // ICP-Brasil puts the holder's CNPJ in its own otherName: the number the authority checked
  // comes before the one of the common name ("NAME:CNPJ").
  const std::string cnpj = OnlyNumbers(PrimeiroOtherName(info, kOidCNPJ).substr(0, 14));
  // The otherName's number is taken only when it is a valid CNPJ; otherwise dados.CNPJ stays as
  // SetSubjectName left it, and the person's data below are consulted only if that is empty.
  if (IsValidCNPJ(cnpj)) dados.CNPJ = cnpj;
  if (dados.CNPJ.empty()) {
    // A person's certificate: the CPF inside the person's data.
    const std::string pessoa = PrimeiroOtherName(info, kOidCPF);
    // The block opens with eight positions of birth date, followed by the eleven of the CPF:
    // "01011980" and then "12345678909" gives "12345678909".
    if (pessoa.size() > 8) dados.CNPJ = pessoa.substr(8, 11);
  }
  dados.DataVenc = HoraLocal(info.notAfter);
  dados.SetIssuerName(info.issuer);
  dados.DERBase64 = Base64Encode(info.der);
}

void TDFeOpenSSLCrypt::CarregarCertificado() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // The old certificate goes first, so a load that fails leaves none in use instead of the one of
  // the former settings.
  DescarregarCertificado();
  std::shared_ptr<CertificateKey> certificado;
  // PFX bytes come before the other sources; the serial number is used only when no PFX file is
  // named.
  if (!fpDFeSSL_.DadosPFX().empty()) {
    try {
      certificado = pkcs12_.Open(fpDFeSSL_.DadosPFX(), fpDFeSSL_.Senha());
    } catch (const CertificateError& e) {
      ErroPFX(e);
    }
  } else if (fpDFeSSL_.ArquivoPFX().empty()) {
    const std::string numeroSerie = fpDFeSSL_.NumeroSerie();
    if (numeroSerie.empty())
      throw EZeltDFeException("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !");
    try {
      // A null result means that this store does not have the certificate, and the next one is
      // asked. An exception ends the search at once.
      for (auto& store : AbrirStores()) {
        certificado = store->Open(numeroSerie, fpDFeSSL_.Senha());
        if (certificado) break;
      }
    } catch (const CertificateError& e) {
      // A refused PIN is not presented again: a token blocks after a few wrong tries.
      if (e.kind() == Kind::PinIncorrect || e.kind() == Kind::PinLocked) fpDFeSSL_.SetSenha("");
      ErroStore(e);
    }
    if (!certificado)
      throw EZeltDFeException("Certificado \"" + numeroSerie + "\" não encontrado!");
  } else {
    // A copy is needed: SetDadosPFX below clears the ArquivoPFX setting, while the path is still
    // wanted here.
    const std::string arquivo = fpDFeSSL_.ArquivoPFX();
    if (!std::filesystem::exists(arquivo))
      throw EZeltDFeException("Arquivo: " + arquivo + " não encontrado");
    try {
      // From here on the facade holds the bytes and no longer the path, so later loads take the
      // first branch and do not read the file again. A file changed on disk is noticed only after
      // ArquivoPFX is set again.
      fpDFeSSL_.SetDadosPFX(ReadFileBytes(arquivo));
      certificado = pkcs12_.Open(fpDFeSSL_.DadosPFX(), fpDFeSSL_.Senha());
    } catch (const CertificateError& e) {
      ErroPFX(e);
    } catch (const EFile& e) {
      throw EZeltDFeException(e.what());
    }
  }
  if (!certificado || certificado->Certificate() == nullptr)
    throw EZeltDFeException("Certificado Digital não encontrado!");

  // The weak pointer matches only while the very same key object is alive, so a new key that
  // happens to get a freed one's address is not mistaken for it.
  if (dadosDaChave_.lock() == certificado) {
    *dadosCertificado_ = dadosChave_;
  } else {
    try {
      LerDadosCertificado(certificado->Certificate(), *dadosCertificado_);
    } catch (const CertificateError& e) {
      dadosCertificado_->Clear();
      throw EZeltDFeException(e.what());
    }
    // Key and data are remembered together, and only after the reading succeeded, so a later match
    // cannot bring back half-filled data.
    dadosDaChave_ = certificado;
    dadosChave_ = *dadosCertificado_;
  }
  // Set on both paths, after the cached copy was taken, because the type comes from the key object
  // and not from the X.509 data.
  dadosCertificado_->Tipo = certificado->OnHardware() ? tpcA3 : tpcA1;
  // The member is assigned last: an exception in any step above leaves certificado_ empty.
  certificado_ = std::move(certificado);
  certificadoLido_ = true;
}

void TDFeOpenSSLCrypt::DescarregarCertificado() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // This drops only the object's own reference; a signature or a send that got the key through
  // Chave keeps it alive until it ends.
  certificado_.reset();
  certificadoPublico_.reset();
  pfxData_.clear();
  TDFeSSLCryptClass::DescarregarCertificado();
}

// The bare pointer is good only while the certificate stays loaded, since the lock ends with the
// call. Work that may overlap an unload on another thread takes the shared pointer from Chave.
const CertificateKey* TDFeOpenSSLCrypt::CertContextWinApi() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  CarregarCertificadoSeNecessario();
  return certificado_.get();
}

std::shared_ptr<const CertificateKey> TDFeOpenSSLCrypt::Chave(bool carregar) {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // Without carregar the result is whatever is loaded now, possibly null.
  if (carregar) CarregarCertificadoSeNecessario();
  return certificado_;
}

std::string TDFeOpenSSLCrypt::CertPFXData() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  if (!pfxData_.empty()) return pfxData_;
  CarregarCertificadoSeNecessario();
  // Read after the load, because loading from ArquivoPFX fills DadosPFX. The export below
  // therefore serves a certificate found by serial number, and the result is protected by the
  // current Senha.
  std::string dados = fpDFeSSL_.DadosPFX();
  if (dados.empty()) {
    try {
      dados = certificado_->ExportPkcs12(fpDFeSSL_.Senha());
    } catch (const CertificateError& e) {
      if (e.kind() == Kind::KeyNotExportable)
        throw EZeltDFeExceptionNoPrivateKey("Certificado não permite Exportar Chave Privada.");
      throw EZeltDFeException(
          std::string("ExportCertStoreToPFXData: Falha em \"PFXExportCertStoreEx\" Erro: ") +
          e.what());
    }
  }
  pfxData_ = dados;
  return pfxData_;
}

std::string TDFeOpenSSLCrypt::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  const std::string digest = CalcularDigest(AStream, Digest);
  // With Assina the caller receives the raw signature bytes in place of the digest.
  return Assina ? AssinarDigest(Digest, digest) : digest;
}

std::string TDFeOpenSSLCrypt::CalcHashTexto(std::string_view bytes, TSSLDgst Digest,
                                            bool Assina) {
  const std::string digest =
      CalcularDigest(Digest, [bytes](DigestContext& context) { context.Update(bytes); });
  return Assina ? AssinarDigest(Digest, digest) : digest;
}

std::optional<std::string> TDFeOpenSSLCrypt::CalcHashTrechos(const ProdutorDeTrechos& produzir,
                                                             TSSLDgst Digest) {
  // The producer's verdict leaves the lambda through this variable, since CalcularDigest returns
  // only the digest. When it is false the digest covers incomplete input and is thrown away.
  bool produzido = false;
  try {
    std::string digest = CalcularDigest(Digest, [&](DigestContext& context) {
      produzido = produzir([&context](std::string_view trecho) { context.Update(trecho); });
    });
    if (!produzido) return std::nullopt;
    return digest;
  } catch (const EZeltDFeException&) {
    // A digest this provider cannot make is told only of bytes that were all produced, as
    // when they are gathered first: that way tells it, or gives up as the producer does.
    return TDFeSSLCryptClass::CalcHashTrechos(produzir, Digest);
  }
}

std::string TDFeOpenSSLCrypt::AssinarDigest(TSSLDgst Digest, const std::string& digest) {
  // Resolved before the key is asked for, so an unsupported digest does not cause a certificate to
  // be loaded or a token to be opened.
  const DigestKind kind = AlgoritmoDigest(Digest);
  // The key held for the signature: another thread may unload the certificate meanwhile.
  const std::shared_ptr<const CertificateKey> chave = Chave(true);
  if (!chave) throw EZeltDFeException("Certificado não pode ser carregado");
  if (chave->PrivateKey() == nullptr)
    throw EZeltDFeException("O recipiente da chave não pôde ser aberto");
  try {
    return chave->SignDigest(kind, digest);
  } catch (const CertificateError& e) {
    throw EZeltDFeException(std::string("CryptSignHash: ") + e.what());
  }
}

bool TDFeOpenSSLCrypt::ValidarHash(std::istream& AStream, TSSLDgst Digest, const std::string& Hash,
                                   bool Assinado) {
  return ConferirDigest(Digest, CalcularDigest(AStream, Digest), Hash, Assinado);
}

bool TDFeOpenSSLCrypt::ValidarHashTexto(std::string_view bytes, TSSLDgst Digest,
                                        const std::string& Hash, bool Assinado) {
  const std::string digest =
      CalcularDigest(Digest, [bytes](DigestContext& context) { context.Update(bytes); });
  return ConferirDigest(Digest, digest, Hash, Assinado);
}

bool TDFeOpenSSLCrypt::ConferirDigest(TSSLDgst Digest, const std::string& digest,
                                      const std::string& Hash, bool Assinado) {
  // Held through the verification, because the X509 pointer below is only borrowed from the
  // members and an unload would free it.
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  const DigestKind kind = AlgoritmoDigest(Digest);
  // Exact equality: a digest merely found inside longer bytes is no match.
  if (!Assinado) return digest == Hash;
  // A public certificate from CarregarCertificadoPublico is enough to check a signature, so the
  // company's own is loaded only when neither is present.
  if (!certificadoPublico_ && !certificado_) CarregarCertificadoSeNecessario();
  X509* certificado = certificadoPublico_ ? certificadoPublico_.get() : certificado_->Certificate();
  try {
    return VerifyDigestSignature(certificado, kind, digest, Hash);
  } catch (const CertificateError& e) {
    throw EZeltDFeException(std::string("CryptImportPublicKeyInfo: ") + e.what());
  }
}

std::string TDFeOpenSSLCrypt::SelecionarCertificado() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  DescarregarCertificado();
  const auto& selecionar = fpDFeSSL_.OnSelecionarCertificado;
  if (!selecionar) NaoSuportado("SelecionarCertificado");
  LerCertificadosStore();
  const std::string numeroSerie = selecionar(*listaCertificados_, "Selecione um Certificado",
                                             "Selecione o Certificado que deseja utilizar:");
  // Whatever was loaded while the handler ran is dropped too, so after a cancelled choice, told by
  // an empty serial number, no certificate is loaded.
  DescarregarCertificado();
  if (!numeroSerie.empty()) {
    // The setter clears the PFX file and bytes, which makes the load below go by serial number.
    fpDFeSSL_.SetNumeroSerie(numeroSerie);
    CarregarCertificado();
  }
  return numeroSerie;
}

void TDFeOpenSSLCrypt::LerCertificadosStore() {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  listaCertificados_->Clear();
  try {
    // The entries follow the search order of AbrirStores, the folder's before the token's.
    for (auto& store : AbrirStores())
      for (const X509Ptr& certificado : store->List())
        LerDadosCertificado(certificado.get(), listaCertificados_->New());
  } catch (const CertificateError& e) {
    throw EZeltDFeException(std::string("TDFeOpenSSLCrypt. Erro ao ler Store: ") + e.what());
  }
}

bool TDFeOpenSSLCrypt::CarregarCertificadoPublico(const std::string& DadosX509Base64) {
  const std::lock_guard<std::recursive_mutex> lock(carga_);
  // This unloads the company's certificate as well; a later signing loads it again.
  DescarregarCertificado();
  X509Ptr certificado;
  try {
    std::string der = Base64Decode(DadosX509Base64);
    if (ultimoPublico_ && der == derPublico_) {
      // Each X509Ptr releases one reference when it goes. The extra one taken here lets the cache
      // and the loaded certificate share the object without freeing it twice.
      X509_up_ref(ultimoPublico_.get());
      certificado.reset(ultimoPublico_.get());
      *dadosCertificado_ = dadosPublico_;
    } else {
      certificado = ParseX509Der(der);
      LerDadosCertificado(certificado.get(), *dadosCertificado_);
      X509_up_ref(certificado.get());
      // The three cached members change only after parsing and reading both succeeded, so bytes
      // that are no certificate leave the former cache whole.
      ultimoPublico_.reset(certificado.get());
      derPublico_ = std::move(der);
      dadosPublico_ = *dadosCertificado_;
    }
  } catch (const std::exception&) {
    // Data that are not a certificate load nothing; the caller is told by the result.
    dadosCertificado_->Clear();
    return false;
  }
  certificadoPublico_ = std::move(certificado);
  // A certificate without a subject name gives false, although it remains loaded.
  return !dadosCertificado_->SubjectName().empty();
}

std::string TDFeOpenSSLCrypt::ImportarPFX(const std::string& DadosPFX, const std::string& Senha) {
  const std::string& pasta = fpDFeSSL_.PastaCertificados;
  // This store is made without the pkcs12_ cache, and the certificate now loaded stays as it is.
  CertificateStorePkcs12 store(pasta.empty() ? CertificateStorePkcs12::DefaultFolder()
                                             : std::filesystem::path(pasta));
  try {
    return store.Import(DadosPFX, Senha);
  } catch (const CertificateError& e) {
    ErroPFX(e);
  }
}

}  // namespace jox
