/*
 * Prepares raw text lines, cuts them into at most a hundred trimmed fields and walks a loaded
 * buffer of them. Preparation limits the length and replaces the markers first, so a "<jox>"
 * separates fields just as a typed "|" does. BufferLinhas runs both steps when its cursor moves,
 * writing into one string and one set of fields that the next move overwrites. Loading lines
 * leaves the cursor and those results untouched, so a reader must move the cursor before using
 * them.
 */
#include "txt/LineSplitter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {
namespace {

const std::string kLinhaVazia;

CamposLinha dividirPreparada(std::string_view resto) {
  CamposLinha campos;
  campos.dividir(resto);
  return campos;
}

}  // namespace

const std::string& CamposLinha::operator[](int k) const {
  if (k < 1 || k > kMaxCampos) return kLinhaVazia;
  return campos_[k - 1];
}

void CamposLinha::definir(int k, std::string valor) {
  assert(k >= 1 && k <= kMaxCampos);
  campos_[k - 1] = std::move(valor);
  // A high-water mark: setting field 7 after a three-field split makes it 7, so the next clear
  // reaches that field too.
  usados_ = std::max(usados_, static_cast<std::size_t>(k));
}

void CamposLinha::limpar() {
  for (std::size_t k = 0; k < usados_; ++k) campos_[k].clear();
  usados_ = 0;
}

void CamposLinha::dividir(std::string_view resto) {
  std::size_t k = 0;
  const char* p = resto.data();
  const char* const fim = p + resto.size();
  while (k < campos_.size() && p != fim) {
    const auto* barra =
        static_cast<const char*>(std::memchr(p, '|', static_cast<std::size_t>(fim - p)));
    // Trimmed in place, as TrimView trims: every field of every line passes here.
    const char* inicio = p;
    const char* termino = barra != nullptr ? barra : fim;
    while (termino > inicio && IsBlankChar(termino[-1])) --termino;
    while (inicio < termino && IsBlankChar(*inicio)) ++inicio;
    campos_[k++].assign(inicio, static_cast<std::size_t>(termino - inicio));
    // For "a|b|" the loop ends by p reaching fim instead, with k at 2: a closing "|" adds no
    // field.
    if (barra == nullptr) break;
    p = barra + 1;
  }
  // After a five-field line, a two-field one clears indexes 2 to 4; leftovers would show in
  // operator[] and in comparisons.
  for (std::size_t j = k; j < usados_; ++j) campos_[j].clear();
  usados_ = k;
}

void PrepararLinha(std::string& destino, std::string_view linha, bool trocarEComercial,
                   std::size_t maximo) {
  // A character takes at least one byte: a line of no more bytes than the limit is whole.
  if (linha.size() <= maximo)
    destino.assign(linha);
  else
    destino = Utf8Left(linha, maximo);
  // Most lines hold no marker: no second copy for them.
  if (destino.find("<jox>") != std::string::npos) destino = ReplaceAll(destino, "<jox>", "|");
  if (trocarEComercial) {
    for (char& c : destino)
      if (c == '&') c = ' ';
  }
}

std::string PrepararLinha(std::string_view linha, bool trocarEComercial, std::size_t maximo) {
  std::string texto;
  PrepararLinha(texto, linha, trocarEComercial, maximo);
  return texto;
}

CamposLinha DividirLinha(std::string_view linha, bool trocarEComercial, std::size_t maximo) {
  return dividirPreparada(PrepararLinha(linha, trocarEComercial, maximo));
}

BufferLinhas::BufferLinhas(std::function<bool()> trocarEComercial, std::size_t maximo)
    : trocarEComercial_(std::move(trocarEComercial)), maximo_(maximo) {}

void BufferLinhas::carregar(std::vector<std::string> linhas) {
  linhas_ = std::move(linhas);
}

void BufferLinhas::carregarTexto(std::string_view texto) {
  linhas_ = SplitTextLines(texto);
}

const std::string& BufferLinhas::linha(int n) const {
  if (n < 0 || n >= contagem()) return kLinhaVazia;
  return linhas_[static_cast<std::size_t>(n)];
}

bool BufferLinhas::definirCursor(int n) {
  if (n == cursor_) return false;
  cursor_ = n;
  // An index outside the buffer, such as -1, splits the empty line and so empties the fields.
  PrepararLinha(linhaPreparada_, linha(n), trocaEComercial(), maximo_);
  campos_.dividir(linhaPreparada_);
  return true;
}

void BufferLinhas::percorrer(const std::function<bool(int, const CamposLinha&)>& f) {
  definirCursor(-1);
  // The count is read anew at each pass, and a stop by f leaves the cursor on that line.
  for (int n = 0; n < contagem(); ++n) {
    definirCursor(n);
    if (!f(n, campos_)) return;
  }
}

}  // namespace jox
