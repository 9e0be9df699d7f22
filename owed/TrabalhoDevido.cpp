/*
 * Runs queued records one at a time: `iniciar` sorts them into `fila_`, and `andar` takes them
 * from the front until one answers `Segue`, which parks it in `atual_` until `seguir` closes its
 * turn. `documentosDevidos_` holds the keys of documents still owed after their turn, which later
 * records with the same key are checked against.
 */
#include "owed/TrabalhoDevido.h"

#include <algorithm>
#include <tuple>

namespace jox {

const TrabalhoDevido::Tipo* TrabalhoDevido::tipo(const std::string& nome) const {
  for (const Tipo& t : tipos_)
    if (t.nome == nome) return &t;
  return nullptr;
}

void TrabalhoDevido::iniciar(std::function<void()> aoTerminar) {
  fila_.clear();
  atual_.reset();
  documentosDevidos_.clear();
  aoTerminar_ = std::move(aoTerminar);
  std::vector<std::pair<std::size_t, Item>> itens;
  for (std::size_t i = 0; i < tipos_.size(); ++i)
    if (tipos_[i].listar)
      for (Item& item : tipos_[i].listar()) itens.emplace_back(i, std::move(item));
  // Oldest first; of the same moment, the kinds in the order they were registered.
  std::stable_sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) {
    // Listed as (kind 1, moment 5), (kind 0, moment 5), (kind 1, moment 3), the items run as 3,
    // then kind 0, then kind 1.
    return std::tie(a.second.criado, a.first) < std::tie(b.second.criado, b.first);
  });
  for (auto& [i, item] : itens) fila_.push_back(std::move(item));
  emCurso_ = true;
  andar();
}

void TrabalhoDevido::seguir() {
  if (!atual_) return;
  const Item item = std::move(*atual_);
  // Emptied first, since `andar` takes nothing while `atual_` is set.
  atual_.reset();
  terminado(item);
  andar();
}

void TrabalhoDevido::parar() {
  fila_.clear();
  atual_.reset();
  emCurso_ = false;
  aoTerminar_ = nullptr;
}

void TrabalhoDevido::terminado(const Item& item) {
  const Tipo* t = tipo(item.tipo);
  if (item.doDocumento && !item.chave.empty() && t && t->devido && t->devido(item))
    documentosDevidos_.insert(item.chave);
}

void TrabalhoDevido::andar() {
  // A record finished here may end in a step that asks the walk to go on: it goes on from here.
  if (andando_) return;
  andando_ = true;
  while (!atual_ && !fila_.empty()) {
    if (podeSeguir && !podeSeguir()) {
      parar();
      break;
    }
    Item item = std::move(fila_.front());
    fila_.pop_front();
    const Tipo* t = tipo(item.tipo);
    if (!t || !t->concluir) continue;
    if (!item.doDocumento && !item.chave.empty()) {
      // The document's own record, not yet taken, goes first.
      const auto documento = std::find_if(fila_.begin(), fila_.end(), [&](const Item& outro) {
        return outro.doDocumento && outro.chave == item.chave;
      });
      if (documento != fila_.end()) {
        // With X, D, Y queued and D the document, the record lands between D and Y. A document's
        // own record is never put back, so this ends.
        fila_.insert(std::next(documento), std::move(item));
        continue;
      }
      if (documentosDevidos_.count(item.chave)) {
        if (t->aguardaDocumento) t->aguardaDocumento(item);
        continue;
      }
    }
    if (t->concluir(item) == Desfecho::Segue) {
      atual_ = std::move(item);
      break;
    }
    terminado(item);
  }
  andando_ = false;
  if (!atual_ && fila_.empty() && emCurso_) {
    emCurso_ = false;
    if (aoTerminar_) {
      // Moved out and cleared before the call, so the callback may itself start another walk with
      // a new callback.
      auto fim = std::move(aoTerminar_);
      aoTerminar_ = nullptr;
      fim();
    }
  }
}

}  // namespace jox
