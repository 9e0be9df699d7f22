#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/CodeTable.h"

namespace jox {

// Levels of the folders that stored documents go into.
enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

inline constexpr CodePair<TTagOrdenacaoPath> kTagOrdenacaoPathNome[] = {
    {"(nenhum)", opNenhum}, {"CNPJ", opCNPJ},       {"Modelo", opModelo},
    {"Data", opData},       {"Literal", opLiteral}, {"IE", opIE}};

inline std::string TagOrdenacaoPathToNome(TTagOrdenacaoPath value) {
  return FindCodeByValue(value, kTagOrdenacaoPathNome);
}

struct TOrdenacaoPathItem {
  TTagOrdenacaoPath Item = opNenhum;

  bool operator==(const TOrdenacaoPathItem&) const = default;
};

// The order of the folder levels, filled from the configuration's flags on first use.
class TOrdenacaoPath {
 public:
  TOrdenacaoPathItem& Add() { return items_.emplace_back(); }
  TOrdenacaoPathItem& Items(std::size_t i) { return items_.at(i); }
  const TOrdenacaoPathItem& Items(std::size_t i) const { return items_.at(i); }
  std::size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

  bool operator==(const TOrdenacaoPath&) const = default;

 private:
  std::vector<TOrdenacaoPathItem> items_;
};

}  // namespace jox
