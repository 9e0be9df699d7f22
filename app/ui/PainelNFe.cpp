#include "app/ui/PainelNFe.h"

#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "app/core/AparenciaJanela.h"
#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

// The least the watch folder and the message panel over it keep of the panel's height.
constexpr int kAlturaMinimaPasta = 24;

// The watch folder's notices, one per line: a line wider than the panel ends in "…" where it is
// cut, and the pointer resting on them shows them whole, wrapped.
class AvisosDaPasta : public QLabel {
 public:
  explicit AvisosDaPasta(QWidget* pai) : QLabel(pai) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter pintor(this);
    pintor.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetrics fm = fontMetrics();
    int topo = area.top();
    for (const QString& linha : text().split(QLatin1Char('\n'))) {
      pintor.drawText(QRect(area.left(), topo, area.width(), fm.lineSpacing()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(linha, Qt::ElideRight, area.width()));
      topo += fm.lineSpacing();
    }
  }
  bool event(QEvent* e) override {
    if (e->type() != QEvent::ToolTip || text().isEmpty()) return QLabel::event(e);
    QString inteiro;
    for (const QString& linha : text().split(QLatin1Char('\n')))
      inteiro += QStringLiteral("<p>") + linha.toHtmlEscaped() + QStringLiteral("</p>");
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), inteiro, this);
    return true;
  }
};

QLabel* Marca(Controle c, QWidget* pai) {
  auto* x = Nomeado<QLabel>(c, pai, QStringLiteral("X"));
  x->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  return x;
}

}  // namespace

PainelNFe::PainelNFe(AppCore& core, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_NFE)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  // Three pixels between rows: with every band shown the lamps still keep their height.
  layout->setSpacing(3);

  auto* topo = new QHBoxLayout;
  layout->addLayout(topo);
  topo->addWidget(lampadas(), 3);
  topo->addLayout(relogioEAmbiente(), 2);
  layout->addLayout(acoes(core));
  // Two rows of tools: the window is too narrow for one.
  for (int i = 0; i < 2; ++i) {
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    layout->addLayout(linha);
    ferramentas_.push_back(linha);
  }
  layout->addWidget(letreiro());
  layout->addWidget(preExecucao());
  // A duplicate under recovery.
  auto* duplicidade =
      Nomeado<QLabel>(Controle::P_DUPLICOK, this,
                      QString::fromUtf8("Procedimento de duplicidade de N.F.E. em andamento"));
  duplicidade->setStyleSheet(QStringLiteral("background: #ffd966; font-weight: bold;"));
  layout->addWidget(duplicidade);
  layout->addWidget(avisosDaPasta());
  pastaVigiada(*layout);
  layout->addLayout(rodape(core));
}

QWidget* PainelNFe::lampadas() {
  // The status line and one lamp per step of the pipeline, named by what the step does.
  auto* status = Nomeado<QGroupBox>(Controle::G_STATUS, this);
  auto* grade = new QGridLayout(status);
  // Rows apart enough that neither the captions nor the lit lamps of two steps touch.
  grade->setVerticalSpacing(3);
  grade->setHorizontalSpacing(8);
  const std::pair<Controle, const char*> passos[] = {
      {Controle::OK_ASS, "Assinatura"},
      {Controle::OK_XML, "Validação"},
      {Controle::OK_VALIDOU, "Transmissão / Retorno"},
      {Controle::OK_TXRX, "Arquivamento"},
      {Controle::OK_TX, "DANFE"},
      {Controle::OK_DANFE, "Email"},
      {Controle::OK_EMAIL, "Concluído"}};
  int linha = 0;
  for (const auto& [c, texto] : passos) {
    grade->addWidget(Rotulo(texto, status), linha, 0);
    grade->addWidget(Lampada(c, status), linha, 1, Qt::AlignLeft);
    ++linha;
  }
  grade->setColumnMinimumWidth(1, 44);
  grade->addWidget(Marca(Controle::L_XVALIDA, status), 1, 2, Qt::AlignLeft);
  // An NFC-e printed without SEFAZ's answer: beside its transmission lamp, in the lamp's colour.
  auto* pendente = Nomeado<QLabel>(Controle::L_TXPENDENTE, status);
  pendente->setStyleSheet(QStringLiteral("color: #c06000; font-weight: bold;"));
  grade->addWidget(pendente, 2, 2, Qt::AlignLeft);
  // The mails' failure mark and their nine lamps on the mail step's own row, so the rows keep
  // their room in the window's fixed height.
  auto* emails = new QHBoxLayout;
  emails->setSpacing(3);
  emails->addWidget(Marca(Controle::L_XEMAIL, status));
  const Controle lampadasEmail[] = {Controle::BE1, Controle::BE2, Controle::BE3,
                                    Controle::BE4, Controle::BE5, Controle::BE6,
                                    Controle::BE7, Controle::BE8, Controle::BE9};
  for (Controle c : lampadasEmail) {
    // Red or green by the state's colour.
    emails->addWidget(Nomeado<QLabel>(c, status, QString::fromUtf8("●")));
  }
  emails->addStretch();
  grade->addLayout(emails, 5, 2);
  grade->setColumnStretch(3, 1);
  return status;
}

