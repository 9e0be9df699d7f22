#include "app/ui/LigacaoCorreio.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/programa/Programa.h"
#include "app/ui/Componentes.h"
#include "app/ui/PainelEmail.h"
#include "app/ui/PainelNFe.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

LigacaoCorreio::LigacaoCorreio(Programa& programa, QWidget& janela)
    : QObject(&janela), programa_(programa) {
  emailDocumento(janela);
  painelPrincipal(janela);
  if (auto* arquivo = janela.findChild<QPushButton*>(Qs(NomeControle(C::Image118))))
    connect(arquivo, &QPushButton::clicked, this,
            [this] { programa_.correio.arquivoContabil.Image118Click(); });
}

void LigacaoCorreio::emailDocumento(QWidget& janela) {
  auto* painel =
      dynamic_cast<PainelEmail*>(janela.findChild<QWidget*>(Qs(NomeControle(C::P_EMAIL))));
  if (!painel) return;
  TelaEmail& tela = programa_.correio.email;
  connect(painel->enviar(), &QPushButton::clicked, this, [&tela] { tela.Image50Click(); });
  connect(painel->anexar(), &QPushButton::clicked, this, [&tela] { tela.Image68Click(); });
  // The address field's entry shows the send image again (a sending stopped by an error
  // leaves it hidden).
  if ((enderecos_ = painel->findChild<QWidget*>(Qs(NomeControle(C::E_2EMAIL)))))
    enderecos_->installEventFilter(this);
}

void LigacaoCorreio::painelPrincipal(QWidget& janela) {
  auto* principal =
      dynamic_cast<PainelNFe*>(janela.findChild<QWidget*>(Qs(NomeControle(C::P_NFE))));
  if (!principal) return;
  auto* grupo = new QGroupBox(QString::fromUtf8(" Vários XMLs: "), principal);
  auto* l = new QVBoxLayout(grupo);
  auto* varios = ComNome<QPushButton>("Image58", grupo, QString::fromUtf8("E-mail"));
  varios->setToolTip(QString::fromUtf8("Enviar um email com varios xmls e pdfs"));
  l->addWidget(varios);
  auto* legenda = ComNome<QLabel>("Image59", grupo, QString::fromUtf8("com vários anexos"));
  legenda->setToolTip(varios->toolTip());
  legenda->setCursor(Qt::PointingHandCursor);
  legenda->installEventFilter(this);
  abrir_ = legenda;
  l->addWidget(legenda);
  principal->adicionarFerramenta(grupo);
  connect(varios, &QPushButton::clicked, this,
          [this] { programa_.correio.variosEmails.Image39Click(); });
}

bool LigacaoCorreio::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == enderecos_ && e->type() == QEvent::FocusIn) programa_.correio.email.E_2EMAILEnter();
  if (alvo == abrir_ && e->type() == QEvent::MouseButtonRelease)
    programa_.correio.variosEmails.Image39Click();
  return QObject::eventFilter(alvo, e);
}

}  // namespace jox
