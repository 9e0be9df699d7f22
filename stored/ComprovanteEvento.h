#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

namespace jox {

// The proofs the search screen finds again for a document number of one year: the processed
// XML that SEFAZ returned for a correction letter, a cancellation or an inutilização, filed by
// the event screens with its printed form as a PDF of the same name.
enum class TipoComprovante {
  CartaCorrecaoNFe,
  CancelamentoNFe,
  InutilizacaoNFe,
  InutilizacaoNFCe,
  CancelamentoNFCe,
};

struct ComprovanteProcurado {
  TipoComprovante tipo;
  int modelo;                 // 55 or 65: the number box and the not-found message
  bool inutilizacao;          // the archive of Inutilizadas, else of Evento
  std::size_t modeloDe;       // positions of the model in the name, from 1
  std::size_t numeroDe;       // the nine digits of the number from here
  std::string_view sufixo;    // the name's ending, compared in lower case
  std::string_view marcador;  // the text inside the file, compared in lower case
  // Several of one month: the last in name order (the correction letter of the highest
  // sequence replaces the others).
  bool ultimoDoMes;
};

// The five finders. An event's name is its type (6), the document's key (44) and the sequence
// (2); an inutilização's its identity (41), whose number is the range's last.
inline constexpr ComprovanteProcurado kComprovantes[] = {
    {TipoComprovante::CartaCorrecaoNFe, 55, false, 27, 32, "-proceventonfe.xml",
     "<descevento>carta de correcao</descevento>", true},
    {TipoComprovante::CancelamentoNFe, 55, false, 27, 32, "-proceventonfe.xml",
     "<descevento>cancelamento</descevento>", false},
    {TipoComprovante::InutilizacaoNFe, 55, true, 19, 33, "-procinutnfe.xml",
     "<xserv>inutilizar</xserv>", false},
    {TipoComprovante::InutilizacaoNFCe, 65, true, 19, 33, "-procinutnfe.xml",
     "<xserv>inutilizar</xserv>", false},
    {TipoComprovante::CancelamentoNFCe, 65, false, 27, 32, "-proceventonfe.xml",
     "<descevento>cancelamento</descevento>", false},
};

// The rows stand in the order of the kinds.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kComprovantes); ++i)
    if (kComprovantes[i].tipo != static_cast<TipoComprovante>(i)) return false;
  return std::size(kComprovantes) == 5;
}());

// The finder of a kind of proof.
constexpr const ComprovanteProcurado& Comprovante(TipoComprovante tipo) {
  return kComprovantes[static_cast<std::size_t>(tipo)];
}

struct ContextoComprovante {
  std::filesystem::path pastaEvento;  // the current month's folders: their parents are the archives
  std::filesystem::path pastaInutilizacao;
  std::string anoBusca;                     // the year, as typed
  std::filesystem::path pastaVisualizacao;  // VEEvento, emptied by every finder
};

class IOuvinteComprovante {
 public:
  virtual ~IOuvinteComprovante() = default;
  virtual void mensagem(std::string_view texto) = 0;
  virtual void mesPesquisado(const std::string& mes) = 0;
  virtual void focarNumero(int modelo) = 0;
  // The proof found: its text goes to the message panel and its PDF, in the archive, to the
  // viewer.
  virtual void mostrarComprovante(const std::string& texto, const std::filesystem::path& pdf) = 0;
};

// The finder of one row: the viewing folder emptied, the months of the year scanned from
// December; the proof's XML and PDF copied into the viewing folder and shown. False (after the
// not-found message and the number box's focus) when nothing is found.
bool LocalizarComprovante(const ComprovanteProcurado& procurado, const ContextoComprovante& ctx,
                          long long numero, IOuvinteComprovante& ouvinte);

}  // namespace jox
