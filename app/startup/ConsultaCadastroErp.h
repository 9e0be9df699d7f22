#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"

namespace jox {

struct TInfCadCollectionItem;

// The first line of an ERP request: "joxtsequ", the CNPJ or CPF (only its digits count), "|",
// the state and "|".
struct PedidoConsultaErp {
  bool marcado = false;  // begins with "joxtsequ"
  std::string texto;     // what stands after the marker, up to the first "|"
  std::string numero;    // its digits
  std::string uf;        // between the first and the second "|", as written
  bool operator==(const PedidoConsultaErp&) const = default;
};
PedidoConsultaErp LerPedidoConsultaErp(std::string_view primeiraLinha);

// The answer's lines: the success line and the registry entry's fields, one a line.
std::vector<std::string> LinhasRespostaConsultaErp(const TInfCadCollectionItem& cadastro);

// The ERP's taxpayer queries through files of the query folder: a request conscnpjcpfN.jox
// (N 1 to 5) is taken and deleted, the state's registry is asked through the document component,
// and retcnpjcpfN.jox gets the answer, in the request's encoding with CR LF. Every request gets
// an answer: one that cannot be served (no marker, a number that is neither a CPF nor a CNPJ, a
// failed exchange, no registry entry) gets the one failure line.
class ConsultaCadastroErp {
 public:
  static constexpr int kVagas = 5;
  static constexpr std::string_view kSucesso = "JOX e JOXPLAU INTEGRAÇÃO DA CONSULTA DO CNPJ COM SUCESSO";
  static constexpr std::string_view kFalha = "ERRO ENTRE JOX e JOXPLAU PARA INTEGRAÇÃO DA CONSULTA DO CNPJ";

  explicit ConsultaCadastroErp(AppContext& ctx) : ctx_(ctx) {}

  // Serves the lowest request present, one per call; false when there was none.
  bool atender();
  // Deletes the requests and answers of a previous run.
  void limparArquivosAntigos();

 private:
  // The answer's lines for the request, asking SEFAZ when it can be served.
  std::vector<std::string> responder(const PedidoConsultaErp& pedido);
  // The query folder's file of that name, matched ignoring case.
  std::optional<std::filesystem::path> arquivo(std::string_view nome) const;
  void piscarBotao();

  AppContext& ctx_;
};

}  // namespace jox
