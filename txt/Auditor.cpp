/*
 * Audits a fiscal document's text record by record and gives back at most one problem, with its
 * line, position and message. AuditarTxt runs one Auditoria object over the lines twice: the first
 * pass gathers facts that later lines supply to earlier ones and checks that items have an ICMS
 * record, the second applies the field rules and adds up the item values. Layout order matters,
 * because the totals record compares sums built by the items before it and the invoice record
 * compares with the total accepted there. A failed rule fills the shared result and ends the
 * audit.
 */
#include "txt/Auditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "model/CodigosGerais.h"
#include "model/TextUtils.h"
#include "txt/CaminhadasEditor.h"
#include "txt/DigitosVerificadores.h"
#include "txt/EditorRegistros.h"
#include "txt/LayoutTxt.h"
#include "txt/ValoresTxt.h"

namespace jox {

namespace {

using Fim = ResultadoAuditoria::Fim;
using Foco = ResultadoAuditoria::FocoCpfCnpj;
using std::string_view;

// Pass one.
constexpr string_view kCep =
    "O CEP do Cliente está em incorreto,\rvocê será direcionado ao campo para\ra devida correção. "
    "Lembre-se de corrigir\rtambém no cadastro do cliente, evitando\rque o erro se repita na "
    "próxima NFe/NFCe/NFSe !!!";
constexpr string_view kPais1058 =
    "Atenção: Quando a UF = \"EX\" (EXTERIOR),\ro Código do País não pode ser \"1058\" (BRASIL)!!!"
    "\rColoque o Código e no Nome do País de destino.\rLembre-se de corrigir também no cadastro do "
    "cliente,\revitando que o erro se repita na próxima NFe/NFCe/NFSe !!!";
constexpr string_view kPaisBrasil =
    "Atenção: Quando a UF = \"EX\" (EXTERIOR),\ro Nome do País não pode ser \"BRASIL\" !!!\rColoque "
    "o Nome do País de destino.\rLembre-se de corrigir também no cadastro do cliente,\revitando "
    "que o erro se repita na próxima NFe/NFCe/NFSe !!!";
// Shown when an issuer of regime "1" uses one of the CST records N02 to N10; kNormal is the mirror
// case, regime "3" with a CSOSN record.
constexpr string_view kSimples =
    "Para Empresas do Regime: \"Simples Nacional\",\rdevem ter utilizadas as CSOSN:\r101, 102, 103, "
    "300, 400, 201, 202, 203, 500, ou 900 !!!\rRe-faça esta venda com o CSOSN correto,\rou em caso "
    "de dúvida, solicite suporte à Equipe JOX !!!";
constexpr string_view kNormal =
    "Para Empresas do Regime: \"Normal\",\rdevem ter utilizadas as CST:\r00, 10, 20, 30, 40, 41, "
    "50, 51, 60, 70 ou 90 !!!\rRe-faça esta venda com o CST correto,\rou em caso de dúvida, "
    "solicite suporte à Equipe JOX !!!";
// Both bar-code fields of an item share this text, while a wrong check digit has one text per
// field, so the two codes can be told apart.
constexpr string_view kGtinTamanho =
    "O Código de Barras deve conter\r8, 12, 13 ou 14 números, verfique !!!!";
constexpr string_view kGtinDigito = "O dígito do código de barras deste produto é inválido!";
constexpr string_view kGtinTribDigito =
    "O dígito do código de barras da unidade tributável\rdeste produto é inválido!";
constexpr string_view kNcm = "O código do NCM deve conter\rno máximo 8 numeros, verfique !!!!";

// Pass two: record "B".
struct RegraB {
  // Position of the field within record "B", which is also the position a failure reports.
  int campo;
  // Holds up to seven codes; a shorter list leaves empty entries, which Em passes over.
  std::array<string_view, 7> permitidos;
  string_view mensagem;
};
// The rules run in this order and the first to fail is reported. Codes are compared as written:
// for position 11, "1" passes and "01" fails. Position 19 must stay in the list, because the rule
// for a foreign buyer is tested during its turn.
constexpr RegraB kRegrasB[] = {
    {11, {"0", "1"}, "O campo: Tipo Operação de ser:\r-> 0 = Entrada;\r-> 1 = Saída;"},
    {12, {"1", "2", "3"},
     "O campo: Oper(Estadual/Inter/Exterior) de ser:\r-> 1 = Operação interna;\r-> 2 = Operação "
     "interestadual;\r-> 3 = Operação com exterior.;"},
    {14, {"0", "1", "2", "3", "4"},
     "O campo: Formato DANFE de ser:\r-> 0 = Sem geração de DANFE;\r-> 1 = DANFE normal, "
     "Retrato;\r-> 2 = DANFE normal, Paisagem;\r-> 3 = DANFE Simplificado;\r-> 4 = DANFE NFC-e;"},
    {18, {"1", "2", "3", "4"},
     "O campo: Finalidade de ser:\r-> 1 = NF-e normal;\r-> 2 = NF-e complementar;\r-> 3 = NF-e de "
     "ajuste;\r-> 4 = Devolução de mercadoria;"},
    {19, {"0", "1"}, "O campo: Cons. final de ser:\r-> 0 = Normal;\r-> 1 = Consumidor final;"},
};
constexpr string_view kConsumidorEstrangeiro =
    "Quando o campo do passaporte ou documento\rlegal do Comprador estrangeiro for preenchido,\ro "
    "campo: Consumidor final de ser:\r-> 1 = Consumidor final.";
constexpr string_view kPresenca =
    "O campo: Presença Comprador de ser:\r-> 0 = Não se aplica (por exemplo, Nota Fiscal "
    "complementar ou de ajuste);\r-> 1 = Operação presencial;\r-> 2 = Operação não presencial, pela "
    "Internet;\r-> 3 = Operação não presencial, Teleatendimento;\r-> 4 = NFC-e em operação com "
    "entrega a domicílio;\r-> 5 = Operação presencial, fora do estabelecimento;\r-> 9 = Operação "
    "não presencial, outros.";

// Pass two: codes.
constexpr string_view kCrt =
    "O campo: Regime Tributário de ser:\r-> 1 = Simples Nacional;\r-> 2 = Simples Nacional, "
    "excesso sublimite de receita bruta;\r-> 3 = Regime Normal;";
constexpr string_view kIndicadorIE =
    "O campo: Indicador I.E. de ser:\r-> 1 = Contribuinte ICMS (informar a I.E. do "
    "destinatário);\r-> 2 = Contribuinte isento;\r-> 9 = Não Contribuinte;";
constexpr string_view kIE1 =
    "Quando o Indicador I.E. é igual a \"1\",\rdeve-se informar a I.E. do destinatário.";
constexpr string_view kIE2 =
    "Quando o Indicador I.E. é igual a \"2\",\rnão deve-se informar a I.E. do destinatário.";
constexpr string_view kIE9 =
    "Quando o Indicador I.E. é igual a \"9\",\rnão deve-se informar a I.E. do destinatário.";
constexpr string_view kIENumeros =
    "O campo: I.E. do destinatário,\rdeve conter apenas números quando\ro Campo Indicador I.E. é "
    "igual a \"1\".";

// The ICMS records: the codes each allows, the message (which names N10E as "N02e") and the
// fields of its substitution values (0: none).
struct RegraIcms {
  string_view id;
  // Compared with position 3 of the record. A fifth code for one record would need a larger array.
  std::array<string_view, 4> codigos;
  string_view mensagem;
  // A position here makes substituicao read that value and add it to the sums compared with "W02",
  // so a wrong number would show up later as a total that does not match.
  int campoST;
  int campoFCPST;
};
// The ids must be spelled as NormalizarId returns them, since RegraDoIcms compares exactly. For
// example, an "N06" line with code "41" passes, while one with "60" fails at position 3.
constexpr RegraIcms kRegrasIcms[] = {
    {"N02", {"00"}, "Para o registro: N02\ré esperado o codigo: 00\rentre em contato com a Equipe JOX", 0, 0},
    {"N03", {"10"}, "Para o registro: N03\ré esperado o codigo: 10\rentre em contato com a Equipe JOX", 16, 19},
    {"N04", {"20"}, "Para o registro: N04\ré esperado o codigo: 20\rentre em contato com a Equipe JOX", 0, 0},
    {"N05", {"30"}, "Para o registro: N05\ré esperado o codigo: 30\rentre em contato com a Equipe JOX", 9, 12},
    {"N06", {"40", "41", "50"},
     "Para o registro: N06\ré esperado os codigos: 40, 41 ou 50\rentre em contato com a Equipe JOX", 0, 0},
    {"N07", {"51"}, "Para o registro: N07\ré esperado o codigo: 51\rentre em contato com a Equipe JOX", 0, 0},
    {"N08", {"60"}, "Para o registro: N08\ré esperado o codigo: 60\rentre em contato com a Equipe JOX", 0, 0},
    {"N09", {"70"}, "Para o registro: N09\ré esperado o codigo: 70\rentre em contato com a Equipe JOX", 17, 20},
    {"N10", {"90"}, "Para o registro: N10\ré esperado o codigo: 90\rentre em contato com a Equipe JOX", 17, 20},
    {"N10C", {"101"}, "Para o registro: N10c\ré esperado o codigo: 101\rentre em contato com a Equipe JOX", 0, 0},
    {"N10D", {"102", "103", "300", "400"},
     "Para o registro: N10d\ré esperado os códigos: 102, 103, 300 ou 400\rentre em contato com a "
     "Equipe JOX", 0, 0},
    {"N10E", {"201"}, "Para o registro: N02e\ré esperado o código: 201\rentre em contato com a Equipe JOX", 9, 12},
    {"N10F", {"202", "203"},
     "Para o registro: N10f\ré esperado os códigos: 202 ou 203\rentre em contato com a Equipe JOX", 9, 12},
    {"N10G", {"500"}, "Para o registro: N10g\ré esperado o código: 500\rentre em contato com a Equipe JOX", 6, 0},
    {"N10H", {"900"}, "Para o registro: N10h\ré esperado o código: 900\rentre em contato com a Equipe JOX", 14, 17},
};
// Each list is named after the regime it is checked against, not the one that may use it: these
// are the CST records refused to regime "1", and kIdsNormal has the CSOSN records refused to
// regime "3". Together they are also the records that count as an item's ICMS.
constexpr string_view kIdsSimples[] = {"N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10"};
constexpr string_view kIdsNormal[] = {"N10C", "N10D", "N10E", "N10F", "N10G", "N10H"};

constexpr string_view kNaInter = "É necessário a Alíquota do campo\rAliq. INTER. UFs envolvidas";
constexpr string_view kNaPartilha = "É necessário a Alíquota do campo\r% Partilha I.C.M.S.:";
constexpr string_view kModFrete =
    "O campo: Modalidade Frete de ser:\r-> 0 = Contratação do Frete por conta do Remetente "
    "(CIF);\r-> 1 = Contratação do Frete por conta do Destinatário (FOB);\r-> 2 = Contratação do "
    "Frete por conta de Terceiros;\r-> 3 = Transporte Próprio por conta do Remetente;\r-> 4 = "
    "Transporte Próprio por conta do Destinatário;\r-> 9 = Sem Ocorrência de Transporte;";

// The recipient.
constexpr string_view kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA",
                                "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR", "RJ", "RN",
                                "RO", "RR", "RS", "SC", "SE", "SP", "TO", "EX"};
constexpr string_view kUfInvalida = "A sigla da UF é inválida, verique!!!";
constexpr string_view kDentroEstado =
    "Para Clientes dentro do Estado do Emitende, o campo\rOper(Estadual/Inter/Exterior) deve ser "
    "igual a 1";
constexpr string_view kForaEstado =
    "Para Clientes fora do Estado do Emitende, o campo\rOper(Estadual/Inter/Exterior) deve ser "
    "igual a 2";
constexpr string_view kExterior =
    "Para Clientes no Exterior, o campo\rOper(Estadual/Inter/Exterior) deve ser igual a 3";

// The carrier.
constexpr string_view kTranspTamanho =
    "O campo: C.N.P.J./C.P.F. do Transportador,\rdeve conter 11 ou 14 números.";
constexpr string_view kTranspCnpjNumeros =
    "O campo: C.N.P.J. do Transportador,\rdeve conter apenas números.";
constexpr string_view kTranspCnpj = "Atenção: o C.N.P.J. do Transportador é inválido !!!";
constexpr string_view kTranspCpfNumeros =
    "O campo: C.P.F. do Transportador,\rdeve conter apenas números.";
constexpr string_view kTranspCpf = "Atenção: O C.P.F. do Transportador é inválido !!!";

// The payment.
constexpr string_view kDevolucao90 =
    "Para N.F.e. com finalidade = 4 (DEVOLUÇÃO),\ro Tipo de Pagamento deve ser = 90 (SEM "
    "PAGAMENTO).";
constexpr string_view kPagamento90 = "Para o Tipo de Pagamento: 90\ro Valor do Pagamento deve ser: 0.00";
constexpr string_view kMsgIndPag =
    "O campo: Forma de pagamento de ser:\r-> 0 = Pagamento à Vista;\r-> 1 = Pagamento à "
    "Prazo;\r-> 2 = Outros;";
constexpr string_view kMsgTPag =
    "O campo: Tipo de pagamento de ser:\r-> 01 = Dinheiro;\r-> 02 = Cheque;\r-> 03 = Cartão de "
    "Crédito;\r-> 04 = Cartão de Débito;\r-> 05 = Crédito Loja;\r-> 10 = Vale Alimentação;\r-> "
    "11 = Vale Refeição;\r-> 12 = Vale Presente;\r-> 13 = Vale Combustível;\r-> 15 = Boleto "
    "Bancário;\r-> 90 = Sem pagamento;\r-> 99 = Outros;";

// Values.
std::string MsgDescricao(string_view campo) {
  return "A descrição " + std::string(campo) + ",\rdeve ter apenas \".\" para separar os centavos!";
}

// The integer digits a value's schema type allows: 11 for an item's quantities and unit prices
// (TDec_1104v, TDec_1110v), 13 for the amounts (TDec_1302). Beyond them a value is no value of
// the layout, and its sums could not be compared.
int DigitosInteiros(string_view id, int k) {
  if (id == "I" && (k == 9 || k == 10 || k == 14 || k == 15)) return 11;
  return 13;
}

// Not a number fails too.
bool DentroDoLimite(double v, int digitos) { return std::fabs(v) < std::pow(10.0, digitos); }

// "Valor fora do limite do leiaute!", the field's caption and tag, and the line (numbered from 0,
// as the editor's cursor counts).
std::string MsgForaDoLimite(string_view id, int k, int linha) {
  // Kept as the field's name when the layout has no such record or no such position.
  std::string campo = "Posição " + std::to_string(k);
  if (const RegistroLayout* r = LayoutTxt::Registro(id))
    if (const CampoLayout* c = r->Campo(k)) {
      // Drops the closing colons and then any blank left before them, so a caption "Vl. Frete:" is
      // shown as "Vl. Frete" followed by the tag in parentheses.
      std::string legenda = Trim(c->legenda);
      while (!legenda.empty() && legenda.back() == ':') legenda.pop_back();
      campo = Trim(legenda) + " (" + std::string(c->tag) + ")";
    }
  return "Valor fora do limite do leiaute!\rCampo: " + campo + "\rLinha: " + std::to_string(linha);
}

// The totals of "W02": field, the sum it is compared with, and the nouns of its messages.
enum class Soma { Produtos, Frete, Seguro, Desconto, Despesa, ST, FCPST, PIS, COFINS, IPI };
struct RegraTotal {
  int campo;
  // Names the accumulator that somaDe looks up, which lets one loop in totais serve every total.
  Soma soma;
  string_view descricao;  // "do valor total do Produto" ...
  string_view somaDe;     // "dos produtos" / "do Frete nos Itens" ...
  string_view totalDe;    // "Total dos Produtos" ...
};
// Checked from top to bottom, and the first total that differs is the one reported, so a wrong
// product total hides a wrong freight total until it is corrected.
constexpr RegraTotal kRegrasTotal[] = {
    {13, Soma::Produtos, "do valor total do Produto", "dos produtos", "Total dos Produtos"},
    {14, Soma::Frete, "do valor total do Frete", "do Frete nos Itens", "Total do Frete"},
    {15, Soma::Seguro, "do valor total do Seguro", "do Seguro nos Itens", "Total do Seguro"},
    {16, Soma::Desconto, "do valor total do Desconto", "do Desconto nos Itens", "Total do Desconto"},
    {22, Soma::Despesa, "do valor total da Despesa", "da Despesa nos Itens", "Total da Despesa"},
    {10, Soma::ST, "do valor total do I.C.M.S. Subst.", "do I.C.M.S. Subst. nos Itens",
     "Total do I.C.M.S. Subst."},
    {11, Soma::FCPST, "do valor total do F.C.P. Subst.", "do F.C.P. Subst. nos Itens",
     "Total do F.C.P. Subst."},
    {20, Soma::PIS, "do valor total do PIS", "do PIS nos Itens", "Total do PIS"},
    {21, Soma::COFINS, "do valor total do COFINS", "do COFINS nos Itens", "Total do COFINS"},
    {18, Soma::IPI, "do valor total do I.P.I.", "do I.P.I. nos Itens", "Total do I.P.I."},
};

// The captions that may be blank, with their condition on the line.
enum class Condicao { Sempre, IndicadorIENao1, UfEX, PagamentoSemCartao, DestinatarioEX };
struct PodeVazio {
  // Matched character by character with the layout's caption, colon included. If a caption changes
  // in the layout and not here, its field becomes mandatory.
  string_view legenda;
  Condicao condicao;
};
// The exemption follows the caption and not the record, so it holds in each record that has a
// field with that caption. A caption that is absent here must be filled in.
constexpr PodeVazio kPodemVazios[] = {
    {"Inf. do FISCO:", Condicao::Sempre},
    {"Inf. do contribuinte:", Condicao::Sempre},
    {"Chave (br):", Condicao::Sempre},
    {"Digito chave (br):", Condicao::Sempre},
    {"Dt hr contingência:", Condicao::Sempre},
    {"Just. contingência:", Condicao::Sempre},
    {"Inscr. Est. Subst.:", Condicao::Sempre},
    {"Complemento:", Condicao::Sempre},
    {"Inscr. SUFRAMA:", Condicao::Sempre},
    {"Inscr. Municipal:", Condicao::Sempre},
    {"Email:", Condicao::Sempre},
    {"Obs do produto:", Condicao::Sempre},
    {"GTIN ( Cód/Barras ):", Condicao::Sempre},
    {"EX_TIPI:", Condicao::Sempre},
    {"Vl. Frete:", Condicao::Sempre},
    {"Vl. Seguro:", Condicao::Sempre},
    {"Vl. Desconto:", Condicao::Sempre},
    {"Outras Despesas:", Condicao::Sempre},
    {"Inscr. Est.:", Condicao::IndicadorIENao1},
    {"CEP:", Condicao::UfEX},
    {"Telefone:", Condicao::Sempre},
    {"Tipo de Integração do pgto:", Condicao::PagamentoSemCartao},
    {"CNPJ Credenciadora Cartão:", Condicao::PagamentoSemCartao},
    {"Bandeira Operadora Cartão:", Condicao::PagamentoSemCartao},
    {"% GLP derivado do petróleo:", Condicao::Sempre},
    {"% Gás Natural Nacional:", Condicao::Sempre},
    {"% Gás Natural Importado:", Condicao::Sempre},
    {"Valor de partida:", Condicao::Sempre},
    {"Cód. Aut. / registro CODIF:", Condicao::Sempre},
    {"Qt faturada à temp. ambiente:", Condicao::Sempre},
    {"C.N.P.J./C.P.F.:", Condicao::DestinatarioEX},
    {"Valor da AFRMM:", Condicao::Sempre},
    {"Valor desconto do item:", Condicao::Sempre},
    {"Nº concessório Drawback:", Condicao::Sempre},
};

// Exact match, with no trimming or change of case; a caller that accepts lower case converts
// first, as endereco does for the UF.
template <class T, std::size_t N>
bool Em(const T (&lista)[N], string_view valor) {
  return std::find(std::begin(lista), std::end(lista), valor) != std::end(lista);
}
// Empty entries are padding, so a blank field gives false even when the list has fewer codes than
// the array has places.
template <std::size_t N>
bool Em(const std::array<string_view, N>& lista, string_view valor) {
  for (string_view v : lista)
    if (!v.empty() && v == valor) return true;
  return false;
}

// A field with nothing but blanks counts as empty.
bool Vazio(const std::string& campo) { return Trim(campo).empty(); }

// An empty text gives true, so callers that need a number must test for a blank field themselves.
bool SoDigitos(string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Serves for one run: the sums and markers start from their initial values and are not reset, so a
// second audit needs a new object. It keeps a reference to the lines, which must outlive it.
class Auditoria {
 public:
  Auditoria(const LinhasTxt& texto, ModoAuditoria modo) : texto_(texto), modo_(modo) {}

  ResultadoAuditoria executar() {
    // An empty marcaIcms_ after the first pass means that the last item seen has no ICMS record.
    // That outcome is tested before parado_ and so takes precedence over a failure, which is why
    // failures inside an item set the marker first. When both passes finish, the result keeps its
    // default outcome.
    const int fimUm = passoUm();
    if (marcaIcms_.empty()) {
      semIcms(fimUm);
      return r_;
    }
    if (parado_) return r_;
    passoDois();
    return r_;
  }

 private:
  // Ends the audit on a field: message first, then the editor and the focus.
  void falha(int linha, int posicao, std::string mensagem, bool aposFoco = false) {
    // This does not leave the caller, which must return by itself. The usual form is "return
    // falha(...), value": the comma runs the call and then yields the value to return. A second
    // call would overwrite the first result.
    r_.fim = Fim::Falha;
    r_.linha = linha;
    r_.posicao = posicao;
    r_.mensagem = std::move(mensagem);
    // Set for a wrong bar-code check digit; the other failures keep the order of message first,
    // focus afterwards.
    r_.mensagemAposFoco = aposFoco;
    parado_ = true;
  }

  void painelCpfCnpj(int linha, string_view l1, string_view l2, std::string cnpj, std::string cpf,
                     Foco foco) {
    // A separate outcome, because the answer here is a number to be entered and not a field to be
    // corrected. It carries two label lines, the number found, already formatted, and which of the
    // two boxes gets the focus.
    r_.fim = Fim::SemCpfCnpj;
    r_.linha = linha;
    r_.legendaCpfCnpj1 = l1;
    r_.legendaCpfCnpj2 = l2;
    r_.cnpjDigitado = std::move(cnpj);
    r_.cpfDigitado = std::move(cpf);
    r_.focoCpfCnpj = foco;
    parado_ = true;
  }

  // Reads a value; a field that does not convert ends the audit on its box.
  bool ler(int linha, const CamposLinha& c, int k, bool vazioEhZero, const std::string& mensagem,
           double& valor) {
    // Optional values pass vazioEhZero as true. With false, a blank field goes on to LerValorTxt
    // like any other text.
    if (vazioEhZero && Vazio(c[k])) {
      valor = 0;
      return true;
    }
    const auto v = LerValorTxt(c[k]);
    // The caller's message is used just for a text that does not convert; a value that is too
    // large gets its own message from foraDoLimite.
    if (!v) {
      falha(linha, k, mensagem);
      return false;
    }
    // The output is written after both tests, so a failure leaves the caller's variable as it was.
    if (foraDoLimite(linha, c, k, *v)) return false;
    valor = *v;
    return true;
  }

  // A value past its field's digits ends the audit on its box.
  bool foraDoLimite(int linha, const CamposLinha& c, int k, double v) {
    // The result has the opposite sense of ler: true means that the audit has stopped.
    const std::string id = LayoutTxt::NormalizarId(c[1]);
    if (DentroDoLimite(v, DigitosInteiros(id, k))) return false;
    falha(linha, k, MsgForaDoLimite(id, k, linha));
    return true;
  }

  // The bar-code rules of one field of an "I" line; false when it stopped the audit. "SEM GTIN"
  // is the layout's value for a product without a code.
  bool codigoBarras(int linha, const std::string& campo, int k, string_view msgDigito) {
    // Passed without a length or digit check: a blank field, a code containing "JOX" in upper or
    // lower case, and the exact text "SEM GTIN".
    if (Vazio(campo) || UpperCase(campo).find("JOX") != std::string::npos || campo == "SEM GTIN")
      return true;
    const std::size_t tamanho = Utf8Length(campo);
    if (tamanho != 8 && tamanho != 12 && tamanho != 13 && tamanho != 14) {
      // The item's "H" has emptied the marker and its ICMS record comes further down. Without a
      // value here, executar would report a missing ICMS record instead of this failure.
      marcaIcms_ = "ERRO";
      falha(linha, k, std::string(kGtinTamanho));
      return false;
    }
    if (!GtinDigitoValido(Trim(campo))) {
      marcaIcms_ = "ERRO";
      falha(linha, k, std::string(msgDigito), true);
      return false;
    }
    return true;
  }

  // Pass one; gives the line it ended on.
  int passoUm() {
    int c = 2;
    for (;; ++c) {
      const CamposLinha campos = texto_.campos(c);
      const std::string id = LayoutTxt::NormalizarId(campos[1]);
      if (id.empty()) return c;
      // The model has to be known before "E05" and the regime before the ICMS records, since the
      // checks below use them in this same pass.
      if (id == "B") modelo_ = campos[6];
      if (id == "C") regime_ = campos[8];
      if (id == "C05") ufEmitente_ = campos[8];
      // Noted in this pass because the second one needs it at record "B", before it would reach an
      // "E03A" placed further down.
      if (id == "E03A") estrangeiro_ = true;
      if (id == "H") {
        // The item before this one has no ICMS record.
        if (marcaIcms_.empty()) return c;
        // From here until an ICMS record turns up, the item counts as having none.
        marcaIcms_.clear();
        if (!Vazio(campos[2])) item_ = Trim(campos[2]);
      }
      if (modelo_ == "55" && id == "E05") {
        // Set for model 55 alone. With other models it stays empty, so the second pass does not
        // apply its "EX" exceptions to them.
        ufDestinatario_ = campos[8];
        const std::string& cep = campos[9];
        // The length rule holds in both modes and for foreign addresses too.
        if (Trim(cep) == "-" || Utf8Length(cep) != 8) return falha(c, 9, std::string(kCep)), c;
        // Pre-validation adds that the CEP has digits only and that an address abroad does not
        // name Brazil, by code or by name.
        if (modo_ == ModoAuditoria::PreValidacao) {
          if (!SoDigitos(cep)) return falha(c, 9, std::string(kCep)), c;
          if (UpperCase(campos[8]) == "EX") {
            if (campos[10] == "1058") return falha(c, 10, std::string(kPais1058)), c;
            if (UpperCase(campos[11]) == "BRASIL") return falha(c, 11, std::string(kPaisBrasil)), c;
          }
        }
      }
      // Regime "1" with "N02" stops here with kSimples, and regime "3" with "N10C" stops with
      // kNormal. Regime "2" is in neither test and may use both families.
      if ((regime_ == "1" && Em(kIdsSimples, id)) || (regime_ == "3" && Em(kIdsNormal, id))) {
        marcaIcms_ = id;
        return falha(c, 2, std::string(regime_ == "1" ? kSimples : kNormal)), c;
      }
      // A bare "N" line is in neither list, so it does not count as the item's taxation.
      if (Em(kIdsSimples, id) || Em(kIdsNormal, id)) marcaIcms_ = id;
      if (id == "I") {
        // Kept for the label of semIcms. The next item's "H" is checked before its "I" replaces
        // the text.
        descricao_ = campos[4];
        if (!codigoBarras(c, campos[3], 3, kGtinDigito)) return c;
        // A shorter NCM passes here; the rule sets a maximum and not an exact length.
        if (Utf8Length(campos[5]) > 8) {
          marcaIcms_ = "ERRO";
          return falha(c, 5, std::string(kNcm)), c;
        }
        if (!codigoBarras(c, campos[12], 12, kGtinTribDigito)) return c;
      }
      // The installments and the payments are added up now because they are compared at "W02", and
      // in the layout their records come after it.
      if (id == "Y07") {
        double v = 0;
        if (!ler(c, campos, 4, true, MsgDescricao("do valor do Duplicata"), v)) return c;
        somaParcelas_ += v;
      }
      if (id == "YA02") {
        double v = 0;
        if (!ler(c, campos, 4, true, MsgDescricao("do valor do Pagamento"), v)) return c;
        // Type 90 means no payment. It puts the sum at -1, below the "> 0" test in totais, so no
        // comparison with the note's total is made.
        if (campos[3] == "90")
          somaPagamentos_ = -1;
        else
          somaPagamentos_ += v;
      }
    }
  }

  // The item before line `fim` has no ICMS record: P_DEFCST opens on the line where one goes.
  void semIcms(int fim) {
    // Stays at the first audited line if the search back meets neither an "N" nor an "H".
    int cursor = 2;
    for (int c = fim - 1; c >= 2; --c) {
      const std::string id = texto_.id(c);
      if (id == "N") {
        cursor = c + 1;
        break;
      }
      // No "N" in the item: the record goes at its end, never into the item before.
      if (id == "H") {
        cursor = fim;
        break;
      }
    }
    r_.fim = Fim::SemIcms;
    r_.linha = cursor;
    // A one-digit number gets a leading zero: item 3 is shown as "03", item 12 as "12".
    r_.legendaCst1 = (Utf8Length(item_) == 1 ? "Para o item nº 0" : "Para o item nº ") + item_ +
                     " não foi definido a Tributação a ser utilizada.";
    r_.legendaCst2 = "=> " + descricao_ + " <=";
    // Tells the caller which family of codes to offer: CSOSN for regime "1", CST otherwise.
    r_.csosn = regime_ == "1";
  }

  void passoDois() {
    int c = 2;
    CamposLinha atual = texto_.campos(c);
    while (!LayoutTxt::NormalizarId(atual[1]).empty()) {
      if (regrasB(c, atual)) return;
      ++c;
      atual = texto_.campos(c);
      if (passos(c, atual)) return;
    }
    // Reached when no rule failed; the result then points to the first line with a blank id.
    r_.linha = c;
  }

  // The rules of record "B" on the line at the top of a turn; true when one failed.
  bool regrasB(int c, const CamposLinha& campos) {
    if (LayoutTxt::NormalizarId(campos[1]) != "B") return false;
    // Both values are stored before the checks because later records depend on them: endereco
    // compares the destination, pagamento the purpose.
    destino_ = campos[12];
    finalidade_ = Trim(campos[18]);
    for (const RegraB& regra : kRegrasB) {
      if (!Em(regra.permitidos, campos[regra.campo])) {
        falha(c, regra.campo, std::string(regra.mensagem));
        return true;
      }
      // Tested once the code is known to be "0" or "1". A buyer with a foreign document must be a
      // final consumer, so "0" fails here although the table allows it.
      if (regra.campo == 19 && estrangeiro_ && campos[19] != "1") {
        falha(c, 19, std::string(kConsumidorEstrangeiro));
        return true;
      }
    }
    constexpr std::array<string_view, 7> presencas = {"0", "1", "2", "3", "4", "5", "9"};
    // The codes run from 0 to 5 and then jump to 9; 6, 7 and 8 fail.
    if (!Em(presencas, campos[20])) {
      falha(c, 20, std::string(kPresenca));
      return true;
    }
    return false;
  }

  // The steps for the line after the cursor's move; true when the audit ended.
  bool passos(int c, CamposLinha& campos) {
    // Returning false moves on to the next line and true ends the audit. A step that returns false
    // early also spares the line the blank-field check at the bottom, so moving a step changes
    // which records may have blanks.
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    const bool exterior = ufDestinatario_ == "EX";
    // A consumer note, model 65, may go without a recipient, so its "E" and "E05" are passed over
    // and no CNPJ or CPF is demanded. One that is filled in still goes on to recebedor.
    if (modelo_ == "65" && (id == "E" || id == "E05" || ((id == "E02" || id == "E03") && Vazio(campos[2]))))
      return false;
    if (id == "F01" || id == "G01") {
      // Without a CNPJ, or with a CNPJ but no street, the place is passed over; with both it
      // goes on to the blank fields, where its CPF may be blank.
      if (Vazio(campos[2]) || Vazio(campos[5])) return false;
    }
    // These records get no check at all, not even for blank fields.
    if (id == "I80" || id == "I05C" || id == "M" || id == "X03" || id == "X18" || id == "X26" || id == "O")
      return false;
    if (id == "C") {
      constexpr std::array<string_view, 3> crt = {"1", "2", "3"};
      if (!Em(crt, campos[8])) return falha(c, 8, std::string(kCrt)), true;
      return false;
    }
    if (id == "E" && regrasE(c, campos)) return true;
    if (!exterior && (id == "E02" || id == "E03") && recebedor(c, id, campos)) return true;
    // A foreign document counts as identification, which keeps endereco from asking for a CNPJ or
    // CPF.
    if (id == "E03A") marcaIdentificacao_ = 3;
    if (id == "E05" && endereco(c, campos)) return true;
    if (id == "H") {
      // Lets the result say which item the audit was in when it stopped.
      if (!Vazio(campos[2])) r_.item = NumeroItem(campos[2]);
      return false;
    }
    if (id == "I" && valoresItem(c, campos)) return true;
    if (const RegraIcms* icms = RegraDoIcms(id)) {
      // The ICMS records end in this block: the code and the substitution values are checked,
      // blank fields are not.
      if (!Em(icms->codigos, campos[3])) return falha(c, 3, std::string(icms->mensagem)), true;
      return substituicao(c, campos, *icms);
    }
    if (id == "Q02" || id == "Q03" || id == "Q05" || id == "S02" || id == "S03" || id == "S05")
      return tributo(c, id, campos);
    if (id == "O07" || id == "UA") {
      double v = 0;
      // Both records have their value at position 3, but it goes into separate sums: the "W02"
      // check of the IPI uses the first, while the note's total takes both.
      const bool ipi = id == "O07";
      if (!ler(c, campos, 3, true, MsgDescricao(ipi ? "do valor do I.P.I." : "do valor do I.P.I. Devolvido"), v))
        return true;
      (ipi ? ipi_ : ipiDevolvido_) += v;
      return false;
    }
    // A recipient abroad may leave these blank. They skipped recebedor above and must also skip
    // the blank-field check below.
    if (exterior && (id == "E02" || id == "E03")) return false;
    if (id == "NA") {
      // Of this record, the two rates at positions 6 and 7 are the required fields.
      if (Vazio(campos[6])) return falha(c, 6, std::string(kNaInter)), true;
      if (Vazio(campos[7])) return falha(c, 7, std::string(kNaPartilha)), true;
      return false;
    }
    // Leaves here whether the totals pass or fail, so blank totals are read as zero by totais and
    // are not reported as missing.
    if (id == "W02") return totais(c, campos);
    if (id == "Y02" && fatura(c, campos)) return true;
    if (id == "X") {
      constexpr std::array<string_view, 6> modalidades = {"0", "1", "2", "3", "4", "9"};
      if (!Em(modalidades, campos[2])) return falha(c, 2, std::string(kModFrete)), true;
    }
    if (id == "X04" && transportador(c, campos)) return true;
    if (id == "YA02") {
      bool fim = false;
      if (pagamento(c, campos, fim)) return true;
      if (!fim) return false;
    }
    if (camposEmBranco(c, id, campos)) return true;
    // Tested on lines that get through all the steps. A record that left earlier, such as "M" or
    // "W02", does not stop the audit here even beyond the limit.
    if (c > kLimiteCaminhada) {
      r_.fim = Fim::LimiteLinhas;
      // Sends the cursor back to the first audited line and clears the item, since this outcome
      // belongs to no field.
      r_.linha = 2;
      r_.item = 0;
      r_.mensagem = kMsgLimiteCaminhada;
      return true;
    }
    return false;
  }

  static const RegraIcms* RegraDoIcms(string_view id) {
    // The pointer refers to the constant table, so it stays valid; null means that the record is
    // not an ICMS one.
    for (const RegraIcms& r : kRegrasIcms)
      if (r.id == id) return &r;
    return nullptr;
  }

  bool regrasE(int c, const CamposLinha& campos) {
    const std::string& indicador = campos[3];
    const std::string& ie = campos[4];
    constexpr std::array<string_view, 3> indicadores = {"1", "2", "9"};
    // The indicator must be valid before the IE is judged, since it decides whether the IE is
    // required ("1") or must be blank ("2" and "9").
    if (!Em(indicadores, indicador)) return falha(c, 3, std::string(kIndicadorIE)), true;
    if (indicador == "1" && Vazio(ie)) return falha(c, 4, std::string(kIE1)), true;
    if (indicador == "2" && !Vazio(ie)) return falha(c, 4, std::string(kIE2)), true;
    if (indicador == "9" && !Vazio(ie)) return falha(c, 4, std::string(kIE9)), true;
    // Matters for indicator "1": an IE such as "ISENTO" is filled in and so passes the tests
    // above, and stops here. An empty IE passes.
    if (!SoDigitos(ie)) return falha(c, 4, std::string(kIENumeros)), true;
    return false;
  }

  // The recipient's CNPJ ("E02") or CPF ("E03"): its digits replace the field for the rest of
  // the line.
  bool recebedor(int c, const std::string& id, CamposLinha& campos) {
    const std::string digitos = Trim(OnlyNumbers(campos[2]));
    // Changes the copy of the line held by passoDois, not the text itself, so the later steps see
    // the bare digits and the document stays as it was.
    campos.definir(2, digitos);
    if (id == "E02") {
      // Eleven digits are the length of a CPF. The panel opens with the number already in the CPF
      // box, so it can be confirmed instead of typed again.
      if (digitos.size() == 11) {
        painelCpfCnpj(c, "Consta um número de C.P.F., em um registro de C.N.P.J.",
                      "O Emissor, já corrigiu o registro de C.N.P.J. para C.P.F., confira e click em "
                      "\"Lançar o C.P.F. \"",
                      "", FormatarCpf(digitos), Foco::Cpf);
        return true;
      }
      marcaIdentificacao_ = 2;
      if (!CnpjValido(digitos)) {
        painelCpfCnpj(c, "O número do C.N.P.J. é inválido.",
                      "Você pode definir o C.N.P.J. ou C.P.F. correto agora ...", FormatarCnpj(digitos),
                      "", Foco::Cnpj);
        return true;
      }
      return false;
    }
    marcaIdentificacao_ = 3;
    if (!CpfValido(digitos)) {
      painelCpfCnpj(c, "O número do C.P.F. é inválido.",
                    "Você pode definir o C.N.P.J. ou C.P.F. correto agora ...", "", FormatarCpf(digitos),
                    Foco::Cpf);
      return true;
    }
    return false;
  }

  bool endereco(int c, const CamposLinha& campos) {
    // Needs "E02", "E03" or "E03A" to come before the address. A recipient abroad is let through
    // without any of them.
    if (ufDestinatario_ != "EX" && marcaIdentificacao_ == 0) {
      painelCpfCnpj(c, "Não foi encontrado o C.N.P.J. ou C.P.F. para esta venda,",
                    "você pode definir esta informação agora, escolhendo uma das opções abaixo:", "", "",
                    Foco::Nenhum);
      return true;
    }
    const std::string& uf = campos[8];
    // A blank UF is left to the blank-field check, which runs after this step.
    if (Vazio(uf)) return false;
    if (!Em(kUfs, UpperCase(uf))) return falha(c, 8, std::string(kUfInvalida)), true;
    // Compared as written: "sp" is not the issuer's "SP".
    string_view mensagem;
    // With issuer "SP", a recipient in "SP" needs destination "1", one in "RJ" needs "2" and one
    // in "EX" needs "3". An "RJ" recipient with "1" gets kForaEstado.
    if (uf == ufEmitente_ && destino_ != "1")
      mensagem = kDentroEstado;
    else if (uf != ufEmitente_ && uf != "EX" && destino_ != "2")
      mensagem = kForaEstado;
    else if (uf == "EX" && destino_ != "3")
      mensagem = kExterior;
    if (mensagem.empty()) return false;
    falha(2, 12, std::string(mensagem));
    return true;
  }

  bool valoresItem(int c, const CamposLinha& campos) {
    double q = 0, u = 0, qt = 0, ut = 0;
    if (!ler(c, campos, 9, false, MsgDescricao("da Quant. Comercial"), q)) return true;
    if (!ler(c, campos, 10, false, MsgDescricao("do Vl. Unit. Comercial"), u)) return true;
    // Read without ler because its message is built from the text found in the field; the limit
    // test that ler would make follows separately.
    const auto valor = LerValorTxt(campos[11]);
    if (!valor) return falha(c, 11, MensagemValorInvalido(campos[11])), true;
    if (foraDoLimite(c, campos, 11, *valor)) return true;
    const double p = q * u;
    // Just the items marked "1" at position 20 enter the sum of products that "W02" is compared
    // with. The product is added before rounding.
    if (campos[20] == "1") produtos_ += p;
    // Despite its name, DiferencaEstreita is used as true when the two values agree. With 3 units
    // at 3.333 the product is 9.999, and the total written in the line is compared with 10.00.
    if (!DiferencaEstreita(*valor, ArredondarCentavos(p)))
      return falha(c, 10,
                   "A multiplicação da Quant. Comercial x Vl. Unit. Comercial,\rdeve ser igual ao "
                   "valor total do Produto!"),
             true;
    if (!ler(c, campos, 14, false, MsgDescricao("da Quant. Tributável"), qt)) return true;
    if (!ler(c, campos, 15, false, MsgDescricao("do Vl. Unit. Tributável"), ut)) return true;
    // The taxable quantity and price may use another unit, but their product must reach the same
    // written total.
    if (!DiferencaEstreita(*valor, ArredondarCentavos(qt * ut)))
      return falha(c, 14,
                   "A multiplicação da Quant. Tributável x Vl. Unit. Tributável,\rdeve ser igual ao "
                   "valor total do Produto!"),
             true;
    // Each entry pairs a position with the sum it feeds, through a pointer to the member, so one
    // loop serves the four optional values.
    const std::pair<int, std::pair<double*, const char*>> parcelas[] = {
        {16, {&frete_, "do valor do Frete"}},
        {17, {&seguro_, "do valor do Seguro"}},
        {18, {&desconto_, "do valor do Desconto"}},
        {19, {&despesas_, "do valor do Despesas"}}};
    for (const auto& [k, destinoSoma] : parcelas) {
      // A blank value adds nothing and is no error; the blank-field check exempts these captions
      // as well.
      if (Vazio(campos[k])) continue;
      double v = 0;
      if (!ler(c, campos, k, false, MsgDescricao(destinoSoma.second), v)) return true;
      *destinoSoma.first += v;
    }
    return false;
  }

  bool substituicao(int c, const CamposLinha& campos, const RegraIcms& regra) {
    double v = 0;
    if (regra.campoST) {
      if (!ler(c, campos, regra.campoST, true, MsgDescricao("do valor do I.C.M.S. Subst."), v)) return true;
      // An "N03" with 10.00 and an "N10G" with 4.00 leave 14.00 in stParte_ and 10.00 in
      // stLayout_; totais accepts either as the ST total.
      stParte_ += v;
      // ST retained earlier (CSOSN 500) is no part of the layout's vST.
      if (regra.id != "N10G") stLayout_ += v;
    }
    if (regra.campoFCPST) {
      if (!ler(c, campos, regra.campoFCPST, true, MsgDescricao("do valor do F.C.P. Subst."), v)) return true;
      fcpST_ += v;
    }
    return false;
  }

  bool tributo(int c, const std::string& id, const CamposLinha& campos) {
    const RotulosLinha rotulos = LayoutTxt::Rotular(campos[1]);
    double v = 0;
    // Positions 3 and 4 are read to prove that they hold valid numbers, and the results are
    // dropped. The amount that counts is at position 5.
    for (int k : {3, 4})
      if (!ler(c, campos, k, true, MsgDescricao("do valor do " + std::string(rotulos.legenda(k))), v))
        return true;
    // The caller lets in ids that begin with "Q" or "S", so the first letter is enough to tell PIS
    // from COFINS.
    const bool pis = id.front() == 'Q';
    if (!ler(c, campos, 5, true, MsgDescricao(pis ? "do valor do PIS" : "do valor do COFINS"), v)) return true;
    (pis ? pis_ : cofins_) += v;
    return false;
  }

  double somaDe(Soma s) const {
    switch (s) {
      case Soma::Produtos: return produtos_;
      case Soma::Frete: return frete_;
      case Soma::Seguro: return seguro_;
      case Soma::Desconto: return desconto_;
      case Soma::Despesa: return despesas_;
      // The sum with the ST retained earlier; totais tries the one without it on its own.
      case Soma::ST: return stParte_;
      case Soma::FCPST: return fcpST_;
      case Soma::PIS: return pis_;
      case Soma::COFINS: return cofins_;
      case Soma::IPI: return ipi_;
    }
    return 0;
  }

  bool totais(int c, const CamposLinha& campos) {
    // Each total is compared with what the items have added up to this line, so an item placed
    // after "W02" would not be counted. A blank total is read as zero and agrees with a sum of
    // zero.
    for (const RegraTotal& regra : kRegrasTotal) {
      double v = 0;
      if (!ler(c, campos, regra.campo, true, MsgDescricao(regra.descricao), v)) return true;
      const double soma = somaDe(regra.soma);
      // ST alone has two accepted sums, with and without the part retained earlier.
      const bool confere = DiferencaEstreita(soma, v) || (regra.soma == Soma::ST && DiferencaEstreita(stLayout_, v));
      if (!confere)
        return falha(c, regra.campo,
                     "A soma " + std::string(regra.somaDe) + " ( R$: " + ValorMensagem(soma) + " )\rdifere do " +
                         std::string(regra.totalDe) + "!"),
               true;
    }
    // The braces fill the members by position, so their order here must follow the struct's
    // declaration.
    ParcelasTotal parte{produtos_, frete_, seguro_, despesas_, stParte_, fcpST_, ipi_, ipiDevolvido_};
    parte.vDesc = desconto_;
    const double totalParte = TotalNota(parte);
    double vNF = 0;
    if (!ler(c, campos, 23, true, MsgDescricao("do valor total da N.F.e"), vNF)) return true;
    // The layout's own total: without ST retained earlier, with the import tax and less the
    // relieved ICMS of the totals themselves.
    ParcelasTotal layout = parte;
    // Starts from a copy of the first set, so the two totals differ in these three values alone.
    layout.vST = stLayout_;
    // A blank or unreadable value counts as zero here, with no message of its own; its size is
    // still checked below.
    layout.vII = LerValorTxt(campos[17]).value_or(0);
    layout.vICMSDeson = LerValorTxt(campos[4]).value_or(0);
    if (foraDoLimite(c, campos, 17, layout.vII) || foraDoLimite(c, campos, 4, layout.vICMSDeson))
      return true;
    const double totalLayout = TotalNota(layout);
    // True means that the values agree. With products 100, freight 10, discount 5 and import tax
    // 7, the first total is 105 and the second 112, and a note written with either one passes.
    // total_ keeps the computed total that matched, for the comparisons that follow.
    if (DiferencaLarga(totalParte, vNF))
      total_ = totalParte;
    else if (DiferencaLarga(totalLayout, vNF))
      total_ = totalLayout;
    else
      return falha(c, 23,
                   "A soma dos Totais: Produtos + Frete + Seguro + Despesas\r + IPI + ICMS Subst. + FCP "
                   "Subst + IPI Devolvido - Desconto\r= ( R$: " +
                       ValorMensagem(totalParte) + " ), difere do Total da N.F.e!"),
             true;
    // A document without installments has a sum of zero and skips this test. Installments of 50
    // and 55 agree with a total of 105. The failure points at the note's total, not at an
    // installment line.
    if (somaParcelas_ > 0 && !DiferencaLarga(somaParcelas_, total_))
      return falha(c, 23, "A soma das Duplicatas ( R$: " + ValorMensagem(somaParcelas_) +
                              " )\rdifere do Total da N.F.e!"),
             true;
    // Skipped at zero, when there is no payment value, and at the -1 that type 90 leaves.
    if (somaPagamentos_ > 0 && !DiferencaLarga(somaPagamentos_, total_))
      return falha(c, 23, "A soma do valor nas Formas de Pagamento ( R$: " + ValorMensagem(somaPagamentos_) +
                              " )\rdifere do Total da N.F.e!!"),
             true;
    return false;
  }

  bool fatura(int c, const CamposLinha& campos) {
    double orig = 0, desc = 0, liq = 0;
    if (!ler(c, campos, 3, true, MsgDescricao("do valor Original da Fatura"), orig)) return true;
    if (!ler(c, campos, 4, true, MsgDescricao("do valor do Desconto da Fatura"), desc)) return true;
    if (!ler(c, campos, 5, true, MsgDescricao("do valor Líquido da Fatura"), liq)) return true;
    // Checks the invoice within itself: an original of 110 less a discount of 5 needs a net value
    // of 105.
    if (!DiferencaEstreita(liq, orig - desc))
      return falha(c, 5, "O valor Líquido da FATURA,\rDifere do valor Original - Desconto ( R$: " +
                             ValorMensagem(orig - desc) + ")"),
             true;
    // total_ is set at "W02", so that record has to come before this one; until then it is zero.
    if (!DiferencaLarga(liq, total_))
      return falha(c, 5, "O valor total da N.F.e./N.F.C.e. ( R$: " + ValorMensagem(total_) +
                             " )\rdifere do valor Líquido da FATURA!"),
             true;
    return false;
  }

  bool transportador(int c, const CamposLinha& campos) {
    const std::string& t = campos[2];
    const std::size_t n = Utf8Length(t);
    // An empty field is allowed. The text is measured as written, without stripping punctuation as
    // recebedor does, so a CNPJ with dots, slash and dash is too long.
    if (n != 0 && n != 11 && n != 14) return falha(c, 2, std::string(kTranspTamanho)), true;
    if (n == 14) {
      // A CPF written with dots and dash is also 14 characters long and stops here, before the
      // check digits are computed.
      if (!SoDigitos(t)) return falha(c, 2, std::string(kTranspCnpjNumeros)), true;
      if (!CnpjValido(t)) return falha(c, 2, std::string(kTranspCnpj)), true;
    }
    if (n == 11) {
      if (!SoDigitos(t)) return falha(c, 2, std::string(kTranspCpfNumeros)), true;
      if (!CpfValido(t)) return falha(c, 2, std::string(kTranspCpf)), true;
    }
    return false;
  }

  // The payment rules; `continuar` comes back false when they all passed (no further step).
  bool pagamento(int c, CamposLinha& campos, bool& continuar) {
    continuar = false;
    const std::string tipo = campos[3];
    // A return, purpose "4", accepts no other payment type than 90, whatever the value.
    if (finalidade_ == "4" && tipo != "90") return falha(c, 3, std::string(kDevolucao90)), true;
    if (tipo == "90") {
      if (Vazio(campos[4])) {
        // The value the type asks for goes into the working text through the editor's boxes.
        campos.definir(4, "0.00");
        // The text is held by const reference and cannot be changed here, so the new line travels
        // in the result with its line number.
        r_.linhasReescritas.emplace_back(c, LinhaDosCampos(campos));
      }
      double v = 0;
      // A blank value was filled in just above, so there is always a text to convert at this
      // point.
      if (!ler(c, campos, 4, false, MsgDescricao("do valor do Pagamento"), v)) return true;
      if (v > 0) return falha(c, 4, std::string(kPagamento90)), true;
    }
    constexpr std::array<string_view, 3> formas = {"0", "1", "2"};
    if (!Em(formas, campos[2])) return falha(c, 2, std::string(kMsgIndPag)), true;
    // Every code of the payment table the documents are written with (the older list lacked
    // 14 and 16 to 20).
    bool conhecido = false;
    // The type must equal a code of the table as written, with its leading zero: "01" is compared
    // as text, not as a number.
    for (const auto& [codigo, valor] : kFormaPagamento) conhecido = conhecido || codigo == tipo;
    if (!conhecido) return falha(c, 3, std::string(kMsgTPag)), true;
    return false;
  }

  bool podeVazio(string_view legenda, const std::string& id, const CamposLinha& campos) const {
    // A pickup or delivery place with a CNPJ needs no CPF.
    if (legenda == "C.P.F.:" && (id == "F01" || id == "G01")) return true;
    // The first entry with the caption decides, and its condition is tested on the fields of the
    // current line.
    for (const PodeVazio& p : kPodemVazios) {
      if (p.legenda != legenda) continue;
      switch (p.condicao) {
        case Condicao::Sempre: return true;
        case Condicao::IndicadorIENao1: return campos[3] != "1";
        // Positions 3 and 8 are read from whichever line has the caption, so a conditional entry
        // suits just the records where those positions hold the indicator, the UF or the payment
        // type.
        case Condicao::UfEX: return campos[8] == "EX";
        case Condicao::PagamentoSemCartao: return campos[3] != "03" && campos[3] != "04";
        case Condicao::DestinatarioEX: return ufDestinatario_ == "EX";
      }
    }
    // A caption that is not in the table is mandatory.
    return false;
  }

  bool camposEmBranco(int c, const std::string& id, const CamposLinha& campos) {
    const RotulosLinha rotulos = LayoutTxt::Rotular(campos[1]);
    // Begins at 2 because position 1 holds the record id. The first blank field found is the one
    // reported.
    for (int k = 2; k <= LayoutTxt::kUltimaPosicao; ++k) {
      const string_view legenda = rotulos.legenda(k);
      // A position without a caption is not a field of this record, so being blank is no fault
      // there.
      if (legenda.empty() || !Vazio(campos[k])) continue;
      if (podeVazio(legenda, id, campos) || Trim(legenda).empty()) continue;
      falha(c, k, "O Campo: " + std::string(legenda) + "\restá em branco, verifique !!!");
      // The caption also travels apart from the message, so the caller can name the field without
      // taking the text apart.
      r_.campoEmBranco = legenda;
      return true;
    }
    return false;
  }

  const LinhasTxt& texto_;
  ModoAuditoria modo_;
  ResultadoAuditoria r_;
  // Set together with an outcome by falha and painelCpfCnpj; it keeps the second pass from running
  // after a failure in the first.
  bool parado_ = false;

  // Filled by the first pass and read by the second, except for the regime, which the first pass
  // and semIcms use.
  std::string modelo_, regime_, ufEmitente_, ufDestinatario_;
  bool estrangeiro_ = false;
  // Starts with a text so that the first "H" does not look like the end of an item without
  // taxation. Later it is empty while an item waits for its ICMS record, and holds the record's id
  // or "ERRO" afterwards.
  std::string marcaIcms_ = "INICIO";
  // The number used in the label when the first "H" has a blank one.
  std::string item_ = "1";
  std::string descricao_;
  // Complete before the second pass starts, unlike the sums below, which grow line by line during
  // it.
  double somaParcelas_ = 0, somaPagamentos_ = 0;

  std::string destino_, finalidade_;
  // 0 while no identification has been seen, 2 after a CNPJ, 3 after a CPF or a foreign document;
  // endereco tests for 0.
  int marcaIdentificacao_ = 0;
  double produtos_ = 0, frete_ = 0, seguro_ = 0, desconto_ = 0, despesas_ = 0;
  // The ST is added up twice: stParte_ includes the amount retained earlier and stLayout_ leaves
  // it out.
  double stParte_ = 0, stLayout_ = 0, fcpST_ = 0, pis_ = 0, cofins_ = 0, ipi_ = 0, ipiDevolvido_ = 0;
  // The total that totais accepted; fatura compares the invoice's net value with it.
  double total_ = 0;
};

}  // namespace

// Each call builds its own object, so no state passes from one audit to the next and the lines
// need to live just until the call returns.
ResultadoAuditoria AuditarTxt(const LinhasTxt& texto, ModoAuditoria modo) {
  return Auditoria(texto, modo).executar();
}

}  // namespace jox
