#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jox {

// One record of work the program owes (a document's send, filing, print and mails; an event's
// proof, print and mails; an offline sale's send): its values by name, in the order written.
// A name may stand more than once, where each act done adds a line of its own. The record knows
// nothing of what its values mean: each kind of owed work says that.
struct RegistroDevido {
  std::vector<std::pair<std::string, std::string>> valores;

  // The first value of that name; none when there is none.
  const std::string* primeiro(std::string_view nome) const;
  // The same, or "" when there is none.
  std::string valor(std::string_view nome) const;
  // Every value of that name, in order.
  std::vector<std::string> todos(std::string_view nome) const;
  // Whether a value of that name stands.
  bool tem(std::string_view nome) const { return primeiro(nome) != nullptr; }
  // Added at the end.
  void acrescentar(std::string nome, std::string valor);

  bool operator==(const RegistroDevido&) const = default;
};

// The forms a record's text has had. `Atual` is the one every record is written in: a first line
// "DEVIDO|1", then one line per value, NAME|value, CR LF, the value byte for byte with its
// control bytes (a line break, a NUL) and "%" written as "%" and two hexadecimal digits. The
// earlier ones are still read: an emission's mark of the second form ("FORMATO|2", its values
// coded the same way), an event's mark ("MARCAEVENTO|1", its texts in Base64) and the plain
// lines of the first marks and of the offline queue (values as they stand, byte for byte).
enum class FormaRegistro { Atual, Marca, Evento, Simples };

// The record's text in the present form.
std::string TextoDoRegistro(const RegistroDevido& registro);
// One line of that form, as an act done is added at a record's end.
std::string LinhaDoRegistro(std::string_view nome, std::string_view valor);

// A record read from its text, in whichever form it was written: only whole lines (one a crash
// cut short at the end is not there), and their length in `inteiras`. None, with the reason in
// the operator's words, for a text no writer of records gives, and for one whose first line
// names one of these forms at a version this program does not know (a later program's): that is
// never read as an earlier form.
struct RegistroLido {
  RegistroDevido registro;
  FormaRegistro forma = FormaRegistro::Atual;
  std::size_t inteiras = 0;
};
std::optional<RegistroLido> LerRegistro(std::string_view texto, std::string& motivo);

}  // namespace jox
