#pragma once

#include <QFrame>

class QTabWidget;

namespace jox {

class AppCore;

// P_CONFIG, the settings page: one tab per area (each its own class) and the group that leaves
// the page. A later part of the program adds its tab with adicionarAba(), at the end or before
// the tab titled `antesDe`.
class PainelConfig : public QFrame {
 public:
  PainelConfig(AppCore& core, QWidget* pai);
  QTabWidget& abas() { return *abas_; }
  void adicionarAba(QWidget* aba, const QString& titulo, const QString& antesDe = QString());

 private:
  QTabWidget* abas_;
};

}  // namespace jox
