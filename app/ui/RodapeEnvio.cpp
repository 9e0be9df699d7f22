/*
 * The constructor does all the work: it builds one row of widgets and leaves the layout and the
 * button in public members for the screen to use.
 */
#include "app/ui/RodapeEnvio.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/ui/Componentes.h"

namespace jox {

RodapeEnvio::RodapeEnvio(QWidget* pai, Controle enviar, const char* dica,
                         const std::array<Controle, 5>& caixas) {
  // Made with no parent, so it has no owner until the screen adds it to a layout.
  layout = new QHBoxLayout;
  auto* envio = new QVBoxLayout;
  envio->addWidget(Rotulo("Enviar o XML e o PDF.", pai));
  botao = Nomeado<QPushButton>(enviar, pai, QString::fromUtf8("Enviar"));
  botao->setToolTip(QString::fromUtf8(dica));
  envio->addWidget(botao);
  layout->addLayout(envio);
  layout->addSpacing(16);
  constexpr const char* kPassos[] = {"Gerar PDF", "Escrever o Email", "Conectar", "Enviar",
                                     "Concluído"};
  // Texts and controls are paired by index: the caller passes the boxes in the order of kPassos.
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    auto* caixa = Nomeado<QCheckBox>(caixas[i], pai, QString::fromUtf8(kPassos[i]));
    // Progress shown to the operator, not a choice of his.
    caixa->setAttribute(Qt::WA_TransparentForMouseEvents);
    caixa->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(caixa);
  }
  layout->addStretch();
}

}  // namespace jox
