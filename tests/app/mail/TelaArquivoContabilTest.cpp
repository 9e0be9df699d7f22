// The accountant's archive from the package panel: the window's DANFE, the archive written in
// process and the operator's server.
#include "app/mail/TelaArquivoContabil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "app/stored/TelaPacoteMensal.h"
#include "support/SimuladorConsultas.h"
#include "tests/app/mail/CorreioFixture.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/support/threads/ThreadRecusada.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;

class TelaArquivoContabilTest : public test::CorreioFixture {
 protected:
  TelaArquivoContabilTest() {
    estado().setText(C::C_MESPDF, "03");
    estado().setText(C::C_ANOPDF, "2019");
    estado().setText(C::E_1EMAILCONTABIL, "Fiscal@Contabil.com.br, Dp@Contabil.com.br");
    estado().setText(C::E_2EMAILCONTABIL, "DONO@CONTABIL.COM.BR");
  }
  // Two documents of March 2019, the second cancelled in April.
  std::vector<std::string> marco() {
    std::vector<std::string> chaves;
    for (int i = 1; i <= 2; ++i) {
      test::DocumentoArmazenado d;
      d.nNF = 200 + i;
      d.dEmi = EncodeDateTime(2019, 3, i, 9, 0, 0);
      std::string chave;
      test::ArquivarDocumento(p.trabalho() / "NFE" / "P2019_03", d, &chave);
      chaves.push_back(chave);
    }
    test::WriteFile(
        p.trabalho() / "Evento" / "P2019_04" / ("110111" + chaves[1] + "01-procEventoNFe.xml"),
        test::ProcEventoNFe(chaves[1], "110111", test::kProtocoloCancelamento));
    return chaves;
  }
  TelaArquivoContabil& tela() { return correio().arquivoContabil; }
};

TEST_F(TelaArquivoContabilTest, TheMonthGoesToTheAccountantsAddressesInLowerCase) {
  const std::vector<std::string> chaves = marco();
  estado().setValue(C::GEC05, 2);
  tela().Image118Click();

  const fs::path docmes = p.trabalho() / "DOCMES";
  const fs::path arquivo = docmes / "NfeXmlMes.7z";
  ASSERT_TRUE(fs::exists(arquivo));
  const std::string lista = test::RunOrFail("bsdtar -tf " + test::ShellQuote(arquivo.string()));
  for (const std::string& chave : chaves) {
    EXPECT_THAT(lista, HasSubstr(chave + "-nfe.xml"));
    EXPECT_THAT(lista, HasSubstr(chave + "-nfe.pdf"));
  }
  EXPECT_THAT(lista, HasSubstr("110111" + chaves[1] + "01-procEventoNFe.xml"));
  // The window's DANFE marked the cancelled one only, and the marks are clear again.
  const auto texto = [&](const std::string& chave) {
    return test::RunOrFail("pdftotext " +
                           test::ShellQuote((docmes / (chave + "-nfe.pdf")).string()) + " -");
  };
  EXPECT_THAT(texto(chaves[1]), HasSubstr("NF-e CANCELADA"));
  EXPECT_THAT(texto(chaves[0]), testing::Not(HasSubstr("CANCELADA")));
  EXPECT_FALSE(p.programa.core.danfe.Cancelada);

  EXPECT_EQ(estado().text(C::E_1EMAILCONTABIL), "fiscal@contabil.com.br, dp@contabil.com.br");
  EXPECT_EQ(estado().text(C::E_2EMAILCONTABIL), "dono@contabil.com.br");
  test::SmtpReceived recebida;
  const test::InspectedMail m = unica(&recebida);
  EXPECT_THAT(m.to,
              ElementsAre("fiscal@contabil.com.br", "dp@contabil.com.br", "dono@contabil.com.br"));
  EXPECT_EQ(m.subject,
            "Comercial Exemplo, envio de 2 arquivo(s) Xml(s) e seu(s) respectivo(s) Pdf(s), "
            "referente à(s) "
            "NFe(s) do mês de Março/2019.");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "NfeXmlMes.7z");
  EXPECT_EQ(test::ReadFile(m.attachments[0].savedAs), test::ReadFile(arquivo));
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("O E-mail contendo 2 arquivo(s) Xml(s) e seu(s)\r"));
  EXPECT_TRUE(estado().visible(C::Image118));
  // The grid is reset, the forms write into the mail folder again.
  EXPECT_EQ(estado().value(C::GEC05), 0);
  EXPECT_EQ(p.programa.core.danfe.PathPDF, pastaEmail().string() + "/");
}

