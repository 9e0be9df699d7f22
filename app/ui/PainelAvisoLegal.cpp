/*
 * Lays out the legal notice: a heading, a read-only text, a column of link labels, and a footer
 * with the agreement box and the exit. Apart from the exit group, the widgets get no text here;
 * they are tied to controls, whose state supplies it. The exit click goes straight to AvisoLegal,
 * which is held by reference and must outlive the panel.
 */
#include "app/ui/PainelAvisoLegal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/startup/AvisoLegal.h"
#include "app/ui/Componentes.h"

namespace jox {

PainelAvisoLegal::PainelAvisoLegal(AvisoLegal& aviso, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_AVLEGAL)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* cabecalho = Nomeado<QLabel>(Controle::L_AVLCAB, this);
  QFont f = cabecalho->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  cabecalho->setFont(f);
  cabecalho->setWordWrap(true);
  layout->addWidget(cabecalho);
  auto* texto = Nomeado<QPlainTextEdit>(Controle::M_AVLMENS, this);
  texto->setReadOnly(true);
  layout->addWidget(texto, 1);
  // Captions and links alternate, so the array order is the reading order. The text can be
  // selected with the mouse for copying, but a click does not open a link.
  for (Controle c : {Controle::L_AVLCABLINK1, Controle::L_AVLLINK1, Controle::L_AVLCABLINK2,
                     Controle::L_AVLLINK2, Controle::L_AVLCABLINK3, Controle::L_AVLLINK3}) {
    auto* l = Nomeado<QLabel>(c, this);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(l);
  }
  auto* rodape = new QHBoxLayout;
  auto* quantas = Nomeado<QLabel>(Controle::L_AVLQTD, this);
  quantas->setWordWrap(true);
  rodape->addWidget(quantas, 1);
  auto* concordo = new QVBoxLayout;
  // The box and the text under it are separate controls, so the state can change either one alone.
  concordo->addWidget(Nomeado<QCheckBox>(Controle::C_AVLLI, this));
  concordo->addWidget(Nomeado<QLabel>(Controle::L_AVLLI, this));
  rodape->addLayout(concordo);
  auto* sair = new QGroupBox(QStringLiteral(" Sair: "), this);
  auto* sairLayout = new QHBoxLayout(sair);
  auto* botao = ComNome<QPushButton>("Image89", sair, QStringLiteral("Sair"));
  sairLayout->addWidget(botao);
  rodape->addWidget(sair);
  layout->addLayout(rodape);
  connect(botao, &QPushButton::clicked, this, [&aviso] { aviso.Image89Click(); });
}

}  // namespace jox
