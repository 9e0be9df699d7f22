#include "app/startup/AcessoRede.h"

#include <sys/stat.h>

#include <cstdint>

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

constexpr std::string_view kArquivo = "file://";
// A file read without a bound of the caller's still has one.
constexpr std::uintmax_t kSemLimite = 64 * 1024 * 1024;

int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::filesystem::path CaminhoDoEndereco(std::string_view url) {
  std::string caminho;
  for (std::size_t i = kArquivo.size(); i < url.size(); ++i) {
    // Decodes only a "%" with two hex digits after it, so "a%20b" becomes "a b" while "100%" keeps
    // its sign.
    if (url[i] == '%' && i + 2 < url.size() && ValorHex(url[i + 1]) >= 0 &&
        ValorHex(url[i + 2]) >= 0) {
      caminho += static_cast<char>(ValorHex(url[i + 1]) * 16 + ValorHex(url[i + 2]));
      i += 2;
    } else {
      caminho += url[i];
    }
  }
  return caminho;
}

HttpResponse LerArquivo(const std::string& url, std::size_t maximo) {
  const std::filesystem::path caminho = CaminhoDoEndereco(url);
  // Its size is checked before a byte is read, and the read is bounded: a huge file, or a link
  // to a device, never fills the memory.
  struct stat st {};
  // A maximum of 0 means the caller set no bound; this check is then skipped and kSemLimite bounds
  // the read below. A path that stat cannot read, or that is no regular file, is also left to the
  // read.
  if (::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode) && maximo > 0 &&
      static_cast<std::uintmax_t>(st.st_size) > maximo)
    throw HttpError(HttpError::Kind::ResponseTooLarge, 0,
                    caminho.string() + " tem mais de " + std::to_string(maximo) + " bytes", false);
  HttpResponse r;
  try {
    r.body = ReadRegularFileBytes(caminho, maximo > 0 ? maximo : kSemLimite, nullptr, true);
  } catch (const EFile& e) {
    throw HttpError(HttpError::Kind::Other, 0, e.what(), false);
  }
  r.status = 200;
  return r;
}

}  // namespace

std::string EnderecoDeArquivo(const std::filesystem::path& arquivo) {
  std::string url(kArquivo);
  for (char c : arquivo.string()) {
    // The sign itself is escaped so that a file really named "a%20b" survives the round trip: it
    // is written "a%2520b" and decoded once.
    if (c == '%')
      url += "%25";
    else if (c == ' ')
      url += "%20";
    else
      url += c;
  }
  return url;
}

HttpResponse AcessoRede::get(const std::string& url, bool soCabecalhos) const {
  HttpGetRequest pedido;
  pedido.url = url;
  pedido.timeout = config.tempoLimite;
  pedido.headersOnly = soCabecalhos;
  return get(std::move(pedido));
}

HttpResponse AcessoRede::get(HttpGetRequest pedido) const {
  // Trust and size bound come from the configuration and replace whatever the caller put in the
  // request; its time-out and other fields stay. A file address uses only the URL and the size
  // bound.
  pedido.extraCaPath = config.pastaCa;
  pedido.maxResponseBytes = config.maxResposta;
  if (pedido.url.size() >= kArquivo.size() &&
      SameText(pedido.url.substr(0, kArquivo.size()), kArquivo))
    return LerArquivo(pedido.url, config.maxResposta);
  return http.Get(pedido);
}

}  // namespace jox
