/*
 * Covers the CPF and CNPJ tools in the order an operator would use them: the masked box is
 * checked, the number is placed in the text, and the registry's answer fills in the recipient.
 * Checking yields a message or nothing, placing yields a rebuilt text or nothing, and filling in
 * yields the text with the recipient's records changed. Both the NF-e layout and the RPS one, with
 * its key and value pairs, are tried.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TextosTxt.h"
#include "txt/DigitosVerificadores.h"
#include "txt/FerramentasCpfCnpj.h"

namespace jox {
namespace {

LinhasTxt L(const std::vector<std::string>& t) { return LinhasTxt(t, true); }

struct CasoCaixa {
  TipoDocumento tipo;
  std::string caixa;
  // Without a value the number is accepted; otherwise this is the exact text shown.
  std::optional<std::string> mensagem;
};

TEST(CpfCnpj, TheTypedNumberIsCheckedOverTheMaskedBox) {
  // The number ending in 81 passes by the usual modulo 11 rule. The weighted sum of the first 12
  // digits is 102, which leaves 3, and 11 - 3 = 8; with that 8 included the sum is 120, which
  // leaves 10, and 11 - 10 = 1. A gap inside the number gets the short message, while wrong or
  // blank check digits get the one starting with "Atenção".
  const CasoCaixa casos[] = {
      {TipoDocumento::Cnpj, "11.222.333/0001-81", std::nullopt},
      {TipoDocumento::Cnpj, "11.222.333/0001-82", "Atenção: C.N.P.J. inválido !!!"},
      {TipoDocumento::Cnpj, "  .   .   /    -  ", "C.N.P.J. inválido"},
      {TipoDocumento::Cnpj, "11.222.3 3/0001-81", "C.N.P.J. inválido"},
      // Equal digits pass when their check digits fit (00.000.000/0000-00).
      {TipoDocumento::Cnpj, "00.000.000/0000-00", std::nullopt},
      {TipoDocumento::Cpf, "111.444.777-35", std::nullopt},
      {TipoDocumento::Cpf, "111.444.777-36", "Atenção: C.P.F. inválido !!!"},
      {TipoDocumento::Cpf, "111.444.777-  ", "Atenção: C.P.F. inválido !!!"},
      {TipoDocumento::Cpf, "111.4 4.777-35", "C.P.F. inválido"},
      {TipoDocumento::Cpf, " 11.444.777-35", "C.P.F. inválido"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caixa);
    EXPECT_EQ(ConferirCaixa(c.tipo, c.caixa), c.mensagem);
  }
  EXPECT_EQ(DigitosDaCaixa(TipoDocumento::Cnpj, "11.222.333/0001-81"), "11222333000181");
  EXPECT_EQ(DigitosDaCaixa(TipoDocumento::Cpf, "111.444.777-35"), "11144477735");
}

TEST(CpfCnpj, LaunchingRebuildsTheTextWithOneRecord) {
  // The old E03 goes and the new E02 is put just before E05: changing the document type must not
  // leave both records behind.
  const std::vector<std::string> nfe = {"X", "A", "B|", "E|CLIENTE|", "E03|12345678900|", "E05|RUA|", "H|1|"};
  EXPECT_EQ(*LancarCpfCnpj(L(nfe), TipoDocumento::Cnpj, "11222333000181", false),
            (std::vector<std::string>{"X", "A", "B|", "E|CLIENTE|", "E02|11222333000181|", "E05|RUA|", "H|1|"}));
  // Here the text already has both records, and both must give way to the single new one.
  const std::vector<std::string> ambos = {"X", "A", "B|", "E|C|", "E02|1|", "E03|2|", "E05|RUA|", "H|1|"};
  EXPECT_EQ(*LancarCpfCnpj(L(ambos), TipoDocumento::Cpf, "11144477735", false),
            (std::vector<std::string>{"X", "A", "B|", "E|C|", "E03|11144477735|", "E05|RUA|", "H|1|"}));
  // An NFC-e without address: before the first item.
  const std::vector<std::string> nfce = {"X", "A", "B|", "E|C|", "H|1|", "I|1|", "H|2|"};
  EXPECT_EQ(*LancarCpfCnpj(L(nfce), TipoDocumento::Cpf, "11144477735", false),
            (std::vector<std::string>{"X", "A", "B|", "E|C|", "E03|11144477735|", "H|1|", "I|1|", "H|2|"}));
  // The last argument selects the RPS keys. Both old keys go, and the new one stands just before
  // TOMARAZAOSOCIAL.
  const std::vector<std::string> rps = {"RPS", "", "TOMACPF|1|", "TOMACNPJ|2|", "TOMARAZAOSOCIAL|CLIENTE|",
                                        "TOMAUF|SP|"};
  EXPECT_EQ(*LancarCpfCnpj(L(rps), TipoDocumento::Cnpj, "11222333000181", true),
            (std::vector<std::string>{"RPS", "", "TOMACNPJ|11222333000181|", "TOMARAZAOSOCIAL|CLIENTE|",
                                      "TOMAUF|SP|"}));
  // Nowhere to put it: refused, rather than losing the old number and adding none.
  EXPECT_FALSE(LancarCpfCnpj(L(std::vector<std::string>{"X", "A", "B|", "E02|1|"}), TipoDocumento::Cnpj,
                             "11222333000181", false));
}

TEST(CpfCnpj, TheRegistryAnswerIsWrittenIntoTheRecipient) {
  DadosCadastro d{"CLIENTE NOVO", "11.444.777/0001-61", "...-", "110042490114", "AV PAULISTA", "1000", "",
                  "BELA VISTA", "3550308", "SAO PAULO", "SP", "01310100"};
  const std::vector<std::string> nfe = {"X", "A", "B|", "E|ANTIGO|9||||a@b.c|", "E02|11444777000161|",
                                        "E05|R|1||B|1|M|RJ|20000000|1058|BRASIL|2133334444|", "H|1|"};
  // In "E" the name, the indicator and the state registration are replaced, and the e-mail stays.
  // In "E05" the address is replaced up to the postal code, while country and telephone stay
  // because the answer does not bring them.
  const auto r = GravarCadastro(L(nfe), d);
  EXPECT_EQ(r[3], "E|CLIENTE NOVO|1|110042490114|||a@b.c|");
  EXPECT_EQ(r[5], "E05|AV PAULISTA|1000||BELA VISTA|3550308|SAO PAULO|SP|01310100|1058|BRASIL|2133334444|");
  EXPECT_EQ(r[4], nfe[4]);
  // Without a state registration the indicator stays.
  d.ie = "";
  EXPECT_EQ(GravarCadastro(L(nfe), d)[3], "E|CLIENTE NOVO|9||||a@b.c|");
  // The key is matched without regard to case and kept as written ("tomaIE"). Only keys already in
  // the text are filled: the answer also has a street and a city, but no lines are added for them.
  const std::vector<std::string> rps = {"RPS", "", "tomaIE|X|", "TOMARAZAOSOCIAL|Y|", "TOMACEP|0|"};
  d.ie = "123";
  EXPECT_EQ(GravarCadastro(L(rps), d),
            (std::vector<std::string>{"RPS", "", "tomaIE|123|", "TOMARAZAOSOCIAL|CLIENTE NOVO|", "TOMACEP|01310100|"}));
}

}  // namespace
}  // namespace jox
