/*
 * Builds the screen for sending a document by email: instructions and a close button on top, then
 * the addresses, the attachments, the message body and the sending footer. Addresses, attachment
 * list and body are tied to controls, so their contents pass through the shared state. Only the
 * close button is connected here; the attach and send buttons are kept in members.
 */
#include "app/ui/PainelEmail.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/stored/FerramentasDocumento.h"
#include "app/ui/Componentes.h"
#include "app/ui/RodapeEnvio.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

PainelEmail::PainelEmail(FerramentasDocumento& ferramentas, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(C::P_EMAIL)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);

  auto* topo = new QHBoxLayout;
  auto* textos = new QVBoxLayout;
  auto* titulo = Rotulo("Enviar um email para o Cliente", this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  titulo->setFont(f);
  textos->addWidget(titulo);
  textos->addWidget(Rotulo("Gera o arquivo .PDF para o xml selecionado;", this));
  textos->addWidget(Rotulo("Você pode EDITAR o corpo do email;", this));
  textos->addWidget(Rotulo("Envia o email com os arquivos .XML e .PDF para um ou mais endereços separados por \";\".",
                           this));
  topo->addLayout(textos, 1);
  auto* fechar = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), this);
  auto* lf = new QHBoxLayout(fechar);
  auto* imagem = ComNome<QPushButton>("Image49", fechar, QString::fromUtf8("Fechar"));
  lf->addWidget(imagem);
  topo->addWidget(fechar, 0, Qt::AlignTop);
  layout->addLayout(topo);

  auto* enderecos = new QGroupBox(QString::fromUtf8(" Digite ou cole aqui o(s) endereço(s) do(s) Email(s): "), this);
  auto* le = new QHBoxLayout(enderecos);
  le->addWidget(Nomeado<QLineEdit>(C::E_2EMAIL, enderecos));
  layout->addWidget(enderecos);

  auto* anexos =
      new QGroupBox(QString::fromUtf8(" Anexar também:  ( Ex: Boletos, Documentos, Planilhas, ... ) "), this);
  auto* la = new QHBoxLayout(anexos);
  auto* coluna = new QVBoxLayout;
  // Kept in a member because its click is not connected in this constructor.
  anexar_ = ComNome<QPushButton>("Image68", anexos, QString::fromUtf8("Anexar"));
  anexar_->setToolTip(QString::fromUtf8("Adicionar um Anexo ao email"));
  coluna->addWidget(anexar_);
  auto* contagem = Nomeado<QLabel>(C::L_ANEXOS, anexos);
  contagem->setAlignment(Qt::AlignCenter);
  coluna->addWidget(contagem);
  coluna->addStretch();
  la->addLayout(coluna);
  auto* lista = Nomeado<QPlainTextEdit>(C::M_ANEXOS, anexos);
  // The operator cannot type in this list; it shows what the control's state holds.
  lista->setReadOnly(true);
  // Four whole lines: a line cut at the foot reads as a broken list. The text runs on under the
  // bottom margin, so only the top one counts.
  const int margens =
      2 * lista->frameWidth() + static_cast<int>(lista->document()->documentMargin());
  // With a line spacing of 16, a frame width of 1 and a document margin of 4, margens is 2 * 1 + 4
  // = 6 and the height 4 * 16 + 6 = 70. The height is worked out once from the font in use now, so
  // a larger font set later would show fewer than four lines.
  lista->setFixedHeight(4 * lista->fontMetrics().lineSpacing() + margens);
  la->addWidget(lista, 1);
  layout->addWidget(anexos);

  auto* corpo = new QGroupBox(QString::fromUtf8(" Corpo do Email: "), this);
  auto* lc = new QVBoxLayout(corpo);
  lc->addWidget(Nomeado<QPlainTextEdit>(C::M_EMAIL, corpo));
  // The body is the one part with a stretch factor, so it takes the spare height when the panel
  // grows.
  layout->addWidget(corpo, 1);

  // The footer object is a local that hands over its button and layout: the button is kept in
  // enviar_, and the row takes its place in the panel only when its layout is added below.
  const RodapeEnvio rodape(this, C::Image50, "Sim, desejo enviar o arquivo XML e o PDF",
                           {C::C_21, C::C_22, C::C_23, C::C_24, C::C_25});
  enviar_ = rodape.botao;
  layout->addLayout(rodape.layout);

  // The tools object is held by reference and must outlive the panel. Closing is left entirely to
  // it; nothing is hidden here.
  connect(imagem, &QPushButton::clicked, this, [&ferramentas] { ferramentas.Image49Click(); });
}

}  // namespace jox
