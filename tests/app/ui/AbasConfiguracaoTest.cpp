#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <filesystem>

#include "JanelaDeTeste.h"
#include "app/ui/PainelConfig.h"
#include "app/ui/TraducaoQt.h"
#include "component/TZeltNFe.h"
#include "support/TestCertificates.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

using C = Controle;

// The settings page as the operator reaches it, with its tabs by their titles.
class AbasConfiguracaoTest : public test::JanelaDeTeste {
 protected:
  void abrir(const std::string& config = "CNPJ|11.222.333/0001-81|SP\r\n") {
    test::WriteFile(pasta.path() / "config.jox", config);
    janela.show();
    core.estado.setVisible(C::P_RUN, false);
    core.configuracao.Image36Click();
    ASSERT_TRUE(achar("P_CONFIG")->isVisible());
  }
  // The tab of this title brought to the front.
  QWidget* aba(const char* titulo) {
    auto& abas = janela.painelConfig().abas();
    for (int i = 0; i < abas.count(); ++i)
      if (abas.tabText(i) == QString::fromUtf8(titulo)) {
        abas.setCurrentIndex(i);
        QApplication::processEvents();
        return abas.widget(i);
      }
    ADD_FAILURE() << "no tab " << titulo;
    return nullptr;
  }
  template <class W = QWidget>
  W* em(QWidget* pai, const char* nome) {
    auto* w = pai ? pai->findChild<W*>(QString::fromLatin1(nome)) : nullptr;
    if (!w) ADD_FAILURE() << "no " << nome << " on the tab";
    return w;
  }
};

// The company's name, contacts and phones are edited on "Empresa"; never set, they show nothing
// (not the control's name), and what the operator types is what the support mail carries.
TEST_F(AbasConfiguracaoTest, TheCompanysNameContactsAndPhonesAreOnTheCompanyTab) {
  abrir();
  QWidget* empresa = aba("Empresa");
  for (const char* nome : {"E_CONFIGNOME", "E_CONFIGCONTATO", "E_CONFIGFONES"}) {
    auto* e = em<QLineEdit>(empresa, nome);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible()) << nome;
    EXPECT_EQ(e->text(), QString()) << nome;
  }
  auto* nome = em<QLineEdit>(empresa, "E_CONFIGNOME");
  nome->setFocus();
  QTest::keyClicks(nome, QStringLiteral("Loja Exemplo Ltda"));
  EXPECT_EQ(core.estado.text(C::E_CONFIGNOME), "Loja Exemplo Ltda");
}

TEST_F(AbasConfiguracaoTest, StoredValuesShowAndUnsetOnesStayEmpty) {
  abrir("CNPJ|11.222.333/0001-81|SP\r\nEMPRESA|Loja Teste\r\nCONTATO|Ana\r\n");
  QWidget* empresa = aba("Empresa");
  EXPECT_EQ(em<QLineEdit>(empresa, "E_CONFIGNOME")->text(), QStringLiteral("Loja Teste"));
  EXPECT_EQ(em<QLineEdit>(empresa, "E_CONFIGCONTATO")->text(), QStringLiteral("Ana"));
  EXPECT_EQ(em<QLineEdit>(empresa, "E_CONFIGFONES")->text(), QString());
  // The PIN never set is an empty field, not eleven dots.
  QWidget* certificado = aba("Certificado");
  EXPECT_EQ(em<QLineEdit>(certificado, "E_CERTSENHA")->text(), QString());
  // The private room's address, which the support panel's message sends the operator to.
  QWidget* web = aba("Web");
  EXPECT_EQ(em<QLineEdit>(web, "E_SKYPESALA")->text(), QString());
}

