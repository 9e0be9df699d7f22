/*
 * Checks how RPS lines, the form's preparation and the provider's answer fill the fields of the
 * DANFSe. Each case starts from a form set up by Preparar, and the lines go through DividirLinha
 * and Chave together with a configured company. Lines given together share one form and act in
 * order, so a later key can extend what an earlier one wrote. Resposta then replaces the waiting
 * texts left by Preparar with the codes read from the answer.
 */
#include "nfse/PreenchimentoDANFSe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TextUtils.h"
#include "nfse/RespostaNFSe.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

// These values differ from those in the EMITCNPJ, EMITRAZAOSOCIAL and DATAEMISSAO lines below, so
// those rows show that the form takes the configured data and not the line's.
const PreenchimentoDANFSe::Empresa kEmpresa{"11.222.333/0001-81", "Empresa Como Configurada Ltda", "09:41:07"};

// One RPS line applied to a prepared form.
CamposDANFSe Com(std::initializer_list<const char*> linhas) {
  CamposDANFSe c;
  PreenchimentoDANFSe::Preparar(c, {}, {}, "www.quelmarinda.sp.gov.br");
  for (const char* l : linhas) {
    // The key sits at index 1 of the split line: "TOMACEP|04567890|" gives TOMACEP in campos[1].
    const CamposLinha campos = DividirLinha(l, true);
    PreenchimentoDANFSe::Chave(c, UpperCase(campos[1]), campos, kEmpresa);
  }
  return c;
}

TEST(PreenchimentoDANFSe, EachKeyFillsItsField) {
  struct Caso {
    const char* linha;
    // A pointer to member, so that each row of one table can name the field it checks.
    std::string CamposDANFSe::*campo;
    const char* esperado;
  };
  using C = CamposDANFSe;
  const Caso casos[] = {
      {"DATACOMPETENCIA|01/05/2024|", &C::FR_COMPETENCIA, "05/2024"},
      {"TOMACNPJ|99888777000166|", &C::FR_TOMACNPJCPF, "99.888.777/0001-66"},
      {"TOMACPF|12345678909|", &C::FR_TOMACNPJCPF, "123.456.789-09"},
      {"TOMACEP|04567890|", &C::FR_TOMACEP, "04567-890"},
      // A number the ERP wrote with its own mask comes out right, not cut at the same places.
      {"TOMACNPJ|99.888.777/0001-66|", &C::FR_TOMACNPJCPF, "99.888.777/0001-66"},
      {"VALORBASECALCULO|1234.56|", &C::FR_BASE, "1.234,56"},
      {"VALORBASECALCULO|999.99|", &C::FR_BASE, "999,99"},
      {"VALORLIQ|1234567.8|", &C::FR_LIQ, "1.234.567,80"},
      {"VALORISS|24.69|", &C::FR_ISS, "24,69"},
      {"VALORNF|1234.56|", &C::FR_TOTALNF, "Valor Total da Nota = R$: 1.234,56"},
      {"VALORNF|1234.56|", &C::FR_DEDUCAO, "0,00"},
      {"ALIQUOTASIMPLESNASCIONAL|0.00|", &C::FR_ALIQ, "0,00"},
      {"ALIQUOTASIMPLESNASCIONAL|0.00|", &C::FR_MENSSN, ""},
      {"ALIQUOTASIMPLESNASCIONAL|2.00|", &C::FR_MENSSN, "Empresa optante do SIMPLES NACIONAL"},
      {"ISSPAGOTOMADORSERVICO| s |", &C::FR_MENSRECOLHIDO,
       "O ISSQN desta NFS-e será recolhido pelo TOMADOR MENCIONADO ACIMA."},
      {"ISSPAGOTOMADORSERVICO|N|", &C::FR_MENSRECOLHIDO,
       "O ISSQN desta NFS-e será recolhido pelo PRESTADOR MENCIONADO ACIMA."},
      {"ISSPAGOTOMADORSERVICO||", &C::FR_MENSRECOLHIDO,
       "O ISSQN desta NFS-e será recolhido pelo PRESTADOR MENCIONADO ACIMA."},
      {"TOMAIE| 12.345-6 |", &C::FR_TOMAINSCREST, "12.345-6"},
      {"EMITCNPJ|00000000000000|", &C::FR_EMITCNPJCPF, "11.222.333/0001-81"},
      {"EMITRAZAOSOCIAL|Outro Nome|", &C::FR_EMITNOME, "Empresa Como Configurada Ltda"},
      {"DATAEMISSAO|10/05/2024|", &C::FR_HREMISS, "09:41:07"},
      {"TOMAMUNICIPIO|São Paulo|", &C::FR_TOMAMUN, "São Paulo"},
  };
  // Com builds a new form for each row, so rows with the same key, such as the VALORNF ones,
  // cannot influence each other.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    EXPECT_EQ(Com({c.linha}).*c.campo, c.esperado);
  }
}

