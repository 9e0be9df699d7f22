/*
 * Shows the progress of the schema update and a notice that covers it at first. The title, the two
 * progress groups and the log sit in a vertical layout, while the notice floats above them and is
 * placed again at each resize. Its button hands control to AtualizacaoSchemas, which the click
 * handler holds by reference and which must therefore outlive the panel.
 */
#include "app/ui/PainelSchemas.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/ui/Componentes.h"
#include "app/updates/AtualizacaoSchemas.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

PainelSchemas::PainelSchemas(AtualizacaoSchemas& schemas, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(C::P_SCHEMAS)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Atualização dos arquivos Schemas", this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  titulo->setFont(f);
  layout->addWidget(titulo);

  auto* fase = Nomeado<QGroupBox>(C::GroupBox24, this);
  auto* faseLayout = new QVBoxLayout(fase);
  faseLayout->addWidget(BarraProgresso(C::G_SCHEMAS, fase, 16));
  layout->addWidget(fase);

  auto* arquivo = Nomeado<QGroupBox>(C::G_DOWN, this);
  auto* arquivoLayout = new QVBoxLayout(arquivo);
  arquivoLayout->addWidget(Nomeado<QLabel>(C::L_ARQSCH, arquivo));
  arquivoLayout->addWidget(BarraProgresso(C::PB_SCHEMAS, arquivo, 12));
  layout->addWidget(arquivo);

  auto* processo = Nomeado<QGroupBox>(C::G_SCH, this);
  auto* processoLayout = new QVBoxLayout(processo);
  auto* log = Nomeado<QPlainTextEdit>(C::MemoSCH, processo);
  log->setReadOnly(true);
  // Long log lines stay on one line and scroll sideways, so each entry can be read as it was
  // written.
  log->setLineWrapMode(QPlainTextEdit::NoWrap);
  processoLayout->addWidget(log);
  layout->addWidget(processo, 1);

  // The notice over the panel until the operator starts the update.
  aviso_ = Nomeado<QFrame>(C::P_AVSCHEMAS, this);
  aviso_->setFrameShape(QFrame::Box);
  // A child widget does not paint its own background by default, so without this the bars and the
  // log would show through the notice.
  aviso_->setAutoFillBackground(true);
  auto* avisoLayout = new QVBoxLayout(aviso_);
  auto* cabecalho = Rotulo("Novos arquivos Schemas", aviso_);
  cabecalho->setFont(f);
  cabecalho->setAlignment(Qt::AlignCenter);
  avisoLayout->addWidget(cabecalho);
  auto* texto = Rotulo(
      "Há uma nova versão dos arquivos Schemas, que conferem cada documento antes do envio.\n\nO "
      "aplicativo vai baixar os novos arquivos, substituir os atuais e informar a "
      "Equipe JOX.\nOs arquivos atuais só são substituídos quando os novos chegam completos.\n\n"
      "Pressione o botão abaixo e aguarde o final do processo.",
      aviso_);
  texto->setWordWrap(true);
  texto->setAlignment(Qt::AlignCenter);
  avisoLayout->addWidget(texto, 1);
  auto* iniciar = ComNome<QPushButton>("Button18", aviso_, QString::fromUtf8("Iniciar ..."));
  avisoLayout->addWidget(iniciar, 0, Qt::AlignCenter);
  connect(iniciar, &QPushButton::clicked, this, [&schemas] { schemas.Button18Click(); });
}

// Centres the notice at 520 by 300 at most, leaving at least 20 pixels on each side when the panel
// is smaller. A panel of 800 by 600 puts it at (140, 150); one of 400 by 200 shrinks it to 360 by
// 160 at (20, 20).
void PainelSchemas::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  const int largura = std::min(520, e->size().width() - 40);
  const int altura = std::min(300, e->size().height() - 40);
  aviso_->setGeometry((e->size().width() - largura) / 2, (e->size().height() - altura) / 2, largura,
                      altura);
  // The notice shares its parent with the groups, so it is lifted to the top of the stacking order
  // to stay over them.
  aviso_->raise();
}

}  // namespace jox
