#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/CodigosEventos.h"
#include "model/Decimal.h"

namespace jox {

// One kind of manifestation: its code in the control file, its radio, the caption the slots
// show and the event that carries it.
struct TipoManifestacao {
  std::string_view codigo;   // "1" to "4"
  std::string_view radio;    // RB_M1 to RB_M4
  std::string_view legenda;  // the caption of the radio, shown in the slot
  TkdwTpEvento evento;
  std::string_view codigoEvento;
  bool levaJustificativa;  // only "operação não realizada" sends xJust
};

inline constexpr TipoManifestacao kTiposManifestacao[] = {
    {"1", "RB_M1", "Desconhecimento ( não reconhece a N.F.E. )", teManifDestDesconhecimento,
     "210220", false},
    {"2", "RB_M2", "Operação não realizada ( Ex: Extravio no transporte / Desacordo comercial )",
     teManifDestOperNaoRealizada, "210240", true},
    {"3", "RB_M3", "Ciência ( Reconheço a N.F.E., aguardando o XML completo. )", teManifDestCiencia,
     "210210", false},
    {"4", "RB_M4", "Confirmação ( finaliza a manifestação )", teManifDestConfirmacao, "210200",
     false},
};

// The kind of a code or of a caption; null for any other text.
const TipoManifestacao* TipoPorCodigo(std::string_view codigo);
const TipoManifestacao* TipoPorLegenda(std::string_view legenda);

// The header of one NF-e of the list (fields 3 to 8 of its first line).
struct CabecalhoManifestacao {
  std::string chave;
  std::string cnpj;
  std::string emissao;
  std::string nome;
  std::string numero;
  std::string valor;
  std::string protocolo;
};

// One sending slot (fields 9 to 16 of the slot's line).
struct RegistroManifestacao {
  std::string tipo;  // "1" to "4", empty while the slot is free
  std::string dataHora;
  std::string justificativa;
  std::string cStat;
  std::string xMotivo;
  std::string dhRegEvento;
  std::string xEvento;
  std::string nProt;

  bool operator==(const RegistroManifestacao&) const = default;
};

// A month's list of NF-e addressed to the company and its manifestations, as the file
// CONTROLE.TXT of the month's download folder keeps it: four lines per NF-e (its slots 1 to 4),
// sixteen fields per line, each followed by "|", CR LF, Windows-1252. Lines are numbered from 1;
// NF-e k holds lines 4k-3 to 4k. The list has no fixed limit.
class ControleManifestacoes {
 public:
  static constexpr int kCampos = 16;
  // Fields 1 to 16 at indexes 0 to 15.
  using Linha = std::array<std::string, kCampos>;

  static constexpr char kNomeArquivo[] = "CONTROLE.TXT";

  // Reads the file; a missing file gives an empty list. Fields are cut at every "|" and trimmed;
  // "&" stays as it is. A line keeps its slot fields only when its field 2 is "1" to "4". A file
  // whose last NF-e is short of lines is completed with its free slots, so that every NF-e has
  // its four. Throws EFile when the file exists but cannot be read.
  void carregar(const std::filesystem::path& arquivo);
  // The whole list written through a temporary file renamed over the target, so a crash leaves
  // the old file or the new one whole. Throws EFile.
  void gravar(const std::filesystem::path& arquivo) const;
  // The file's text (UTF-8): NF-e by NF-e, the header from each group's first line, the slot
  // fields from each slot's own line. A group whose key is blank is left out. "|", CR and LF in
  // a field become blanks, so no value breaks the file's structure.
  std::string texto() const;
  static std::vector<Linha> LerTexto(std::string_view texto);

  void limpar() { linhas_.clear(); }
  int contagemLinhas() const { return static_cast<int>(linhas_.size()); }
  int contagemNFe() const { return contagemLinhas() / 4; }
  // Line n (from 1); an empty line outside the list.
  const Linha& linha(int n) const;
  const std::vector<Linha>& linhas() const { return linhas_; }

  // Whether any line carries the key in field 1.
  bool contemChave(std::string_view chave) const;
  // Four lines after the last: the header on line 1, the slot numbers on lines 2 to 4, all
  // slots free.
  void acrescentar(const CabecalhoManifestacao& nfe);
  // The fields 9 to 16 of slot `slot` (1 to 4) of NF-e `nfe` (from 1).
  void registrar(int nfe, int slot, const RegistroManifestacao& envio);
  static RegistroManifestacao Registro(const Linha& linha);

  // Value completion of the totals shown: fewer than 3 characters get ",00"; then a single
  // character after the first "," gets a "0" (5,5 gives 5,50; 12 gives 12,00; 1234 stays).
  static std::string CompletarValor(std::string_view valor);
  // The shortest decimal text of a money value with "," (1500,5; 1500; 0,25).
  static std::string ValorCurto(const Decimal4& valor);

 private:
  std::vector<Linha> linhas_;
};

}  // namespace jox
