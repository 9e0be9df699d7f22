/*
 * Turns the values of a download bulletin into an address and a local file name, and judges
 * whether that name can be used. CortarLink only cuts and adjusts and refuses nothing; the verdict
 * on a name is left to RecusaNomeArquivo.
 */
#include "app/core/LinkDownload.h"

#include "model/TextUtils.h"

namespace jox {

namespace {

constexpr std::size_t kMaxNome = 100;

// The name as a message may show it: control characters as "?".
std::string Visivel(std::string_view nome) {
  std::string s(nome);
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and turn
  // into "?".
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return s;
}

}  // namespace

LinkDownload CortarLink(std::string_view valor, TipoLink tipo) {
  // endereco stays unset here, which a caller can tell from the empty string a value without "/"
  // gives.
  if (tipo == TipoLink::Suporte && Trim(valor).empty()) return LinkDownload{};
  LinkDownload l;
  const auto barra = valor.rfind('/');
  if (barra == std::string_view::npos) {
    l.endereco = std::string();
    l.nome = Utf8Left(valor, kMaxNome);
  } else {
    l.endereco = std::string(valor.substr(0, barra));
    l.nome = Utf8Left(valor.substr(barra + 1), kMaxNome);
  }
  switch (tipo) {
    case TipoLink::SeteZip:
      // "7z.dll_.pdf" becomes "7z.dll.pdf", then "7z.dll"; the reverse order would leave
      // "7z.dll_".
      l.nome = ReplaceAll(ReplaceAll(LowerCase(l.nome), "_.pdf", ".pdf"), ".pdf", "");
      break;
    case TipoLink::Programa:
    case TipoLink::Biblioteca:
      l.nome = LowerCase(l.nome);
      break;
    case TipoLink::Schemas:
      l.nome = ReplaceAll(LowerCase(l.nome), "_.pdf", ".pdf");
      break;
    case TipoLink::Manual:
    case TipoLink::Suporte:
      break;
  }
  return l;
}

std::string NomeCompactado(std::string_view nome) {
  return ReplaceAll(UpperCase(nome), "PDF", "7Z");
}

bool Informado(const AppState& estado, Controle c) {
  const std::string& valor = estado.text(c);
  return !Trim(valor).empty() && valor != NomeControle(c);
}

std::optional<std::string> RecusaNomeArquivo(std::string_view nome) {
  const std::string inicio =
      "O nome de arquivo \"" + Visivel(nome) + "\" do boletim foi recusado: ";
  if (nome.empty()) return inicio + "está vazio.";
  if (Utf8Length(nome) > kMaxNome) return inicio + "tem mais de 100 caracteres.";
  // front() needs the empty name already refused; this test also stops "..".
  if (nome.front() == '.') return inicio + "começa com \".\".";
  for (char c : nome) {
    if (c == '/' || c == '\\') return inicio + "não pode conter \"/\" nem \"\\\".";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return inicio + "contém um caractere de controle.";
  }
  return std::nullopt;
}

}  // namespace jox
