#include "app/ui/PainelDedo.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

// A hand pointing up, drawn so that it needs no picture file.
class Dedo : public QWidget {
 public:
  explicit Dedo(QWidget* pai) : QWidget(pai) {
    setObjectName(Qs(NomeControle(C::DEDO)));
    setFixedSize(34, 46);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromUtf8("Ferramenta JOX para auditar o .TXT"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A hand pointing up: the index finger raised on the left, the other three curled over the
    // palm as knuckles, the thumb across the front.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen contorno(QColor(0x70, 0x40, 0x10), 1.4);
    p.setPen(contorno);
    p.setBrush(QColor(0xF5, 0xC8, 0x8A));
    p.drawRoundedRect(QRectF(4, 1, 8, 26), 4, 4);
    p.drawRoundedRect(QRectF(3, 20, 28, 22), 6, 6);
    for (const QRectF& dedo : {QRectF(12, 18, 7, 10), QRectF(18, 19, 7, 10), QRectF(24, 21, 7, 9)})
      p.drawRoundedRect(dedo, 3, 3);
    p.drawRoundedRect(QRectF(1, 29, 18, 7), 3.5, 3.5);
  }
};

}  // namespace

PainelDedo::PainelDedo(Programa& programa, QWidget* pai) : QFrame(pai), programa_(programa) {
  setObjectName(Qs(NomeControle(C::P_FERRJOX)));
  setFixedSize(44, 104);
  // A small white box on the status group, as a panel is filled.
  setFrameShape(QFrame::Box);
  dedo_ = new Dedo(this);
  dedo_->installEventFilter(this);
  mover();
  ouvinte_ = programa.core.estado.listen([this](Controle c, Prop p) {
    if (c == C::DEDO && p == Prop::Value) mover();
  });
}

PainelDedo::~PainelDedo() { programa_.core.estado.forget(ouvinte_); }

void PainelDedo::mover() {
  dedo_->move(5, programa_.core.estado.value(C::DEDO));
  // The animation slows down once the finger first reaches the top.
  if (auto* t = window()->findChild<QTimer*>(QStringLiteral("T_DEDO")))
    t->setInterval(programa_.localizador.intervaloDedo());
}

bool PainelDedo::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == dedo_ && e->type() == QEvent::MouseButtonRelease) {
    programa_.localizador.DEDOClick();
    return true;
  }
  return QFrame::eventFilter(alvo, e);
}

}  // namespace jox
