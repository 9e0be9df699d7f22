#pragma once

#include <QFrame>

class QPdfDocument;

namespace jox {

class AppState;

// P_AVBOL, the document viewer panel: its title, hint and frame, the PDF named by WebBrowser5
// in a PDF view, the button that opens the finders' copies (B_PASTAVEE) and "Continuar ...",
// which closes it.
class PainelAvBol : public QFrame {
 public:
  PainelAvBol(AppState& estado, QWidget* pai);
  ~PainelAvBol() override;

 private:
  void carregar();

  AppState& estado_;
  QPdfDocument* documento_ = nullptr;
  int ouvinte_ = 0;
};

}  // namespace jox
