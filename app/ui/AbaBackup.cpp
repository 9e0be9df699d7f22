/*
 * Builds the settings page's backup tab: editable boxes for the drive, month and year, the start
 * button, a gauge for each of five folders and one for the space used on the drive. Boxes and
 * gauges carry their controls' names as object names, and a folder's gauge is found again by that
 * name. The button calls straight into BackupMensal, which answers through maximoMudou with a
 * gauge's new maximum. That callback is set in the constructor and cleared in the destructor, so
 * the BackupMensal must outlive the tab.
 */
#include "app/ui/AbaBackup.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/support/BackupMensal.h"
#include "app/ui/Componentes.h"
#include "app/ui/LigacaoEstado.h"

namespace jox {

namespace {

using C = Controle;

// The drive box: its list is the removable volumes mounted at the moment it opens.
class CaixaUnidades : public QComboBox {
 public:
  CaixaUnidades(std::function<std::vector<std::string>()> unidades, QWidget* pai)
      : QComboBox(pai), unidades_(std::move(unidades)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setProperty(LigacaoEstado::kAoConcluir, true);
  }

  void showPopup() override {
    const QString digitado = currentText();
    {
      // Refilling passes through an empty text and then the first drive's name; unblocked,
      // listeners would take these for the operator's choices. The block ends before the popup
      // opens, so a real pick is signalled.
      const QSignalBlocker bloqueio(this);
      clear();
      for (const std::string& u : unidades_()) addItem(Qs(u));
      // The first item added to an empty box becomes its current text, so what was there before is
      // put back.
      setEditText(digitado);
    }
    QComboBox::showPopup();
  }

 private:
  std::function<std::vector<std::string>()> unidades_;
};

QComboBox* Escolha(Controle c, const QStringList& itens, QWidget* pai) {
  auto* caixa = Nomeado<QComboBox>(c, pai);
  caixa->setEditable(true);
  caixa->setInsertPolicy(QComboBox::NoInsert);
  caixa->addItems(itens);
  // Adding the items selected the first one; emptying the text keeps it from passing for a choice.
  caixa->setEditText(QString());
  return caixa;
}

}  // namespace

AbaBackup::AbaBackup(BackupMensal& backup, QWidget* pai) : QWidget(pai), backup_(backup) {
  auto* layout = new QVBoxLayout(this);
  auto* escolhas = new QGroupBox(QString::fromUtf8(" Backup mensal para a unidade removível: "), this);
  auto* form = new QFormLayout(escolhas);
  auto* unidade = new CaixaUnidades([&backup] { return backup.unidadesOferecidas(); }, escolhas);
  unidade->setObjectName(Qs(NomeControle(C::C_BKPUNID)));
  unidade->setEditText(QString());
  unidade->setMinimumWidth(320);
  form->addRow(QString::fromUtf8("Unidade removível:"), unidade);
  QStringList meses;
  // Padded to two digits: 3 gives "03", 12 stays "12".
  for (int m = 1; m <= 12; ++m) meses << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
  form->addRow(QString::fromUtf8("Mês:"), Escolha(C::C_BKPMES, meses, escolhas));
  QStringList anos;
  // With the clock set before 2016 the list still holds 2016.
  for (int a = 2016; a <= std::max(2016, QDate::currentDate().year()); ++a) anos << QString::number(a);
  form->addRow(QString::fromUtf8("Ano:"), Escolha(C::C_BKPANO, anos, escolhas));
  auto* iniciar = ComNome<QPushButton>(
      "Button4", escolhas, QString::fromUtf8("Tenho certeza da Unidade, Mês e Ano. Iniciar o Backup ..."));
  form->addRow(QString(), iniciar);
  layout->addWidget(escolhas);

  auto* progresso = new QGroupBox(QString::fromUtf8(" Progresso: "), this);
  auto* grade = new QGridLayout(progresso);
  const std::pair<C, C> pastas[] = {{C::L_BKPNFE, C::G_BKPNFE},
                                    {C::L_BKPEvento, C::G_BKPEV},
                                    {C::L_BKPDOWN, C::G_BKPDOWN},
                                    {C::L_BKPINU, C::G_BKPINU},
                                    {C::L_BKPSALVAR, C::G_BKPSALVAR}};
  int linha = 0;
  for (const auto& [rotulo, gauge] : pastas) {
    auto* texto = Nomeado<QLabel>(rotulo, progresso);
    texto->setMinimumWidth(240);
    grade->addWidget(texto, linha, 0);
    auto* barra = Nomeado<QProgressBar>(gauge, progresso);
    barra->setFormat(QStringLiteral("%v / %m"));
    grade->addWidget(barra, linha, 1);
    ++linha;
  }
  // The loop left linha one past the last folder, so this row comes below them.
  grade->addWidget(Rotulo("Espaço usado na unidade:", progresso), linha, 0);
  auto* pen = Nomeado<QProgressBar>(C::G_PEN, progresso);
  pen->setFormat(QStringLiteral("%p%"));
  grade->addWidget(pen, linha, 1);
  grade->setColumnStretch(1, 1);
  layout->addWidget(progresso);
  layout->addStretch();

  // A folder's gauge counts its month's entries; an empty month shows an empty bar.
  backup_.maximoMudou = [this](Controle gauge, int maximo) {
    if (auto* barra = findChild<QProgressBar*>(Qs(NomeControle(gauge)))) {
      // A range of 0 to 0 would turn the bar into Qt's moving busy indicator, so an empty month
      // gets 0 to 1 and the fixed text "0"; 37 entries give 0 to 37.
      barra->setRange(0, std::max(1, maximo));
      barra->setFormat(maximo == 0 ? QStringLiteral("0") : QStringLiteral("%v / %m"));
    }
  };
  connect(iniciar, &QPushButton::clicked, this, [&backup] { backup.Button4Click(); });
}

// The callback holds this tab's pointer and would otherwise be called on a destroyed widget.
AbaBackup::~AbaBackup() { backup_.maximoMudou = nullptr; }

}  // namespace jox