// "Horário de verão" with "Sim" and "Não" on "Empresa", where the start-up's message sends the
// operator: a click sets the offset of the company's state and converts the network time.
TEST_F(AbasConfiguracaoTest, TheSummerTimeButtonsAreOnTheCompanyTabAndConvertTheTime) {
  abrir();
  QWidget* empresa = aba("Empresa");
  auto* sim = em<QRadioButton>(empresa, "R_HVERAOSIM");
  auto* nao = em<QRadioButton>(empresa, "R_HVERAONAO");
  ASSERT_NE(sim, nullptr);
  ASSERT_NE(nao, nullptr);
  auto* grupo = qobject_cast<QGroupBox*>(sim->parentWidget());
  ASSERT_NE(grupo, nullptr);
  EXPECT_EQ(grupo->title(), QString::fromUtf8("Horário de verão"));
  EXPECT_EQ(nao->parentWidget(), grupo);
  EXPECT_FALSE(sim->isChecked());
  EXPECT_FALSE(nao->isChecked());

  core.estado.setText(C::E_WS1AT, "S");
  rede.fabricante.ServeTime("Fri, 11 Dec 2026 05:17:33 GMT");
  QTest::mouseClick(nao, Qt::LeftButton, {}, QPoint(6, nao->height() / 2));
  EXPECT_TRUE(nao->isChecked());
  // São Paulo without summer time: three hours behind universal time.
  EXPECT_EQ(core.zelt.Configuracoes().WebServices().TimeZoneConf.TimeZoneStr(), "-03:00");
  EXPECT_EQ(core.run.HoraRede, "02:17:33");
  QTest::mouseClick(sim, Qt::LeftButton, {}, QPoint(6, sim->height() / 2));
  EXPECT_EQ(core.zelt.Configuracoes().WebServices().TimeZoneConf.TimeZoneStr(), "-02:00");
  EXPECT_EQ(core.run.HoraRede, "03:17:33");
  EXPECT_FALSE(nao->isChecked());
}

// The logo's width, height and indent beside "Logo p/ DANFE:" on the DANFE tab.
TEST_F(AbasConfiguracaoTest, TheLogoSettingsAreOnTheDanfeTab) {
  abrir();
  QWidget* danfe = aba("DANFe");
  const std::pair<const char*, Controle> medidas[] = {
      {"S_DANFELARG", C::S_DANFELARG}, {"S_DANFEALT", C::S_DANFEALT}, {"S_DANFERECUO", C::S_DANFERECUO}};
  int valor = 100;
  for (const auto& [nome, c] : medidas) {
    auto* s = em<QSpinBox>(danfe, nome);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible()) << nome;
    EXPECT_EQ(s->value(), 0) << nome;
    s->setValue(valor);
    EXPECT_EQ(core.estado.value(c), valor) << nome;
    valor += 10;
  }
  for (const char* legenda : {"Logo p/ DANFE:", "( Largura )", "( Altura )", "( Recuo )"}) {
    bool achou = false;
    for (auto* l : danfe->findChildren<QLabel*>()) achou = achou || l->text() == QString::fromUtf8(legenda);
    EXPECT_TRUE(achou) << legenda;
  }
}

// "Largura do código" is taken when its box is left: a width the forms cannot draw is refused
// with the range there, and the one before comes back.
TEST_F(AbasConfiguracaoTest, ACodeWidthTheFormsCannotDrawIsRefusedWhenItsBoxIsLeft) {
  abrir("CNPJ|11.222.333/0001-81|SP\r\nDANFELARGCOD|120\r\n");
  QWidget* danfe = aba("DANFe");
  auto* s = em<QSpinBox>(danfe, "S_DANFELARGCOD");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value(), 120);
  s->setFocus();
  s->selectAll();
  QTest::keyClicks(s, QStringLiteral("30"));
  // Typed, not yet taken.
  EXPECT_EQ(core.estado.value(C::S_DANFELARGCOD), 120);
  QTest::keyClick(s, Qt::Key_Return);
  EXPECT_THAT(gravadas.dialogs.mensagens,
              testing::ElementsAre("Largura do código inválida: use 0 (a largura do próprio formulário) ou um valor "
                                   "de 47 a 189."));
  EXPECT_EQ(core.estado.value(C::S_DANFELARGCOD), 120);
  EXPECT_EQ(s->value(), 120);
  s->selectAll();
  QTest::keyClicks(s, QStringLiteral("60"));
  QTest::keyClick(s, Qt::Key_Return);
  EXPECT_EQ(core.estado.value(C::S_DANFELARGCOD), 60);
  EXPECT_EQ(gravadas.dialogs.mensagens.size(), 1u);
}

