/*
 * Validates XML texts with libxml2 against one schema, compiled in the constructor and shared by
 * every later call. Each call makes its own document and validation context, and both are freed on
 * return.
 */
#include "support/ValidacaoLibxml2.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <stdexcept>

namespace jox::test {

ValidacaoLibxml2::ValidacaoLibxml2(const std::filesystem::path& schema) {
  std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxt*)> leitor(
      xmlSchemaNewParserCtxt(schema.string().c_str()), xmlSchemaFreeParserCtxt);
  schema_ = leitor ? xmlSchemaParse(leitor.get()) : nullptr;
  if (!schema_) throw std::runtime_error("libxml2 cannot read " + schema.string());
}

ValidacaoLibxml2::~ValidacaoLibxml2() {
  xmlSchemaFree(schema_);
}

bool ValidacaoLibxml2::Valida(std::string_view texto) const {
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr, 0),
      xmlFreeDoc);
  std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxt*)> contexto(
      xmlSchemaNewValidCtxt(schema_), xmlSchemaFreeValidCtxt);
  // Zero alone means valid: a positive result is a validation error and -1 an internal one. Text
  // that does not parse leaves `doc` null and gives false.
  return doc && contexto && xmlSchemaValidateDoc(contexto.get(), doc.get()) == 0;
}

}  // namespace jox::test
