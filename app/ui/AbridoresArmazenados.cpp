/*
 * Builds the row of openers and hands their clicks to the program's logic. The search button and
 * the red question mark both end in `pesquisaXml.Image20Click`, one by its signal, the other
 * through the event filter; the package button goes to `pacoteMensal`. The program is held by
 * reference, so it must outlive this widget.
 */
#include "app/ui/AbridoresArmazenados.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

AbridoresArmazenados::AbridoresArmazenados(Programa& programa, QWidget* pai)
    : QWidget(pai), programa_(programa) {
  auto* fora = new QHBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  auto* reabrir = new QGroupBox(QString::fromUtf8(" Re abrir XML: "), this);
  fora->addWidget(reabrir);
  auto* l = new QHBoxLayout(reabrir);
  auto* localizar = ComNome<QPushButton>("Image20", reabrir, QString::fromUtf8("Localizar"));
  localizar->setToolTip(QString::fromUtf8("Localize o XML"));
  l->addWidget(localizar);
  auto* interrogacao = Nomeado<QLabel>(Controle::L_INTERROG, reabrir, QStringLiteral("?"));
  QFont f = interrogacao->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 6);
  interrogacao->setFont(f);
  interrogacao->setStyleSheet(QStringLiteral("color: #c00000;"));
  interrogacao->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so its mouse events are caught in `eventFilter`.
  interrogacao->installEventFilter(this);
  l->addWidget(interrogacao);
  auto* pacote = ComNome<QPushButton>("Image51", this, QString::fromUtf8("XML e PDF do mês"));
  pacote->setToolTip(QString::fromUtf8("Gerar .PDF e .XML do mês"));
  fora->addWidget(pacote);

  connect(localizar, &QPushButton::clicked, this, [this] { programa_.pesquisaXml.Image20Click(); });
  connect(pacote, &QPushButton::clicked, this, [this] { programa_.pacoteMensal.Image51Click(); });
}

bool AbridoresArmazenados::eventFilter(QObject* alvo, QEvent* e) {
  // The target goes unchecked because the label is the one object filtered here; a release of any
  // mouse button counts, and the label still receives the event.
  if (e->type() == QEvent::MouseButtonRelease) programa_.pesquisaXml.Image20Click();
  return QWidget::eventFilter(alvo, e);
}

}  // namespace jox
