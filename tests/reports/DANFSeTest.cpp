// The DANFSe: its fixed page laid out as drawn (boxes, rules through the middle of their boxes,
// fonts), its PDF read back by pdftotext, its pictures and its print jobs.
#include "reports/DANFSe.h"

#include <QBuffer>
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "ReportsTestSupport.h"
#include "support/RecordingPrintSink.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::HasSubstr;

// A JPEG picture of w x h pixels.
std::string Jpeg(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(200, 30, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(img.save(&buffer, "JPG"));
  return bytes.toStdString();
}

// The form of an NFS-e as the step fills it for RPS 123 (values written by hand).
CamposDANFSe Campos() {
  CamposDANFSe c;
  c.FR_NOMEPREF = "Prefeitura Municipal de Quelmarinda";
  c.FR_AUTENTICACAO1 = c.FR_AUTENTICACAO2 = "A1B2.C3D4.E5F6.G7H8.I9J0.K1L2.M3N4.O5P6";
  c.FR_NNFSE1 = c.FR_NNFSE2 = "123";
  c.FR_DTEMISS = "10/05/2024";
  c.FR_HREMISS = "14:05:09";
  c.FR_COMPETENCIA = "05/2024";
  c.FR_EMITNOME = "Serviços Técnicos Exemplo Ltda";
  c.FR_EMITCNPJCPF = "11.222.333/0001-81";
  c.FR_EMITINSCRMUN = "12345";
  c.FR_EMITINSCREST = "123456789";
  c.FR_EMITEND = "Rua das Flores, 10";
  c.FR_EMITCOMPL = "Sala 2";
  c.FR_EMITBAIRRO = "Centro";
  c.FR_EMITMUN = "Quelmarinda";
  c.FR_EMITCEP = "01234-567";
  c.FR_EMITUF = "SP";
  c.FR_EMITEMAIL = "contato@servicos.com.br";
  c.FR_EMITFONE = "(11) 5555-0100";
  c.FR_TOMANOME = "João   Cia Comércio";
  c.FR_TOMACNPJCPF = "99.888.777/0001-66";
  c.FR_TOMAINSCREST = "12.345-6";
  c.FR_TOMAEND = "Avenida Brasil 2° andar, 100";
  c.FR_TOMACOMPL = "Bloco B";
  c.FR_TOMABAIRRO = "Jardim América";
  c.FR_TOMAMUN = "São Paulo";
  c.FR_TOMACEP = "04567-890";
  c.FR_TOMAUF = "SP";
  c.FR_TOMAEMAIL = "Compras@JoaoCia.com.br";
  c.FR_TOMAFONE = "(11) 4444-0200";
  c.FR_SERVICOS = {"Manutenção mensal do sistema de refrigeração", "Período: maio/2024"};
  c.FR_TOTALNF = "Valor Total da Nota = R$: 1.234,56";
  c.FR_CNAE = "Código do Serviço - CNAE: 3314710 - Manutenção de máquinas";
  c.FR_INSS = "0,00";
  c.FR_IRRF = "12,34";
  c.FR_CSLL = "0,00";
  c.FR_PIS = "8,02";
  c.FR_COFINS = "37,04";
  c.FR_BASE = "1.234,56";
  c.FR_DEDUCAO = "0,00";
  c.FR_ALIQ = "2,00";
  c.FR_ISS = "24,69";
  c.FR_LIQ = "1.177,16";
  c.FR_MENSRECOLHIDO = "O ISSQN desta NFS-e será recolhido pelo PRESTADOR MENCIONADO ACIMA.";
  c.FR_MENSSN = "Empresa optante do SIMPLES NACIONAL";
  c.FR_RETWS1 = "Resposta do WebService: Nota Fiscal gerada com sucesso Código da N.F.S.e.: 4711.";
  c.FR_RETWS2 = "Protocolo de Autorização: =>A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6<<=";
  c.FR_MENSRECEBEMOS = {"RECEBEMOS DO(A) SERVIÇOS TÉCNICOS LTDA OS SERVIÇOS CONSTANTES DESTA NOTA FISCAL DE "
                        "SERVIÇOS ELETRÔNICA."};
  c.enderecoPrefeitura = "www.quelmarinda.sp.gov.br";
  return c;
}

TEST(DANFSe, TheFixedPageAsDrawn) {
  CamposDANFSe c = Campos();
  c.FR_LOGOPREF = Jpeg(60, 40);
  c.FR_LOGONFSe = Jpeg(30, 90);
  const LaidDocument doc = DANFSe(test::Fonts()).Preparar(c);
  ASSERT_EQ(doc.pages.size(), 1u);
  const LaidPage& p = doc.pages[0];
  EXPECT_EQ(p.width, 794);
  EXPECT_EQ(p.height, 1123);

  // Texts in their boxes, with their sizes and weights.
  struct Caixa {
    const char* nome;
    QRectF box;
    double tamanho;
    bool negrito;
    HAlign alinhamento;
  };
  const Caixa caixas[] = {
      {"FR_NOMEPREF", {164, 45, 418, 19}, 16, true, HAlign::Center},
      {"FR_AUTENTICACAO1", {164, 135, 418, 19}, 13, true, HAlign::Center},
      {"FR_DTEMISS", {588, 96, 162, 16}, 12, false, HAlign::Center},
      {"FR_EMITNOME", {260, 188, 488, 15}, 11, true, HAlign::Left},
      // Captions end 4 px (1 mm and a little) before their fields. "Razão Social/Nome:" is
      // 18668 of Arial's 2048 units wide, 100.27 px at 11 px: in its box from 161 to 256, less
      // the 0.4 mm (1.51 px) a text made smaller keeps free at its left, it is set at
      // 11 × 93.49 / 100.27 = 10.25 px (to hundredths, below). "UF:" (1479 + 1251 + 569 units,
      // 17.72 px) keeps its 11 px, its box reaching left as far as its text. Made smaller, the
      // caption keeps the baseline of its own size: its box begins 1 px lower, the ascent of
      // 11 px (1854 of 2048 units, 9.96 px) rounding to 10 px and that of 10.25 px (9.28 px)
      // to 9.
      {"LegendaFR_EMITNOME", {161, 189, 95, 14}, 10.25, false, HAlign::Right},
      {"LegendaFR_EMITUF",
       {643 - 3299 * 11 / 2048.0, 252, 3299 * 11 / 2048.0, 15},
       11,
       false,
       HAlign::Right},
      // The mail ends 4 px before the ink of "Telefone:" (8539 units, 45.86 px, ending at 643).
      {"FR_EMITEMAIL", {260, 268, 643 - 8539 * 11 / 2048.0 - 4 - 260, 15}, 11, true, HAlign::Left},
      {"FR_TOMANOME", {260, 315, 488, 15}, 11, true, HAlign::Left},
      {"LegendaFR_TOMANOME", {161, 315, 95, 14}, 10.25, false, HAlign::Right},
      {"FR_TOMACOMPL", {260, 362, 178, 15}, 11, true, HAlign::Left},
      {"FR_TOTALNF", {45, 710, 704, 19}, 16, true, HAlign::Center},
      {"FR_COFINS", {658, 762, 91, 14}, 11, true, HAlign::Right},
      {"FR_ALIQ", {376, 790, 91, 14}, 11, true, HAlign::Right},
      {"FR_RETWS2", {45, 873, 704, 15}, 11, true, HAlign::Left},
      {"FR_HTTPCONS", {46, 968, 247, 14}, 11, false, HAlign::Left},
      // Arial Bold's line at 21 px is 19 + 4 = 23 px (ascent 1854 and descent 434 of 2048
      // units), taller than its 22 px box: a quarter pixel at a time it fits at 20.25 px
      // (18 + 4).
      {"FR_NNFSE2", {543, 1005, 162, 22}, 20.25, true, HAlign::Center},
  };
  for (const Caixa& k : caixas) {
    SCOPED_TRACE(k.nome);
    const LaidItem* i = p.TextItem(k.nome);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->box, k.box);
    EXPECT_DOUBLE_EQ(i->font.size, k.tamanho);
    EXPECT_EQ(i->font.bold, k.negrito);
    EXPECT_EQ(i->align, k.alinhamento);
  }
  EXPECT_EQ(p.TextItem("FR_HTTPCONS")->Text(), "www.quelmarinda.sp.gov.br e clique no link NF-e.");
  EXPECT_EQ(p.TextItem("FR_SERVIÇOS")->Text(), "Manutenção mensal do sistema de refrigeração\nPeríodo: maio/2024");

  // Rules through the middle of their boxes: 157 + 11/2, 579 + 13/2, 187 + 11/2.
  const LaidItem* regra = p.Item("Regra1");
  ASSERT_NE(regra, nullptr);
  EXPECT_EQ(regra->p1, QPointF(42, 162.5));
  EXPECT_EQ(regra->p2, QPointF(751, 162.5));
  const LaidItem* coluna = p.Item("RegraCabecalho");
  EXPECT_EQ(coluna->p1, QPointF(585.5, 42));
  EXPECT_EQ(coluna->p2, QPointF(585.5, 161));
  EXPECT_EQ(p.Item("SeparadorValores1")->p1, QPointF(192.5, 748));
  EXPECT_EQ(p.Item("Moldura")->box, QRectF(41, 43, 712, 1021));

  // The logos scaled into their boxes keeping their proportions and centred: 60 x 40 fills the
  // 119 wide box at 119 x 79.33; 30 x 90 fills the 120 high box at 40 x 120.
  const LaidItem* prefeitura = p.Item("FR_LOGOPREF");
  ASSERT_NE(prefeitura, nullptr);
  EXPECT_EQ(prefeitura->kind, LaidItem::Kind::Image);
  EXPECT_NEAR(prefeitura->box.width(), 119, 0.01);
  EXPECT_NEAR(prefeitura->box.height(), 119.0 * 40 / 60, 0.01);
  EXPECT_NEAR(prefeitura->box.top(), 42 + (120 - 119.0 * 40 / 60) / 2, 0.01);
  const LaidItem* empresa = p.Item("FR_LOGONFSe");
  ASSERT_NE(empresa, nullptr);
  EXPECT_NEAR(empresa->box.width(), 40, 0.01);
  EXPECT_NEAR(empresa->box.left(), 42 + (119 - 40) / 2.0, 0.01);

  test::WritePagePicture(doc, 0, "danfse");
}

