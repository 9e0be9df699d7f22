#include "app/ui/F_PLAU.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "app/core/AppCore.h"
#include "app/program/Programa.h"
#include "app/ui/AbaBackup.h"
#include "app/ui/AbaEmail.h"
#include "app/ui/AbridoresArmazenados.h"
#include "app/ui/AplicacaoJox.h"
#include "app/ui/Componentes.h"
#include "app/ui/GrupoEmailTeste.h"
#include "app/ui/JanelaQt.h"
#include "app/ui/LigacaoCorreio.h"
#include "app/ui/LigacaoDocumentos.h"
#include "app/ui/LigacaoEmissao.h"
#include "app/ui/LigacaoEstado.h"
#include "app/ui/LigacaoNFSe.h"
#include "app/ui/PainelAtualizacao.h"
#include "app/ui/PainelAvBol.h"
#include "app/ui/PainelAvisoLegal.h"
#include "app/ui/PainelCaptura.h"
#include "app/ui/PainelConfig.h"
#include "app/ui/PainelConsCad.h"
#include "app/ui/PainelDedo.h"
#include "app/ui/PainelEmail.h"
#include "app/ui/PainelErroEmail.h"
#include "app/ui/PainelNFe.h"
#include "app/ui/PainelNovo.h"
#include "app/ui/PainelObrigado.h"
#include "app/ui/PainelOutros.h"
#include "app/ui/PainelPartida.h"
#include "app/ui/PainelPdf.h"
#include "app/ui/PainelPesqManif.h"
#include "app/ui/PainelPesqXml.h"
#include "app/ui/PainelReescrever.h"
#include "app/ui/PainelSchemas.h"
#include "app/ui/PainelSuporte.h"
#include "app/ui/PainelVEmail.h"
#include "app/ui/PainelVePdfs.h"
#include "app/ui/VigiaPastaQt.h"
#include "platform/FolderWatchInotify.h"

