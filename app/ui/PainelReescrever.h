#pragma once

#include <QFrame>

class QProgressBar;
class QTabWidget;

namespace jox {

class Programa;

// P_REESCREVER, the record editor: the line cursor, the record-id box and the field boxes 2 to
// 39 on two pages with their captions, the item walks, the search, the payment legends, the page
// "Fim" that saves, and over it the tools panel P_SUPJOX. Every box left writes its line back.
class PainelReescrever : public QFrame {
 public:
  PainelReescrever(Programa& programa, QWidget* pai);
  ~PainelReescrever() override;

  // The tools panel over the editor.
  QFrame& ferramentas() { return *ferramentas_; }

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  QWidget* criarPaginaCampos(int de, int ate, bool comBusca);
  void ajustarProgresso();

  Programa& programa_;
  QTabWidget* abas_ = nullptr;
  QFrame* ferramentas_ = nullptr;
  QFrame* semCpfCnpj_ = nullptr;
  QProgressBar* somareg_ = nullptr;
  QProgressBar* apoio_ = nullptr;
  int ouvinte_ = 0;
};

}  // namespace jox
