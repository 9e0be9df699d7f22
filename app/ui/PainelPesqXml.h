#pragma once

#include <QFrame>

class QGridLayout;
class QTableWidget;

namespace jox {

class TelaPesquisaXml;

// P_PESQXML, the search screen: the year, the search by the recipient's CNPJ or CPF with its
// result grid and gauge, the number boxes of the finders and the close image. The finders of
// other tools add their groups beside the search.
class PainelPesqXml : public QFrame {
 public:
  PainelPesqXml(TelaPesquisaXml& tela, QWidget* pai);

  // A group of another finder, placed in the screen's tool area.
  void adicionarGrupo(QWidget* grupo);

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void mostrarGrade();

  TelaPesquisaXml& tela_;
  QTableWidget* grade_ = nullptr;
  QGridLayout* ferramentas_ = nullptr;
  int grupos_ = 0;
};

}  // namespace jox
