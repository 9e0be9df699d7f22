/*
 * Connects the window's mail widgets to the program's mail logic and adds a group for mails with
 * several attachments to the main panel. Widgets are found by name in the finished window, so it
 * must be built after the panels. A panel or button that is not found leaves its own part unwired
 * while the rest goes on. The handlers hold references into the program, which therefore has to
 * outlive the window.
 */
#include "app/ui/LigacaoCorreio.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"
#include "app/ui/PainelEmail.h"
#include "app/ui/PainelNFe.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

LigacaoCorreio::LigacaoCorreio(Programa& programa, QWidget& janela)
    : Ligacao(programa, janela) {
  emailDocumento(janela);
  painelPrincipal(janela);
  if (auto* arquivo = janela.findChild<QPushButton*>(Qs(NomeControle(C::Image118))))
    connect(arquivo, &QPushButton::clicked, this,
            [this] { programa_.correio.arquivoContabil.Image118Click(); });
}

void LigacaoCorreio::emailDocumento(QWidget& janela) {
  auto* painel =
      dynamic_cast<PainelEmail*>(janela.findChild<QWidget*>(Qs(NomeControle(C::P_EMAIL))));
  // The cast gives null both when no widget has the name and when it is of another class, so one
  // test covers both.
  if (!painel) return;
  // The lambdas below capture the screen object itself through this reference, so they stay valid
  // after the method returns.
  TelaEmail& tela = programa_.correio.email;
  connect(painel->enviar(), &QPushButton::clicked, this, [&tela] { tela.Image50Click(); });
  connect(painel->anexar(), &QPushButton::clicked, this, [&tela] { tela.Image68Click(); });
  // The address field's entry shows the send image again (a sending stopped by an error
  // leaves it hidden).
  aoEvento(painel->findChild<QWidget*>(Qs(NomeControle(C::E_2EMAIL))), QEvent::FocusIn,
           [&tela] { tela.E_2EMAILEnter(); });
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
  // A label has no clicked signal; the hand cursor marks it as clickable and the event filter
  // supplies the click.
  legenda->setCursor(Qt::PointingHandCursor);
  // The caption opens the screen as its button does.
  aoEvento(legenda, QEvent::MouseButtonRelease, [this] { programa_.correio.variosEmails.Image39Click(); });
  l->addWidget(legenda);
  principal->adicionarFerramenta(grupo);
  connect(varios, &QPushButton::clicked, this,
          [this] { programa_.correio.variosEmails.Image39Click(); });
}

}  // namespace jox
