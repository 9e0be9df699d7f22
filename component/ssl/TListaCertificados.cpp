/*
 * Appends certificates, blank or handed over, to the list.
 */
#include "component/ssl/TListaCertificados.h"

namespace jox {

TDadosCertificado& TListaCertificados::New() {
  items_.push_back(std::make_unique<TDadosCertificado>());
  // The reference survives later appends: growth moves only the pointers.
  return *items_.back();
}

std::size_t TListaCertificados::Add(std::unique_ptr<TDadosCertificado> item) {
  items_.push_back(std::move(item));
  return items_.size() - 1;
}

}  // namespace jox
