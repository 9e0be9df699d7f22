#pragma once

#include <QFrame>

class QLayout;
class QTabWidget;

namespace jox {

class AppState;
class TelaManifestacao;

// P_PESQMANIF, the recipient's manifestation screen: the NF-e shown with its position and the
// stepping and search controls, the tabs of the kind to send and of the four sendings with
// SEFAZ's return, the summary with its proof images, and the close image; over it, the month
// chooser P_MANIFMESANO with its loading buttons and the chosen XML's group G_MANIF.
class PainelPesqManif : public QFrame {
 public:
  PainelPesqManif(AppState& estado, TelaManifestacao& tela, QWidget* pai);
  ~PainelPesqManif() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  QWidget* lista();
  // The bands of the list, from the top: the NF-e shown; the stepping and the two searches;
  // the tabs of the kind to send, of the four sendings and of SEFAZ's return; the summary of
  // the sendings with the close image.
  QWidget* grupoNFe(QWidget* area);
  QLayout* navegacao(QWidget* area);
  QTabWidget* lancamento(QWidget* area);
  QLayout* resumo(QWidget* area);
  QWidget* escolha();

  AppState& estado_;
  TelaManifestacao& tela_;
  QWidget* escolha_ = nullptr;
  QTabWidget* abas_ = nullptr;
  QWidget* procNome_ = nullptr;
  QWidget* procChave_ = nullptr;
  int ouvinte_ = 0;
};

// The main panel's group " Manifestação: " with the openers of the list and of one chosen XML.
class AbridoresManifestacao : public QWidget {
 public:
  AbridoresManifestacao(TelaManifestacao& tela, QWidget* pai);
};

}  // namespace jox