TEST(DANFSe, WithoutLogosThePicturesStayEmpty) {
  const LaidDocument doc = DANFSe(test::Fonts()).Preparar(Campos());
  EXPECT_EQ(doc.pages.at(0).Item("FR_LOGOPREF"), nullptr);
  EXPECT_EQ(doc.pages.at(0).Item("FR_LOGONFSe"), nullptr);
}

TEST(DANFSe, ThePdfReadsBack) {
  test::TempDir pasta;
  const auto pdf = pasta / "sub" / "RPS000123.pdf";
  DANFSe(test::Fonts()).SalvarPDF(Campos(), pdf);
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  EXPECT_THAT(test::PdfInfoField(pdf, "Page size"), HasSubstr("595.5 x 842.25 pts"));
  const std::string texto = test::PdfText(pdf);
  for (const char* t :
       {"Prefeitura Municipal de Quelmarinda", "Secretaria Municipal de Finanças", "Nota Fiscal de Serviços Eletrônica",
        "A1B2.C3D4.E5F6.G7H8.I9J0.K1L2.M3N4.O5P6", "Prestador de Serviços", "Tomador de Serviços",
        "Discriminação dos Serviços", "Valor Total da Nota = R$: 1.234,56", "Valor do COFINS Retido (RS)", "1.177,16",
        "Empresa optante do SIMPLES NACIONAL",
        "Para verificar a veracidade da Nota Fiscal entre no site da Prefeitura: www.quelmarinda.sp.gov.br e clique "
        "no link NFS-e.",
        "PREFEITURA DE QUELMARINDA na internet, no Endereço:", "Número do R.P.S.", "Assinatura"})
    EXPECT_THAT(texto, HasSubstr(t));
}

