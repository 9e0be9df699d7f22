#pragma once

#include <array>
#include <bitset>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/CodigosGerais.h"
#include "model/TGeradorOpcoes.h"
#include "model/TkdwTipoCampo.h"
#include "model/ValorCampo.h"

namespace jox {

// Builds an XML text element by element for every document and request message: formats
// each field by its kind, checks it against its layout bounds and records every breach as an
// alert line instead of stopping. Optionally fills a fixed-record TXT layout as well.
class TGerador {
 public:
  // Output built so far; callers read and clear them.
  std::string ArquivoFormatoXML;
  std::string ArquivoFormatoTXT;
  // TXT record templates; TXT-layout mode is on while it holds any.
  std::vector<std::string> LayoutArquivoTXT;
  // Alert lines in the order raised; callers clear them.
  std::vector<std::string> ListaDeAlertas;
  // Layout identifier of the last group opened, upper case.
  std::string IDNivel;
  TGeradorOpcoes Opcoes;
  // Namespace prefix of wCampoNFSe and wGrupoNFSe.
  std::string Prefixo;
  // Lists "|item|item|" of tag beginnings: groups left out of the alert path, and tags
  // written one indentation level further left.
  std::string IgnorarTagNivel;
  std::string IgnorarTagIdentacao;

  // Path of open groups, quoted as %TAGNIVEL% in alerts.
  const std::string& TagNivel() const { return tagNivel_; }

  // Opens a group, or closes it when TAG begins with "/"; TAG may carry attributes.
  void wGrupo(std::string_view TAG, std::string_view ID = "", bool Identar = true);
  // One leaf element: ocorrencias 1 is required, anything else optional; ParseTextoXML false
  // for content that is already XML; Atributo is 'name="value"' for the start tag.
  void wCampo(TkdwTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
              int ocorrencias, const ValorCampo& valor, std::string_view Descricao = "",
              bool ParseTextoXML = true, std::string_view Atributo = "");
  // A CNPJ (ID1) or a CPF (ID2) element from one party number, by its digit count.
  void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                     bool obrigatorio = true, bool PreencheZeros = true);
  // A CNPJ or CPF element of a party of country cPais (1058 is Brazil).
  void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
  void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);
  void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
               std::string_view Alerta);
  void wTexto(std::string_view Texto) { ArquivoFormatoXML.append(Texto); }
  // Writes the XML (or, for fgTXT, the TXT) output and a line break; throws
  // EZeltDFeException when the file cannot be written.
  bool SalvarArquivo(const std::filesystem::path& CaminhoArquivo,
                     TkdwFormatoGravacao FormatoGravacao = fgXML) const;

  // wCampo and wGrupo with Prefixo before the tag name.
  void wCampoNFSe(TkdwTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
                  int ocorrencias, const ValorCampo& valor, std::string_view Descricao = "",
                  bool ParseTextoXML = true, std::string_view Atributo = "");
  void wGrupoNFSe(std::string_view TAG, std::string_view ID = "", bool Identar = true);

  // TXT-layout mode: record selection, field filling and the final clean-up with the
  // document Id.
  void gtNivel(std::string_view ID);
  void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado);
  void gtAjustarRegistros(std::string_view ID);

 private:
  // One field on its way out: wCampo's arguments, trimmed (the ID only where an alert quotes
  // it), and the decimals of its kind.
  struct Campo {
    TkdwTipoCampo Tipo;
    std::string_view ID, TAG, Descricao, Atributo;
    int min, max, ocorrencias;
    const ValorCampo& valor;
    bool ParseTextoXML;
    int casas;
  };
  // The value as its kind writes it; `vazio` when it counts as not given.
  std::string_view FormatarValor(const Campo& c, bool& vazio);
  // The alerts of the content and of its length, in that order.
  void ConferirCampo(const Campo& c, std::string_view conteudo, bool vazio);
  // The element, left out when optional and empty.
  void EscreverElemento(const Campo& c, std::string_view conteudo, bool vazio);
  void appendIdentacao();
  void appendQuebraLinha();

  // A list of tag beginnings as last seen, with the first two letters of its items (hashed;
  // a one-letter item stands for every second letter): most groups begin with none of them,
  // and every group is looked up in both lists.
  struct ListaDeTags {
    std::string fonte;
    std::bitset<1024> inicios;
  };
  bool CasaLista(std::string_view tag, const std::string& lista, ListaDeTags& vista);
  ListaDeTags ignorarNivel_;
  ListaDeTags ignorarIdentacao_;

  std::string tagNivel_;
  std::string formatado_;   // reused buffer of the field being written
  std::string textoValor_;  // reused buffer of a non-text value as text
};

// The text filter of written XML content: accent folding (RetirarAcentos), XML escapes, runs
// of blanks to one (RetirarEspacos), line breaks to `quebraDeLinha` (substituirQuebras), then
// blanks and control characters trimmed from both ends.
std::string FilterXmlText(std::string_view texto, bool RetirarEspacos = true,
                          bool RetirarAcentos = true, bool substituirQuebras = true,
                          std::string_view quebraDeLinha = ";");
// The same, appended to out.
void AppendFilterXmlText(std::string& out, std::string_view texto, bool RetirarEspacos = true,
                         bool RetirarAcentos = true, bool substituirQuebras = true,
                         std::string_view quebraDeLinha = ";");

}  // namespace jox
