#pragma once

#include "model/NFeAdicionais.h"
#include "model/NFeIdentificacao.h"
#include "model/NFeImpostos.h"
#include "model/NFePagamento.h"
#include "model/NFeParticipantes.h"
#include "model/NFeProduto.h"
#include "model/NFeTotais.h"
#include "model/NFeTransporte.h"
#include "model/TProcNFe.h"
#include "model/TSignature.h"

namespace jox {

// One NF-e or NFC-e in memory: one member per group of the XML layout, named by its tag. A
// passive tree of data that the importer and the reader fill and the writer and the printed
// documents read; copying it copies every group and item.
class TNFe {
 public:
  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TinfNFeSupl infNFeSupl;
  TSignature signature;
  TProcNFe procNFe;
  TinfRespTec infRespTec;

  void Assign(const TNFe& source) { *this = source; }

  bool operator==(const TNFe&) const = default;
};

}  // namespace jox
