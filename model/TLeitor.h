#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "model/TkdwTipoCampo.h"
#include "model/ValorCampo.h"

namespace jox {

// Reads NF-e documents and SEFAZ answers by plain text search, without an XML parser: a group
// is cut out by its start and end tags at a nesting level, then its fields are read one by one.
// Whatever is missing reads as an empty text or zero.
class TLeitor {
 public:
  static constexpr int kNiveis = 11;

  std::string Arquivo;  // the whole input
  std::string Grupo;    // the group of the last successful rExtrai, empty after a failed one

  // The file's lines, each followed by CR LF; the text is turned into UTF-8 (byte-order mark,
  // else UTF-8 when valid, else Windows-1252). Throws EZeltNFeException when unreadable.
  bool CarregarArquivo(const std::filesystem::path& caminhoArquivo);
  // The stream's whole content, unchanged.
  bool CarregarArquivo(std::istream& stream);

  // Cuts a group out of the level nivel - 1 (level 0 is Arquivo) and keeps it as level nivel
  // and as Grupo. Tags are matched with their case; tagFim empty means tagInicio; item counts
  // from 1 and skips one closing tag per earlier item. The reference stays valid until Grupo
  // changes.
  const std::string& rExtrai(int nivel, std::string_view tagInicio, std::string_view tagFim = {},
                             int item = 1);

  // Visits the groups tagInicio of level nivel - 1 in turn, each one kept as level nivel and
  // as Grupo exactly as rExtrai(nivel, tagInicio, {}, n) gives it for n = 1, 2, ..., up to the
  // first that is not found; visita returns false to stop there. The level's text is read
  // once, as it stood when the walk began, so an answer of thousands of items is read in
  // linear time (rExtrai skips the earlier items again for every item of level 1).
  void rExtraiCada(int nivel, std::string_view tagInicio,
                   const std::function<bool(const std::string& grupo)>& visita);

  // The first field `tag` of Grupo converted by its kind; tag names ignore case. With a stop
  // tag, a field that comes after the stop tag reads empty.
  ValorCampo rCampo(TkdwTipoCampo tipo, std::string_view tag,
                    std::string_view tagParada = {}) const;
  // The CNPJ field, or the CPF field when the CNPJ is blank.
  std::string rCampoCNPJCPF(std::string_view tagParada = {}) const;
  // The value of an attribute in Grupo, at or after the first occurrence of `tag` when the
  // first one found lies before it; case-sensitive; empty when absent or unquoted.
  std::string rAtributo(std::string_view atributo, std::string_view tag = {}) const;

  // Position (from 1) of the last occurrence of subStr in s, 0 when there is none.
  static int PosLast(std::string_view subStr, std::string_view s);

  // The text held at level k (0 to 10); level 0 is Arquivo, level k the group last extracted
  // at that level.
  const std::string& Nivel(int k) const;

 private:
  // Where the last walk over the items of a level stopped: `pulados` closing tags of `fim`
  // end before `offset` of that level's text.
  struct Passo {
    bool valido = false;
    std::string fim;
    int pulados = 0;
    std::size_t offset = 0;
  };

  // The group between tagInicio and the closing tag of tagFim in the part of `origem` that
  // starts at `offset`, kept as level nivel and as Grupo; empty (level untouched) when none.
  const std::string& extrairDe(int nivel, const std::string& inicio, const std::string& fim,
                               std::string_view origem, std::size_t offset);

  std::array<std::string, kNiveis> niveis_;  // entry 0 unused: level 0 is Arquivo itself
  std::array<Passo, kNiveis> passos_;
};

// XML text as the reader decodes it: a CDATA section loses its first "<![CDATA[" and first
// "]]>" and nothing else; otherwise &amp; &lt; &gt; &quot; &#39; and hexadecimal references
// (&#x...;) are replaced in one pass, so "&amp;lt;" gives "&lt;". The result is trimmed.
std::string DecodeXmlText(std::string_view text);

}  // namespace jox
