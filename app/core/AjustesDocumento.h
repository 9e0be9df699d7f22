#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/Controle.h"

namespace jox {

class AppState;

// The settings a document keeps from its entry into the chain to its end: its environment, its
// recipients and mail server, the folders it is filed in and the watch folder its input came
// from, its forms' options, preview, copies and printer. Every step of that document, and a
// restart's owed work (its mark keeps them), reads these; a setting saved meanwhile applies from
// the next document. The mail server and account go with it on its own road only: its record
// keeps neither (see the table). Outside the chain they are the settings as the window holds
// them now.
class AjustesDocumento {
 public:
  // Each kept setting by its name and its value as a record keeps it: a text as it is, a box or
  // a button "S" or "N", a number in decimal.
  using Valores = std::vector<std::pair<std::string, std::string>>;

  // The settings as the window holds them now.
  static AjustesDocumento Atuais(const AppState& estado);
  // What a record kept of them; each one it does not hold (a record of an earlier version, a
  // setting added since) as the window holds it now. A value that is no value of its setting (a
  // number out of its range) was already refused by `ValorValido`.
  static AjustesDocumento Guardados(const AppState& atuais, const Valores& valores);

  Valores valores() const;
  // Whether `valor` is a value the writer gives the kept setting of that name; a name that is no
  // kept setting (a later version's) is passed over, and counts as valid.
  static bool ValorValido(std::string_view nome, std::string_view valor);

  // The kept setting's value; std::logic_error for a control that is no kept setting.
  const std::string& text(Controle c) const;
  bool checked(Controle c) const;
  int value(Controle c) const;
  // The text as the operator reads it (a control never set reads as empty), as AppState's.
  const std::string& shownText(Controle c) const;

  // The controls kept, in the records' order.
  static std::vector<Controle> Controles();

  bool operator==(const AjustesDocumento&) const = default;

 private:
  struct Valor {
    std::string texto;
    bool marcado = false;
    int valor = 0;
    bool operator==(const Valor&) const = default;
  };
  const Valor& at(Controle c) const;

  std::vector<Valor> valores_;
};

}  // namespace jox