QLayout* PainelNFe::relogioEAmbiente() {
  // Clock, emission type, environment and the certificate's days.
  auto* lado = new QVBoxLayout;
  auto* hora = Nomeado<QLabel>(Controle::L_HORA, this);
  QFont fh = hora->font();
  fh.setPointSize(fh.pointSize() + 3);
  fh.setBold(true);
  hora->setFont(fh);
  lado->addWidget(hora);
  lado->addWidget(Nomeado<QLabel>(Controle::L_TPEMISSAO, this));
  lado->addWidget(Nomeado<QLabel>(Controle::L_AMBIENTE, this));
  // The NFC-e issued offline that wait for SEFAZ.
  auto* offline = Nomeado<QLabel>(Controle::L_OFFLINE, this);
  offline->setWordWrap(true);
  offline->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
  lado->addWidget(offline);
  auto* cert = new QHBoxLayout;
  cert->addWidget(Rotulo("Certificado:", this));
  auto* dias = Nomeado<QLabel>(Controle::L_CERTDIAS, this);
  QFont fd = dias->font();
  fd.setBold(true);
  fd.setPointSize(fd.pointSize() + 4);
  dias->setFont(fd);
  cert->addWidget(dias);
  cert->addWidget(Nomeado<QLabel>(Controle::L_CERTDIASTXT, this));
  cert->addStretch();
  lado->addLayout(cert);
  auto* aviso = Nomeado<QFrame>(Controle::P_CERTAV, this);
  aviso->setStyleSheet(QStringLiteral("background: #c00000; color: white;"));
  auto* avisoLayout = new QVBoxLayout(aviso);
  auto* avisoTexto = Nomeado<QLabel>(Controle::L_CERTAV, aviso);
  avisoTexto->setWordWrap(true);
  avisoLayout->addWidget(avisoTexto);
  lado->addWidget(aviso);
  lado->addStretch();
  return lado;
}

QLayout* PainelNFe::acoes(AppCore& core) {
  // Start of a document, automatic emission, preview, settings and exit.
  auto* comandos = new QHBoxLayout;
  auto* proc = Nomeado<QFrame>(Controle::P_PROCNFE, this);
  auto* procLayout = new QHBoxLayout(proc);
  procLayout->setContentsMargins(0, 0, 0, 0);
  auto* emite = ComNome<QPushButton>("I_EMITE", proc, QString::fromUtf8("Iniciar o processo ..."));
  procLayout->addWidget(emite);
  comandos->addWidget(proc);
  auto* aut = Nomeado<QGroupBox>(Controle::G_AUT, this);
  auto* autLayout = new QHBoxLayout(aut);
  autLayout->addWidget(Nomeado<QPushButton>(Controle::B_AUT, aut, QString::fromUtf8("Automático")));
  auto* barra = Nomeado<QProgressBar>(Controle::P_AUT, aut);
  barra->setTextVisible(false);
  barra->setMaximumHeight(12);
  autLayout->addWidget(barra);
  comandos->addWidget(aut, 1);
  // The preview of the next queued file, on its own panel that the chain hides while it runs.
  auto* pretxt = Nomeado<QFrame>(Controle::PRETXT, this);
  auto* pretxtLayout = new QHBoxLayout(pretxt);
  pretxtLayout->setContentsMargins(0, 0, 0, 0);
  auto* proximo = ComNome<QPushButton>("Imag_preview", pretxt, QString::fromUtf8("Pré-visualizar"));
  proximo->setToolTip(QString::fromUtf8("Pré visualiza o próximo DANFE"));
  pretxtLayout->addWidget(proximo);
  comandos->addWidget(pretxt);
  auto* consulta =
      Nomeado<QPushButton>(Controle::Image115, this, QString::fromUtf8("Destinatário"));
  consulta->setToolTip(QString::fromUtf8("Consulta o Destinatário na base da SEFAZ"));
  comandos->addWidget(consulta);
  auto* abrirConfig = ComNome<QPushButton>("Image36", this, QString::fromUtf8("Configurações"));
  abrirConfig->setToolTip(QString::fromUtf8("Abrir as abas com as configurações do aplicativo"));
  comandos->addWidget(abrirConfig);
  auto* sair = Nomeado<QWidget>(Controle::G_SAIR, this);
  auto* sairLayout = new QHBoxLayout(sair);
  sairLayout->setContentsMargins(0, 0, 0, 0);
  sairLayout->addWidget(ComNome<QPushButton>("B_SAIR", sair, QString::fromUtf8("Sair")));
  comandos->addWidget(sair);
  connect(abrirConfig, &QPushButton::clicked, this, [&core] { core.configuracao.Image36Click(); });
  return comandos;
}