// Service lines short enough for one line each: "Serviço 01 de 30 - revisão do equipamento".
std::vector<std::string> LinhasDeServico(int n) {
  std::vector<std::string> linhas;
  for (int i = 1; i <= n; ++i) {
    const std::string numero = (i < 10 ? "0" : "") + std::to_string(i);
    linhas.push_back("Serviço " + numero + " de " + std::to_string(n) + " - revisão do equipamento");
  }
  return linhas;
}

TEST(DANFSe, ServicesPastTheirBoxContinueUnderTheHeaderOfANewPage) {
  // Arial 13 px: ascent 1854 and descent 434 of 2048 give lines of 12 + 3 = 15 px; the box of
  // 261 px holds 17. Past 17 lines page 1 shows 16 and "continua" in the 17th; each further
  // page holds (1123 - 15 mm of margin (56.7 px) - 184 - 6) / 15 = 58 lines under its header,
  // or 57 and "continua" when still more follow: 100 lines are 16 + 57 + 27, 131 are
  // 16 + 57 + 58 and 132 are 16 + 57 + 57 + 2.
  struct Caso {
    int linhas;
    std::size_t paginas;
  };
  for (const Caso& k : {Caso{17, 1}, Caso{30, 2}, Caso{100, 3}, Caso{131, 3}, Caso{132, 4}}) {
    SCOPED_TRACE(k.linhas);
    CamposDANFSe c = Campos();
    c.FR_SERVICOS = LinhasDeServico(k.linhas);
    const LaidDocument doc = DANFSe(test::Fonts()).Preparar(c);
    ASSERT_EQ(doc.pages.size(), k.paginas);
    std::vector<std::string> impressas;
    for (const LaidPage& p : doc.pages) {
      const LaidItem* servicos = p.TextItem("FR_SERVIÇOS");
      ASSERT_NE(servicos, nullptr);
      impressas.insert(impressas.end(), servicos->lines.begin(), servicos->lines.end());
      // Every page carries the header.
      EXPECT_EQ(p.TextItem("FR_NNFSE1")->Text(), "123");
      EXPECT_EQ(p.TextItem("FR_AUTENTICACAO1")->Text(), c.FR_AUTENTICACAO1);
    }
    EXPECT_EQ(impressas, c.FR_SERVICOS);
    EXPECT_EQ(doc.pages[0].TextItem("FR_SERVIÇOS")->lines.size(), k.paginas == 1 ? 17u : 16u);
    if (k.paginas > 1) {
      const int resto = k.linhas - 16;
      EXPECT_EQ(doc.pages[1].TextItem("FR_SERVIÇOS")->lines.size(),
                static_cast<std::size_t>(resto <= 58 ? resto : 57));
    }
    // Every page names its sheet, and every page but the last says the services go on, at the
    // foot of its box under its last line.
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const LaidPage& p = doc.pages[i];
      const LaidItem* folha = p.TextItem("Folha");
      ASSERT_NE(folha, nullptr);
      EXPECT_EQ(folha->Text(), "Folha " + std::to_string(i + 1) + "/" + std::to_string(k.paginas));
      const LaidItem* continua = p.TextItem("Continua");
      ASSERT_EQ(continua != nullptr, i + 1 < k.paginas);
      if (continua) {
        EXPECT_EQ(continua->Text(), "continua");
        const LaidItem* servicos = p.TextItem("FR_SERVIÇOS");
        EXPECT_NEAR(continua->box.top(),
                    servicos->box.top() + 15.0 * static_cast<double>(servicos->lines.size()), 1e-9);
      }
    }
    EXPECT_THAT(test::LayoutProblems(doc), ::testing::IsEmpty());
  }

  // The PDF of 30 lines: two pages, every line once, the notice at the foot of the first.
  test::TempDir pasta;
  const auto pdf = pasta / "RPS000123.pdf";
  CamposDANFSe c = Campos();
  c.FR_SERVICOS = LinhasDeServico(30);
  DANFSe(test::Fonts()).SalvarPDF(c, pdf);
  ASSERT_EQ(test::PdfInfoField(pdf, "Pages"), "2");
  const std::string pagina1 = test::PdfText(pdf, 1);
  const std::string pagina2 = test::PdfText(pdf, 2);
  EXPECT_THAT(pagina1, HasSubstr("continua"));
  EXPECT_THAT(pagina2, HasSubstr("Discriminação dos Serviços (continuação)"));
  EXPECT_THAT(pagina2, HasSubstr("Prefeitura Municipal de Quelmarinda"));
  EXPECT_THAT(pagina2, HasSubstr("Nº R.P.S."));
  for (std::size_t i = 0; i < c.FR_SERVICOS.size(); ++i) {
    const std::string& linha = c.FR_SERVICOS[i];
    const bool primeira = i < 16;
    EXPECT_THAT(primeira ? pagina1 : pagina2, HasSubstr(linha));
    EXPECT_THAT(primeira ? pagina2 : pagina1, ::testing::Not(HasSubstr(linha)));
  }
  const LaidDocument doc = DANFSe(test::Fonts()).Preparar(c);
  test::WritePagePicture(doc, 0, "danfse-30-linhas-pagina1");
  test::WritePagePicture(doc, 1, "danfse-30-linhas-pagina2");

  // Read back from the PDF of 100 lines: the sheet on each page, the notice alone on its line
  // at the foot of pages 1 and 2 and not on page 3.
  c.FR_SERVICOS = LinhasDeServico(100);
  DANFSe(test::Fonts()).SalvarPDF(c, pdf);
  ASSERT_EQ(test::PdfInfoField(pdf, "Pages"), "3");
  const std::regex sozinha(R"((^|\n)\s*continua\s*(\n|$))");
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const std::string texto = test::PdfText(pdf, i);
    EXPECT_THAT(texto, HasSubstr("Folha " + std::to_string(i) + "/3"));
    EXPECT_EQ(std::regex_search(texto, sozinha), i < 3) << texto;
  }
  // The last line of page 2 and the first of page 3 (16 + 57 = 73 lines before it).
  EXPECT_THAT(test::PdfText(pdf, 2), HasSubstr(c.FR_SERVICOS[72]));
  EXPECT_THAT(test::PdfText(pdf, 3), HasSubstr(c.FR_SERVICOS[73]));
}

