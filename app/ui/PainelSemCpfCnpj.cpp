/*
 * Offers two masked boxes, one for each kind of number, with a button apiece that calls the
 * matching handler of CpfCnpjTxt. Closing, by the button or by Esc, goes through BitBtn16Click in
 * both cases. The event filter reads the other box's text from the shared state to decide where a
 * click leaves the caret.
 */
#include "app/ui/PainelSemCpfCnpj.h"

#include <QEvent>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

using C = Controle;

PainelSemCpfCnpj::PainelSemCpfCnpj(Programa& programa, QWidget* pai) : QFrame(pai), programa_(programa) {
  setObjectName(Qs(NomeControle(C::P_SEMCPFCNPJ)));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  for (Controle c : {C::L_SEMCNPJCPF1, C::L_SEMCNPJCPF2}) {
    layout->addWidget(Negrito(Nomeado<QLabel>(c, this)));
  }
  // A masked box with its launch button, in its group.
  const auto numero = [this, layout](const char* titulo, Controle c, const char* mascara, int tamanho,
                                     const char* botao, const char* legenda) {
    auto* grupo = new QGroupBox(QString::fromUtf8(titulo), this);
    auto* linha = new QHBoxLayout(grupo);
    auto* caixa = Nomeado<QLineEdit>(c, grupo);
    caixa->setInputMask(QString::fromLatin1(mascara));
    caixa->setMaxLength(tamanho);
    caixa->installEventFilter(this);
    linha->addWidget(caixa);
    auto* lancar = BotaoFerramenta(botao, legenda, grupo);
    linha->addWidget(lancar);
    layout->addWidget(grupo);
    return std::pair<QLineEdit*, QPushButton*>(caixa, lancar);
  };
  const auto [cnpj, lancarCnpj] =
      numero(" C.N.P.J.: ", C::M_SEMCNPJ, "99.999.999/9999-99;_", 18, "BitBtn6", "Lançar o C.N.P.J. ");
  const auto [cpf, lancarCpf] = numero(" C.P.F.: ", C::M_SEMCPF, "999.999.999-99;_", 14, "BitBtn15", "Lançar o C.P.F. ");
  auto* lembrete = Rotulo(
      "Lembre-se de corrigir o cadastro do Cliente para este erro não se repetir nas próximas vendas...", this);
  lembrete->setWordWrap(true);
  layout->addWidget(lembrete);
  auto* fechar = BotaoFerramenta("BitBtn16", "Fechar esta tela sem lançar o C.N.P.J. ou C.P.F. para esta venda", this);
  layout->addWidget(fechar);
  layout->addStretch();
  // The panel floats over its parent outside any layout, so it has to set its own size.
  resize(620, 320);
  cnpj_ = cnpj;
  cpf_ = cpf;

  CpfCnpjTxt& tools = programa.cpfCnpj;
  connect(lancarCnpj, &QPushButton::clicked, this, [&tools] { tools.BitBtn6Click(); });
  connect(lancarCpf, &QPushButton::clicked, this, [&tools] { tools.BitBtn15Click(); });
  connect(fechar, &QPushButton::clicked, this, [&tools] { tools.BitBtn16Click(); });
}

bool PainelSemCpfCnpj::eventFilter(QObject* alvo, QEvent* e) {
  // A click into one box, while the other holds a number, puts the caret at its start.
  if (e->type() == QEvent::MouseButtonRelease && (alvo == cnpj_ || alvo == cpf_)) {
    const AppState& estado = programa_.core.estado;
    const std::string outro = estado.text(alvo == cnpj_ ? C::M_SEMCPF : C::M_SEMCNPJ);
    // Takes the first group of the other number: three places of the CPF when the CNPJ box is
    // clicked, two of the CNPJ otherwise.
    const std::size_t n = alvo == cnpj_ ? 3 : 2;
    std::string inicio = outro.substr(0, std::min(n, outro.size()));
    for (char& c : inicio)
      if (c == '_') c = ' ';
    // A CPF stored as "12_.___.___-__" gives "12 " and moves the caret; one with only blanks in
    // front, or an empty text, leaves it where the click put it. The cast is valid because alvo is
    // one of the two line edits.
    if (inicio.find_first_not_of(' ') != std::string::npos) static_cast<QLineEdit*>(alvo)->home(false);
  }
  return QFrame::eventFilter(alvo, e);
}

void PainelSemCpfCnpj::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    programa_.cpfCnpj.BitBtn16Click();
    // Returning without the base call leaves the event accepted, so Esc does not travel on to the
    // parent widgets.
    return;
  }
  QFrame::keyPressEvent(e);
}

}  // namespace jox
