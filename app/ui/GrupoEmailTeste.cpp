/*
 * Builds the group that sends a test mail and keeps its button in step with the test. A click
 * calls Image38Click, then acompanhar reads enviando() and disables or enables the button. Later
 * changes come by one of two ways, chosen once in the constructor: the test calls aoMudar, or a
 * timer calls conferir() and then acompanhar. The group holds the test by reference, so the test
 * must outlive it.
 */
#include "app/ui/GrupoEmailTeste.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

#include "app/support/EmailTeste.h"
#include "app/ui/Componentes.h"

namespace jox {

GrupoEmailTeste::GrupoEmailTeste(EmailTeste& teste, QWidget* pai)
    : QGroupBox(QString::fromUtf8(" Enviar Email teste p/ JOX: "), pai), teste_(teste) {
  auto* grade = new QGridLayout(this);
  auto* botao = ComNome<QPushButton>("Image38", this, QString::fromUtf8(" Enviar ..."));
  botao->setToolTip(QString::fromUtf8(" Enviar ..."));
  grade->addWidget(botao, 0, 0, 2, 1);
  const std::pair<Controle, const char*> etapas[] = {{Controle::C_TEMAIL1, "Configurando ..."},
                                                     {Controle::C_TEMAIL2, "Conectando ..."},
                                                     {Controle::C_TEMAIL3, "Enviando ..."},
                                                     {Controle::C_TEMAIL4, "Enviado !!!"}};
  int i = 0;
  for (const auto& [c, texto] : etapas) {
    auto* caixa = Nomeado<QCheckBox>(c, this, QString::fromUtf8(texto));
    // The boxes show the test's stages; the operator does not tick them.
    caixa->setAttribute(Qt::WA_TransparentForMouseEvents);
    caixa->setFocusPolicy(Qt::NoFocus);
    // The button spans both rows of column 0, so the boxes go in pairs beside it: i = 0 and 1 land
    // in row 0, i = 2 and 3 in row 1, at columns 1 and 2.
    grade->addWidget(caixa, i / 2, 1 + i % 2);
    ++i;
  }
  grade->setColumnStretch(2, 1);
  botao_ = botao;
  botao->installEventFilter(this);
  if (teste_.desperta()) {
    teste_.aoMudar = [this] { acompanhar(); };
  } else {
    relogio_ = new QTimer(this);
    relogio_->setInterval(50);
    connect(relogio_, &QTimer::timeout, this, [this] {
      teste_.conferir();
      acompanhar();
    });
  }
  connect(botao, &QPushButton::clicked, this, [this] {
    teste_.Image38Click();
    acompanhar();
  });
}

GrupoEmailTeste::~GrupoEmailTeste() {
  // The callback captures this group; left set, the test could call into a destroyed widget.
  teste_.aoMudar = nullptr;
}

void GrupoEmailTeste::acompanhar() {
  const bool enviando = teste_.enviando();
  botao_->setEnabled(!enviando);
  if (!relogio_) return;
  // The timer runs only while a sending is under way. It is not started again when already active,
  // since that would begin its 50 ms afresh.
  if (!enviando)
    relogio_->stop();
  else if (!relogio_->isActive())
    relogio_->start();
}

bool GrupoEmailTeste::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == botao_ && e->type() == QEvent::Enter) teste_.Image38MouseEnter();
  return QGroupBox::eventFilter(alvo, e);
}

}  // namespace jox
