/*
 * Collects month, year, type, series and number and turns them into an access key through
 * ferramenta_. Each of the two buttons calls gerar with its document model; gerar adds what
 * fontes_ reads at that moment and shows the returned string. Fontes is a set of functions, so the
 * tab can also be built without an AppCore, on sources and ports the caller gives.
 */
#include "app/ui/AbaChave.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/core/PortasTxt.h"
#include "app/ui/Componentes.h"

namespace jox {
namespace {

QSpinBox* Campo(const char* nome, QWidget* pai, int minimo, int maximo, int valor) {
  auto* s = ComNome<QSpinBox>(nome, pai);
  // The range comes before the value because QSpinBox clamps a value to the current range, which
  // is 0 to 99 by default.
  s->setRange(minimo, maximo);
  s->setValue(valor);
  s->setMaximumWidth(140);
  return s;
}

}  // namespace

AbaChave::AbaChave(Fontes fontes, IAreaTransferencia& areaTransferencia, IMensagensTxt& mensagens,
                   QWidget* pai)
    : QWidget(pai), fontes_(std::move(fontes)), ferramenta_(areaTransferencia, mensagens) {
  setObjectName(QStringLiteral("TabSheet18"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  mes_ = Campo("S_CHAVEMES", this, 0, 12, 0);
  form->addRow(QString::fromUtf8("Mês da emissão:"), mes_);
  ano_ = Campo("S_CHAVEANO", this, 0, 99, 0);
  auto* linhaAno = new QHBoxLayout();
  linhaAno->addWidget(ano_);
  linhaAno->addWidget(new QLabel(QString::fromUtf8("( 2 dígitos )"), this));
  linhaAno->addStretch();
  form->addRow(QString::fromUtf8("Ano da emissão:"), linhaAno);
  tipo_ = Campo("S_CHAVETIPO", this, 0, 9, 1);
  form->addRow(QString::fromUtf8("Tipo da emissão:"), tipo_);
  serie_ = Campo("S_SERIE", this, 0, 999, 1);
  form->addRow(QString::fromUtf8("Série:"), serie_);
  numero_ = Campo("S_CHAVENFE", this, 0, 999999999, 0);
  form->addRow(QString::fromUtf8("Número:"), numero_);
  layout->addLayout(form);

  auto* botoes = new QHBoxLayout();
  const std::pair<const char*, const char*> geradores[] = {{"Image57", "p/ N.F.e.:"},
                                                           {"Image110", "p/ N.F.C.e.:"}};
  for (const auto& [nome, texto] : geradores) {
    auto* grupo = new QGroupBox(QString::fromUtf8(" Gerar a Chave "), this);
    auto* lg = new QHBoxLayout(grupo);
    lg->addWidget(new QLabel(QString::fromUtf8(texto), grupo));
    auto* botao = ComNome<QPushButton>(nome, grupo, QString::fromUtf8("Gerar"));
    botao->setToolTip(QString::fromUtf8("Gerar a chave de acesso"));
    lg->addWidget(botao);
    botoes->addWidget(grupo);
    // Model 55 is the NF-e and 65 the NFC-e, so "Image57" gives 55 and "Image110" gives 65. The
    // string_view compares the text; two const char* would compare addresses. The lambda keeps
    // modelo by value, past the end of the loop.
    const int modelo = std::string_view(nome) == "Image57" ? 55 : 65;
    connect(botao, &QPushButton::clicked, this, [this, modelo] { gerar(modelo); });
  }
  botoes->addStretch();
  layout->addLayout(botoes);

  auto* formChave = new QFormLayout();
  chave_ = ComNome<QLineEdit>("E_CHAVE", this);
  chave_->setReadOnly(true);
  chave_->setMinimumWidth(360);
  formChave->addRow(QString::fromUtf8("Chave:"), chave_);
  layout->addLayout(formChave);
  layout->addWidget(new QLabel(QString::fromUtf8("Consulte na SEFAZ, a N.F.E. completa"), this));
  layout->addStretch();
}

AbaChave::AbaChave(AppCore& core, QWidget* pai)
    : AbaChave(core, std::make_unique<PortasTxt>(core.portas), pai) {}

// The ports must exist before the delegated constructor binds references to them, yet a delegating
// constructor cannot initialise portas_ itself. So they arrive as a parameter, and the body then
// moves them into the member. The move changes only the owner: the object stays at its address and
// the references remain good. portas_ is declared before ferramenta_ and is thus destroyed after
// it.
AbaChave::AbaChave(AppCore& core, std::unique_ptr<PortasTxt> portas, QWidget* pai)
    : AbaChave(Fontes{[&core] { return core.estado.text(Controle::E_CPFCNPJ); },
                      [&core] { return core.estado.text(Controle::E_NETCODE); },
                      [&core] { return core.zelt.Configuracoes().WebServices().UFCodigo(); },
                      [&core] { return core.estado.visible(Controle::P_CONFIG); }},
               *portas, *portas, pai) {
  portas_ = std::move(portas);
}

// Defined here, where PortasTxt is complete; the header only declares it, and the unique_ptr needs
// the full type to delete it.
AbaChave::~AbaChave() = default;

void AbaChave::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // Runs at each show, so a series typed earlier gives way to the proposed one; the other fields
  // keep their values.
  serie_->setValue(FerramentaChave::SerieProposta(fontes_.cpfCnpj()));
  mes_->setFocus();
}

void AbaChave::gerar(int modelo) {
  // Cleared first, so that the previous key is not left beside the new fields if no new one is
  // set.
  chave_->clear();
  const CamposChave campos{.mes = mes_->value(),
                           .ano = ano_->value(),
                           .tipo = tipo_->value(),
                           .serie = serie_->value(),
                           .numero = numero_->value()};
  const std::string chave = ferramenta_.Gerar(fontes_.ufCodigo(), campos, fontes_.cpfCnpj(),
                                              fontes_.netcode(), modelo, fontes_.painelVisivel());
  chave_->setText(QString::fromStdString(chave));
}

}  // namespace jox
