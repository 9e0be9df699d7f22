#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace jox {

// The start's walk over every record of owed work, whatever its kind (a document's road, an
// offline sale's send, an event's or an inutilização's steps): each kind lists its records, and
// the walk finishes them one after another, the oldest first, each once. A record about a
// document (an event of an NF-e) waits for that document's own record: it comes after it, and
// when the document is still owed once its turn is over, the record is left owed and told.
// Finishing one may go on by itself (a document's road runs on the window's timers): the walk
// then waits until told that it ended.
class TrabalhoDevido {
 public:
  struct Item {
    std::string tipo;  // the kind that listed it
    std::string id;    // the record within its kind
    // The NF-e it is about (its key); empty for none.
    std::string chave;
    // The record is that document's own (its road, its offline send), not one about it.
    bool doDocumento = false;
    // When the record was first written (nanoseconds of the system clock): the walk's order.
    std::int64_t criado = 0;
  };
  enum class Desfecho {
    Concluido,  // its turn is over, done or left owed and told
    Segue,      // it goes on by itself: the walk waits for `seguir`
  };
  struct Tipo {
    std::string nome;
    std::function<std::vector<Item>()> listar;
    std::function<Desfecho(const Item&)> concluir;
    // Whether the record is still owed after its turn.
    std::function<bool(const Item&)> devido;
    // Tells that the record waits for its document, still owed.
    std::function<void(const Item&)> aguardaDocumento;
  };

  void registrar(Tipo tipo) { tipos_.push_back(std::move(tipo)); }
  // Every kind's records, listed now, finished oldest first until one goes on by itself or none
  // is left. `aoTerminar` runs once the last is over.
  void iniciar(std::function<void()> aoTerminar = {});
  // The record that went on by itself has ended: the walk goes on. Nothing when it waits for none.
  void seguir();
  // The walk stops where it is: the records not finished stay owed, none is taken any more and
  // `aoTerminar` does not run (the next start walks them).
  void parar();
  // Asked before each record is taken: false stops the walk there (parar). None: it goes on.
  std::function<bool()> podeSeguir;
  // The walk has records left, or waits for one.
  bool emCurso() const { return emCurso_; }
  bool aguardando() const { return atual_.has_value(); }

 private:
  const Tipo* tipo(const std::string& nome) const;
  // Its turn over: a document's record still owed holds back the records about it.
  void terminado(const Item& item);
  void andar();

  std::vector<Tipo> tipos_;
  std::deque<Item> fila_;
  std::optional<Item> atual_;
  std::set<std::string> documentosDevidos_;
  bool emCurso_ = false;
  bool andando_ = false;
  std::function<void()> aoTerminar_;
};

}  // namespace jox
