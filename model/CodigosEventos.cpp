/*
 * Turns the codes of DF-e events, authors, operations, situations, transport modes and schemas
 * into enumeration values, and some of them back, by scanning the header's constant tables. Event
 * codes are written from one table but read through a process-wide registry of parsers kept by
 * family name, so a family has to be registered before its codes can be read. A schema name
 * without a match throws; the other table decoders fall back to the first pair's value.
 */
#include "model/CodigosEventos.h"

#include <cassert>
#include <stdexcept>

namespace jox {

namespace {

// The event code is found by ordinal: the table must list every value once, in order.
constexpr bool TpEventoEmOrdem() {
  int ordinal = 0;
  for (const auto& [codigo, valor] : kTpEvento)
    if (static_cast<int>(valor) != ordinal++) return false;
  // The loop alone would pass a table cut short after some row; comparing the count with 57 + 1 =
  // 58 demands the last rows too.
  return ordinal == teInclusaoDFe + 1;
}
static_assert(TpEventoEmOrdem());

// Family names compare in upper case of the letters a to z only.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::string TpEventoToCodigo(TkdwTpEvento value) {
  return FindCodeByValue(value, kTpEvento);
}

std::string TpEventoToNome(TkdwTpEvento value) {
  return FindCodeByValue(value, kTpEventoNome);
}

void EventParserRegistry::Register(TStrToTpEvento parser, std::string_view nomeDFe) {
  assert(parser != nullptr);
  std::string nome = UpperAscii(nomeDFe);
  for (const auto& entry : entries_)
    if (entry.NomeDFe == nome) return;
  entries_.push_back({std::move(nome), parser});
}

TkdwTpEvento EventParserRegistry::Parse(std::string_view code, std::string_view nomeDFe,
                                        bool& ok) const {
  const std::string nome = UpperAscii(nomeDFe);
  TkdwTpEvento result = teNaoMapeado;
  // Preset for a family with no entry; when one matches, its parser receives ok and settles it.
  ok = false;
  // No break is needed, as Register lets in one entry for each name.
  for (const auto& entry : entries_)
    if (entry.NomeDFe == nome && entry.StrToTpEventoMethod != nullptr)
      result = entry.StrToTpEventoMethod(code, ok);
  return result;
}

EventParserRegistry& GetEventParserRegistry() {
  // Built at the first call, so a registration made during another unit's static initialisation
  // finds it ready.
  static EventParserRegistry registry;
  return registry;
}

void ResetEventParserRegistry() {
  GetEventParserRegistry().Clear();
}

void RegisterEventKindParser(TStrToTpEvento parser, std::string_view nomeDFe) {
  GetEventParserRegistry().Register(parser, nomeDFe);
}

TkdwTpEvento CodigoToTpEventoDFe(std::string_view code, std::string_view nomeDFe, bool& ok) {
  return GetEventParserRegistry().Parse(code, nomeDFe, ok);
}

std::string TipoAutorToCodigo(TkdwTipoAutor value) {
  return FindCodeByValue(value, kTipoAutor);
}
TkdwTipoAutor CodigoToTipoAutor(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoAutor, ok);
}
TkdwTipoAutor CodigoToTipoAutor(std::string_view code) {
  return FindValueByCode(code, kTipoAutor);
}

std::string IndOperacaoToCodigo(TkdwIndOperacao value) {
  return FindCodeByValue(value, kIndOperacao);
}
TkdwIndOperacao CodigoToIndOperacao(std::string_view code, bool& ok) {
  return FindValueByCode(code, kIndOperacao, ok);
}
TkdwIndOperacao CodigoToIndOperacao(std::string_view code) {
  return FindValueByCode(code, kIndOperacao);
}

TSituacaoDFe CodigoToSituacaoDFe(std::string_view code, bool& ok) {
  return FindValueByCode(code, kSituacaoDFe, ok);
}
TSituacaoDFe CodigoToSituacaoDFe(std::string_view code) {
  return FindValueByCode(code, kSituacaoDFe);
}

TkdwteModal CodigoToModal(std::string_view code, bool& ok) {
  return FindValueByCode(code, kModal, ok);
}
TkdwteModal CodigoToModal(std::string_view code) {
  return FindValueByCode(code, kModal);
}

TSchemaDFe NomeToSchemaDFe(std::string_view schema) {
  // Without an underscore find gives npos and the whole text is kept: "resNFe" still resolves,
  // while "resNFe.xsd" becomes "schresNFe.xsd" and throws.
  std::string nome(schema.substr(0, schema.find('_')));
  // The prefix test counts letter case, the lookup does not: "SCHprocNFe" becomes
  // "schSCHprocNFe" and is refused.
  if (nome.compare(0, 3, "sch") != 0) nome.insert(0, "sch");
  bool ok;
  const TSchemaDFe value = FindValueByCode(nome, kSchemaDFeNome, ok);
  // Without this test an unknown name would come back as schresNFe, the first pair's value.
  if (!ok) throw std::runtime_error("\"" + nome + "\" não é um valor TSchemaDFe válido.");
  return value;
}

}  // namespace jox