namespace jox {

F_PLAU::F_PLAU(Programa& programa, QWidget* pai)
    : QWidget(pai), programa_(programa), core_(programa.core) {
  AppCore& core = core_;
  setObjectName(QStringLiteral("F_PLAU"));
  setWindowTitle(QStringLiteral("joxPlau"));
  // A fixed border with the system menu only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  paineis_.push_back(new PainelPartida(core, this));
  paineis_.push_back(new PainelNovo(core, this));
  auto* principal = new PainelNFe(core, this);
  paineis_.push_back(principal);
  principal->adicionarFerramenta(new AbridoresArmazenados(programa, principal));
  principal->adicionarFerramenta(new AbridoresEventos(programa, *principal, principal));
  principal->adicionarFerramenta(new AbridoresManifestacao(programa.manifestacao, principal));
  if (auto* duplicidade = findChild<QPushButton*>(QStringLiteral("Image55")))
    connect(duplicidade, &QPushButton::clicked, this,
            [&programa] { programa.duplicidade.Image55Click(); });
  config_ = new PainelConfig(core, this);
  paineis_.push_back(config_);
  paineis_.push_back(new PainelObrigado(core, this));
  paineis_.push_back(new PainelErroEmail(programa.emailEntrega, this));
  paineis_.push_back(new PainelAvisoLegal(programa.partida.aviso, this));
  paineis_.push_back(new PainelCaptura(core, programa.emissao, this));
  paineis_.push_back(new PainelReescrever(programa, this));
  paineis_.push_back(new PainelConsCad(programa, this));
  paineis_.push_back(new PainelPesqXml(programa.pesquisaXml, this));
  paineis_.push_back(new PainelPdf(programa.pacoteMensal, this));
  paineis_.push_back(new PainelVePdfs(core.estado, programa.visualizadorMensal, this));
  paineis_.push_back(new PainelEmail(programa.ferramentasDocumento, this));
  paineis_.push_back(new PainelVEmail(programa.correio.variosEmails, this));
  paineis_.push_back(new PainelAtualizacao(core, this));
  paineis_.push_back(new PainelSchemas(programa.atualizacao.schemas, this));
  paineis_.push_back(new PainelSuporte(programa.suporte, core.estado, this));
  paineis_.push_back(new PainelOutros(programa, this));
  paineis_.push_back(new PainelPesqManif(core.estado, programa.manifestacao, this));
  // The viewer lies over the screens whose proofs it shows.
  paineis_.push_back(new PainelAvBol(core.estado, this));

  // Each panel covers what lies under it while it is shown.
  for (QWidget* p : paineis_) p->setAutoFillBackground(true);

  // The start-up's buttons: the start and, on the main panel, the exit.
  if (auto* run = findChild<QAbstractButton*>(QStringLiteral("B_RUN")))
    connect(run, &QAbstractButton::clicked, this, [this] { programa_.partida.sequencia.B_RUNClick(); });
  if (auto* sair = findChild<QAbstractButton*>(QStringLiteral("B_SAIR")))
    connect(sair, &QAbstractButton::clicked, this, [this] { programa_.partida.sequencia.B_SAIRClick(); });
  adicionarAoPainelPrincipal();
  ligarCanalSuporte();
  new LigacaoDocumentos(programa, *this);
  new LigacaoCorreio(programa, *this);
  new LigacaoNFSe(programa, *this);

  ligacao_ = new LigacaoEstado(core.estado, *this);
  new LigacaoEmissao(core, programa.emissao, *this);
  vigiarPastaTxt();
  criarTemporizadores();
  qApp->installEventFilter(this);
  // From now on the window's events reach the logic through its dispatch.
  if (AplicacaoJox* aplicacao = AplicacaoJox::instancia())
    aplicacao->definirDespacho(&core.despacho);
  setFixedSize(AparenciaJanela::kPrincipalLargura, AparenciaJanela::kPrincipalAltura);
}

F_PLAU::~F_PLAU() {
  if (AplicacaoJox* aplicacao = AplicacaoJox::instancia()) aplicacao->definirDespacho(nullptr);
  qApp->removeEventFilter(this);
  core_.estado.forget(ouvinteTemporizadores_);
}

void F_PLAU::adicionarAoPainelPrincipal() {
  // The quick-correction group among the tools, and the finger on the status group.
  auto* principal = findChild<QWidget*>(Qs(NomeControle(Controle::P_NFE)));
  auto* layout = principal ? qobject_cast<QBoxLayout*>(principal->layout()) : nullptr;
  auto* caminho = findChild<QWidget*>(Qs(NomeControle(Controle::L_TXTCAMINHO)));
  if (layout && caminho) {
    auto* grupo = new QGroupBox(QString::fromUtf8(" Corr.  Rápida: "), principal);
    auto* linha = new QHBoxLayout(grupo);
    auto* corrigir = ComNome<QPushButton>("Image33", grupo, QString::fromUtf8("Corrigir o TXT"));
    corrigir->setToolTip(QString::fromUtf8("Realizar pequenas correções no arquivo.txt"));
    linha->addWidget(corrigir);
    // The recipient's registry query, shown and hidden with the start of a document.
    auto* consulta = Nomeado<QFrame>(Controle::P_LOGOCONS, grupo);
    auto* c = new QHBoxLayout(consulta);
    c->setContentsMargins(0, 0, 0, 0);
    // The main panel's own button (the ERP's taxpayer query makes it blink) moves into the group.
    auto* consultar = findChild<QPushButton*>(Qs(NomeControle(Controle::Image115)));
    if (consultar) c->addWidget(consultar);
    linha->addWidget(consulta);
    linha->addStretch();
    if (auto* painel = dynamic_cast<PainelNFe*>(principal))
      painel->adicionarFerramenta(grupo);
    else
      layout->insertWidget(layout->indexOf(caminho), grupo);
    EditorTxt& editor = programa_.editor;
    ConsultaDestinatario& consultaDestinatario = programa_.consultaDestinatario;
    connect(corrigir, &QPushButton::clicked, this, [&editor] { editor.Image33Click(); });
    if (consultar)
      connect(consultar, &QPushButton::clicked, this,
              [&consultaDestinatario] { consultaDestinatario.Image115Click(); });
  }
  if (auto* status = findChild<QWidget*>(Qs(NomeControle(Controle::G_STATUS)))) {
    if (auto* grade = qobject_cast<QGridLayout*>(status->layout()))
      grade->addWidget(new PainelDedo(programa_, status), 0, 3, grade->rowCount(), 1, Qt::AlignTop);
  }
}

void F_PLAU::ligarCanalSuporte() {
  // The support panel from the main and the start-up panels, the last legal notice, the manual;
  // the backup tab and the test mail on the settings page.
  CanalSuporte& suporte = programa_.suporte;
  for (const char* nome : {"Image5", "Image6"})
    if (auto* b = findChild<QPushButton*>(QString::fromLatin1(nome)))
      connect(b, &QPushButton::clicked, this, [&suporte] { suporte.Image5Click(); });
  if (auto* b = findChild<QPushButton*>(QStringLiteral("Image9")))
    connect(b, &QPushButton::clicked, this, [this] { programa_.partida.aviso.Image9Click(); });
  if (auto* b = findChild<QPushButton*>(QStringLiteral("Image25")))
    connect(b, &QPushButton::clicked, this, [&suporte] { suporte.Image25Click(); });
  config_->adicionarAba(new AbaBackup(programa_.backup, config_), QString::fromUtf8("Backup"),
                        QString::fromUtf8("Chave"));
  QTabWidget& abas = config_->abas();
  for (int i = 0; i < abas.count(); ++i)
    if (auto* email = dynamic_cast<AbaEmail*>(abas.widget(i)))
      email->adicionar(new GrupoEmailTeste(programa_.emailTeste, email));
}

void F_PLAU::criarTemporizadores() {
  const auto tabela = TabelaTemporizadores();
  for (std::size_t i = 0; i < tabela.size(); ++i) {
    auto* t = new QTimer(this);
    t->setObjectName(Qs(tabela[i].nome));
    t->setInterval(tabela[i].intervaloMs);
    const auto qual = static_cast<Temporizador>(i);
    // A tick only calls the logic's step; the step turns its timer off when done.
    connect(t, &QTimer::timeout, this, [this, qual] { core_.passo(qual); });
    if (core_.estado.timerOn(qual)) t->start();
    temporizadores_.push_back(t);
  }
  ouvinteTemporizadores_ = core_.estado.listenTimers([this](Temporizador qual, bool ligado) {
    QTimer* t = temporizadores_[static_cast<std::size_t>(qual)];
    if (ligado)
      t->start();
    else
      t->stop();
  });
}

void F_PLAU::vigiarPastaTxt() {
  std::unique_ptr<IFolderWatch> vigia;
  try {
    vigia = std::make_unique<FolderWatchInotify>();
  } catch (const EFolderWatch& erro) {
    // The poller alone then finds the files.
    core_.portas.log.linha("Pasta dos TXT sem aviso de mudanças (" + std::string(erro.what()) +
                           ").");
    return;
  }
  new VigiaPastaQt(core_, programa_.emissao, std::move(vigia), this);
}

void F_PLAU::posicionarPaineis() {
  for (QWidget* p : paineis_) p->setGeometry(2, 2, width() - 4, height() - 4);
}

void F_PLAU::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  posicionarPaineis();
}

