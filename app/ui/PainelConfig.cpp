/*
 * Builds the settings page from one tab object per area, plus a group whose button leaves the
 * page. Tabs go in through adicionarAba(), which the rest of the program can also call later to
 * place a tab of its own. Bringing the certificate tab to the front asks the core to check the
 * certificate, and the exit click is passed to the core's configuration part.
 */
#include "app/ui/PainelConfig.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/AbaCaminhos.h"
#include "app/ui/AbaCertificado.h"
#include "app/ui/AbaChave.h"
#include "app/ui/AbaDanfce.h"
#include "app/ui/AbaDanfe.h"
#include "app/ui/AbaEmail.h"
#include "app/ui/AbaEmissao.h"
#include "app/ui/AbaEmpresa.h"
#include "app/ui/AbaNfse.h"
#include "app/ui/AbaWeb.h"
#include "app/ui/Componentes.h"

namespace jox {

PainelConfig::PainelConfig(AppCore& core, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_CONFIG)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  abas_ = new QTabWidget(this);
  abas_->setObjectName(QStringLiteral("Abas"));
  layout->addWidget(abas_, 1);
  // Without antesDe each call appends, so the order of these calls is the order of the tabs.
  adicionarAba(new AbaEmpresa(core, abas_), QString::fromUtf8("Empresa"));
  adicionarAba(new AbaCaminhos(core, abas_), QString::fromUtf8("Caminhos"));
  auto* certificado = new AbaCertificado(core, abas_);
  certificado->setObjectName(QStringLiteral("TabSheet2"));
  adicionarAba(certificado, QString::fromUtf8("Certificado"));
  adicionarAba(new AbaDanfe(core, abas_), QString::fromUtf8("DANFe"));
  adicionarAba(new AbaDanfce(core, abas_), QString::fromUtf8("DANFCe"));
  adicionarAba(new AbaNfse(core, abas_), QString::fromUtf8("NFSe"));
  adicionarAba(new AbaEmissao(core, abas_), QString::fromUtf8("Emissão"));
  adicionarAba(new AbaWeb(core, abas_), QString::fromUtf8("Web"));
  adicionarAba(new AbaEmail(core, abas_), QString::fromUtf8("Email"));
  adicionarAba(new AbaChave(core, abas_), QString::fromUtf8("Chave"));
  // The certificate is checked (with its message) whenever its tab comes to the front.
  connect(abas_, &QTabWidget::currentChanged, this, [this, certificado, &core](int) {
    // Comparing the widget and not an index keeps this right when a tab is later inserted ahead of
    // it. While the whole page is hidden isVisible() is false, so a tab change made then starts no
    // check.
    if (abas_->currentWidget() == certificado && certificado->isVisible())
      core.certificado.aoMexerNoCertificado(true);
  });

  auto* sair = new QGroupBox(QString::fromUtf8(" Sair das Configurações: "), this);
  auto* ls = new QHBoxLayout(sair);
  auto* botao =
      ComNome<QPushButton>("Image11", sair, QString::fromUtf8("Voltar ao painel principal"));
  ls->addWidget(botao);
  ls->addStretch();
  layout->addWidget(sair);
  connect(botao, &QPushButton::clicked, this, [&core] { core.configuracao.Image11Click(); });
}

// The title must match exactly, and the first match wins; an empty or unknown antesDe puts the tab
// at the end. With the tabs built above, antesDe "Web" inserts at index 7 and moves Web to 8.
void PainelConfig::adicionarAba(QWidget* aba, const QString& titulo, const QString& antesDe) {
  for (int i = 0; !antesDe.isEmpty() && i < abas_->count(); ++i)
    if (abas_->tabText(i) == antesDe) {
      abas_->insertTab(i, aba, titulo);
      return;
    }
  abas_->addTab(aba, titulo);
}

}  // namespace jox
