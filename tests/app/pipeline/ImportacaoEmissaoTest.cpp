#include "app/pipeline/ImportacaoEmissao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::IsEmpty;

class ImportacaoNaEmissao : public EmissaoFixture {
 protected:
  static std::vector<std::string> Linhas(const std::string& fixture) {
    return SplitTextLines(ReadTextFile(TestDataDir() / "txt" / fixture).text);
  }
};

// A TXT no document of the layout fits, dropped in automatic mode: told where without a box, on
// the panel and in one log line; the start panel comes back, nothing is signed or sent, the file
// stays queued and the poller, going on, passes over it while it is unchanged.
TEST_F(ImportacaoNaEmissao, AFileNoDocumentFitsIsRefusedOnTheRoad) {
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::string mensagem;
  };
  auto longa = Linhas("nfe_5itens.txt");
  longa[10] = "I|0001|SEM GTIN|" + std::string(1 << 20, 'P') + "|61091000||5102|UN|1|1|1|";
  auto duas = Linhas("nfe_5itens.txt");
  const std::size_t segunda = duas.size();
  for (std::size_t n = 2; n < segunda; ++n) duas.push_back(duas[n]);
  auto itens = Linhas("nfe_990itens.txt");
  std::size_t w = 0;
  while (itens[w].rfind("W|", 0) != 0) ++w;
  itens.insert(itens.begin() + static_cast<long>(w),
               {"H|991||",
                "I|0991|SEM GTIN|PRODUTO|61091000||5102|UN|1|1.00|1.00|SEM GTIN|UN|1|1.00|||||1|"});
  const Caso casos[] = {
      {"a line of 1 MB", longa,
       "A linha 10 do arquivo .TXT (registro I) tem " + std::to_string(longa[10].size()) +
           " caracteres, mais que o limite de 8192.\rNada foi importado."},
      {"two documents", duas,
       "O arquivo .TXT tem mais de uma N.F.e./N.F.C.e.: um segundo registro B na linha " +
           std::to_string(segunda) + ".\rNada foi importado."},
      {"991 items", itens,
       "O arquivo .TXT tem mais de 990 ítens: o registro H da linha " + std::to_string(w) +
           " seria o ítem 991.\rNada foi importado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const std::string& n : Arquivos(entrada())) fs::remove(entrada() / n);
    portas.dialogs.mensagens.clear();
    const fs::path txt = SoltarLinhas(c.linhas, "0000124.txt");
    if (!programa->emissao.cadeia.automatico()) programa->emissao.cadeia.B_AUTClick();
    const std::string linha = ReplaceAll(c.mensagem, "\r", " ");
    const auto contadas = [&] {
      return std::count_if(
          portas.log.linhas.begin(), portas.log.linhas.end(),
          [&](const std::string& l) { return l.find(linha) != std::string::npos; });
    };
    Rodar([&] { return contadas() > 0; });
    Rodar({}, 300);
    EXPECT_THAT(mensagens(), IsEmpty());
    EXPECT_EQ(contadas(), 1);
    EXPECT_THAT(estado().text(C::L_ENTRADA),
                testing::HasSubstr("O arquivo 0000124.txt não foi emitido"));
    EXPECT_TRUE(estado().visible(C::P_PROCNFE));
    // The status line no longer says that it imports: the day goes on to the next file.
    EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Aguardando ... ");
    EXPECT_TRUE(estado().timerOn(T::T_1A1));
    EXPECT_FALSE(programa->emissao.cadeia.emAndamento());
    EXPECT_TRUE(fs::exists(txt));
    EXPECT_THAT(Arquivos(Pasta("GERAXML")), IsEmpty());
    EXPECT_FALSE(estado().visible(C::P_REESCREVER));
    programa->emissao.cadeia.desligarAutomatico();
  }
  EXPECT_TRUE(sim.Requests().empty());

  // A file over 10 MB: refused by its size.
  for (const std::string& n : Arquivos(entrada())) fs::remove(entrada() / n);
  portas.dialogs.mensagens.clear();
  const fs::path grande = entrada() / "0000124.txt";
  {
    std::ofstream f(grande, std::ios::binary);
    f << JoinLinesCrLf(Linhas("nfe_5itens.txt")) << std::string(11 * 1000 * 1000, ' ');
  }
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  EXPECT_THAT(mensagens(),
              ElementsAre("O arquivo .TXT tem " + std::to_string(fs::file_size(grande)) +
                          " bytes, mais que o limite de 10 MB.\rNada foi importado."));
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
}  // namespace jox::test
