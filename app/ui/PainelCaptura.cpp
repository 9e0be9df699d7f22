/*
 * Lists the captured screen pictures beside a scrolling view of the chosen one. A click in the
 * list only passes the file's path to the capture code; the picture itself follows the text of
 * I_captura in the shared state, through a listener. The same listener reads the file again when
 * the panel is shown, and the destructor removes it.
 */
#include "app/ui/PainelCaptura.h"

#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/pipeline/Emissao.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

// The picture of I_captura at its own size: the whole screen as it was, scrolled in its box.
class ImagemCaptura : public QWidget {
 public:
  using QWidget::QWidget;
  // The widget takes the exact size of the picture, so a 1920 x 1080 capture is scrolled and not
  // scaled. An empty path or an unreadable file gives a null image: the widget shrinks to 1 x 1
  // and paintEvent() draws nothing.
  void mostrar(const QString& arquivo) {
    imagem_ = arquivo.isEmpty() ? QImage() : QImage(arquivo);
    setFixedSize(imagem_.isNull() ? QSize(1, 1) : imagem_.size());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (imagem_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, imagem_);
  }

 private:
  QImage imagem_;
};

}  // namespace

PainelCaptura::PainelCaptura(AppCore& core, Emissao& emissao, QWidget* pai)
    : QFrame(pai), core_(core) {
  setObjectName(Qs(NomeControle(Controle::P_CAPTURA)));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);

  auto* lado = new QVBoxLayout;
  for (const char* texto : {"Telas capturadas", "durante os erros e ", "rejeições da SEFAZ."})
    lado->addWidget(Rotulo(texto, this));
  auto* lista = Nomeado<QListView>(Controle::VECAPTURA, this);
  auto* modelo = new QFileSystemModel(lista);
  modelo->setFilter(QDir::Files | QDir::NoDotAndDotDot);
  modelo->setNameFilters({QStringLiteral("*.bmp")});
  // False hides the files that do not match *.bmp; true would leave them listed but greyed out.
  modelo->setNameFilterDisables(false);
  lista->setModel(modelo);
  lista->setMaximumWidth(170);
  lado->addWidget(lista, 1);
  auto* sair = new QGroupBox(QString::fromUtf8(" Sair: "), this);
  auto* sairLayout = new QHBoxLayout(sair);
  auto* fechar = ComNome<QPushButton>("Image122", sair, QString::fromUtf8("Fechar"));
  sairLayout->addWidget(fechar);
  lado->addWidget(sair);
  layout->addLayout(lado);

  auto* rolagem = ComNome<QScrollArea>("ScrollBox1", this);
  auto* imagem = new ImagemCaptura(rolagem);
  imagem->setObjectName(Qs(NomeControle(Controle::I_captura)));
  rolagem->setWidget(imagem);
  layout->addWidget(rolagem, 1);

  // The model is a child of the list, so the captured pointer stays valid as long as the list can
  // send clicks.
  connect(lista, &QListView::clicked, this, [&emissao, modelo](const QModelIndex& i) {
    emissao.captura.VECAPTURAClick(modelo->filePath(i).toStdString());
  });
  connect(fechar, &QPushButton::clicked, this, [&core] { core.capturas.Image122Click(); });
  const auto mostrar = [&core, imagem] { imagem->mostrar(Qs(core.estado.text(Controle::I_captura))); };
  // Read again each time the viewer opens: a picture of the same second replaces the file.
  ouvinte_ = core.estado.listen([mostrar, &core](Controle c, Prop p) {
    // Hiding the panel is ignored, as only opening it needs a fresh read of the file.
    if ((c == Controle::I_captura && p == Prop::Text) ||
        (c == Controle::P_CAPTURA && p == Prop::Visible && core.estado.visible(c)))
      mostrar();
  });
  mostrar();
}

// The listener holds a pointer to the picture widget, which is destroyed with the panel, so it
// must be forgotten first.
PainelCaptura::~PainelCaptura() {
  core_.estado.forget(ouvinte_);
}

}  // namespace jox
