/*
 * Gives the rest of the program one entry point for certificates, digests, XML signatures and
 * sending, and passes the work to three exchangeable back ends: crypto, HTTP and XML signing. It
 * keeps the settings they read, and a changed certificate source or password unloads the
 * certificate, so the next use loads the right one. Input checks and output formats are handled
 * here, before and after the back end's work. Sends take turns through envioLock_, either on the
 * caller's thread or on a worker that is created at first need and limits the wait.
 */
#include "component/ssl/TDFeSSL.h"

#include <chrono>
#include <filesystem>
#include <sstream>

#include "component/ssl/TDFeSSLBackEnds.h"
#include "model/EZeltDFeException.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/Hash.h"

namespace jox {

namespace {

// Serial numbers are often shown in spaced groups and in either case: "1a 2b 3c" becomes "1A2B3C",
// the form that is stored and compared.
std::string NormalizarNumeroSerie(const std::string& value) {
  return UpperCase(Trim(ReplaceAll(value, " ", "")));
}

// The XML declaration that starts a text ("<?" ... "?>"), or empty.
std::string DeclaracaoXml(const std::string& xml) {
  // The search is not tied to the first character, which is why Assinar checks how the signed text
  // begins before it asks for its declaration.
  const std::size_t start = xml.find("<?");
  if (start == std::string::npos) return "";
  const std::size_t end = xml.find("?>", start);
  if (end == std::string::npos) return "";
  // The 2 takes in the closing mark: a start of 0 and an end of 5 give a length of 7.
  return xml.substr(start, end + 2 - start);
}

bool DeclaraUtf8(const std::string& xml) {
  return DeclaresUtf8(xml, true);
}

// Besides measuring, this clears the stream's flags and leaves it at its start. A stream that
// cannot tell its position gives -1, which counts as empty too.
bool StreamVazio(std::istream& stream) {
  stream.clear();
  stream.seekg(0, std::ios::end);
  const auto size = stream.tellg();
  stream.seekg(0, std::ios::beg);
  return size <= 0;
}

// The last line gets its line break as well, so "a" and "b" are digested as six bytes. An empty
// list gives an empty text, which CalcHash and ValidarHash refuse.
std::string ListaComoTexto(const std::vector<std::string>& lista) {
  std::string texto;
  for (const std::string& linha : lista) texto += linha + "\r\n";
  return texto;
}

}  // namespace

// The facade starts with the base back ends; SetSSLCryptLib, SetSSLHttpLib and SetSSLXmlSignLib
// put the chosen ones in their place.
TDFeSSL::TDFeSSL()
    : sslCryptClass_(std::make_unique<TDFeSSLCryptClass>(*this)),
      sslHttpClass_(std::make_unique<TDFeSSLHttpClass>(*this)),
      sslXmlSignClass_(std::make_unique<TDFeSSLXmlSignClass>(*this)) {}

TDFeSSL::~TDFeSSL() {
  // The worker goes first, because its sends use the HTTP back end and envioLock_, which must
  // still exist while it ends.
  trabalhador_.reset();
  sslCryptClass_->DescarregarCertificado();
}

void TDFeSSL::DescarregarSeLido() {
  if (CertificadoLido()) DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(const std::string& value) {
  // Compared in its stored form, so the same number typed again does not unload.
  const std::string normalizado = NormalizarNumeroSerie(value);
  if (normalizado == numeroSerie_) return;
  numeroSerie_ = normalizado;
  // Only one source may remain set. The crypto back end looks at the PFX bytes first, so bytes
  // left over from an earlier setting would win over the new serial number.
  arquivoPFX_.clear();
  dadosPFX_.clear();
  DescarregarSeLido();
}

void TDFeSSL::SetArquivoPFX(const std::string& value) {
  if (value == arquivoPFX_) return;
  arquivoPFX_ = value;
  numeroSerie_.clear();
  // The bytes may have been read from the former file; without clearing them the new path would
  // never be opened.
  dadosPFX_.clear();
  DescarregarSeLido();
}

void TDFeSSL::SetDadosPFX(const std::string& value) {
  if (value == dadosPFX_) return;
  dadosPFX_ = value;
  // The crypto back end also calls this while loading ArquivoPFX, so the path is replaced by the
  // file's contents and ArquivoPFX reads empty after such a load.
  arquivoPFX_.clear();
  numeroSerie_.clear();
  DescarregarSeLido();
}

void TDFeSSL::SetSenha(const std::string& value) {
  // The certificate is unloaded only when Definir returns true, so a call it answers with false
  // keeps the loaded one.
  if (senha_.Definir(value)) DescarregarSeLido();
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value) {
  if (value == sslCryptLib_) return;
  // Created before the old one is given up: if creation throws, the current back end and its
  // setting both stay. Replacing it also discards its loaded certificate and caches.
  auto novo = CriarSSLCryptClass(value, *this);
  sslCryptClass_ = std::move(novo);
  sslCryptLib_ = value;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value) {
  if (value == sslHttpLib_) return;
  auto novo = CriarSSLHttpClass(value, *this);
  // No send by thread may still run on the back end that goes.
  {
    // Holding the mutex also keeps another thread from creating the worker at this moment.
    std::lock_guard<std::mutex> lock(trabalhadorMutex_);
    if (trabalhador_) trabalhador_->Esvaziar();
  }
  sslHttpClass_ = std::move(novo);
  sslHttpLib_ = value;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (value == sslXmlSignLib_) return;
  // A refused kind leaves the current signer in place.
  auto novo = CriarSSLXmlSignClass(value, *this);
  sslXmlSignClass_ = std::move(novo);
  sslXmlSignLib_ = value;
}

std::string TDFeSSL::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces, const std::string& IdSignature,
                             const std::string& IdAttr) {
  // Taken from the input before signing, since the signer may drop or rewrite the declaration.
  // Only a text that declares UTF-8 has its declaration put back.
  const std::string declaracao = DeclaraUtf8(ConteudoXML) ? DeclaracaoXml(ConteudoXML) : "";
  if (AntesDeAssinar) {
    std::string copia = ConteudoXML;
    AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
    // A handler that changed its copy has done the signing itself: its text is returned as it is,
    // without the signer and without restoring the declaration. An unchanged copy means that the
    // normal signing goes on.
    if (copia != ConteudoXML) return copia;
  }
  std::string resultado = sslXmlSignClass_->Assinar(
      ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr);
  if (!declaracao.empty()) {
    // Three outcomes follow: a missing declaration is put in front, a different one is replaced by
    // the original, and an equal one is left alone.
    const std::string atual = StartsWith(resultado, "<?") ? DeclaracaoXml(resultado) : "";
    if (atual.empty())
      resultado = declaracao + resultado;
    else if (atual != declaracao)
      resultado.replace(resultado.find(atual), atual.size(), declaracao);
  }
  return resultado;
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                      std::string& MsgErro) {
  MsgErro.clear();
  if (ArqSchema.empty()) throw EZeltDFeException("Arquivo de Schema não especificado");
  // The file is looked for only when the validation did not pass: the validator already looks
  // at it for every document, and a missing schema is what its failure is then told as.
  const auto naoEncontrado = [&] {
    return EZeltDFeException("Arquivo \r\n" + ArqSchema + "\r\nNão encontrado");
  };
  bool valido = false;
  try {
    valido = sslXmlSignClass_->Validar(ConteudoXML, ArqSchema, MsgErro);
  } catch (const std::exception&) {
    // With the schema present the validator's own exception goes on unchanged. Otherwise its
    // message is dropped and the missing file is reported instead.
    if (std::filesystem::exists(ArqSchema)) throw;
    MsgErro.clear();
    throw naoEncontrado();
  }
  // A validator may also report a missing schema as a plain "not valid"; this check keeps that
  // from being read as a fault of the document.
  if (!valido && !std::filesystem::exists(ArqSchema)) {
    MsgErro.clear();
    throw naoEncontrado();
  }
  return valido;
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                  const std::string& infElement, const std::string& SignatureNode,
                                  const std::string& SelectionNamespaces,
                                  const std::string& IdSignature, const std::string& IdAttr) {
  MsgErro.clear();
  return sslXmlSignClass_->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode,
                                               SelectionNamespaces, IdSignature, IdAttr);
}

