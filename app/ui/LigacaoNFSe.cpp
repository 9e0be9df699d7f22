/*
 * Adds a group with a number box and a search button to the search panel already built inside the
 * window, and hands the button's click to the program's NFS-e part.
 */
#include "app/ui/LigacaoNFSe.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"
#include "app/ui/PainelPesqXml.h"

namespace jox {

LigacaoNFSe::LigacaoNFSe(Programa& programa, QWidget& janela) : QObject(&janela) {
  auto* painel = janela.findChild<PainelPesqXml*>(Qs(NomeControle(Controle::P_PESQXML)));
  // The search panel must already be in the window: without it nothing is built or connected, and
  // no error is reported.
  if (!painel) return;
  auto* grupo = new QGroupBox(QString::fromUtf8(" Nota Fiscal Serviços:  "));
  auto* l = new QHBoxLayout(grupo);
  auto* numero = Nomeado<QSpinBox>(Controle::S_ACHANFSE, grupo);
  numero->setMinimumWidth(100);
  l->addWidget(numero);
  auto* consultar = ComNome<QPushButton>("Image88", grupo, QString::fromUtf8("Consultar"));
  consultar->setToolTip(QString::fromUtf8("Consultar a Nota Fiscal Serviços Eletrônica"));
  l->addWidget(consultar);
  painel->adicionarGrupo(grupo);
  connect(consultar, &QPushButton::clicked, this, [&programa] { programa.nfse.Image88Click(); });
}

}  // namespace jox
