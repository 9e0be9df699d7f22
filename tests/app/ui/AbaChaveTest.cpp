/*
 * Checks the tab that builds an access key from the company's data and the values in its spin
 * boxes. The test fills the boxes, clicks the buttons and compares the key field, the copied text
 * and the message with a key built by BuildAccessKey.
 */
#include "app/ui/AbaChave.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "model/DocumentUtils.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

// One object serves as both clipboard and message sink, so it is passed twice to the tab. It
// stores copies, since a string_view need not outlive the call.
class Gravador : public IAreaTransferencia, public IMensagensTxt {
 public:
  void copiarTexto(std::string_view texto) override { copiado.emplace_back(texto); }
  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }
  std::vector<std::string> copiado;
  std::vector<std::string> mensagens;
};

TEST(AbaChave, BuildsTheKeyOfACpfCompanyAndCopiesIt) {
  Gravador g;
  bool painel = true;
  // Both a CPF and a CNPJ are supplied; the expected key holds the CPF.
  AbaChave aba(
      {[] { return std::string("12345678909"); }, [] { return std::string("11.222.333/0001-81"); },
       [] { return 35; }, [&] { return painel; }},
      g, g, nullptr);
  aba.show();  // proposes the CPF company's series
  auto* serie = aba.findChild<QSpinBox*>("S_SERIE");
  ASSERT_NE(serie, nullptr);
  EXPECT_EQ(serie->value(), 920);
  aba.findChild<QSpinBox*>("S_CHAVEMES")->setValue(3);
  // The year has two digits: 24 matches 2024 in the expected key.
  aba.findChild<QSpinBox*>("S_CHAVEANO")->setValue(24);
  aba.findChild<QSpinBox*>("S_CHAVENFE")->setValue(12);
  aba.findChild<QPushButton*>("Image57")->click();

  // The key the document model builds, the numeric code worked out by hand.
  const std::string esperada =
      BuildAccessKey(35, EncodeDate(2024, 3, 1), "12345678909", 920, 12, 1, 38136442, 55);
  EXPECT_EQ(aba.findChild<QLineEdit*>("E_CHAVE")->text().toStdString(), esperada);
  EXPECT_EQ(g.copiado, std::vector<std::string>{esperada});
  EXPECT_EQ(g.mensagens,
            std::vector<std::string>{"A chave já está na memória do teclado [ Ctrl ] + [ C ]."});
  test::GravarTela(aba, "aba_chave");

  // Number 0: no key, nothing copied.
  aba.findChild<QSpinBox*>("S_CHAVENFE")->setValue(0);
  // The field still holds the earlier key, so this click must clear it, while the count of copies
  // stays at one.
  aba.findChild<QPushButton*>("Image110")->click();
  EXPECT_EQ(aba.findChild<QLineEdit*>("E_CHAVE")->text(), QString());
  EXPECT_EQ(g.copiado.size(), 1u);
}

}  // namespace
}  // namespace jox
