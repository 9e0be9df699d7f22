#pragma once

#include <array>
#include <string>

namespace jox {

// The field id and tag of each position of the record last shown in the editor, numbered 1 to
// 100 like the split fields; the rejection locator matches an error against them.
class DescritoresCampo {
 public:
  static constexpr int kMaxCampos = 100;

  // k outside 1..100 reads as empty.
  const std::string& operator[](int k) const;
  void definir(int k, std::string descritor);  // ignored outside 1..100
  void limpar();

  bool operator==(const DescritoresCampo&) const = default;

 private:
  std::array<std::string, kMaxCampos> textos_{};
};

}  // namespace jox
