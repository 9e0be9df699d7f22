#pragma once

#include <QObject>

class QWidget;

namespace jox {

class Programa;

// The NFS-e's place on the search screen: the RPS number box S_ACHANFSE and its finder Image88,
// which shows a stored DANFSe.
class LigacaoNFSe : public QObject {
 public:
  LigacaoNFSe(Programa& programa, QWidget& janela);
};

}  // namespace jox
