#pragma once

#include <cstddef>

#include "model/CodeTable.h"
#include "model/TSSLDgst.h"

namespace jox {

// Kinds of the certificate object's back ends and settings. The back-end kinds keep every
// value of the published list; the ones this system does not contain fall back to the base
// class of their family.
enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
// The default of the largest answer taken from SEFAZ (Configuracoes.WebServices.
// TamanhoMaximoResposta): far beyond any answer of the services, small enough for the memory.
inline constexpr std::size_t kTamanhoMaximoRespostaPadrao = 64 * 1024 * 1024;

enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_SSHv2 };

// The value names of TSSLDgst, as the refusal messages of the crypto back ends show them.
inline constexpr CodePair<TSSLDgst> kSSLDgstNome[] = {
    {"dgstMD2", dgstMD2},       {"dgstMD4", dgstMD4},      {"dgstMD5", dgstMD5},
    {"dgstRMD160", dgstRMD160}, {"dgstSHA", dgstSHA},      {"dgstSHA1", dgstSHA1},
    {"dgstSHA256", dgstSHA256}, {"dgstSHA512", dgstSHA512}};

}  // namespace jox