QWidget* PainelNFe::letreiro() {
  // The maker's message band.
  auto* faixa = Nomeado<QFrame>(Controle::QR_MENSJOX, this);
  auto* faixaLayout = new QHBoxLayout(faixa);
  faixaLayout->setContentsMargins(6, 2, 6, 2);
  auto* mensagem = Nomeado<QLabel>(Controle::L_MENSJOX, faixa);
  mensagem->setWordWrap(true);
  faixaLayout->addWidget(mensagem);
  return faixa;
}

QWidget* PainelNFe::preExecucao() {
  // The homologation pre-run of a number rejected twice.
  auto* homo = Nomeado<QFrame>(Controle::P_HOMO, this);
  homo->setStyleSheet(QStringLiteral("QFrame { background: #fff2cc; } QLabel { color: #a00000; }"));
  // As few lines as its texts allow: in the window's fixed height every line of a band is taken
  // from the watch folder below, never from the pipeline's lamps above.
  auto* homoLayout = new QGridLayout(homo);
  homoLayout->setContentsMargins(6, 2, 6, 2);
  homoLayout->setSpacing(0);
  auto* rejeicoes = Nomeado<QLabel>(Controle::L_2REJ, homo);
  QFont fr = rejeicoes->font();
  fr.setBold(true);
  rejeicoes->setFont(fr);
  homoLayout->addWidget(rejeicoes, 0, 0);
  homoLayout->addWidget(Rotulo("Se necessário entre em contato com a Equipe JOX. ", homo), 0, 1,
                        Qt::AlignRight);
  auto* porque = Rotulo(
      "Para evitar as punições da SEFAZ pelo USO INDEVIDO, foi ativado o "
      "Ambiente de Homologação (teste). O ambiente de Produção será restaurado "
      "assim que os erros forem resolvidos.",
      homo);
  porque->setWordWrap(true);
  homoLayout->addWidget(porque, 1, 0, 1, 2);
  return homo;
}

QWidget* PainelNFe::avisosDaPasta() {
  // What the watch folder holds that is not emitted, and the program's own files set aside, the
  // newest first.
  // One line each, cut at the window's edge and whole under the pointer (the log keeps them
  // whole too): the room comes from the folder's list, never from the status lamps.
  auto* avisosEntrada = Nomeado<AvisosDaPasta>(Controle::L_ENTRADA, this);
  avisosEntrada->setStyleSheet(QStringLiteral("color: #a00000;"));
  avisosEntrada->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return avisosEntrada;
}

void PainelNFe::pastaVigiada(QVBoxLayout& layout) {
  // The watch folder, with the message panel over it while it shows SEFAZ's returns.
  layout.addWidget(Nomeado<QLabel>(Controle::L_TXTCAMINHO, this));
  auto* area = new QGridLayout;
  auto* pasta = Nomeado<QListView>(Controle::VETXT, this);
  auto* modelo = new QFileSystemModel(pasta);
  modelo->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
  pasta->setModel(modelo);
  // The one part of the panel that gives way when bands or the notices above it show: a line or
  // two still scrolls.
  pasta->setMinimumHeight(kAlturaMinimaPasta);
  area->addWidget(pasta, 0, 0);
  auto* erros = Nomeado<QPlainTextEdit>(Controle::M_ERROS, this);
  erros->setReadOnly(true);
  erros->setMinimumHeight(kAlturaMinimaPasta);
  area->addWidget(erros, 0, 0);
  layout.addLayout(area, 1);
}

QLayout* PainelNFe::rodape(AppCore& core) {
  auto* rodape = new QHBoxLayout;
  auto* telas = ComNome<QPushButton>("Image121", this, QString::fromUtf8("Telas capturadas"));
  rodape->addWidget(telas);
  auto* marca = Nomeado<QLabel>(Controle::CIRCULOCAPTURA, this, QString::fromUtf8("●"));
  marca->setStyleSheet(QStringLiteral("color: red; font-size: 16px;"));
  rodape->addWidget(marca);
  canalDoFabricante(*rodape);
  rodape->addStretch();
  recuperacao(*rodape);
  connect(telas, &QPushButton::clicked, this, [&core] { core.capturas.Image121Click(); });
  return rodape;
}