// A PFX whose common name has no number: the tab shows the CNPJ of its otherName
// 2.16.76.1.3.3 once imported through the tab's button.
TEST_F(AbasConfiguracaoTest, AnImportedCertificateShowsItsCnpjOnTheTab) {
  test::TestCertificateOptions opcoes;
  opcoes.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA SEM NUMERO";
  opcoes.otherNameCNPJ = "11222333000181";
  const test::TestCertificate cert = test::MakeTestCertificate(pasta.path() / "pki", opcoes);
  core.zelt.SSL().PastaCertificados = (pasta.path() / "certificados").string();
  abrir();
  core.run.DataRede = "01/01/2025";
  QWidget* certificado = aba("Certificado");
  gravadas.dialogs.arquivos = {cert.pfx};
  gravadas.dialogs.senhas = {cert.password};
  auto* importar = em<QPushButton>(certificado, "B_IMPORTACERT");
  ASSERT_NE(importar, nullptr);
  QTest::mouseClick(importar, Qt::LeftButton);
  EXPECT_EQ(em<QLabel>(certificado, "L_CERTCNPJ")->text(), QStringLiteral("11.222.333/0001-81"));
  EXPECT_EQ(em<QLabel>(certificado, "L_CERTEMPRESA")->text(), QStringLiteral("EMPRESA SEM NUMERO"));
  // The PIN field holds the password, hidden.
  auto* pin = em<QLineEdit>(certificado, "E_CERTSENHA");
  EXPECT_EQ(pin->text().toStdString(), cert.password);
  EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
  test::GravarTela(janela, "P_CONFIG_Aba_Certificado_importado");
}

// The company's NFC-e security codes on the receipt's tab, each with its caption; the codes are
// typed hidden, and what the operator types reaches the component for the environment in use.
TEST_F(AbasConfiguracaoTest, TheNfceSecurityCodesAreEnteredOnTheReceiptTab) {
  abrir("CNPJ|11.222.333/0001-81|SP\r\nAMBPROD|N\r\n");
  QWidget* danfce = aba("DANFCe");
  ASSERT_NE(danfce, nullptr);
  auto* form = qobject_cast<QFormLayout*>(danfce->layout());
  ASSERT_NE(form, nullptr);
  const std::pair<const char*, const char*> campos[] = {
      {"E_IDCSCP", "Identificador do CSC (produção):"},
      {"E_CSCP", "CSC (produção):"},
      {"E_IDCSCH", "Identificador do CSC (homologação):"},
      {"E_CSCH", "CSC (homologação):"}};
  for (const auto& [nome, legenda] : campos) {
    SCOPED_TRACE(nome);
    auto* e = em<QLineEdit>(danfce, nome);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->text(), QString());
    auto* rotulo = qobject_cast<QLabel*>(form->labelForField(e));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), QString::fromUtf8(legenda));
    const bool codigo = std::string(nome).find("ID") == std::string::npos;
    EXPECT_EQ(e->echoMode(), codigo ? QLineEdit::Password : QLineEdit::Normal);
  }
  auto* id = em<QLineEdit>(danfce, "E_IDCSCH");
  id->setFocus();
  QTest::keyClicks(id, QStringLiteral("2"));
  auto* csc = em<QLineEdit>(danfce, "E_CSCH");
  csc->setFocus();
  QTest::keyClicks(csc, QStringLiteral("CODIGO-DE-TESTE"));
  EXPECT_EQ(core.zelt.Configuracoes().Geral().IdCSC(), "000002");
  EXPECT_EQ(core.zelt.Configuracoes().Geral().CSC(), "CODIGO-DE-TESTE");
  test::GravarTela(janela, "P_CONFIG_Aba_DANFCe");
}

// Pictures of the tabs with their new controls, for a person to look at (the certificate's tab is
// taken once a certificate was imported, above).
TEST_F(AbasConfiguracaoTest, ScreenshotsOfTheCompanyDanfeAndWebTabs) {
  abrir("CNPJ|11.222.333/0001-81|SP\r\nEMPRESA|Comercial Exemplo Ltda\r\nCONTATO|Maria\r\n"
        "FONES|(11) 5555-0000\r\nHVERAO|16/02/2019|N\r\n");
  core.estado.setChecked(C::R_HVERAONAO);
  core.estado.setValue(C::S_DANFELARG, 120);
  core.estado.setValue(C::S_DANFEALT, 60);
  core.estado.setValue(C::S_DANFERECUO, 4);
  for (const char* titulo : {"Empresa", "DANFe", "Web"}) {
    ASSERT_NE(aba(titulo), nullptr);
    const auto png = test::GravarTela(janela, std::string("P_CONFIG_Aba_") + titulo);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
  }
}

// Qt's dialogs speak Portuguese: the translations of the distribution's package, and what they
// lack (the kinds of entry of the file dialogs); all of it goes with the object.
TEST(TraducaoQt, QtsOwnDialogTextsArePortuguese) {
  {
    const TraducaoQt traducao(*QCoreApplication::instance());
    ASSERT_TRUE(traducao.traducoesDoQt()) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
              QStringLiteral("Pasta"));
    EXPECT_EQ(QLocale().monthName(5), QString::fromUtf8("maio"));
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
            QStringLiteral("Folder"));
}

}  // namespace
}  // namespace jox
