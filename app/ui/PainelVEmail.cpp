/*
 * Lays out the screen that sends one mail with several attachments and passes the operator's
 * clicks and field entries on to TelaVariosEmails. The widgets are built once, in the constructor,
 * and carry the names of their controls. The panel itself keeps only the screen's reference and
 * the three number fields, which the event filter recognises by address. It decides nothing about
 * what is attached or sent: a click goes straight to a method of the screen.
 */
#include "app/ui/PainelVEmail.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/mail/TelaVariosEmails.h"
#include "app/ui/Componentes.h"
#include "app/ui/RodapeEnvio.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

// `tela` is held by reference, here and in the click handlers, so it must outlive the panel. The
// widgets and layouts need no deleting: Qt frees them with the panel they descend from.
PainelVEmail::PainelVEmail(TelaVariosEmails& tela, QWidget* pai) : QFrame(pai), tela_(tela) {
  setObjectName(Qs(NomeControle(C::P_VEMAIL)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);

  auto* topo = new QHBoxLayout;
  auto* textos = new QVBoxLayout;
  textos->addWidget(Negrito(Rotulo("Enviar um email para o Cliente com varios anexos", this)));
  textos->addWidget(
      Rotulo("( este processo salva novamente a cópia do .xml e .pdf do momento do faturamento, se "
             "necessário )",
             this));
  textos->addWidget(Rotulo(
      "Envia o email com os arquivos .XML e .PDF para um ou mais endereços separados por \";\".",
      this));
  textos->addWidget(Rotulo("Você pode EDITAR o corpo do email;", this));
  // The stretch of 1 against the close box's 0 gives the spare width to the texts.
  topo->addLayout(textos, 1);
  auto* fechar = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), this);
  auto* lf = new QHBoxLayout(fechar);
  auto* sair = ComNome<QPushButton>("Image64", fechar, QString::fromUtf8("Fechar"));
  lf->addWidget(sair);
  topo->addWidget(fechar, 0, Qt::AlignTop);
  layout->addLayout(topo);

  // The documents asked for: the year, one number of each kind, the boletos; adding and
  // starting over.
  auto* documentos = new QGridLayout;
  documentos->addWidget(Rotulo("Selecione o ano:", this), 0, 0);
  documentos->addWidget(ComboNumeros(C::C_VANO, this, 2016, 2020, 4), 0, 1);
  // The order matters: a row's index is also its place in numeros_, and eventFilter ties 0, 1 and
  // 2 to the NFE, NFCE and NFSE methods. A change of order here must be made there too.
  const std::pair<Controle, const char*> numeros[] = {
      {C::S_VNFE, "Gera o arquivo .XML e .PDF para a N.F.e. selecionada:"},
      {C::S_VNFCE, "Gera o arquivo .XML e .PDF para a N.F.C.e. selecionada:"},
      {C::S_VNFSE, "Gera o arquivo .PDF do R.P.S. da N.F.S.e. selecionada:"}};
  for (int i = 0; i < 3; ++i) {
    // Grid row 0 holds the year, so number i goes to row i + 1: the three fields fill rows 1 to 3
    // and the boletos' box comes below them in row 4.
    documentos->addWidget(Rotulo(numeros[i].second, this), i + 1, 0);
    auto* numero = Nomeado<QSpinBox>(numeros[i].first, this);
    numero->setMinimumWidth(110);
    // The spin box has no signal for being entered, so the panel watches its events instead.
    numero->installEventFilter(this);
    numeros_[i] = numero;
    documentos->addWidget(numero, i + 1, 1);
  }
  documentos->addWidget(Nomeado<QCheckBox>(C::C_COMBOL, this, QString::fromUtf8("Com Boletos")), 4,
                        1);
  auto* anexar = new QVBoxLayout;
  anexar->addWidget(Rotulo("Anexar ...", this));
  auto* adicionar = Imagem("Image61", "Anexar", "Anexar a N.F.E. ", this);
  anexar->addWidget(adicionar);
  anexar->addWidget(BarraProgresso(C::G_VEMAIL, this, 10));
  auto* limpar = Imagem("Image63", "Limpar", "Limpar os anexos", this);
  anexar->addWidget(limpar);
  anexar->addStretch();
  // Spans the five rows 0 to 4 beside the fields; the empty column 3 then takes the spare width,
  // keeping the buttons close to the numbers.
  documentos->addLayout(anexar, 0, 2, 5, 1);
  documentos->setColumnStretch(3, 1);
  layout->addLayout(documentos);

  auto* enderecos = new QGroupBox(
      QString::fromUtf8(" Digite ou cole aqui o(s) endereço(s) do(s) Email(s): "), this);
  auto* le = new QHBoxLayout(enderecos);
  le->addWidget(Nomeado<QLineEdit>(C::E_V2EMAIL, enderecos));
  layout->addWidget(enderecos);

  auto* corpo = new QGroupBox(QString::fromUtf8(" Corpo do Email: "), this);
  auto* lc = new QVBoxLayout(corpo);
  lc->addWidget(Nomeado<QPlainTextEdit>(C::M_VEMAIL, corpo));
  // The only stretch in the panel's own column, so the body grows with the window's height.
  layout->addWidget(corpo, 1);

  const RodapeEnvio rodape(this, C::Image60, "Sim, desejo enviar os arquivos XMLs e o PDFs",
                           {C::C_V21, C::C_V22, C::C_V23, C::C_V24, C::C_V25});
  auto* enviar = rodape.botao;
  // What has been added since the screen was opened; never shown.
  for (Controle c : {C::C_ACHOUNFE, C::C_ACHOUNFCE, C::C_ACHOUNFSE, C::C_ACHOUBOL}) {
    auto* marca = Nomeado<QCheckBox>(c, this);
    // A child hidden explicitly stays hidden when its parent is shown, and it takes no room in the
    // layout.
    marca->hide();
    rodape.layout->addWidget(marca);
  }
  layout->addLayout(rodape.layout);

  connect(sair, &QPushButton::clicked, this, [&tela] { tela.Image64Click(); });
  connect(limpar, &QPushButton::clicked, this, [&tela] { tela.Image39Click(); });
  connect(adicionar, &QPushButton::clicked, this, [&tela] { tela.Image61Click(); });
  connect(enviar, &QPushButton::clicked, this, [&tela] { tela.Image60Click(); });
}

// Runs before the spin box handles the event. FocusIn also comes when the window is activated
// again with the field still focused, so the same Enter method may be called repeatedly for one
// field.
bool PainelVEmail::eventFilter(QObject* alvo, QEvent* e) {
  // Entering one number field clears the two others: one kind is searched at a time.
  if (e->type() == QEvent::FocusIn) {
    if (alvo == numeros_[0]) tela_.S_VNFEEnter();
    if (alvo == numeros_[1]) tela_.S_VNFCEEnter();
    if (alvo == numeros_[2]) tela_.S_VNFSEEnter();
  }
  // Passes the event on; returning true here would keep the focus from reaching the field.
  return QFrame::eventFilter(alvo, e);
}

}  // namespace jox
