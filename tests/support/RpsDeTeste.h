#pragma once

#include <string>

#include "model/TextUtils.h"
#include "support/TestSupport.h"

// The RPS of the test data (nfse/rps_000123.txt) as the NFS-e route sends it and as the
// provider's stub answers it, for the route's tests and the running program's.
namespace jox::test::rpsteste {

inline constexpr char kToken[] = "TOKEN-EMPRESA-7f3a";
// The verification code the stub accepts with, and as the DANFSe prints it in groups of four.
inline constexpr char kVerificacao[] = "A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6";
inline constexpr char kAgrupada[] = "A1B2.C3D4.E5F6.G7H8.I9J0.K1L2.M3N4.O5P6";
inline constexpr char kNamespace[] = "http://prestador.teste/WSNFEQuelma";
inline constexpr char kRejeitado[] =
    "O R.P.S. não foi aceito pelo Webservice da Prefeitura.\rVeja no quadro o motivo da rejeição.\r"
    "Se desejar, solicite suporte à Equipe JOX !!!";

// The request as the route files it: in the code page, with CR LF and an empty token.
inline std::string Requisicao() { return ReadFile(TestDataDir() / "nfse" / "NFSe000123.XML"); }

// The request as the provider must receive it: in UTF-8, with the company's token.
inline std::string RequisicaoComToken() {
  return ReplaceAll(Windows1252ToUtf8(Requisicao()), "<token xmlns=\"\"></token>",
                    std::string("<token xmlns=\"\">") + kToken + "</token>");
}

}  // namespace jox::test::rpsteste