// Every field as long and as wide as an RPS may bring it: names of 60 wide capitals, mail
// addresses of 66 characters, the largest amounts, and services over three pages.
CamposDANFSe CamposHostis() {
  CamposDANFSe c = Campos();
  const std::string w60(60, 'W');
  const std::string email = "faturamento.contas.a.receber@servicostecnicosexemplodobrasi.com.br";
  const std::string valor = "9.999.999.999.999,99";
  for (std::string* nome :
       {&c.FR_EMITNOME, &c.FR_TOMANOME, &c.FR_EMITEND, &c.FR_TOMAEND, &c.FR_EMITCOMPL,
        &c.FR_TOMACOMPL, &c.FR_EMITBAIRRO, &c.FR_TOMABAIRRO, &c.FR_EMITMUN, &c.FR_TOMAMUN})
    *nome = w60;
  c.FR_EMITEMAIL = c.FR_TOMAEMAIL = email;
  c.FR_EMITFONE = c.FR_TOMAFONE = "(99) 99999-9999";
  c.FR_EMITINSCRMUN = c.FR_TOMAINSCRMUN = "99999999999999";
  c.FR_EMITINSCREST = c.FR_TOMAINSCREST = "999999999999999";
  c.FR_EMITUF = c.FR_TOMAUF = "WW";
  c.FR_EMITCEP = c.FR_TOMACEP = "99999-999";
  for (std::string* v : {&c.FR_INSS, &c.FR_IRRF, &c.FR_CSLL, &c.FR_PIS, &c.FR_COFINS, &c.FR_BASE,
                         &c.FR_DEDUCAO, &c.FR_ISS, &c.FR_LIQ})
    *v = valor;
  c.FR_ALIQ = "99,99";
  c.FR_TOTALNF = "Valor Total da Nota = R$: 9.999.999.999.999.99";
  c.FR_CNAE = "Código do Serviço - CNAE: 9999999 - " + w60;
  c.FR_RETWS1 = "Resposta do WebService: " + w60 + " Código da N.F.S.e.: 999999999999999.";
  c.FR_MENSRECEBEMOS = {"RECEBEMOS DO(A) " + w60 +
                        " OS SERVIÇOS CONSTANTES DESTA NOTA FISCAL DE SERVIÇOS ELETRÔNICA."};
  c.FR_SERVICOS = LinhasDeServico(100);
  c.FR_SERVICOS[3] = w60 + " " + w60;
  return c;
}

