#include "app/ui/Ligacao.h"

#include <QWidget>
#include <utility>

namespace jox {

Ligacao::Ligacao(Programa& programa, QWidget& janela) : QObject(&janela), programa_(programa) {}

void Ligacao::aoEvento(QObject* alvo, QEvent::Type tipo, std::function<void()> acao) {
  if (!alvo) return;
  alvo->installEventFilter(this);
  gatilhos_.push_back({alvo, tipo, std::move(acao)});
}

bool Ligacao::eventFilter(QObject* alvo, QEvent* e) {
  // By index: an action may wire more widgets while it runs.
  for (std::size_t i = 0; i < gatilhos_.size(); ++i)
    if (gatilhos_[i].alvo == alvo && gatilhos_[i].tipo == e->type()) gatilhos_[i].acao();
  return QObject::eventFilter(alvo, e);
}

}  // namespace jox
