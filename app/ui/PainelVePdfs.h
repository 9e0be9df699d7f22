#pragma once

#include <QFrame>

class QPdfDocument;

namespace jox {

class AppState;
class TelaVisualizadorMensal;

// P_VEPDFS, the month's DANFE viewer: month, year and the text the XML must hold, the start of
// the generation with its gauge, the PDF named by WebBrowser2 in a PDF view (the panel's notes
// while it is hidden), the four navigation images with the position, and the close image.
class PainelVePdfs : public QFrame {
 public:
  PainelVePdfs(AppState& estado, TelaVisualizadorMensal& tela, QWidget* pai);
  ~PainelVePdfs() override;

 private:
  void carregar();

  AppState& estado_;
  QPdfDocument* documento_ = nullptr;
  QWidget* notas_ = nullptr;
  int ouvinte_ = 0;
};

}  // namespace jox
