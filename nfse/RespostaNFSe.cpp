#include "nfse/RespostaNFSe.h"

#include "model/TextUtils.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"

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

bool BemFormado(std::string_view xml) {
  try {
    XmlDocument::Parse(xml);
    return true;
  } catch (const XmlError&) {
    return false;
  }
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
  // Read: the provider's remark is there, in an answer that is whole XML.
  const auto marca = r.texto.find("Answer=\"");
  r.legivel = marca != std::string::npos && r.texto.find("\"/>", marca) != std::string::npos &&
              BemFormado(corpo);
  return r;
}

}  // namespace jox
