#pragma once

#include <string>

#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/OwnedList.h"

namespace jox {

// The recipient of an EPEC event.
struct TDestinatario {
  std::string UF;
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string IE;
  bool operator==(const TDestinatario&) const = default;
};

// One item of an extension request.
struct TitemPedido {
  int numItem = 0;
  Decimal<4> qtdeItem;
  bool operator==(const TitemPedido&) const = default;
};

using TitemPedidoCollection = OwnedList<TitemPedido>;

// The condition-of-use text of the correction letter, fixed by the national standard.
inline constexpr char kCondicaoDeUsoCCe[] =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 "
    "de dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
    "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que "
    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, "
    "quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// The type-specific details of an event (detEvento).
class TDetEvento {
 public:
  std::string versao;
  std::string descEvento;
  std::string xCorrecao;
  std::string nProt;
  std::string xJust;
  int cOrgaoAutor = 0;
  TkdwTipoAutor tpAutor = taEmpresaEmitente;
  std::string verAplic;
  TDateTime dhEmi = 0;
  TkdwTipoNFe tpNF = tnEntrada;
  std::string IE;
  TDestinatario dest;
  Decimal<4> vNF;
  Decimal<4> vICMS;
  Decimal<4> vST;
  TitemPedidoCollection itemPedido;
  std::string idPedidoCancelado;
  std::string chNFeRef;

  const std::string& xCondUso() const { return xCondUso_; }
  // An empty text stores the correction letter's condition of use.
  void SetxCondUso(const std::string& value) {
    xCondUso_ = value.empty() ? std::string(kCondicaoDeUsoCCe) : value;
  }

  bool operator==(const TDetEvento&) const = default;

 private:
  std::string xCondUso_;
};

}  // namespace jox
