#pragma once

#include <string>

#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/OwnedList.h"
#include "model/TLeitor.h"

namespace jox {

// One security code (CSC) of the NFC-e with its identifier.
struct TRetdadosCscCollectionItem {
  int idCsc = 0;
  std::string codigoCsc;

  bool operator==(const TRetdadosCscCollectionItem&) const = default;
};
using TRetdadosCscCollection = OwnedList<TRetdadosCscCollectionItem>;

// Reader of the CSC administration answer retAdmCscNFCe.
class TRetAdmCSCNFCe {
 public:
  TLeitor Leitor;  // Arquivo holds the answer
  std::string versao;
  TkdwTipoAmbiente tpAmb{};
  TkdwIndOperacao indOP{};
  int cStat = 0;
  std::string xMotivo;
  // Appended to by every read; a successful read leaves at least one item.
  TRetdadosCscCollection dadosCsc;
  // Why the last LerXml gave false; empty after a successful read.
  std::string MsgErro;

  bool LerXml();
};

}  // namespace jox
