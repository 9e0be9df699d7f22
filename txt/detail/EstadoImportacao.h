#pragma once

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/CodeTable.h"
#include "model/Decimal.h"
#include "model/TNFe.h"
#include "txt/ContextoImportacao.h"
#include "txt/ConversaoTxt.h"
#include "txt/EtapasImportacao.h"
#include "txt/IMensagensTxt.h"
#include "txt/LineSplitter.h"
#include "txt/VariaveisImportacao.h"

namespace jox {
class TZeltNFe;
}

namespace jox::detail {

// What one import keeps while it reads the records of one TXT into the current document.
struct EstadoImportacao {
  EstadoImportacao(TZeltNFe& zelt_, TNFe& nfe_, const ContextoImportacao& contexto_,
                   VariaveisImportacao& variaveis_, const EtapasImportacao& etapas_,
                   IMensagensTxt& mensagens_)
      : zelt(zelt_),
        nfe(nfe_),
        contexto(contexto_),
        variaveis(variaveis_),
        etapas(etapas_),
        mensagens(mensagens_) {}

  TZeltNFe& zelt;
  TNFe& nfe;
  const ContextoImportacao& contexto;
  VariaveisImportacao& variaveis;
  const EtapasImportacao& etapas;
  IMensagensTxt& mensagens;

  // The line being read and its record id as written, for the messages.
  int linha = 0;
  std::string_view id;
  // The records no reader expects, told together at the end: the first ones with their lines,
  // and how many there were.
  struct Inesperado {
    int linha;
    std::string id;
  };
  std::vector<Inesperado> inesperados;
  int totalInesperados = 0;

  // -1 until the first "H"; the item every item and tax record addresses.
  int indiceItem = -1;
  // -1 until the first "Y07".
  int indiceDuplicata = -1;
  bool erro = false;
  // The loop stops after this record.
  bool parar = false;
  // The item's additional information held from its "H" until its notes are written, and
  // whether they have been.
  std::string textoItem;
  bool notasEscritas = true;

  // The current item; a record that needs one before any "H" fails naming itself and its line.
  TDetCollectionItem& item();
};

// Field conversions: a value is taken only when its field is not empty, unless the caller
// converts "always".
inline void SeInteiro(const std::string& campo, int& destino) {
  if (!campo.empty()) destino = TxtInteiro(campo);
}
inline void SeInteiro(const std::string& campo, std::int64_t& destino) {
  if (!campo.empty()) destino = TxtInteiro64(campo);
}
inline void SeDecimal(const std::string& campo, Decimal4& destino) {
  if (!campo.empty()) destino = TxtDecimal(campo);
}
inline void SeDouble(const std::string& campo, double& destino) {
  if (!campo.empty()) destino = TxtDouble(campo);
}
// A code compared as text with the record's table; a code outside it leaves the field as it is.
template <class V, std::size_t N>
void SeCodigo(std::string_view campo, const CodePair<V> (&tabela)[N], V& destino) {
  const auto ascii = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  };
  // An ASCII field against an ASCII code: the same comparison as the table's matcher (only a to
  // z folded, the last match winning), made in place.
  if (ascii(campo)) {
    const auto maiuscula = [](char ch) {
      return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    };
    const auto igual = [&](std::string_view codigo) {
      if (codigo.size() != campo.size() || !ascii(codigo)) return false;
      for (std::size_t k = 0; k < codigo.size(); ++k)
        if (maiuscula(codigo[k]) != maiuscula(campo[k])) return false;
      return true;
    };
    const CodePair<V>* achado = nullptr;
    for (const CodePair<V>& par : tabela)
      if (igual(par.first)) achado = &par;
    if (achado != nullptr) destino = achado->second;
    return;
  }
  bool ok = false;
  const V valor = FindValueByCode(campo, tabela, ok);
  if (ok) destino = valor;
}
// A code read as an integer (an unreadable one is a conversion error), then compared as
// `digitos`-wide text with the table. Its text is digits and a sign, which a table's code (ASCII)
// matches with the letter case ignored only when they are the same bytes: compared so, the last
// match winning, as the table's matcher has it.
template <class V, std::size_t N>
void SeCodigoInteiro(const std::string& campo, const CodePair<V> (&tabela)[N], V& destino,
                     std::size_t digitos = 1) {
  if (campo.empty()) return;
  const int valor = TxtInteiro(campo);
  char texto[32];
  char* fim = std::to_chars(texto, texto + sizeof texto, valor).ptr;
  const auto tamanho = static_cast<std::size_t>(fim - texto);
  std::size_t zeros = 0;
  if (valor >= 0 && tamanho < digitos) zeros = std::min(digitos - tamanho, sizeof texto - tamanho);
  if (zeros > 0) {
    std::memmove(texto + zeros, texto, tamanho);
    std::memset(texto, '0', zeros);
  }
  const std::string_view codigo(texto, tamanho + zeros);
  const CodePair<V>* achado = nullptr;
  for (const CodePair<V>& par : tabela)
    if (par.first == codigo) achado = &par;
  if (achado != nullptr) destino = achado->second;
}

// The readers of each group of records; `id` is field 1 upper-cased.
void LerIdentificacao(EstadoImportacao& e, std::string_view id, const CamposLinha& c);
void LerParticipantes(EstadoImportacao& e, std::string_view id, const CamposLinha& c);
void LerItem(EstadoImportacao& e, std::string_view id, const CamposLinha& c);
void LerIcms(EstadoImportacao& e, std::string_view id, const CamposLinha& c);
void LerTributos(EstadoImportacao& e, std::string_view id, const CamposLinha& c);
void LerTotaisTransporte(EstadoImportacao& e, std::string_view id, const CamposLinha& c);
// The notes of the current item (its ICMS's FCP amounts, then the text held from its "H"),
// written once per item.
void EscreverNotasItem(EstadoImportacao& e);

}  // namespace jox::detail
