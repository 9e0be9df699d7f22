/*
 * Stores descriptors by position, turning the 1-based k into index k - 1.
 */
#include "txt/DescritoresCampo.h"

#include <utility>

namespace jox {

namespace {
// operator[] returns a reference, so an out-of-range read needs an object that outlives the call.
const std::string kVazio;
}

const std::string& DescritoresCampo::operator[](int k) const {
  if (k < 1 || k > kMaxCampos) return kVazio;
  return textos_[static_cast<std::size_t>(k - 1)];
}

void DescritoresCampo::definir(int k, std::string descritor) {
  if (k < 1 || k > kMaxCampos) return;
  textos_[static_cast<std::size_t>(k - 1)] = std::move(descritor);
}

void DescritoresCampo::limpar() {
  for (std::string& texto : textos_) texto.clear();
}

}  // namespace jox