std::string TDFeSSL::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                            const std::string& ASoapAction, const std::string& AMimeType) {
  // Loaded on the caller's thread before either route, so a wrong password or a missing
  // certificate arrives as its own exception and not as a sending error.
  if (UseCertificateHTTP) CarregarCertificadoSeNecessario();
  const std::string mimeType =
      AMimeType.empty() ? "application/soap+xml; charset=utf-8" : AMimeType;
  // The lock is not taken on this route, as the worker was given envioLock_ when it was made.
  if (TimeOutPorThread) return EnviarPorThread(ConteudoXML, AURL, ASoapAction, mimeType);
  std::lock_guard<std::mutex> lock(envioLock_);
  return sslHttpClass_->Enviar(ConteudoXML, AURL, ASoapAction, mimeType);
}

// TimeOut is in milliseconds and the division drops the remainder: 2500 waits 2 seconds and 999
// waits none. The deadline is fixed before the send is queued, so time spent behind other sends
// counts against it.
std::string TDFeSSL::EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction, const std::string& mimeType) {
  // The deadline counts whole seconds: below one second the send must already be done.
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(TimeOut / 1000);
  TDFeSendThread* trabalhador;
  {
    // Callers on several threads at once share the one worker: the first makes it.
    std::lock_guard<std::mutex> lock(trabalhadorMutex_);
    if (!trabalhador_) trabalhador_ = std::make_unique<TDFeSendThread>(envioLock_);
    // The pointer is copied out so that the mutex is free during the wait; otherwise a second
    // caller could not even queue its send.
    trabalhador = trabalhador_.get();
  }
  const auto envio = trabalhador->Enviar(*sslHttpClass_, ConteudoXML, AURL, ASoapAction, mimeType);
  const auto resultado = trabalhador->Aguardar(envio, prazo);
  // An exception text from the worker comes first. A wait that ran out and an answer without
  // content are then both told as a time-out.
  if (resultado && !resultado->ExceptMessage.empty())
    throw EZeltDFeException("Erro na thread de envio: " + resultado->ExceptMessage);
  if (!resultado || resultado->Response.empty())
    throw EZeltDFeException("Timeout - Não foi possível obter a resposta do servidor");
  return resultado->Response;
}

