/*
 * Steps the finger's animation and walks the TXT for the field a rejection points to. The walk
 * filters lines by item, loads each line's descriptors and returns at the first matching position.
 * Both public functions work on their arguments alone and keep nothing between calls.
 */
#include "txt/DedoLocalizador.h"

#include <algorithm>
#include <array>

#include "model/TextUtils.h"
#include "txt/LayoutTxt.h"

namespace jox {

namespace {

// The records a document holds once: they match by field id and tag, whatever their value.
constexpr std::array<std::string_view, 19> kRegistrosUnicos = {
    "B",   "C",   "C02", "C05", "E",   "E02", "E03", "E05", "F01", "G01",
    "W02", "X",   "X03", "X04", "X18", "X26", "Y02", "Z",   "ZA"};

bool Unico(std::string_view id) {
  return std::find(kRegistrosUnicos.begin(), kRegistrosUnicos.end(), id) != kRegistrosUnicos.end();
}

// The field id and tag of a descriptor "B02  | cUF", trimmed and upper case.
void PartesDescritor(const std::string& descritor, std::string& id, std::string& tag) {
  // "B02  | cUF" gives id "B02" and tag "CUF". Without a bar the tag must be cleared, since the
  // caller reuses both strings from one position to the next.
  const auto barra = descritor.find('|');
  if (barra == std::string::npos) {
    id = UpperCase(Trim(descritor));
    tag.clear();
    return;
  }
  id = UpperCase(Trim(descritor.substr(0, barra)));
  tag = UpperCase(Trim(Utf8Left(descritor.substr(barra + 1), 20)));
}

}  // namespace

// A step tested below the one that sets it runs in the same tick: when topo falls to 2, B raises
// it to 3 at once, and at 16 C1 brings it back to 15. The later changes wait a tick, their tests
// lying above.
AnimacaoDedo TickDedo(AnimacaoDedo a) {
  if (a.passo == "C") {
    if (--a.topo <= 2) a.passo = "B";
  }
  if (a.passo == "B") {
    a.intervaloMs = 30;
    if (++a.topo > 15) a.passo = "C1";
  }
  if (a.passo == "C3") {
    if (--a.topo <= 2) a.ligado = false;
  }
  if (a.passo == "B2") {
    if (++a.topo > 5) a.passo = "C3";
  }
  if (a.passo == "C2") {
    if (--a.topo <= 2) a.passo = "B2";
  }
  if (a.passo == "B1") {
    if (++a.topo > 10) a.passo = "C2";
  }
  if (a.passo == "C1") {
    if (--a.topo <= 2) a.passo = "B1";
  }
  return a;
}

CampoDoErro ProcurarCampoDoErro(const LinhasTxt& texto, const LocalizacaoRejeicao& erro) {
  CampoDoErro r;
  std::string itemAtual;
  int contagemBA02 = 0;
  DescritoresCampo descritores;
  std::string idPosicao, tagPosicao;
  int linha = 2;
  for (;; ++linha) {
    const CamposLinha campos = texto.campos(linha);
    // A blank id is the only way out without a match, so a line past the end has to read as blank.
    if (Trim(campos[1]).empty()) break;
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    const bool unico = Unico(id);
    if (id == "H" && !campos[2].empty()) itemAtual = Trim(campos[2]);
    if (erro.ErroIdCampo == "BA02") {
      if (id == "BA02") ++contagemBA02;
      // Lines after a BA02 keep its count: for ErroNItem "2" the search runs from the second BA02
      // up to the third.
      if (erro.ErroNItem != std::to_string(contagemBA02)) continue;
      itemAtual = std::to_string(contagemBA02);
    } else if (!erro.ErroNItem.empty() && erro.ErroNItem != itemAtual) {
      continue;
    }
    // The line as the editor shows it: the descriptors and captions of its record.
    const RotulosLinha rotulos = LayoutTxt::Rotular(campos[1]);
    rotulos.preencherDescritores(descritores);
    for (int k = 2; k <= LayoutTxt::kUltimaPosicao; ++k) {
      PartesDescritor(descritores[k], idPosicao, tagPosicao);
      // Once an item is named the tag alone is enough; otherwise a repeated record needs the value
      // plus the id or tag. The error's texts are compared as given, so they must come trimmed and
      // upper case.
      const bool casa =
          (!unico && UpperCase(Trim(campos[k])) == erro.ErroValor &&
           (idPosicao == erro.ErroIdCampo || tagPosicao == erro.ErroTag)) ||
          (!unico && !erro.ErroNItem.empty() && tagPosicao == erro.ErroTag) ||
          (unico && idPosicao == erro.ErroIdCampo && tagPosicao == erro.ErroTag);
      if (!casa) continue;
      r.linha = linha;
      r.posicao = k;
      r.legenda = std::string(rotulos.legenda(k));
      r.pagina = k >= 20 ? 1 : 0;
      if (Trim(r.legenda).empty()) {
        r.mensagem = kMsgCampoNaoEncontrado;
        return r;
      }
      r.encontrado = true;
      r.mensagem = Trim(campos[k]).empty()
                       ? "O campo => " + r.legenda + " está vazio !!!"
                       : "O conteúdo do campo => " + r.legenda + " é inválido !!!";
      return r;
    }
  }
  r.linha = linha;
  r.mensagem = kMsgCampoNaoEncontrado;
  return r;
}

}  // namespace jox