// One month's work at a time: the window handles its messages while either option runs, and
// meanwhile the other option cannot be started (option 1's button off, the archive's image
// hidden); both come back at the end.
TEST_F(TelaArquivoContabilTest, TheTwoOptionsNeverRunTogether) {
  marco();
  // What the other option shows each time the window has its turn while one runs (its own
  // control off).
  std::vector<bool> botao19, imagem118;
  p.portas.waiter.aoBombear = [&] {
    if (!estado().visible(C::Image118)) botao19.push_back(estado().enabled(C::Button19));
    if (!estado().enabled(C::Button19)) imagem118.push_back(estado().visible(C::Image118));
  };
  tela().Image118Click();
  ASSERT_FALSE(botao19.empty());
  EXPECT_THAT(botao19, testing::Each(false));
  EXPECT_TRUE(estado().enabled(C::Button19));
  EXPECT_TRUE(estado().visible(C::Image118));

  botao19.clear();
  imagem118.clear();
  p.programa.pacoteMensal.Button19Click();
  p.portas.waiter.aoBombear = nullptr;
  ASSERT_FALSE(imagem118.empty());
  EXPECT_THAT(imagem118, testing::Each(false));
  EXPECT_TRUE(estado().enabled(C::Button19));
  EXPECT_TRUE(estado().visible(C::Image118));
}

TEST_F(TelaArquivoContabilTest, MissingValuesAreToldAndARefusedServerOrThreadShowsNoSuccess) {
  estado().setText(C::C_MESPDF, " ");
  estado().setText(C::E_1EMAILCONTABIL, "");
  estado().setText(C::E_2EMAILCONTABIL, "");
  tela().Image118Click();
  EXPECT_THAT(mensagens(), ElementsAre("Defina o Mês", "Digite o email do Contador!"));
  EXPECT_FALSE(fs::exists(p.trabalho() / "DOCMES" / "NfeXmlMes.7z"));

  marco();
  estado().setText(C::C_MESPDF, "03");
  estado().setText(C::E_3EMAILCONTABIL, "escritorio@contabil.com.br");
  servidorRecusa();
  tela().Image118Click();
  // The server's refusal after the sentence that names the cause.
  EXPECT_THAT(
      mensagens(),
      ElementsAre("Defina o Mês", "Digite o email do Contador!",
                  testing::AllOf(
                      testing::StartsWith("A conexão com o servidor de email falhou !!!\rNão foi "
                                          "possível conectar ao servidor de email 127.0.0.1:"),
                      testing::HasSubstr("554"))));
  EXPECT_TRUE(fs::exists(p.trabalho() / "DOCMES" / "NfeXmlMes.7z"));
  EXPECT_TRUE(estado().visible(C::Image118));

  // The system refuses the sending's thread (a limit of threads or of memory): told as a
  // connection that could not be made, and the archive may be sent again.
  {
    test::ThreadRecusada recusa;
    tela().Image118Click();
    EXPECT_EQ(recusa.recusas(), 1);
  }
  ASSERT_EQ(mensagens().size(), 4u);
  EXPECT_EQ(mensagens()[3],
            "A conexão com o servidor de email falhou !!!\rO sistema não deixou o aplicativo "
            "iniciar uma tarefa em segundo plano (" +
                std::string(std::strerror(EAGAIN)) + ").");
  EXPECT_TRUE(estado().visible(C::Image118));
}

}  // namespace
}  // namespace jox