std::string TDFeSSL::CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                              bool Assina) {
  if (AStream == nullptr) throw EZeltDFeException("Stream inválido");
  // The check also rewinds the stream, so the digest covers all of it wherever the caller had left
  // the position.
  if (StreamVazio(*AStream)) throw EZeltDFeException("Stream vazio");
  return SaidaDoHash(sslCryptClass_->CalcHash(*AStream, Digest, Assina), ModoSaida, Assina);
}

std::string TDFeSSL::SaidaDoHash(const std::string& bytes, TSSLHashOutput ModoSaida, bool Assina) {
  // The back end has already returned by now, so only signatures that succeeded are counted.
  // Relaxed order is enough because the counter guards no other data.
  if (Assina) assinaturasFeitas_.fetch_add(1, std::memory_order_relaxed);
  switch (ModoSaida) {
    case outHexa:
      // The format changes only the wording of the same bytes: the 20 bytes of a SHA-1 digest
      // become 40 hexadecimal digits here or 28 characters in Base64.
      return ToHex(bytes, true);
    case outBase64:
      return Trim(Base64Encode(bytes));
    case outBinary:
      break;
  }
  return bytes;
}

std::string TDFeSSL::CalcHash(const std::string& BinaryString, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  // The bytes as they are, not copied into a stream: every signing digests twice.
  if (BinaryString.empty()) throw EZeltDFeException("Stream vazio");
  return SaidaDoHash(sslCryptClass_->CalcHashTexto(BinaryString, Digest, Assina), ModoSaida,
                     Assina);
}

std::optional<std::string> TDFeSSL::CalcHashTrechos(
    const TDFeSSLCryptClass::ProdutorDeTrechos& produzir, TSSLDgst Digest,
    TSSLHashOutput ModoSaida) {
  std::optional<std::string> digest = sslCryptClass_->CalcHashTrechos(produzir, Digest);
  // An empty result means that the producer gave up, and it goes to the caller as it is. Unlike
  // CalcHash, this method does not refuse empty input itself.
  if (!digest) return std::nullopt;
  return SaidaDoHash(*digest, ModoSaida, false);
}

