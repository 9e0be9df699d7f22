#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "component/ssl/TDadosCertificado.h"

namespace jox {

// The certificates of a store, in store order; owns its items.
class TListaCertificados {
 public:
  TDadosCertificado& New();
  // Appends the item and gives its index.
  std::size_t Add(std::unique_ptr<TDadosCertificado> item);
  TDadosCertificado& GetObject(std::size_t index) const { return *items_.at(index); }
  TDadosCertificado& operator[](std::size_t index) const { return GetObject(index); }
  std::size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TDadosCertificado>> items_;
};

}  // namespace jox
