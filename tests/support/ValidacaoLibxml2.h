#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

struct _xmlSchema;

namespace jox::test {

// libxml2 alone, as xmllint validates with its schema compiled once: the text read with
// xmllint's options and checked against the schema. What the program's own validation is
// measured against.
class ValidacaoLibxml2 {
 public:
  // Throws std::runtime_error when libxml2 cannot read the schema.
  explicit ValidacaoLibxml2(const std::filesystem::path& schema);
  ~ValidacaoLibxml2();
  ValidacaoLibxml2(const ValidacaoLibxml2&) = delete;
  ValidacaoLibxml2& operator=(const ValidacaoLibxml2&) = delete;

  bool Valida(std::string_view texto) const;

 private:
  _xmlSchema* schema_ = nullptr;
};

}  // namespace jox::test
