#include "delivery/RespostaNFSe.h"

#include "model/TextUtils.h"

namespace jox {

namespace {

// The text between the first start mark and the first end mark, both searched from the start;
// empty when either is missing or the end comes first.
std::string Entre(std::string_view texto, std::string_view inicio, std::string_view fim) {
  const auto i = texto.find(inicio);
  const auto f = texto.find(fim);
  if (i == std::string_view::npos || f == std::string_view::npos) return {};
  const auto de = i + inicio.size();
  if (f < de) return {};
  return std::string(texto.substr(de, f - de));
}

}  // namespace

bool RespostaNFSe::aceita() const {
  return texto.find("<NumeroVerificacao>") != std::string::npos &&
         texto.find("<CodigoNfse>") != std::string::npos && Utf8Length(verificacao) == 32;
}

std::string RespostaNFSe::verificacaoAgrupada() const {
  std::string agrupada;
  for (std::size_t g = 0; g < 8; ++g) {
    if (g > 0) agrupada += '.';
    agrupada += Utf8Mid(verificacao, g * 4, 4);
  }
  return agrupada;
}

RespostaNFSe RespostaNFSe::Ler(std::string_view corpo) {
  RespostaNFSe r;
  r.texto = ReplaceAll(corpo, "&lt;", "<");
  r.verificacao = Entre(r.texto, "<NumeroVerificacao>", "</NumeroVerificacao>");
  r.codigoNfse = Entre(r.texto, "<CodigoNfse>", "</CodigoNfse>");
  r.observacao = Entre(r.texto, "Answer=\"", "\"/>");
  return r;
}

}  // namespace jox
