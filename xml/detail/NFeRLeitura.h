#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/CodeTable.h"
#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/TLeitor.h"
#include "model/TNFe.h"

// Reading helpers shared by the NF-e reader's source files.

namespace jox::detail {

inline constexpr std::size_t npos = std::string_view::npos;

// XML's white space: blank, tab, carriage return and line feed.
inline bool EhBranco(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// XML text as this reader decodes it: besides what DecodeXmlText knows, decimal character
// references and &apos; are decoded, so that a value another issuer wrote that way is not
// written back with its ampersand escaped. Nothing else (no DTD entity) is ever expanded.
std::string DecodificarTexto(std::string_view bruto);

// The raw value of attribute `nome` in the start tag that opens `grupo`, whitespace around
// "=" and either quote allowed; false when the tag has no such attribute.
bool AtributoDaTagInicial(std::string_view grupo, std::string_view nome, std::string& valor);

// The tags of a text, found in one pass and grouped by name. TLeitor scans a text again for
// every group and every field it is asked for, which for a document of 990 items is nearly
// all of the reading time; with the index each question is a search among the tags of one
// name. The answers are TLeitor's own rules (rExtrai for groups, rCampo for fields), for
// any part [a, b) of the text taken as the text TLeitor would search.
class IndiceDeTags {
 public:
  // The text must outlive the index and stay unchanged while it is used.
  void Indexar(std::string_view texto);
  std::string_view Texto() const { return texto_; }

  // Where TLeitor::rExtrai(n, nome, nome, item) finds its group when [a, b) is the text of
  // level n - 1: [inicio, fim). False when it finds none, also for a group whose closing
  // tag is missing altogether.
  bool Localizar(std::string_view nome, int item, std::size_t a, std::size_t b, std::size_t& inicio,
                 std::size_t& fim) const;
  // The content of the first element `nome` of the group [a, b) as TLeitor::rCampo locates
  // it (name in any letter case; a start tag with attributes counts from the last ">"
  // before the closing tag), trimmed; empty when absent.
  std::string_view Conteudo(std::string_view nome, std::size_t a, std::size_t b) const;

 private:
  // One tag: the position of its "<" and its form, the character after the name: '>', ' '
  // or ':' for a start tag, 'F' for "</nome>" and 'f' for "</nome:".
  struct Marca {
    std::size_t pos;
    char forma;
  };
  // A name in any letter case and its tags, in text order, in marcas_[primeira, fim).
  struct Nome {
    std::uint64_t chave;
    std::string_view nome;
    std::uint32_t primeira;
    std::uint32_t fim;
  };

  const Nome* Procurar(std::string_view nome) const;
  // The first tag of the name at or after position a.
  std::uint32_t Primeira(const Nome& n, std::size_t a) const;

  std::string_view texto_;
  std::vector<Nome> nomes_;
  std::vector<Marca> marcas_;
  // Hash table of positions in nomes_, -1 for a free slot.
  std::vector<std::int32_t> tabela_;
  std::size_t mascara_ = 0;
  // Scratch of Indexar: tags in text order with the name each belongs to.
  std::vector<std::pair<std::uint32_t, Marca>> lidas_;
};

// The element reader of one NF-e reading over one scope text (the whole document, or a copy
// of its items without line breaks), with the conversions every group uses. It keeps the
// levels of TLeitor as parts of the scope; the current group is also copied into l.Grupo,
// where TLeitor reads integers, dates and attributes. An absent field gives the empty text,
// zero or the zero date.
class LeitorNFe {
 public:
  explicit LeitorNFe(TLeitor& leitor) : l(leitor) {}
  LeitorNFe(const LeitorNFe&) = delete;
  LeitorNFe& operator=(const LeitorNFe&) = delete;

  // The text groups are looked for in from now on, as level 0; it must outlive this object
  // and stay unchanged.
  void DefinirEscopo(std::string_view texto);
  // The group of TLeitor::rExtrai(nivel, tag, tag, item); true when found, and then it is
  // the level `nivel` and the current group.
  bool Extrair(int nivel, std::string_view tag, int item = 1);
  // [inicio, fim) of the scope as the group of level `nivel` and the current group.
  void DefinirGrupo(int nivel, std::size_t inicio, std::size_t fim);
  std::string_view Escopo() const { return indice_.Texto(); }
  // The whole scope text as the current group.
  void GrupoInteiro() { DefinirGrupo(0, 0, indice_.Texto().size()); }
  std::string_view Grupo() const {
    return indice_.Texto().substr(grupoIni_, grupoFim_ - grupoIni_);
  }

  std::string Texto(std::string_view tag) const;
  // The content as written, trimmed, without decoding (tcEsp).
  std::string Bruto(std::string_view tag) const;
  // An integer field; a value the type cannot hold is refused naming the field, never wrapped.
  long long Inteiro64(std::string_view tag) const;
  int Inteiro(std::string_view tag) const;
  // Decimals go from the element's text straight into the fixed-point value, never through
  // a double; a content that is not a number reads as 0.
  Decimal4 Dec(std::string_view tag) const;
  Decimal10 Dec10(std::string_view tag) const;
  // For the model's double fields (unit prices, sugar-cane totals).
  double Real(std::string_view tag) const;
  TDateTime Data(std::string_view tag) const;
  TDateTime DataHora(std::string_view tag) const;
  TDateTime Hora(std::string_view tag) const;
  // The CNPJ field, or the CPF field when the CNPJ is blank.
  std::string CNPJCPF() const;

  // A coded field: its text through the enumeration's table; absent or unknown gives the
  // table's first value, or the value of its empty code.
  template <class V, std::size_t N>
  V Codigo(std::string_view tag, const CodePair<V> (&tabela)[N]) const {
    return FindValueByCode(Texto(tag), tabela);
  }
  // A coded field the layout writes as a number: its integer value as plain decimal text, so
  // that an absent tag looks up "0".
  template <class V, std::size_t N>
  V CodigoNumerico(std::string_view tag, const CodePair<V> (&tabela)[N]) const {
    return FindValueByCode(std::to_string(Inteiro64(tag)), tabela);
  }
  // A code that decides how the document is handled or what it declares (environment, emission
  // type, model, direction, purpose, payment form): a present, non-empty code outside the table
  // is refused instead of silently becoming the table's first value (an unknown environment
  // must never read as production, nor a payment by PIX as cash).
  template <class V, std::size_t N>
  V CodigoEstrito(std::string_view tag, const CodePair<V> (&tabela)[N]) const {
    const std::string codigo = Texto(tag);
    bool ok;
    const V valor = FindValueByCode(codigo, tabela, ok);
    if (!ok && !codigo.empty()) ConteudoInvalido(tag, codigo);
    return valor;
  }

  TLeitor& l;

  [[noreturn]] static void ConteudoInvalido(std::string_view tag, std::string_view valor);

 private:
  IndiceDeTags indice_;
  // [inicio, fim) of each level in the scope; level 0 is the whole scope.
  std::array<std::pair<std::size_t, std::size_t>, TLeitor::kNiveis> niveis_{};
  std::size_t grupoIni_ = 0;
  std::size_t grupoFim_ = 0;
};

// The integer `texto` (the content of field `tag`) as the model's int holds it; a value beyond
// its range is refused naming the field.
int InteiroDoCampo(std::string_view tag, std::string_view texto);

// The stretch of the text that holds the items: from the first det start tag up to, not
// including, the first "<total"; false when the text has no items.
bool TrechoDosItens(std::string_view texto, std::size_t& inicio, std::size_t& fim);

// Clears nfe.Det and reads into it every item of the stretch [inicio, fim) of r's scope (see
// TrechoDosItens), numbering them by position.
void LerItens(LeitorNFe& r, TNFe& nfe, std::size_t inicio, std::size_t fim);

}  // namespace jox::detail