TEST(DANFSe, HostileFieldsStayInTheirBoxesClearOfTheirNeighbours) {
  const CamposDANFSe c = CamposHostis();
  ASSERT_EQ(c.FR_EMITEMAIL.size(), 66u);
  const LaidDocument doc = DANFSe(test::Fonts()).Preparar(c);
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_THAT(test::LayoutProblems(doc), ::testing::IsEmpty());
  // The mail made smaller, whole on its line.
  const LaidItem* email = doc.pages[0].TextItem("FR_EMITEMAIL");
  ASSERT_NE(email, nullptr);
  EXPECT_EQ(email->Text(), c.FR_EMITEMAIL);
  EXPECT_LT(email->font.size, 11);
  for (int i = 0; i < 3; ++i)
    test::WritePagePicture(doc, i, "danfse-hostil-pagina" + std::to_string(i + 1));

  // In the PDF each mail is one word that ends at least 1 mm (2.83 pt) before "Telefone:".
  test::TempDir pasta;
  const auto pdf = pasta / "RPS000123.pdf";
  DANFSe(test::Fonts()).SalvarPDF(c, pdf);
  const auto palavras = test::PdfWords(pdf, 1);
  std::vector<test::PdfWord> emails, telefones;
  for (const test::PdfWord& w : palavras) {
    if (w.text == c.FR_EMITEMAIL) emails.push_back(w);
    if (w.text == "Telefone:") telefones.push_back(w);
  }
  ASSERT_EQ(emails.size(), 2u);
  ASSERT_EQ(telefones.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(emails[i].yMax, telefones[i].yMax, 1);
    EXPECT_LE(emails[i].xMax + 72 / 25.4, telefones[i].xMin);
  }
  const std::string texto = test::PdfText(pdf, 1);
  EXPECT_THAT(texto, HasSubstr("9.999.999.999.999,99"));
  EXPECT_THAT(texto, HasSubstr("Folha 1/3"));
}

