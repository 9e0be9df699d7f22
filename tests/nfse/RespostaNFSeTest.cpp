#include "nfse/RespostaNFSe.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

constexpr char k32[] = "A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6";

std::string Resposta(const std::string& verificacao, const std::string& codigo) {
  return "<return>&lt;Retorno>&lt;Resultado Answer=\"Gerada\"/>&lt;NumeroVerificacao>" + verificacao +
         "&lt;/NumeroVerificacao>&lt;CodigoNfse>" + codigo + "&lt;/CodigoNfse>&lt;/Retorno></return>";
}

TEST(RespostaNFSe, AcceptedOnlyWithBothCodesAndThirtyTwoCharacters) {
  struct Caso {
    const char* nome;
    std::string corpo;
    bool aceita;
  };
  const Caso casos[] = {
      {"aceita", Resposta(k32, "4711"), true},
      {"31 caracteres", Resposta(std::string(k32).substr(1), "4711"), false},
      {"33 caracteres", Resposta(std::string(k32) + "Q", "4711"), false},
      {"sem código da NFS-e", "&lt;NumeroVerificacao>" + std::string(k32) + "&lt;/NumeroVerificacao>", false},
      {"sem verificação", "&lt;CodigoNfse>4711&lt;/CodigoNfse>", false},
      // Escaped with "&gt;" too, the marks are not there.
      {"outro escape", "&lt;NumeroVerificacao&gt;" + std::string(k32) + "&lt;/NumeroVerificacao&gt;", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(RespostaNFSe::Ler(c.corpo).aceita(), c.aceita);
  }
}

// Refused only when the answer was read: whole XML carrying the provider's remark, not accepting
// the RPS. Whatever else came is neither accepted nor refused.
TEST(RespostaNFSe, RefusedOnlyByAnAnswerReadWhole) {
  const std::string recusa =
      "<r><return>&lt;Retorno>&lt;Erro Answer=\"RPS ja informado\"/>&lt;/Retorno></return></r>";
  struct Caso {
    const char* nome;
    std::string corpo;
    bool aceita;
    bool recusada;
  };
  const Caso casos[] = {
      {"aceita", "<r>" + Resposta(k32, "4711") + "</r>", true, false},
      {"recusada", recusa, false, true},
      {"31 caracteres", "<r>" + Resposta(std::string(k32).substr(1), "4711") + "</r>", false, true},
      {"lixo", "Service Unavailable", false, false},
      {"vazia", "", false, false},
      {"cortada", recusa.substr(0, recusa.size() - 10), false, false},
      {"sem o retorno da prefeitura", "<r><return/></r>", false, false},
      {"observação aberta", "<r>Answer=\"sem fim</r>", false, false},
      // The codes are there: the NFS-e was issued, whole answer or not.
      {"aceita e cortada", "<r>" + Resposta(k32, "4711").substr(0, 163), true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const RespostaNFSe r = RespostaNFSe::Ler(c.corpo);
    EXPECT_EQ(r.aceita(), c.aceita);
    EXPECT_EQ(r.recusada(), c.recusada);
  }
}

TEST(RespostaNFSe, TextsBetweenTheFirstMarks) {
  const RespostaNFSe r = RespostaNFSe::Ler(Resposta(k32, "4711") + Resposta("OUTRO", "9"));
  EXPECT_EQ(r.verificacao, k32);
  EXPECT_EQ(r.codigoNfse, "4711");
  EXPECT_EQ(r.observacao, "Gerada");
  EXPECT_EQ(r.verificacaoAgrupada(), "A1B2.C3D4.E5F6.G7H8.I9J0.K1L2.M3N4.O5P6");
  EXPECT_EQ(r.texto.find("&lt;"), std::string::npos);

  // An end mark before its start mark, or a missing one, gives an empty text.
  const RespostaNFSe invertida = RespostaNFSe::Ler("</CodigoNfse>x<CodigoNfse>12 Answer=\"sem fim");
  EXPECT_EQ(invertida.codigoNfse, "");
  EXPECT_EQ(invertida.observacao, "");
  EXPECT_EQ(invertida.verificacaoAgrupada(), ".......");
}

}  // namespace
}  // namespace jox
