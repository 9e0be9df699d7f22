/*
 * Keeps the combined library choice and the three back-end kinds in step. Setting the choice sets
 * the three kinds from kSSLLibs; setting one kind looks the triple up again to find the choice. A
 * flag stops the second path from running inside the first. Each kind is also forwarded to the
 * owner's TDFeSSL object when there is an owner.
 */
#include "component/config/TGeralConf.h"

#include <string_view>

#include "component/config/IDonoConfiguracoes.h"
#include "component/config/TConfiguracoes.h"
#include "component/ssl/TDFeSSL.h"
#include "model/ScopeGuard.h"
#include "model/TGeradorOpcoes.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

struct KindsOfLib {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};

// The back ends each library choice stands for; any other triple is libCustom.
constexpr KindsOfLib kSSLLibs[] = {
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

constexpr std::string_view kMarcadoresAlerta[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%",
                                                  "%DESCRICAO%"};

}  // namespace

TDFeSSL* TGeralConf::SSLDoDono() const {
  return owner_.Owner() ? &owner_.Owner()->SSL() : nullptr;
}

void TGeralConf::SetSSLLib(TSSLLib value) {
  recalcularSSLLib_ = false;
  // Switches recalculation back on however the method is left, even by an exception from one of
  // the setters below; otherwise later changes of a kind would no longer update SSLLib.
  ScopeExit retomar([this]() noexcept { recalcularSSLLib_ = true; });
  for (const KindsOfLib& k : kSSLLibs) {
    if (k.lib != value) continue;
    SetSSLCryptLib(k.crypt);
    SetSSLHttpLib(k.http);
    SetSSLXmlSignLib(k.xmlSign);
  }
  // Reached for libCustom as well: it has no row in the table, so the three kinds stay as they are
  // and only the choice changes.
  sslLib_ = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value) {
  // Forwarding comes before storing, so if the certificate object throws, the old kind and the old
  // choice remain.
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetSSLCryptLib(value);
  sslCryptLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value) {
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetSSLHttpLib(value);
  sslHttpLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SetSSLXmlSignLib(value);
  sslXmlSignLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::RecalcularSSLLib() {
  if (!recalcularSSLLib_) return;
  // Starts from libCustom and replaces it only on a full match. With cryWinCrypt, httpWinHttp and
  // xsLibXml2 the result is libWinCrypt; changing only the HTTP kind to httpOpenSSL matches no row
  // and leaves libCustom.
  sslLib_ = libCustom;
  for (const KindsOfLib& k : kSSLLibs)
    if (k.crypt == sslCryptLib_ && k.http == sslHttpLib_ && k.xmlSign == sslXmlSignLib_)
      sslLib_ = k.lib;
}

int TGeralConf::FormaEmissaoCodigo() const {
  // A code that does not parse as a number gives 0.
  return ParseInteger<int>(TipoEmissaoToCodigo(formaEmissao_)).value_or(0);
}

std::string TGeralConf::FormatoAlerta() const {
  // One marker anywhere is enough. An empty pattern holds none and so yields the default.
  for (std::string_view marcador : kMarcadoresAlerta)
    if (formatoAlerta_.find(marcador) != std::string::npos) return formatoAlerta_;
  return kFormatoAlertaPadrao;
}

}  // namespace jox