TEST(DANFSe, AMailAddressBreaksOnlyAtItsAtSignOrAfterADot) {
  // Read back from the PDF: the words of the taker's mail box, line by line.
  struct Caso {
    std::string email;
    // The lines the address takes.
    std::size_t linhas;
  };
  const std::string w60(60, 'W');
  const Caso casos[] = {
      // Too wide for one line even at 5 points: it wraps after its "@".
      {std::string(60, 'w') + "@x.com", 2},
      {"faturamento.contas.a.receber@servicostecnicosexemplodobrasi.com.br", 1},
      // No "@" nor dot that leaves a piece narrow enough: the address is made smaller still.
      {std::string(80, 'w') + "@x.com", 2},
      {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.wwwwwwwwwwwwwwwwwwwwwwwwww@x.com.br", 2},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.email);
    CamposDANFSe c = Campos();
    c.FR_TOMAEMAIL = caso.email;
    const LaidDocument doc = DANFSe(test::Fonts()).Preparar(c);
    const LaidItem* campo = doc.pages.at(0).TextItem("FR_TOMAEMAIL");
    ASSERT_NE(campo, nullptr);
    test::TempDir pasta;
    const auto pdf = pasta / "RPS000123.pdf";
    DANFSe(test::Fonts()).SalvarPDF(c, pdf);
    const QRectF caixa(campo->box.left() * 0.75, campo->box.top() * 0.75, campo->box.width() * 0.75,
                       campo->box.height() * 0.75);
    std::vector<test::PdfWord> palavras;
    for (const test::PdfWord& w : test::PdfWords(pdf, 1))
      if (caixa.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) palavras.push_back(w);
    ASSERT_FALSE(palavras.empty());
    // Each word inside the box, one word a line.
    std::string juntas;
    for (std::size_t i = 0; i < palavras.size(); ++i) {
      const test::PdfWord& w = palavras[i];
      EXPECT_GE(w.xMin, caixa.left() - 0.5) << w.text;
      EXPECT_LE(w.xMax, caixa.right() + 0.5) << w.text;
      if (i > 0) {
        EXPECT_GT(w.yMin, palavras[i - 1].yMin) << w.text;
        const char antes = palavras[i - 1].text.back();
        EXPECT_TRUE(antes == '@' || antes == '.') << "partido depois de " << palavras[i - 1].text;
      }
      juntas += w.text;
    }
    EXPECT_EQ(juntas, caso.email);
    EXPECT_EQ(palavras.size(), caso.linhas);
  }
}

TEST(DANFSe, PrintsTheCopiesAskedForWithoutADialog) {
  test::RecordingPrintSink sink;
  sink.SetPrinterName("Impressora do DANFE");
  const DANFSe form(test::Fonts());
  form.Imprimir(Campos(), sink, 0);
  EXPECT_TRUE(sink.jobs.empty());
  form.Imprimir(Campos(), sink, 3);
  ASSERT_EQ(sink.jobs.size(), 3u);
  for (const auto& j : sink.jobs) {
    EXPECT_FALSE(j.preview);
    EXPECT_EQ(j.printer, "") << "the system's default printer";
    EXPECT_EQ(j.copies, 1);
    EXPECT_FALSE(j.duplex);
    EXPECT_FALSE(j.job.showDialog);
    EXPECT_FALSE(j.job.showProgress);
  }
  form.Previsualizar(Campos(), sink, "RPS000123.pdf");
  ASSERT_EQ(sink.jobs.size(), 4u);
  EXPECT_TRUE(sink.jobs[3].preview);
  EXPECT_EQ(sink.jobs[3].previewJob.pdfName, "RPS000123.pdf");
}

}  // namespace
}  // namespace jox
