#pragma once

#include <stdexcept>

namespace jox {

// An update or download that could not be made; the message is the operator's text. The step
// that ran it shows the text and goes no further.
class EAtualizacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An update refused because its source or its package cannot be trusted to be the maker's or
// this program's: nothing is installed and the start-up goes on as when nothing is new.
class ERecusaAtualizacao : public EAtualizacao {
 public:
  using EAtualizacao::EAtualizacao;
};

}  // namespace jox
