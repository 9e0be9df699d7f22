// The program's application object delivers every event of the window's thread through the
// window's dispatch: an event a modal loop hands over inside a step of the chain runs with the
// operator's document, and the step finds its own again when the loop ends.
#include "app/ui/AplicacaoJox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <stdexcept>
#include <vector>

#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using T = Temporizador;

int Numero(AppCore& core) {
  TNotasFiscais& notas = core.zelt.NotasFiscais();
  return notas.Count() == 0 ? 0 : notas.Items(0).NFe().Ide.nNF;
}

class AplicacaoJoxTest : public testing::Test {
 protected:
  AplicacaoJoxTest() {
    aplicacao_ = AplicacaoJox::instancia();
    if (aplicacao_) aplicacao_->definirDespacho(&n.core.despacho);
  }
  ~AplicacaoJoxTest() override {
    if (aplicacao_) aplicacao_->definirDespacho(nullptr);
  }

  test::NucleoDeTeste n;
  AplicacaoJox* aplicacao_ = nullptr;
};

TEST_F(AplicacaoJoxTest, AModalLoopInsideAChainStepDeliversItsEventsWithTheOperatorsDocument) {
  ASSERT_NE(aplicacao_, nullptr) << "the tests' application object is not the program's";
  AppCore& core = n.core;
  core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 805;
  std::vector<int> vistos;
  core.registrarPasso(T::T_TX, Dono::Cadeia, [&] {
    if (Numero(core) == 0) core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 809;
    vistos.push_back(Numero(core));
    // A modal loop of the step's own (a box, a preview): a timer fires in it, as the month
    // viewer's does, and a handler in it fails.
    QEventLoop laco;
    QTimer::singleShot(0, [&] {
      vistos.push_back(Numero(core));
      core.zelt.NotasFiscais().Items(0).NFe().Ide.nNF = 806;
    });
    QTimer::singleShot(0, [&] { throw std::runtime_error("Falha no tratador"); });
    QTimer::singleShot(0, &laco, &QEventLoop::quit);
    laco.exec();
    vistos.push_back(Numero(core));
  });
  core.passo(T::T_TX);
  EXPECT_THAT(vistos, testing::ElementsAre(809, 805, 809));
  EXPECT_FALSE(core.documento.emUso());
  EXPECT_EQ(Numero(core), 806);
  // The failing handler was told as the window tells an error, and the loop went on.
  EXPECT_THAT(n.portas.dialogs.mensagens, testing::ElementsAre("Falha no tratador"));
}

}  // namespace
}  // namespace jox