TEST(PreenchimentoDANFSe, KeysThatAddToAnEarlierOne) {
  const CamposDANFSe c = Com({"TOMAEND|Avenida Brasil|", "TOMAENDNUM|100|", "NUMEROCNAEATIVIDADE|3314710|",
                              "NOMECNAEATIVIDADE|Manutenção|", "EMITRAZAOSOCIAL|Serviços Técnicos|",
                              "EMISSAONOTA|1|123|E|55667|"});
  // TOMAENDNUM appends to the street that TOMAEND left in the same field, so the order of the
  // lines matters.
  EXPECT_EQ(c.FR_TOMAEND, "Avenida Brasil, 100");
  EXPECT_EQ(c.FR_CNAE, "Código do Serviço - CNAE: 3314710 - Manutenção");
  // The receipt text uses the name from the RPS line in upper case, accented letters included,
  // while FR_EMITNOME takes the configured name.
  EXPECT_EQ(c.FR_MENSRECEBEMOS, std::vector<std::string>{"RECEBEMOS DO(A) SERVIÇOS TÉCNICOS OS SERVIÇOS "
                                                         "CONSTANTES DESTA NOTA FISCAL DE SERVIÇOS ELETRÔNICA."});
  // The second value of EMISSAONOTA goes to both number fields and the fourth to the provider's
  // municipal registration.
  EXPECT_EQ(c.FR_NNFSE1, "123");
  EXPECT_EQ(c.FR_NNFSE2, "123");
  EXPECT_EQ(c.FR_EMITINSCRMUN, "55667");
  // No key fills the taker's municipal registration.
  EXPECT_EQ(c.FR_TOMAINSCRMUN, "");
}

TEST(PreenchimentoDANFSe, PreparationClearsTheFieldsAndKeepsALogoWhoseFileIsGone) {
  test::TempDir pasta;
  const auto logo = pasta / "LogoPref.jpg";
  test::WriteFile(logo, "primeiro logo");
  CamposDANFSe c = Com({"TOMARAZAOSOCIAL|Cliente|", "VALORNF|10.00|"});
  PreenchimentoDANFSe::Preparar(c, logo, pasta / "LogoNFSe.jpg", "www.quelmarinda.sp.gov.br");
  EXPECT_EQ(c.FR_TOMANOME, "");
  EXPECT_EQ(c.FR_TOTALNF, "");
  EXPECT_EQ(c.FR_NOMEPREF, "Prefeitura Municipal de Quelmarinda");
  for (const std::string* f : {&c.FR_AUTENTICACAO1, &c.FR_AUTENTICACAO2, &c.FR_RETWS1, &c.FR_RETWS2})
    EXPECT_EQ(*f, "Aguardando o envio ...");
  // The field holds the bytes of the file, not its path.
  EXPECT_EQ(c.FR_LOGOPREF, "primeiro logo");
  EXPECT_EQ(c.FR_LOGONFSe, "");

  // The same form is prepared again, so the logo loaded by the previous call must survive although
  // its file can no longer be read.
  std::filesystem::remove(logo);
  PreenchimentoDANFSe::Preparar(c, logo, pasta / "LogoNFSe.jpg", "www.quelmarinda.sp.gov.br");
  EXPECT_EQ(c.FR_LOGOPREF, "primeiro logo");
}

TEST(PreenchimentoDANFSe, TheAnswerFillsTheVerificationFields) {
  CamposDANFSe c = Com({});
  PreenchimentoDANFSe::Resposta(
      c, RespostaNFSe::Ler("<r>&lt;x Answer=\"Nota gerada\"/>&lt;NumeroVerificacao>A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6"
                           "&lt;/NumeroVerificacao>&lt;CodigoNfse>4711&lt;/CodigoNfse></r>"));
  // The 32 characters are cut into eight groups of four joined by seven dots, 39 characters in
  // all.
  EXPECT_EQ(c.FR_AUTENTICACAO1, "A1B2.C3D4.E5F6.G7H8.I9J0.K1L2.M3N4.O5P6");
  EXPECT_EQ(c.FR_AUTENTICACAO2, c.FR_AUTENTICACAO1);
  EXPECT_EQ(c.FR_RETWS1, "Resposta do WebService: Nota gerada Código da N.F.S.e.: 4711.");
  EXPECT_EQ(c.FR_RETWS2, "Protocolo de Autorização: =>A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6<<=");
}

}  // namespace
}  // namespace jox