std::string TDFeSSL::CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  return CalcHash(ListaComoTexto(AStringList), Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                                     TSSLHashOutput ModoSaida, bool Assina) {
  const std::optional<std::string> bytes = TryReadFileBytes(NomeArquivo);
  // A file that cannot be read ends here; one that exists but has no bytes goes on and is refused
  // by CalcHash as an empty stream.
  if (!bytes) throw EZeltDFeException("Arquivo: " + NomeArquivo + " não encontrado");
  return CalcHash(*bytes, Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(std::istream* AStream, TSSLDgst Digest, const std::string& Hash,
                          bool Assinado) {
  if (AStream == nullptr) throw EZeltDFeException("Stream inválido");
  if (StreamVazio(*AStream)) throw EZeltDFeException("Stream vazio");
  if (Hash.empty()) throw EZeltDFeException("Hash vazio");
  // Hash is passed on undecoded, so it must hold raw bytes as outBinary gives them; the
  // hexadecimal or Base64 form of the same digest would not match.
  return sslCryptClass_->ValidarHash(*AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const std::string& SourceString, TSSLDgst Digest, const std::string& Hash,
                          bool Assinado) {
  if (SourceString.empty()) throw EZeltDFeException("Stream vazio");
  if (Hash.empty()) throw EZeltDFeException("Hash vazio");
  return sslCryptClass_->ValidarHashTexto(SourceString, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                          const std::string& Hash, bool Assinado) {
  return ValidarHash(ListaComoTexto(AStringList), Digest, Hash, Assinado);
}

std::string TDFeSSL::CalcHMAC(const std::string& BinaryString, const std::string& AKey,
                              TSSLDgst Digest) {
  // HMAC pads the key to the digest's block size: 128 bytes for SHA-512, and 64 for MD5, SHA-1 and
  // SHA-256.
  const std::size_t bloco = Digest == dgstSHA512 ? 128 : 64;
  std::string chave = AKey;
  // A key longer than a block is replaced by its binary digest: with SHA-256 a key of 100 bytes
  // becomes one of 32. The loop below depends on this, as it would otherwise write past the pads.
  if (chave.size() > bloco) chave = CalcHash(chave, Digest, outBinary, false);
  std::string ipad(bloco, '\x36');
  std::string opad(bloco, '\x5C');
  // Positions beyond the key keep the plain pad value, which equals padding the key with zeros. A
  // key byte 0x41 gives 0x77 in ipad and 0x1D in opad.
  for (std::size_t i = 0; i < chave.size(); ++i) {
    ipad[i] = static_cast<char>(ipad[i] ^ chave[i]);
    opad[i] = static_cast<char>(opad[i] ^ chave[i]);
  }
  // The inner digest must stay binary, because the outer one is computed over its bytes. The pad
  // in front also lets an empty message pass the empty-input check of CalcHash.
  const std::string interno = CalcHash(ipad + BinaryString, Digest, outBinary, false);
  return CalcHash(opad + interno, Digest, outBinary, false);
}

void TDFeSSL::CarregarCertificado() {
  sslCryptClass_->CarregarCertificado();
}

void TDFeSSL::CarregarCertificadoSeNecessario() {
  sslCryptClass_->CarregarCertificadoSeNecessario();
}

void TDFeSSL::DescarregarCertificado() {
  sslCryptClass_->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore() {
  sslCryptClass_->LerCertificadosStore();
}

std::string TDFeSSL::SelecionarCertificado() {
  const std::string numeroSerie = sslCryptClass_->SelecionarCertificado();
  // The back end may have loaded the chosen certificate already; this call covers one that only
  // returned the serial number.
  if (!numeroSerie.empty()) CarregarCertificadoSeNecessario();
  return numeroSerie;
}

bool TDFeSSL::CarregarCertificadoPublico(const std::string& DadosX509Base64) {
  // Unloading comes before the check for empty data, so a false result for empty input also leaves
  // no earlier certificate in use.
  DescarregarCertificado();
  if (DadosX509Base64.empty()) return false;
  return sslCryptClass_->CarregarCertificadoPublico(DadosX509Base64);
}

void TDFeSSL::ValidarCNPJCertificado(const std::string& CNPJDocumento) {
  const std::string documento = OnlyNumbers(CNPJDocumento);
  // Only a number of 14 digits is compared, so a document issued under a CPF, with its 11 digits,
  // passes without a check.
  if (documento.size() != 14) return;
  const std::string certificado = OnlyNumbers(CertCNPJ());
  // A certificate that names no CNPJ would sign any company's document: the company's own
  // number stands in for it.
  const bool doCertificado = certificado.size() == 14;
  const std::string referencia = doCertificado ? certificado : OnlyNumbers(CNPJEmpresa);
  // With no CNPJ in the certificate or in CNPJEmpresa there is nothing to compare with, and the
  // document is let through.
  if (referencia.size() != 14) return;
  // Judged once for a document's issuer under the same reference.
  const std::string par = documento + (doCertificado ? "C" : "E") + referencia;
  std::lock_guard<std::mutex> lock(cnpjConferidoMutex_);
  // The pair carries "C" or "E" for the reference's origin, so the same number is judged again
  // when it comes from the other source.
  if (par == cnpjConferido_) return;
  const std::string erro = ValidateCNPJ(documento);
  if (!erro.empty()) throw EZeltDFeException("Erro CNPJ Documento: " + erro);
  // The first eight digits name the company and the rest the branch and check digits. A
  // certificate of 12345678000195 therefore serves a document of 12345678000276.
  if (documento.substr(0, 8) != referencia.substr(0, 8)) {
    const std::string texto =
        "O CNPJ do Documento (" + FormatCNPJ(documento) + ") é diferente do CNPJ ";
    if (doCertificado)
      throw EZeltDFeException(texto + "do Certificado Digital (" + FormatCNPJ(referencia) + ")");
    throw EZeltDFeException(texto + "da empresa nas configurações (" + FormatCNPJ(referencia) +
                            "); o Certificado Digital não informa o seu CNPJ");
  }
  // Stored only after both checks passed, so a refused document is judged, and refused, again on
  // the next call.
  cnpjConferido_ = par;
}

const CertificateKey* TDFeSSL::CertContextWinApi() {
  CarregarCertificadoSeNecessario();
  return sslCryptClass_->CertContextWinApi();
}

// The caller shares ownership of the key, so it outlives an unload or a change of back end for as
// long as the result is held.
std::shared_ptr<const CertificateKey> TDFeSSL::Chave(bool carregar) {
  return sslCryptClass_->Chave(carregar);
}

bool TDFeSSL::CertificadoLido() const {
  return sslCryptClass_->CertificadoLido();
}

TDadosCertificado& TDFeSSL::DadosCertificado() const {
  return sslCryptClass_->DadosCertificado();
}

TListaCertificados& TDFeSSL::ListaCertificados() const {
  return sslCryptClass_->ListaCertificados();
}

// The code belongs to the back end and not to one send: with callers on several threads, another
// exchange may have replaced it before it is read.
int TDFeSSL::HTTPResultCode() const {
  return sslHttpClass_->HTTPResultCode();
}

int TDFeSSL::InternalErrorCode() const {
  return sslHttpClass_->InternalErrorCode();
}

// The certificate getters from here on keep no copy in the facade, so after a change of
// certificate or back end they answer from what the current back end holds.
std::string TDFeSSL::CertNumeroSerie() {
  return sslCryptClass_->CertNumeroSerie();
}
std::string TDFeSSL::CertSubjectName() {
  return sslCryptClass_->CertSubjectName();
}
std::string TDFeSSL::CertIssuerName() {
  return sslCryptClass_->CertIssuerName();
}
std::string TDFeSSL::CertCertificadora() {
  return sslCryptClass_->CertCertificadora();
}
std::string TDFeSSL::CertRazaoSocial() {
  return sslCryptClass_->CertRazaoSocial();
}
std::string TDFeSSL::CertCNPJ() {
  return sslCryptClass_->CertCNPJ();
}
TDateTime TDFeSSL::CertDataVenc() {
  return sslCryptClass_->CertDataVenc();
}
TSSLTipoCertificado TDFeSSL::CertTipo() {
  return sslCryptClass_->CertTipo();
}

}  // namespace jox