void F_PLAU::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The window is never hidden and shown again: its show event runs once per run.
  if (mostrada_) return;
  mostrada_ = true;
  programa_.partida.sequencia.FormShow();
}

void F_PLAU::closeEvent(QCloseEvent* e) {
  if (!property(JanelaQt::kFechamentoDoPrograma).toBool()) {
    setProperty(JanelaQt::kFechamentoDoPrograma, true);
    programa_.partida.sequencia.pedidoDeFechamento();
  }
  for (QTimer* t : temporizadores_) t->stop();
  QWidget::closeEvent(e);
  // Even from inside a message box's own loop: no process is left without its window.
  QCoreApplication::quit();
}

bool F_PLAU::eventFilter(QObject* alvo, QEvent* e) {
  // Enter moves the focus to the next control, as Tab does, in every panel; the key still
  // reaches the control. A memo that takes free text keeps its Enter.
  if (e->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(e);
    QWidget* foco = QApplication::focusWidget();
    if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && alvo == foco && foco &&
        isAncestorOf(foco)) {
      const auto* memo = qobject_cast<QPlainTextEdit*>(foco);
      const auto* texto = qobject_cast<QTextEdit*>(foco);
      if (!((memo && !memo->isReadOnly()) || (texto && !texto->isReadOnly())))
        QTimer::singleShot(0, this, [this] { focusNextChild(); });
    }
  }
  return QWidget::eventFilter(alvo, e);
}

}  // namespace jox
