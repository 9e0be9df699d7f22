/*
 * Runs invoice texts through AuditarTxt and pins where the audit ends and what it tells the
 * operator. Cases start from the three-item text, or from Cem() when the amounts matter, change a
 * few records by chained edits and go through Auditar in one of two modes. Rows that end clean or
 * with a message are compared by Conferir; the endings that open a choice of tax record or a
 * CPF/CNPJ panel have row types and loops of their own. Line numbers count from 1 and move with
 * each inserted or removed record, so the expected numbers depend on the fixture's 26 lines.
 */
#include "txt/Auditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LocalidadeDeTeste.h"
#include "TextosTxt.h"
#include "txt/ValoresTxt.h"

namespace jox {
namespace {

using Fim = ResultadoAuditoria::Fim;
using Foco = ResultadoAuditoria::FocoCpfCnpj;
using test::TextoTxt;
using test::TextoTresItens;

// The modes do not apply the same rules, so a row must name its own. A CEP of 1234-567 passes here
// and is a fault in the pre-validation, and so is a buyer abroad who still carries Brazil's
// country code.
constexpr auto kEditor = ModoAuditoria::Editor;
constexpr auto kPrevia = ModoAuditoria::PreValidacao;

// The tests reach AuditarTxt only through here. The record list is built again from the edited
// text at each call, so a case depends on its own edits and mode.
ResultadoAuditoria Auditar(const TextoTxt& t, ModoAuditoria modo) {
  return AuditarTxt(LinhasTxt(t.linhas(), true), modo);
}

// The fixture: B on line 2, C 3, C02 4, C05 5, E 6, E02 7, E05 8, items 1 to 3 from line 9 (H,
// I, M, N, N02 / H, I, N, N02 / H, I, N, N02), W 22, W02 23, X 24, YA02 25, Z 26.

struct Caso {
  const char* nome;
  TextoTxt texto;
  ModoAuditoria modo;
  // How the audit ended. In these tables the rows end either in Limpo, with position 0 and no
  // message, or in Falha, with the field at fault and its message.
  Fim fim;
  int linha;
  // Counted with the record id as 1, the same numbering that campo() takes: in
  // "Y07|001|2024-06-10|3o.00|" the value is field 4.
  int posicao;
  // Compared as a whole, with accents, spaces and the \r that breaks its lines, so a change of
  // wording in the auditor has to be made here as well.
  std::string mensagem;
};

// The checks are EXPECT and not ASSERT, so a failing row still shows its other fields and the rows
// after it still run.
void Conferir(const Caso& c) {
  // The rows of a table fail on the same source lines below, so the row's name has to come with
  // the failure.
  SCOPED_TRACE(c.nome);
  const ResultadoAuditoria r = Auditar(c.texto, c.modo);
  // As integers the endings are printed as plain numbers when they differ.
  EXPECT_EQ(static_cast<int>(r.fim), static_cast<int>(c.fim));
  EXPECT_EQ(r.linha, c.linha);
  EXPECT_EQ(r.posicao, c.posicao);
  EXPECT_EQ(r.mensagem, c.mensagem);
}

// Shared by the CEP rows and by the row that puts a second fault in the text, which proves by this
// message that the CEP was the one reported.
const std::string kCep =
    "O CEP do Cliente está em incorreto,\rvocê será direcionado ao campo para\ra devida correção. "
    "Lembre-se de corrigir\rtambém no cadastro do cliente, evitando\rque o erro se repita na "
    "próxima NFe/NFCe/NFSe !!!";
// The check digit weighs the digits before it by 1 and 3 in turn. For 7891000315508 that gives 22
// + 3 x 17 = 73, so the last digit had to be 7 and 8 is a fault. 7891A003 gets this message too:
// its eight characters are an allowed length, but they are not all digits.
const std::string kDigitoGtin = "O dígito do código de barras deste produto é inválido!";
// The length is judged apart from the digit: the ten digits of 7891000315 get this message and not
// the one above.
const std::string kTamanhoGtin = "O Código de Barras deve conter\r8, 12, 13 ou 14 números, verfique !!!!";

// The other cases are edits of this text or of Cem(), which is built on it. If it had a fault of
// its own, a row could fail, or seem to pass, for something it did not put there.
TEST(Auditor, TheFixtureIsCleanInBothModes) {
  for (auto modo : {kEditor, kPrevia}) {
    const auto r = Auditar(TextoTresItens(), modo);
    EXPECT_EQ(r.fim, Fim::Limpo);
    // Pass two stops at the first line without a record id: past the end.
    EXPECT_EQ(r.linha, 27);
    // The items counted on the way, one for each H record of the fixture.
    EXPECT_EQ(r.item, 3);
    // Nothing had to be filled in. The payment test further down shows the case where a line does
    // come back changed.
    EXPECT_TRUE(r.linhasReescritas.empty());
  }
}

TEST(Auditor, PassOneRules) {
  const Caso casos[] = {
      {"blank line 2", TextoTresItens().trocar("B", 1, ""), kEditor, Fim::Limpo, 2, 0, ""},
      {"blank line 2, pre-validation", TextoTresItens().trocar("B", 1, ""), kPrevia, Fim::Limpo, 2, 0, ""},
      {"a blank line ends both passes", TextoTresItens().campo("I", 2, 3, "7891000315500").inserirAntes("H", 1, ""),
       kEditor, Fim::Limpo, 9, 0, ""},
      {"CEP of seven digits and a hyphen: only the pre-validation",
       TextoTresItens().campo("E05", 9, "1234-567"), kEditor, Fim::Limpo, 27, 0, ""},
      {"CEP of seven digits and a hyphen, pre-validation", TextoTresItens().campo("E05", 9, "1234-567"), kPrevia,
       Fim::Falha, 8, 9, kCep},
      {"CEP of seven digits", TextoTresItens().campo("E05", 9, "1234567"), kEditor, Fim::Falha, 8, 9, kCep},
      {"CEP \"-\"", TextoTresItens().campo("E05", 9, "-"), kEditor, Fim::Falha, 8, 9, kCep},
      {"model 65: no CEP rule", TextoTresItens().campo("B", 6, "65").campo("E05", 9, "-"), kPrevia, Fim::Limpo, 27, 0, ""},
      {"abroad with Brazil's code, pre-validation",
       TextoTresItens().campo("B", 12, "3").campo("E05", 8, "EX").campo("E05", 9, "00000000"), kPrevia, Fim::Falha, 8, 10,
       "Atenção: Quando a UF = \"EX\" (EXTERIOR),\ro Código do País não pode ser \"1058\" (BRASIL)!!!\rColoque o "
       "Código e no Nome do País de destino.\rLembre-se de corrigir também no cadastro do cliente,\revitando que "
       "o erro se repita na próxima NFe/NFCe/NFSe !!!"},
      {"abroad with Brazil's name, pre-validation",
       TextoTresItens().campo("B", 12, "3").campo("E05", 8, "EX").campo("E05", 10, "2496"), kPrevia, Fim::Falha, 8, 11,
       "Atenção: Quando a UF = \"EX\" (EXTERIOR),\ro Nome do País não pode ser \"BRASIL\" !!!\rColoque o Nome do "
       "País de destino.\rLembre-se de corrigir também no cadastro do cliente,\revitando que o erro se repita "
       "na próxima NFe/NFCe/NFSe !!!"},
      {"abroad from the editor: no country rule",
       TextoTresItens().campo("B", 12, "3").campo("E05", 8, "EX"), kEditor, Fim::Limpo, 27, 0, ""},
      {"Simples Nacional with an N02", TextoTresItens().campo("C", 8, "1"), kEditor, Fim::Falha, 13, 2,
       "Para Empresas do Regime: \"Simples Nacional\",\rdevem ter utilizadas as CSOSN:\r101, 102, 103, 300, "
       "400, 201, 202, 203, 500, ou 900 !!!\rRe-faça esta venda com o CSOSN correto,\rou em caso de dúvida, "
       "solicite suporte à Equipe JOX !!!"},
      {"regime normal with an N10C", TextoTresItens().trocar("N02", 1, "N10C|0|101|2.00|0.20|"), kEditor, Fim::Falha, 13,
       2,
       "Para Empresas do Regime: \"Normal\",\rdevem ter utilizadas as CST:\r00, 10, 20, 30, 40, 41, 50, 51, "
       "60, 70 ou 90 !!!\rRe-faça esta venda com o CST correto,\rou em caso de dúvida, solicite suporte à "
       "Equipe JOX !!!"},
      {"regime 2: N02 and N10C both pass",
       TextoTresItens().campo("C", 8, "2").trocar("N02", 1, "N10C|0|101|2.00|0.20|"), kEditor, Fim::Limpo, 27, 0, ""},
      {"GTIN with a wrong last digit", TextoTresItens().campo("I", 1, 3, "7891000315508"), kEditor, Fim::Falha, 10, 3,
       kDigitoGtin},
      {"GTIN of 10 digits", TextoTresItens().campo("I", 1, 3, "7891000315"), kEditor, Fim::Falha, 10, 3, kTamanhoGtin},
      {"GTIN of eight characters not all digits", TextoTresItens().campo("I", 1, 3, "7891A003"), kEditor, Fim::Falha, 10,
       3, kDigitoGtin},
      {"a good GTIN-8 and a GTIN containing jox", TextoTresItens().campo("I", 1, 3, "96385074").campo("I", 2, 3, "sem Jox"),
       kEditor, Fim::Limpo, 27, 0, ""},
      {"SEM GTIN in both fields passes", TextoTresItens(), kPrevia, Fim::Limpo, 27, 0, ""},
      {"a wrong taxable GTIN", TextoTresItens().campo("I", 3, 12, "7891000315509"), kEditor, Fim::Falha, 19, 12,
       "O dígito do código de barras da unidade tributável\rdeste produto é inválido!"},
      {"NCM of 9 characters", TextoTresItens().campo("I", 2, 5, "610910001"), kEditor, Fim::Falha, 15, 5,
       "O código do NCM deve conter\rno máximo 8 numeros, verfique !!!!"},
      {"an instalment value that does not convert", TextoTresItens().inserirAntes("YA02", 1, "Y07|001|2024-06-10|3o.00|"),
       kEditor, Fim::Falha, 25, 4,
       "A descrição do valor do Duplicata,\rdeve ter apenas \".\" para separar os centavos!"},
      {"a fault of pass one hides pass two", TextoTresItens().campo("E05", 9, "-").campo("B", 11, "7"), kEditor, Fim::Falha,
       8, 9, kCep},
  };
  for (const auto& c : casos) Conferir(c);
  // The check digit is shown with the line displayed afresh and the focus already in the box.
  EXPECT_TRUE(Auditar(TextoTresItens().campo("I", 1, 3, "7891000315508"), kEditor).mensagemAposFoco);
  EXPECT_FALSE(Auditar(TextoTresItens().campo("I", 1, 3, "7891000315"), kEditor).mensagemAposFoco);
}

// A row for the ending SemIcms, in which the audit asks for a missing tax record. It carries two
// captions in place of a position and a message.
struct CasoIcms {
  const char* nome;
  TextoTxt texto;
  int linha;
  // The number comes from the item's H record and not from counting: an H changed to 7 gives 07
  // for the second item. It is padded to two digits, and 12 stays as it is.
  std::string aviso;
  std::string produto;
};

// An N10A does not count as the item's ICMS record: with it in place of the N02 the choice still
// opens, and the line given is the one right after the N, ahead of the N10A.
TEST(Auditor, AnItemWithoutIcmsRecordOpensTheChoiceOfOne) {
  const CasoIcms casos[] = {
      {"item 2 without its N02: the record goes after item 2's N", TextoTresItens().remover("N02", 2), 17,
       "Para o item nº 02 não foi definido a Tributação a ser utilizada.", "=> Festa da Acao <="},
      {"item 7", TextoTresItens().campo("H", 2, 2, "7").remover("N02", 2), 17,
       "Para o item nº 07 não foi definido a Tributação a ser utilizada.", "=> Festa da Acao <="},
      {"item 12", TextoTresItens().campo("H", 2, 2, "12").remover("N02", 2), 17,
       "Para o item nº 12 não foi definido a Tributação a ser utilizada.", "=> Festa da Acao <="},
      {"an item whose only ICMS record is N10A", TextoTresItens().trocar("N02", 2, "N10A|0|10|0|20.00|"), 17,
       "Para o item nº 02 não foi definido a Tributação a ser utilizada.", "=> Festa da Acao <="},
      {"the last item: the text ends after it", TextoTresItens().remover("N02", 3), 21,
       "Para o item nº 03 não foi definido a Tributação a ser utilizada.", "=> PRODUTO 3 <="},
      // Without an "N" opener the record goes at the end of the item, not into item 1.
      {"item 2 without N and N02", TextoTresItens().remover("N02", 2).remover("N", 2), 16,
       "Para o item nº 02 não foi definido a Tributação a ser utilizada.", "=> Festa da Acao <="},
  };
  // These texts run in the editor mode only, and each must end in the choice and not in a fault.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = Auditar(c.texto, kEditor);
    EXPECT_EQ(r.fim, Fim::SemIcms);
    EXPECT_EQ(r.linha, c.linha);
    EXPECT_EQ(r.legendaCst1, c.aviso);
    EXPECT_EQ(r.legendaCst2, c.produto);
    // The fixture's issuer is under the normal regime, so the choice offered is one of CST codes.
    EXPECT_FALSE(r.csosn);
    // The two captions carry the text of this ending, so the message stays empty.
    EXPECT_EQ(r.mensagem, "");
  }
  // Under regime 1 the choice is one of CSOSN codes. Occurrences are counted again after each
  // edit: once item 1's N02 has become an N10D, the first N02 left is item 2's, and that is the
  // one removed.
  EXPECT_TRUE(Auditar(TextoTresItens().campo("C", 8, "1").trocar("N02", 1, "N10D|0|102|").remover("N02", 1), kEditor).csosn);
}

TEST(Auditor, PassTwoCodesAndStates) {
  // The destination indicator must be 1 within the issuer's state, 2 for another state and 3
  // abroad. The states are compared with their case: "sp" is accepted as a state and yet differs
  // from the issuer's "SP", so it gets this message.
  const std::string foraEstado =
      "Para Clientes fora do Estado do Emitende, o campo\rOper(Estadual/Inter/Exterior) deve ser igual a 2";
  const Caso casos[] = {
      {"tpNF", TextoTresItens().campo("B", 11, "2"), kEditor, Fim::Falha, 2, 11,
       "O campo: Tipo Operação de ser:\r-> 0 = Entrada;\r-> 1 = Saída;"},
      {"idDest", TextoTresItens().campo("B", 12, "4"), kEditor, Fim::Falha, 2, 12,
       "O campo: Oper(Estadual/Inter/Exterior) de ser:\r-> 1 = Operação interna;\r-> 2 = Operação "
       "interestadual;\r-> 3 = Operação com exterior.;"},
      {"tpImp", TextoTresItens().campo("B", 14, "5"), kEditor, Fim::Falha, 2, 14,
       "O campo: Formato DANFE de ser:\r-> 0 = Sem geração de DANFE;\r-> 1 = DANFE normal, Retrato;\r-> 2 = "
       "DANFE normal, Paisagem;\r-> 3 = DANFE Simplificado;\r-> 4 = DANFE NFC-e;"},
      {"finNFe", TextoTresItens().campo("B", 18, "0"), kEditor, Fim::Falha, 2, 18,
       "O campo: Finalidade de ser:\r-> 1 = NF-e normal;\r-> 2 = NF-e complementar;\r-> 3 = NF-e de "
       "ajuste;\r-> 4 = Devolução de mercadoria;"},
      {"indFinal", TextoTresItens().campo("B", 19, "2"), kEditor, Fim::Falha, 2, 19,
       "O campo: Cons. final de ser:\r-> 0 = Normal;\r-> 1 = Consumidor final;"},
      {"foreign buyer not final", TextoTresItens().inserirAntes("E05", 1, "E03A|AB123456|"), kEditor, Fim::Falha, 2, 19,
       "Quando o campo do passaporte ou documento\rlegal do Comprador estrangeiro for preenchido,\ro campo: "
       "Consumidor final de ser:\r-> 1 = Consumidor final."},
      {"indPres", TextoTresItens().campo("B", 20, "6"), kEditor, Fim::Falha, 2, 20,
       "O campo: Presença Comprador de ser:\r-> 0 = Não se aplica (por exemplo, Nota Fiscal complementar ou de "
       "ajuste);\r-> 1 = Operação presencial;\r-> 2 = Operação não presencial, pela Internet;\r-> 3 = "
       "Operação não presencial, Teleatendimento;\r-> 4 = NFC-e em operação com entrega a domicílio;\r-> 5 = "
       "Operação presencial, fora do estabelecimento;\r-> 9 = Operação não presencial, outros."},
      {"CRT", TextoTresItens().campo("C", 8, "4"), kEditor, Fim::Falha, 3, 8,
       "O campo: Regime Tributário de ser:\r-> 1 = Simples Nacional;\r-> 2 = Simples Nacional, excesso "
       "sublimite de receita bruta;\r-> 3 = Regime Normal;"},
      {"indicator 5, model 55", TextoTresItens().campo("E", 3, "5"), kEditor, Fim::Falha, 6, 3,
       "O campo: Indicador I.E. de ser:\r-> 1 = Contribuinte ICMS (informar a I.E. do destinatário);\r-> 2 = "
       "Contribuinte isento;\r-> 9 = Não Contribuinte;"},
      {"indicator 5, model 65", TextoTresItens().campo("B", 6, "65").campo("E", 3, "5"), kEditor, Fim::Limpo, 27, 0, ""},
      {"indicator 1 without IE", TextoTresItens().campo("E", 4, ""), kEditor, Fim::Falha, 6, 4,
       "Quando o Indicador I.E. é igual a \"1\",\rdeve-se informar a I.E. do destinatário."},
      {"indicator 2 with IE", TextoTresItens().campo("E", 3, "2"), kEditor, Fim::Falha, 6, 4,
       "Quando o Indicador I.E. é igual a \"2\",\rnão deve-se informar a I.E. do destinatário."},
      {"indicator 9 with IE", TextoTresItens().campo("E", 3, "9"), kEditor, Fim::Falha, 6, 4,
       "Quando o Indicador I.E. é igual a \"9\",\rnão deve-se informar a I.E. do destinatário."},
      {"indicator 9 without IE", TextoTresItens().campo("E", 3, "9").campo("E", 4, ""), kEditor, Fim::Limpo, 27, 0, ""},
      {"an IE with a letter", TextoTresItens().campo("E", 4, "11004249011X"), kEditor, Fim::Falha, 6, 4,
       "O campo: I.E. do destinatário,\rdeve conter apenas números quando\ro Campo Indicador I.E. é igual a "
       "\"1\"."},
      {"a CNPJ written with its punctuation", TextoTresItens().campo("E02", 2, "11.444.777/0001-61"), kEditor, Fim::Limpo,
       27, 0, ""},
      {"state outside the table", TextoTresItens().campo("E05", 8, "XX"), kEditor, Fim::Falha, 8, 8,
       "A sigla da UF é inválida, verique!!!"},
      {"\"sp\" is not the issuer's \"SP\"", TextoTresItens().campo("E05", 8, "sp"), kEditor, Fim::Falha, 2, 12, foraEstado},
      {"another state with indicator 1", TextoTresItens().campo("E05", 8, "RJ"), kEditor, Fim::Falha, 2, 12, foraEstado},
      {"another state with indicator 2", TextoTresItens().campo("E05", 8, "RJ").campo("B", 12, "2"), kEditor, Fim::Limpo,
       27, 0, ""},
      {"the issuer's state with indicator 2", TextoTresItens().campo("B", 12, "2"), kEditor, Fim::Falha, 2, 12,
       "Para Clientes dentro do Estado do Emitende, o campo\rOper(Estadual/Inter/Exterior) deve ser igual a 1"},
      {"abroad with indicator 1", TextoTresItens().campo("E05", 8, "EX"), kEditor, Fim::Falha, 2, 12,
       "Para Clientes no Exterior, o campo\rOper(Estadual/Inter/Exterior) deve ser igual a 3"},
      {"N10E with CSOSN 202 names \"N02e\"", TextoTresItens().campo("C", 8, "2").trocar("N02", 1, "N10E|0|202|4|||||||"),
       kEditor, Fim::Falha, 13, 3,
       "Para o registro: N02e\ré esperado o código: 201\rentre em contato com a Equipe JOX"},
      {"N06 with CST 60", TextoTresItens().trocar("N02", 2, "N06|0|60|"), kEditor, Fim::Falha, 17, 3,
       "Para o registro: N06\ré esperado os codigos: 40, 41 ou 50\rentre em contato com a Equipe JOX"},
      {"NA without the interstate rate", TextoTresItens().inserirAntes("H", 2, "NA|10.00|2.00|18.00|12.00||100.00|"),
       kEditor, Fim::Falha, 14, 6, "É necessário a Alíquota do campo\rAliq. INTER. UFs envolvidas"},
      {"freight mode 5", TextoTresItens().campo("X", 2, "5"), kEditor, Fim::Falha, 24, 2,
       "O campo: Modalidade Frete de ser:\r-> 0 = Contratação do Frete por conta do Remetente (CIF);\r-> 1 = "
       "Contratação do Frete por conta do Destinatário (FOB);\r-> 2 = Contratação do Frete por conta de "
       "Terceiros;\r-> 3 = Transporte Próprio por conta do Remetente;\r-> 4 = Transporte Próprio por conta do "
       "Destinatário;\r-> 9 = Sem Ocorrência de Transporte;"},
      {"carrier CNPJ with a letter", TextoTresItens().inserirAntes("YA02", 1, "X04|1144477700016A|"), kEditor, Fim::Falha,
       25, 2, "O campo: C.N.P.J. do Transportador,\rdeve conter apenas números."},
      {"carrier CNPJ with a wrong digit", TextoTresItens().inserirAntes("YA02", 1, "X04|11444777000162|"), kEditor,
       Fim::Falha, 25, 2, "Atenção: o C.N.P.J. do Transportador é inválido !!!"},
      {"carrier CPF with a wrong digit", TextoTresItens().inserirAntes("YA02", 1, "X04|11144477736|"), kEditor, Fim::Falha,
       25, 2, "Atenção: O C.P.F. do Transportador é inválido !!!"},
      {"carrier of 12 digits", TextoTresItens().inserirAntes("YA02", 1, "X04|111444777350|"), kEditor, Fim::Falha, 25, 2,
       "O campo: C.N.P.J./C.P.F. do Transportador,\rdeve conter 11 ou 14 números."},
      {"a return paid", TextoTresItens().campo("B", 18, "4"), kEditor, Fim::Falha, 25, 3,
       "Para N.F.e. com finalidade = 4 (DEVOLUÇÃO),\ro Tipo de Pagamento deve ser = 90 (SEM PAGAMENTO)."},
      {"type 90 with a value", TextoTresItens().campo("YA02", 3, "90"), kEditor, Fim::Falha, 25, 4,
       "Para o Tipo de Pagamento: 90\ro Valor do Pagamento deve ser: 0.00"},
      {"payment form 3", TextoTresItens().campo("YA02", 2, "3"), kEditor, Fim::Falha, 25, 2,
       "O campo: Forma de pagamento de ser:\r-> 0 = Pagamento à Vista;\r-> 1 = Pagamento à Prazo;\r-> 2 = "
       "Outros;"},
      {"payment type 14", TextoTresItens().campo("YA02", 3, "14"), kEditor, Fim::Limpo, 27, 0, ""},
      {"payment type 17", TextoTresItens().campo("YA02", 3, "17"), kEditor, Fim::Limpo, 27, 0, ""},
      {"payment type 21", TextoTresItens().campo("YA02", 3, "21"), kEditor, Fim::Falha, 25, 3,
       "O campo: Tipo de pagamento de ser:\r-> 01 = Dinheiro;\r-> 02 = Cheque;\r-> 03 = Cartão de Crédito;\r-> "
       "04 = Cartão de Débito;\r-> 05 = Crédito Loja;\r-> 10 = Vale Alimentação;\r-> 11 = Vale Refeição;\r-> "
       "12 = Vale Presente;\r-> 13 = Vale Combustível;\r-> 15 = Boleto Bancário;\r-> 90 = Sem pagamento;\r-> "
       "99 = Outros;"},
  };
  for (const auto& c : casos) Conferir(c);
}

// A row for the ending SemCpfCnpj, in which a panel asks for the recipient's number. The panel
// opens with its captions, boxes and focus set by the audit.
struct CasoPainel {
  const char* nome;
  TextoTxt texto;
  int linha;
  // The two captions, then the starting content of the two boxes. The numbers come out punctuated
  // even when the text holds bare digits: 1144477700016 is shown as 11.444.777/0001-6, incomplete
  // as it is, for the operator to finish.
  std::string l1, l2, cnpj, cpf;
  // The box that holds the number to correct; none when the text has no number at all and the
  // operator must first choose which kind to enter.
  Foco foco;
};

// The count of digits decides more than the record's name does. Eleven digits in an E02 are taken
// for a CPF and moved to the CPF box, while thirteen are still a CNPJ, only a wrong one.
TEST(Auditor, TheRecipientsNumberOpensTheCpfCnpjPanel) {
  // The second caption when the number is of the right kind but wrong. The CPF found in a CNPJ
  // record and the missing number have captions of their own.
  const std::string corrigir = "Você pode definir o C.N.P.J. ou C.P.F. correto agora ...";
  const CasoPainel casos[] = {
      {"a CPF in the CNPJ record", TextoTresItens().campo("E02", 2, "111.444.777-35"), 7,
       "Consta um número de C.P.F., em um registro de C.N.P.J.",
       "O Emissor, já corrigiu o registro de C.N.P.J. para C.P.F., confira e click em \"Lançar o C.P.F. \"", "",
       "111.444.777-35", Foco::Cpf},
      {"a CNPJ of 13 digits", TextoTresItens().campo("E02", 2, "1144477700016"), 7, "O número do C.N.P.J. é inválido.",
       corrigir, "11.444.777/0001-6", "", Foco::Cnpj},
      {"a CNPJ with a wrong digit", TextoTresItens().campo("E02", 2, "11444777000162"), 7,
       "O número do C.N.P.J. é inválido.", corrigir, "11.444.777/0001-62", "", Foco::Cnpj},
      {"a CPF with a wrong digit", TextoTresItens().trocar("E02", 1, "E03|11144477736|"), 7, "O número do C.P.F. é inválido.",
       corrigir, "", "111.444.777-36", Foco::Cpf},
      {"no CNPJ, CPF or passport", TextoTresItens().remover("E02"), 7,
       "Não foi encontrado o C.N.P.J. ou C.P.F. para esta venda,",
       "você pode definir esta informação agora, escolhendo uma das opções abaixo:", "", "", Foco::Nenhum},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = Auditar(c.texto, kEditor);
    EXPECT_EQ(r.fim, Fim::SemCpfCnpj);
    EXPECT_EQ(r.linha, c.linha);
    EXPECT_EQ(r.legendaCpfCnpj1, c.l1);
    EXPECT_EQ(r.legendaCpfCnpj2, c.l2);
    EXPECT_EQ(r.cnpjDigitado, c.cnpj);
    EXPECT_EQ(r.cpfDigitado, c.cpf);
    EXPECT_EQ(r.focoCpfCnpj, c.foco);
    // As with the tax record, the captions say it all and no message goes with them.
    EXPECT_EQ(r.mensagem, "");
  }
  // A recipient abroad: its numbers are not examined at all.
  const auto exterior = TextoTresItens().campo("B", 12, "3").campo("E05", 8, "EX").campo("E02", 2, "123");
  // For a recipient in Brazil the number 123 would open the panel. The editor mode matters here:
  // the text keeps Brazil's country code, which the pre-validation would report for a state of EX.
  EXPECT_EQ(Auditar(exterior, kEditor).fim, Fim::Limpo);
}

// What the audit learns about a recipient abroad switches off the examination of its number, so
// that knowledge must end with the call that gained it.
TEST(Auditor, EveryAuditStartsWithoutTheRecipientStateOfTheLast) {
  // An export NF-e first, then an NFC-e with a wrong CPF: the NFC-e's CPF is checked.
  const auto exportacao = TextoTresItens().campo("B", 12, "3").campo("E05", 8, "EX");
  // ASSERT, since the second audit proves nothing unless the first went through the path of a
  // recipient abroad to its end.
  ASSERT_EQ(Auditar(exportacao, kEditor).fim, Fim::Limpo);
  const auto nfce = TextoTresItens().campo("B", 6, "65").trocar("E02", 1, "E03|11144477736|");
  const auto r = Auditar(nfce, kEditor);
  // The valid CPF ends in 35, this one in 36. Had the export's state been kept, the number would
  // have gone unexamined and the panel would not have opened.
  EXPECT_EQ(r.fim, Fim::SemCpfCnpj);
  EXPECT_EQ(r.linha, 7);
}

// Payment type 90 requires a value of 0.00. An empty value is filled in and reported as a
// rewritten line, where another value, as in the table of codes, is a fault.
TEST(Auditor, APaymentWithoutValueOfType90GetsItInTheWorkingText) {
  const auto r = Auditar(TextoTresItens().campo("YA02", 3, "90").campo("YA02", 4, ""), kEditor);
  EXPECT_EQ(r.fim, Fim::Limpo);
  // ASSERT, because the lines below read element 0.
  ASSERT_EQ(r.linhasReescritas.size(), 1u);
  EXPECT_EQ(r.linhasReescritas[0].first, 25);
  // The whole line comes back beside its number, with only field 4 filled in. The record's empty
  // fields at the end stay: 4 separators here and 35 more make 39.
  EXPECT_EQ(r.linhasReescritas[0].second, "YA02|0|90|0.00|" + std::string(35, '|'));
}

// The limit is inclusive: 20,001 lines are refused and 20,000 are audited as usual. The texts are
// padded after the Z with bare N records, which the second half shows to be harmless.
TEST(Auditor, PastLineTwentyThousandTheAuditStops) {
  auto t = TextoTresItens();
  while (t.linhas().size() < 20001) t.acrescentar("N|");
  const auto r = Auditar(t, kPrevia);
  EXPECT_EQ(r.fim, Fim::LimiteLinhas);
  EXPECT_EQ(r.linha, 2);
  EXPECT_EQ(r.item, 0);
  EXPECT_EQ(r.mensagem, "A busca ultrapassou 20.000 linhas !!!");
  auto t2 = TextoTresItens();
  while (t2.linhas().size() < 20000) t2.acrescentar("N|");
  EXPECT_EQ(Auditar(t2, kPrevia).fim, Fim::Limpo);
}

// Items of 50.00, 2 x 20.00 and 10.00: products 100.00.
TextoTxt Cem() {
  // The fixture's quantities 1, 2 and 1 give 50.00 + 40.00 + 10.00. The total of products (W02
  // field 13), the total of the invoice (field 23) and the payment (YA02 field 4) are set to the
  // same 100.00 because the audit compares them with one another. A row that changes one of them
  // alone therefore breaks one known equality.
  return TextoTresItens()
      .campo("I", 1, 10, "50.00").campo("I", 1, 11, "50.00").campo("I", 1, 15, "50.00")
      .campo("I", 2, 10, "20.00").campo("I", 2, 11, "40.00").campo("I", 2, 15, "20.00")
      .campo("I", 3, 10, "10.00").campo("I", 3, 11, "10.00").campo("I", 3, 15, "10.00")
      .campo("W02", 13, "100.00").campo("W02", 23, "100.00").campo("YA02", 4, "100.00");
}

TEST(Auditor, ValuesAndTheirTolerances) {
  // The fault is placed on the unit price, field 10, although the row changed the product's value
  // in field 11.
  const std::string multiplicacao =
      "A multiplicação da Quant. Comercial x Vl. Unit. Comercial,\rdeve ser igual ao valor total do Produto!";
  // The amount shown is the sum the audit worked out, 100,00, and not the 100.06 written in the
  // text.
  const std::string somaTotais =
      "A soma dos Totais: Produtos + Frete + Seguro + Despesas\r + IPI + ICMS Subst. + FCP Subst + IPI "
      "Devolvido - Desconto\r= ( R$: 100,00 ), difere do Total da N.F.e!";
  const Caso casos[] = {
      {"the fixture of 100.00", Cem(), kEditor, Fim::Limpo, 27, 0, ""},
      // 9.999 rounds to the item's 10.00; the products' sum 99.999 is within the cent of 100.00.
      {"3 x 3.333 is 10.00", Cem().campo("I", 3, 9, "3").campo("I", 3, 10, "3.333"), kEditor, Fim::Limpo, 27, 0, ""},
      {"1 x 10.00 against 10.02", Cem().campo("I", 3, 11, "10.02"), kEditor, Fim::Limpo, 27, 0, ""},
      {"1 x 10.00 against 10.03", Cem().campo("I", 3, 11, "10.03"), kEditor, Fim::Falha, 19, 10, multiplicacao},
      {"a unit price written 10,00", Cem().campo("I", 3, 10, "10,00"), kEditor, Fim::Limpo, 27, 0, ""},
      {"a unit price written 1.000,00", Cem().campo("I", 3, 10, "1.000,00"), kEditor, Fim::Falha, 19, 10,
       "A descrição do Vl. Unit. Comercial,\rdeve ter apenas \".\" para separar os centavos!"},
      {"an empty quantity", Cem().campo("I", 3, 9, ""), kEditor, Fim::Falha, 19, 9,
       "A descrição da Quant. Comercial,\rdeve ter apenas \".\" para separar os centavos!"},
      {"a product value abc", Cem().campo("I", 3, 11, "abc"), kEditor, Fim::Falha, 19, 11,
       "'abc' não é um valor de ponto flutuante válido"},
      {"an item out of the total", Cem().campo("I", 3, 20, "0"), kEditor, Fim::Falha, 23, 13,
       "A soma dos produtos ( R$: 90,00 )\rdifere do Total dos Produtos!"},
      {"vNF 100.04", Cem().campo("W02", 23, "100.04"), kEditor, Fim::Limpo, 27, 0, ""},
      {"vNF 100.05", Cem().campo("W02", 23, "100.05"), kEditor, Fim::Limpo, 27, 0, ""},
      {"vNF 100.06", Cem().campo("W02", 23, "100.06"), kEditor, Fim::Falha, 23, 23, somaTotais},
      {"two payments of 50.00",
       Cem().campo("YA02", 4, "50.00").inserirAntes("Z", 1, "YA02|0|01|50.00||||"), kEditor, Fim::Limpo, 28, 0, ""},
      {"payments of 90.00", Cem().campo("YA02", 4, "90.00"), kEditor, Fim::Falha, 23, 23,
       "A soma do valor nas Formas de Pagamento ( R$: 90,00 )\rdifere do Total da N.F.e!!"},
      {"a single payment of type 90 skips the comparison", Cem().campo("YA02", 3, "90").campo("YA02", 4, "0.00"),
       kEditor, Fim::Limpo, 27, 0, ""},
      {"instalments of 99.50",
       Cem().inserirAntes("YA02", 1, "Y07|001|2024-06-10|49.50|").inserirAntes("YA02", 1, "Y07|002|2024-07-10|50.00|"),
       kEditor, Fim::Falha, 23, 23, "A soma das Duplicatas ( R$: 99,50 )\rdifere do Total da N.F.e!"},
      {"a freight of 1.5 on an item, none in the total", Cem().campo("I", 1, 16, "1.5"), kEditor, Fim::Falha, 23, 14,
       "A soma do Frete nos Itens ( R$: 1,50 )\rdifere do Total do Frete!"},
      {"an invoice whose net value is not original less discount",
       Cem().inserirAntes("YA02", 1, "Y02|FAT1|100.00|1.00|100.00|"), kEditor, Fim::Falha, 25, 5,
       "O valor Líquido da FATURA,\rDifere do valor Original - Desconto ( R$: 99,00)"},
      {"an invoice for the total", Cem().inserirAntes("YA02", 1, "Y02|FAT1|100.00|0.00|100.00|"), kEditor,
       Fim::Limpo, 28, 0, ""},
      {"PIS of an item that does not convert", Cem().trocar("N02", 1, "N02|0|00|3|50.00|18.00|9.00|").inserirAntes("H", 2, "Q02|01|5o.00|1.65|0.83|"),
       kEditor, Fim::Falha, 14, 3,
       "A descrição do valor do Vl. Base Cálculo:,\rdeve ter apenas \".\" para separar os centavos!"},
  };
  for (const auto& c : casos) Conferir(c);
}

// A value with more integer digits than its field's schema type allows (TDec_1104v and
// TDec_1110v: 11 for an item's quantities and unit prices; TDec_1302: 13 for the amounts) is a
// fault on its box, in both modes; a value that does not convert keeps its own message.
TEST(Auditor, ValuesPastTheLayoutsDigitsAreFaults) {
  // The message repeats the line number, so each row gives it twice, here and in its line column,
  // and the two must agree.
  const auto fora = [](const std::string& campo, int linha) {
    return "Valor fora do limite do leiaute!\rCampo: " + campo + "\rLinha: " + std::to_string(linha);
  };
  const Caso casos[] = {
      // Item 3 (line 19): 11 digits pass, 12 do not.
      {"qCom of 11 digits", Cem().campo("I", 3, 9, "99999999999.9999").campo("I", 3, 10, "0.0000000001"),
       kEditor, Fim::Limpo, 27, 0, ""},
      {"qCom 1e11", Cem().campo("I", 3, 9, "1e11"), kEditor, Fim::Falha, 19, 9, fora("Quant. comercial (qCom)", 19)},
      {"qCom 100000000000", Cem().campo("I", 3, 9, "100000000000"), kPrevia, Fim::Falha, 19, 9,
       fora("Quant. comercial (qCom)", 19)},
      {"qCom 1e23", Cem().campo("I", 3, 9, "1e23"), kEditor, Fim::Falha, 19, 9, fora("Quant. comercial (qCom)", 19)},
      {"qCom 1e23, pre-validation", Cem().campo("I", 3, 9, "1e23"), kPrevia, Fim::Falha, 19, 9,
       fora("Quant. comercial (qCom)", 19)},
      {"qCom -1e23", Cem().campo("I", 3, 9, "-1e23"), kEditor, Fim::Falha, 19, 9, fora("Quant. comercial (qCom)", 19)},
      {"vUnCom 1e11", Cem().campo("I", 3, 10, "1e11"), kEditor, Fim::Falha, 19, 10,
       fora("Vl. Unit. comercial (vUnCom)", 19)},
      {"qCom NaN", Cem().campo("I", 3, 9, "NaN"), kEditor, Fim::Falha, 19, 9,
       "A descrição da Quant. Comercial,\rdeve ter apenas \".\" para separar os centavos!"},
      {"vProd 1e13", Cem().campo("I", 3, 11, "1e13"), kEditor, Fim::Falha, 19, 11, fora("Vl. Tot. Bruto (vProd)", 19)},
      {"vProd -1e23", Cem().campo("I", 3, 11, "-1e23"), kPrevia, Fim::Falha, 19, 11, fora("Vl. Tot. Bruto (vProd)", 19)},
      {"a freight of 1e23", Cem().campo("I", 1, 16, "1e23"), kEditor, Fim::Falha, 10, 16, fora("Vl. Frete (vFrete)", 10)},
      // The totals: 13 digits reach the sum's comparison, 14 do not.
      {"vProd total of 13 digits", Cem().campo("W02", 13, "9999999999999.99"), kEditor, Fim::Falha, 23, 13,
       "A soma dos produtos ( R$: 100,00 )\rdifere do Total dos Produtos!"},
      {"vProd total 1e13", Cem().campo("W02", 13, "1e13"), kEditor, Fim::Falha, 23, 13, fora("Vl. Total Produtos (vProd)", 23)},
      {"vNF -1e23", Cem().campo("W02", 23, "-1e23"), kEditor, Fim::Falha, 23, 23, fora("Vl. Total N.F.e./N.F.C.e. (vNF)", 23)},
      {"import tax 1e23", Cem().campo("W02", 17, "1e23"), kEditor, Fim::Falha, 23, 17, fora("Vl. Imp. Importação (vII)", 23)},
      {"a payment of 1e23", Cem().campo("YA02", 4, "1e23"), kEditor, Fim::Falha, 25, 4, fora("Valor do Pagamento (vPag)", 25)},
  };
  for (const auto& c : casos) Conferir(c);
}

// A difference too large for any integer, or not a number, is never within the tolerance.
TEST(Auditor, DifferencesPastAnyIntegerAreNeverWithin) {
  // A comparison with NaN is false, so a check written as "not greater than the tolerance" would
  // let it through. That is why NaN has a row of its own.
  const double nan = std::nan("");
  struct Caso {
    // This local row type hides the file's Caso within the test.
    double a, b;
    // The expected answers of the narrow and the wide comparison. A difference of 0.01 passes
    // both, and one of 0.04 only the wide one.
    bool estreita, larga;
  };
  // Converting a double to an integer type that cannot hold it is undefined in C++, so a
  // comparison made in whole cents has to rule out differences such as 1e23 first. In the last row
  // both values are huge and the difference is about 1e8: doubles near 1e23 lie 2^24 apart, so the
  // addition is not lost.
  const Caso casos[] = {{100.00, 100.01, true, true},   {100.00, 100.04, false, true},
                        {1e23, 0, false, false},         {-2.8332e36, 0, false, false},
                        {0, -1e23, false, false},        {nan, nan, false, false},
                        {1e23, 1e23 + 1e8, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(DiferencaEstreita(c.a, c.b), c.estreita);
    EXPECT_EQ(DiferencaLarga(c.a, c.b), c.larga);
  }
}

// The invoice's total may follow more than one rule, and a text that fits any accepted one is
// clean. The last row shows that a total between them is still a fault.
TEST(Auditor, TotalsTheLayoutAllowsPass) {
  // The text is taken by value, so the edits work on the lambda's own copy. Regime 2 is needed
  // because item 3 keeps its N02 beside the two N10G records. The second replacement again names
  // occurrence 1, since item 1's N02 is gone by then and item 2's has become the first.
  const auto n10g = [](TextoTxt t) {
    // Items 1 and 2 under CSOSN 500, each with 1.00 of ICMS retained earlier.
    return t.campo("C", 8, "2").trocar("N02", 1, "N10G|0|500|10.00|18.00|1.00|||").trocar("N02", 1, "N10G|0|500|10.00|18.00|1.00|||");
  };
  // Retained tax of 2 x 1.00 may be left out, for 100.00, or counted, for 102.00. Import tax of
  // 5.00 gives 105.00, and relieved ICMS of 10.00 gives 90.00. The payment is changed along with
  // the total in these rows, or its own comparison would fail. In the last row 103.00 is neither
  // 100.00 nor 105.00; the payment is left at 100.00, and the total's message still comes first.
  const Caso casos[] = {
      {"CSOSN 500: retained ST left out of the totals", n10g(Cem()), kEditor, Fim::Limpo, 27, 0, ""},
      {"CSOSN 500: retained ST counted in the totals",
       n10g(Cem()).campo("W02", 10, "2.00").campo("W02", 23, "102.00").campo("YA02", 4, "102.00"), kEditor,
       Fim::Limpo, 27, 0, ""},
      {"an import with its import tax",
       Cem().campo("W02", 17, "5.00").campo("W02", 23, "105.00").campo("YA02", 4, "105.00"), kEditor, Fim::Limpo,
       27, 0, ""},
      {"relieved ICMS", Cem().campo("W02", 4, "10.00").campo("W02", 23, "90.00").campo("YA02", 4, "90.00"),
       kEditor, Fim::Limpo, 27, 0, ""},
      {"an import whose vNF holds neither rule", Cem().campo("W02", 17, "5.00").campo("W02", 23, "103.00"), kEditor,
       Fim::Falha, 23, 23,
       "A soma dos Totais: Produtos + Frete + Seguro + Despesas\r + IPI + ICMS Subst. + FCP Subst + IPI "
       "Devolvido - Desconto\r= ( R$: 100,00 ), difere do Total da N.F.e!"},
  };
  for (const auto& c : casos) Conferir(c);
}

// A required field is blank when it is empty or holds only spaces. Some fields are required only
// in context: an issuer abroad needs no CEP, and a pickup place may lack its CNPJ or its CPF.
TEST(Auditor, BlankRequiredFields) {
  // The caption is given with its colon, as the message shows it.
  const auto branco = [](const std::string& legenda) {
    return "O Campo: " + legenda + "\restá em branco, verifique !!!";
  };
  const Caso casos[] = {
      {"the recipient without a name", TextoTresItens().campo("E", 2, ""), kEditor, Fim::Falha, 6, 2, branco("Nome:")},
      {"a field of blanks", TextoTresItens().campo("E", 2, "   "), kEditor, Fim::Falha, 6, 2, branco("Nome:")},
      {"the issuer without CEP", TextoTresItens().campo("C05", 9, ""), kEditor, Fim::Falha, 5, 9, branco("CEP:")},
      {"the issuer abroad without CEP",
       TextoTresItens().campo("C05", 8, "EX").campo("C05", 9, "").campo("B", 12, "2"), kEditor, Fim::Limpo, 27, 0,
       ""},
      {"the notes both empty", TextoTresItens().trocar("Z", 1, "Z|||"), kEditor, Fim::Limpo, 27, 0, ""},
      {"an item without CFOP", TextoTresItens().campo("I", 2, 7, ""), kEditor, Fim::Falha, 15, 7, branco("CFOP:")},
      {"an issuer without CNPJ", TextoTresItens().campo("C02", 2, ""), kEditor, Fim::Falha, 4, 2, branco("C.N.P.J./C.P.F.:")},
      {"a pickup place with CNPJ and street and no CPF",
       TextoTresItens().inserirAntes("H", 1,
                           "F01|11444777000161||DEPOSITO|RUA A|10||CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL||"
                           "dep@x.com.br||"),
       kEditor, Fim::Limpo, 28, 0, ""},
      {"a pickup place without CNPJ", TextoTresItens().inserirAntes("H", 1, "F01||11144477735|DEPOSITO||"), kEditor, Fim::Limpo,
       28, 0, ""},
      {"a referenced document without key", TextoTresItens().inserirAntes("C", 1, "BA02||"), kEditor, Fim::Falha, 3, 2,
       branco("Chave da NF-e referenciada:")},
  };
  for (const auto& c : casos) Conferir(c);
}

// The German and Brazilian locales write decimals with a comma, which changes what the C library's
// locale-dependent conversions read and print. The text's numbers and the messages must come out
// the same regardless.
TEST(Auditor, ValuesReadAndShownAlikeUnderAnyLocale) {
  for (const char* nome : {"C", "de_DE.UTF-8", "pt_BR.UTF-8"}) {
    // Declared inside the loop, so each locale's object lives for one round only.
    test::LocalidadeDeTeste local(nome);
    SCOPED_TRACE(nome);
    EXPECT_EQ(ValorMensagem(12.5), "12,50");
    EXPECT_EQ(ValorMensagem(12), "12,00");
    // Two decimals are the minimum and not a rounding: 12 becomes 12,00, but the third decimal of
    // 1.125 is kept.
    EXPECT_EQ(ValorMensagem(1.125), "1,125");
    EXPECT_EQ(ValorTxt(15), "15.00");
    // The text form fills in decimals only for a whole number: 15 becomes 15.00, while 15.5 keeps
    // its single decimal. It uses the point, where the messages use the comma.
    EXPECT_EQ(ValorTxt(15.5), "15.5");
    EXPECT_EQ(LerValorTxt("12.50"), 12.5);
    // The comma is accepted under the C locale too, so the reading does not lean on the locale's
    // own separator.
    EXPECT_EQ(LerValorTxt("12,50"), 12.5);
    // With two separators there is no value at all, rather than a guess at which one marks the
    // decimals.
    EXPECT_FALSE(LerValorTxt("1,234.56"));
    // The five-cent boundary once more, now through the whole audit: if 100.05 were cut at the
    // point under a comma locale, the total would read as 100 and the next check, with 100.06,
    // would find no fault.
    EXPECT_EQ(Auditar(Cem().campo("W02", 23, "100.05"), kEditor).fim, Fim::Limpo);
    EXPECT_EQ(Auditar(Cem().campo("W02", 23, "100.06"), kEditor).mensagem,
              "A soma dos Totais: Produtos + Frete + Seguro + Despesas\r + IPI + ICMS Subst. + FCP Subst + IPI "
              "Devolvido - Desconto\r= ( R$: 100,00 ), difere do Total da N.F.e!");
  }
}

}  // namespace
}  // namespace jox