void PainelNFe::canalDoFabricante(QHBoxLayout& rodape) {
  // The maker's channel: the support panel, the last legal notice and the manual (wired by the
  // window, which owns their logic).
  const std::tuple<const char*, const char*, const char*, const char*> canal[] = {
      {" Suporte: ", "Image5", "Equipe JOX", "Entrar em contato ou solicitar suporte à Equipe JOX"},
      {" Aviso Legal: ", "Image9", "Último aviso", "Visualiza o último aviso da Equipe JOX."},
      {" Manual .PDF: ", "Image25", "Manual", "Abrir o ultimo manual postado"}};
  for (const auto& [grupo, nome, texto, dica] : canal) {
    auto* caixa = new QGroupBox(QString::fromUtf8(grupo), this);
    auto* caixaLayout = new QHBoxLayout(caixa);
    // Tight, as the tools' frames: the bands above take their lines from the same height.
    caixaLayout->setContentsMargins(6, 2, 6, 4);
    auto* botao = ComNome<QPushButton>(nome, caixa, QString::fromUtf8(texto));
    botao->setToolTip(QString::fromUtf8(dica));
    caixaLayout->addWidget(botao);
    rodape.addWidget(caixa);
  }
}

void PainelNFe::recuperacao(QHBoxLayout& rodape) {
  // The duplicate recovery: its button (wired by the window, which owns the recovery), the
  // notice shown while it runs and the pause between two protocol queries.
  auto* duplicado =
      Nomeado<QLabel>(Controle::P_DUPLICOK, this,
                      QString::fromUtf8("Procedimento de duplicidade de N.F.E. em andamento"));
  duplicado->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  rodape.addWidget(duplicado);
  auto* previa = Nomeado<QProgressBar>(Controle::P_PREVIA, this);
  previa->setTextVisible(false);
  previa->setMaximumSize(80, 12);
  rodape.addWidget(previa);
  auto* grupoDuplicidade = new QGroupBox(QString::fromUtf8("Duplicidade: "), this);
  auto* duplicidadeLayout = new QHBoxLayout(grupoDuplicidade);
  duplicidadeLayout->setContentsMargins(6, 2, 6, 4);
  auto* botaoDuplicidade =
      ComNome<QPushButton>("Image55", grupoDuplicidade, QString::fromUtf8("N.F.e."));
  botaoDuplicidade->setToolTip(QString::fromUtf8("Duplicidade de N.F.E."));
  duplicidadeLayout->addWidget(botaoDuplicidade);
  rodape.addWidget(grupoDuplicidade);
}

void PainelNFe::adicionarFerramenta(QWidget* grupo) {
  grupo->setParent(this);
  // Tight frames: with two rows of tools the pipeline's lamps keep the height they need in the
  // window's fixed size.
  QList<QGroupBox*> caixas = grupo->findChildren<QGroupBox*>();
  if (auto* caixa = qobject_cast<QGroupBox*>(grupo)) caixas.prepend(caixa);
  for (QGroupBox* caixa : caixas)
    if (QLayout* l = caixa->layout()) {
      l->setContentsMargins(6, 2, 6, 4);
      l->setSpacing(4);
    }
  const QMargins margens = layout()->contentsMargins();
  const int disponivel =
      AparenciaJanela::kPrincipalLargura - margens.left() - margens.right() - 2 * frameWidth();
  // What a row's tools ask for now (a group may have grown since it was placed), spacing included.
  const auto largura = [](QHBoxLayout* linha) {
    int soma = 0;
    for (int i = 0; i < linha->count(); ++i)
      if (QWidget* w = linha->itemAt(i)->widget())
        soma += w->sizeHint().width() + (soma > 0 ? std::max(0, linha->spacing()) : 0);
    return soma;
  };
  const int pedido = grupo->sizeHint().width();
  // The first row with room for it; when none has, the one that has the most left.
  QHBoxLayout* escolhida = nullptr;
  int menor = 0;
  for (QHBoxLayout* linha : ferramentas_) {
    const int usada = largura(linha);
    if (usada + (usada > 0 ? std::max(0, linha->spacing()) : 0) + pedido <= disponivel) {
      escolhida = linha;
      break;
    }
    if (!escolhida || usada < menor) {
      escolhida = linha;
      menor = usada;
    }
  }
  escolhida->insertWidget(escolhida->count() - 1, grupo);
}

}  // namespace jox
