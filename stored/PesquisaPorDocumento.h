#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/Decimal.h"

namespace jox {

class TZeltNFe;

// One row of the search grid: emission date, NF-e number, NFC-e number, total, nature.
using LinhaPesquisa = std::array<std::string, 5>;

// The search screen's values that one search reads; the choice of box is also its result (a
// check digit that does not match clears its choice).
struct ContextoPesquisa {
  std::filesystem::path pastaTrabalho;  // the folder tree's root
  std::string anoBusca;                 // the year, as typed
  bool porCnpj = false;                 // the search is by CNPJ or by CPF
  bool porCpf = false;
  std::string cnpj;              // "99.999.999/9999-99", a blank where nothing was typed
  std::string cpf;               // "999.999.999-99"
  std::string serieCertificado;  // the certificate's serial number and PIN
  std::string pinCertificado;
};

// What a search shows while it runs; the screen implements it, the tests record it.
class IOuvintePesquisa {
 public:
  virtual ~IOuvintePesquisa() = default;
  virtual void mensagem(std::string_view texto) = 0;
  virtual void processarMensagens() = 0;
  // G_PESQDOC.
  virtual void progresso(int posicao, int maximo) = 0;
  // C_MESACHA: the month being scanned, two digits.
  virtual void mesPesquisado(std::string_view mes) = 0;
  // E_NOMEPESQ.
  virtual void nomeEncontrado(std::string_view nome) = 0;
  // The rows below the headings, the last one the row being filled.
  virtual void gradeAlterada(const std::vector<LinhaPesquisa>& linhas) = 0;
  // The search button is disabled while a scan runs.
  virtual void pesquisaEmCurso(bool emCurso) = 0;
};

// The year's sales to one recipient: every authorised NF-e and NFC-e of the twelve month
// folders NFE/P<year>_<mm> whose recipient is the CNPJ or CPF typed, one grid row each.
class PesquisaPorDocumento {
 public:
  static constexpr std::array<std::string_view, 5> kCabecalhos = {
      "Dt Emissão", "Nº N.F.e.", "Nº N.F.C.e.", "Valor N.F.e.", "Natureza da venda"};
  static constexpr std::array<int, 5> kLarguras = {64, 74, 77, 81, 442};
  static constexpr int kMaximoProgresso = 30;

  PesquisaPorDocumento(TZeltNFe& zelt, IOuvintePesquisa& ouvinte)
      : zelt_(zelt), ouvinte_(ouvinte) {}

  // The grid emptied, then the twelve months of the year scanned for the recipient typed.
  void pesquisar(ContextoPesquisa& ctx);

  const std::vector<LinhaPesquisa>& linhas() const { return linhas_; }

  // Column 4: the total with "," for decimals and "." for thousands.
  static std::string ValorColuna(const Decimal4& vNF);

 private:
  bool conferir(ContextoPesquisa& ctx);
  void examinar(const std::filesystem::path& arquivo, const std::string& chave);

  TZeltNFe& zelt_;
  IOuvintePesquisa& ouvinte_;
  std::vector<LinhaPesquisa> linhas_{LinhaPesquisa{}};
  bool emCurso_ = false;
};

}  // namespace jox
