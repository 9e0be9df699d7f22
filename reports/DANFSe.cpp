#include "reports/DANFSe.h"

#include <algorithm>
#include <array>
#include <vector>

#include "reports/detail/ElementosBanda.h"
#include "reports/engine/BandReport.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/TextFit.h"

namespace jox {

using detail::Arial;
using detail::Caixa;
using detail::LinhaH;
using detail::LinhaV;
using detail::NovoMemo;
using detail::NovoRotulo;

namespace {

constexpr char kTitulo[] = "DANFSe";
constexpr char kContinua[] = "continua";

// A label of the form: its box, character height, weight and alignment.
struct Texto {
  const char* nome;
  double x, y, w, h;
  double tamanho;
  bool negrito;
  HAlign alinhamento;
};

// The captions beside the provider's and the taker's fields: right-aligned, 11 pixels, and the
// field after them in bold; a field without a member prints its fixed text.
struct Par {
  const char* legenda;
  double xl, wl;
  std::string CamposDANFSe::*campo;
  const char* nome;
  double xc, wc;
  const char* fixo = nullptr;
};

using C = CamposDANFSe;

constexpr double kAlturaPar = 15;
// Between a caption and its field, and between a field and the next caption on its row, 1 mm
// (3.78 px) at least: a field made smaller to hold a long value fills its box to the edge.
constexpr double kFolgaLegenda = 4;

// One row of captions and fields, left to right, at its top.
struct LinhaPares {
  double topo;
  std::vector<Par> pares;
};

const std::vector<LinhaPares> kPrestador = {
    {188, {{"Razão Social/Nome:", 161, 100, &C::FR_EMITNOME, "FR_EMITNOME", 260, 488}}},
    {204,
     {{"C.N.P.J./C.P.F.:", 161, 100, &C::FR_EMITCNPJCPF, "FR_EMITCNPJCPF", 260, 146},
      {"Insc. Municipal:", 416, 81, &C::FR_EMITINSCRMUN, "FR_EMITINSCRMUN", 496, 76},
      {"Insc. Estadual:", 574, 74, &C::FR_EMITINSCREST, "FR_EMITINSCREST", 647, 101}}},
    {220, {{"Endereço:", 161, 100, &C::FR_EMITEND, "FR_EMITEND", 260, 488}}},
    {236,
     {{"Complemento:", 161, 100, &C::FR_EMITCOMPL, "FR_EMITCOMPL", 260, 197},
      {"Bairro:", 459, 38, &C::FR_EMITBAIRRO, "FR_EMITBAIRRO", 496, 246}}},
    {252,
     {{"Município:", 161, 100, &C::FR_EMITMUN, "FR_EMITMUN", 260, 197},
      {"CEP:", 459, 38, &C::FR_EMITCEP, "FR_EMITCEP", 496, 69},
      {"UF:", 626, 22, &C::FR_EMITUF, "FR_EMITUF", 647, 22},
      {"Pais:", 673, 26, nullptr, "PaisEmit", 698, 34, "Brasil"}}},
    {268,
     {{"E-mail:", 161, 100, &C::FR_EMITEMAIL, "FR_EMITEMAIL", 260, 349},
      {"Telefone:", 598, 50, &C::FR_EMITFONE, "FR_EMITFONE", 647, 89}}},
};

const std::vector<LinhaPares> kTomador = {
    {314, {{"Razão Social/Nome:", 161, 100, &C::FR_TOMANOME, "FR_TOMANOME", 260, 488}}},
    {330,
     {{"C.N.P.J./C.P.F.:", 161, 100, &C::FR_TOMACNPJCPF, "FR_TOMACNPJCPF", 260, 146},
      {"Insc. Municipal:", 416, 81, &C::FR_TOMAINSCRMUN, "FR_TOMAINSCRMUN", 496, 76},
      {"Insc. Estadual:", 574, 74, &C::FR_TOMAINSCREST, "FR_TOMAINSCREST", 647, 101}}},
    {346, {{"Endereço:", 161, 100, &C::FR_TOMAEND, "FR_TOMAEND", 260, 488}}},
    {362,
     {{"Complemento:", 161, 100, &C::FR_TOMACOMPL, "FR_TOMACOMPL", 260, 178},
      {"Bairro:", 459, 38, &C::FR_TOMABAIRRO, "FR_TOMABAIRRO", 496, 246}}},
    {378,
     {{"Município:", 161, 100, &C::FR_TOMAMUN, "FR_TOMAMUN", 260, 197},
      {"CEP:", 459, 38, &C::FR_TOMACEP, "FR_TOMACEP", 496, 69},
      {"UF:", 626, 22, &C::FR_TOMAUF, "FR_TOMAUF", 647, 22},
      {"Pais:", 673, 26, nullptr, "PaisToma", 698, 34, "Brasil"}}},
    {394,
     {{"E-mail:", 161, 100, &C::FR_TOMAEMAIL, "FR_TOMAEMAIL", 260, 349},
      {"Telefone:", 598, 50, &C::FR_TOMAFONE, "FR_TOMAFONE", 647, 89}}},
};

// The two rows of values: captions above, amounts under them, right-aligned.
struct Valor {
  const char* legenda;
  double xl, wl;
  std::string CamposDANFSe::*campo;
  const char* nome;
  double xc;
};
constexpr double kLarguraValor = 91;
const Valor kRetencoes[] = {
    {"Valor do INSS Retido (RS)", 57, 128, &C::FR_INSS, "FR_INSS", 94},
    {"Valor do IRRF Retido (RS)", 198, 127, &C::FR_IRRF, "FR_IRRF", 234},
    {"Valor do CSLL Retido (RS)", 336, 131, &C::FR_CSLL, "FR_CSLL", 376},
    {"Valor do PIS Retido (RS)", 478, 120, &C::FR_PIS, "FR_PIS", 507},
    {"Valor do COFINS Retido (RS)", 607, 142, &C::FR_COFINS, "FR_COFINS", 658},
};
const Valor kImposto[] = {
    {"Base de Cálculo do ISS (RS)", 45, 140, &C::FR_BASE, "FR_BASE", 94},
    {"Valor de Dedução (RS)", 210, 115, &C::FR_DEDUCAO, "FR_DEDUCAO", 234},
    {"Alíquota (%)", 404, 63, &C::FR_ALIQ, "FR_ALIQ", 376},
    {"Valor do ISS (RS)", 510, 88, &C::FR_ISS, "FR_ISS", 507},
    {"Valor Líquido da Nota (RS)", 618, 131, &C::FR_LIQ, "FR_LIQ", 658},
};

// A rule of the form's engine is drawn through the middle of its box; ours covers the pixels from
// its top (or left) edge, so a one-pixel pen starts half a pixel before the middle.
void RegraH(ReportBand& b, const std::string& nome, double x, double y, double w, double h = 11) {
  LinhaH(b, nome, x, y + (h - 1) / 2, w);
}
void RegraV(ReportBand& b, const std::string& nome, double x, double y, double w, double h) {
  LinhaV(b, nome, x + (w - 1) / 2, y, h);
}

void Logo(ReportBand& b, const char* nome, double x, double y, const std::string& bytes) {
  auto& imagem = b.Add<ReportImage>(nome, x, y, 119, 120);
  imagem.center = true;
  imagem.scaled = true;
  if (!bytes.empty()) imagem.LoadFromData(bytes);
}

ReportLabel& Texto(ReportBand& b, const std::string& nome, const std::string& valor, double x, double y, double w,
                   double h, double tamanho, bool negrito, HAlign alinhamento) {
  return NovoRotulo(b, nome, valor, x, y, w, h, Arial(tamanho, negrito), 0, alinhamento);
}

constexpr HAlign E = HAlign::Left, D = HAlign::Right, M = HAlign::Center;

// The municipality's header with the RPS number, dates and verification code: on page 1 and
// again on every page the services continue on.
void Cabecalho(ReportBand& b, const CamposDANFSe& c) {
  RegraH(b, "Regra1", 42, 157, 709);
  RegraV(b, "RegraCabecalho", 579, 42, 13, 119);
  RegraH(b, "SeparadorCabecalho1", 586, 74, 166, 9);
  RegraH(b, "SeparadorCabecalho2", 586, 122, 166, 11);
  Logo(b, "FR_LOGOPREF", 42, 42, c.FR_LOGOPREF);
  Texto(b, "FR_NOMEPREF", c.FR_NOMEPREF, 164, 45, 418, 19, 16, true, M);
  Texto(b, "LegendaSecretaria", "Secretaria Municipal de Finanças", 164, 67, 418, 19, 16, true, M);
  Texto(b, "LegendaNota", "Nota Fiscal de Serviços Eletrônica", 164, 90, 418, 19, 16, true, M);
  Texto(b, "LegendaCodigo", "Código de Verificação", 164, 112, 418, 19, 16, true, M);
  Texto(b, "FR_AUTENTICACAO1", c.FR_AUTENTICACAO1, 164, 135, 418, 19, 13, true, M);
  Texto(b, "LegendaRps", "Nº R.P.S.", 588, 45, 162, 16, 13, true, M);
  Texto(b, "FR_NNFSE1", c.FR_NNFSE1, 588, 61, 162, 16, 13, true, M);
  Texto(b, "LegendaEmissao", "Data de Emissão", 588, 80, 162, 16, 13, true, M);
  Texto(b, "FR_DTEMISS", c.FR_DTEMISS, 588, 96, 162, 16, 12, false, M);
  Texto(b, "FR_HREMISS", c.FR_HREMISS, 588, 110, 162, 16, 12, false, M);
  Texto(b, "LegendaCompetencia", "Competência", 588, 129, 162, 16, 13, true, M);
  Texto(b, "FR_COMPETENCIA", c.FR_COMPETENCIA, 588, 145, 162, 16, 12, false, M);
  // Over the frame's top right corner, on every page: which sheet of how many.
  Texto(b, "Folha", std::string("Folha ") + kPageNumberField + "/" + kPageCountField, 588, 27, 165,
        14, 11, false, D);
}

std::string Linhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += '\n';
    texto += linhas[i];
  }
  return texto;
}

}  // namespace

DANFSe::DANFSe(std::shared_ptr<ReportFonts> fontes) : fontes_(std::move(fontes)) {}

std::string DANFSe::TextoHttpCons(const std::string& enderecoPrefeitura) {
  return enderecoPrefeitura + " e clique no link NF-e.";
}

std::string DANFSe::TextoVerificacao(const std::string& enderecoPrefeitura) {
  return "Para verificar a veracidade da Nota Fiscal entre no site da Prefeitura: " + enderecoPrefeitura +
         " e clique no link NFS-e.";
}

void DANFSe::Montar(BandReport& r, const CamposDANFSe& c) const {
  r.pageWidth = 794;
  r.pageHeight = 1123;
  // The services continued on further pages end where page 1's frame ends (1064 px).
  r.marginBottom = 15;
  r.title = kTitulo;
  r.subject = "Nota Fiscal de Serviços Eletrônica";
  r.keywords = "R.P.S.: " + c.FR_NNFSE1 + "; Código de Verificação: " + c.FR_AUTENTICACAO1;
  r.author = "joxPlau";
  r.creator = "joxPlau";
  // Every element lies on the page itself: one band as tall as the page.
  ReportBand& b = r.AddTitle("DANFSe", 1123);

  Caixa(b, "Moldura", 41, 43, 712, 1021);
  int n = 1;
  for (double y : {283, 409, 704, 725, 742, 771, 799, 905, 920, 936})
    RegraH(b, "Regra" + std::to_string(++n), 42, y, 709);
  n = 0;
  for (const auto& [x, w] : {std::pair{187.0, 11.0}, {325.0, 9.0}, {467.0, 9.0}, {598.0, 9.0}})
    RegraV(b, "SeparadorValores" + std::to_string(++n), x, 748, w, 57);
  RegraV(b, "SeparadorCanhoto", 493, 942, 9, 121);
  RegraH(b, "SeparadorCanhotoH", 498, 982, 254, 11);
  n = 0;
  for (double x : {46, 198, 351}) RegraH(b, "Assinatura" + std::to_string(++n), x, 1044, 142);

  const auto texto = [&b](const std::string& nome, const std::string& valor, double x, double y, double w,
                          double h, double tamanho, bool negrito, HAlign alinhamento) {
    return &Texto(b, nome, valor, x, y, w, h, tamanho, negrito, alinhamento);
  };

  Cabecalho(b, c);

  // Provider and taker.
  Logo(b, "FR_LOGONFSe", 42, 164, c.FR_LOGONFSe);
  texto("LegendaPrestador", "Prestador de Serviços", 310, 164, 174, 19, 16, true, M);
  texto("LegendaTomador", "Tomador de Serviços", 45, 290, 704, 19, 16, true, M);
  const auto pares = [&](const std::vector<LinhaPares>& linhas, double topoCampoNome) {
    const FontSpec fonte = Arial(11);
    for (const LinhaPares& linha : linhas) {
      const std::vector<Par>& ps = linha.pares;
      // Each caption ends 1 mm before its field and keeps its size where the row has room to
      // its left: it is right-aligned, so its ink starts its text's width before its end.
      std::vector<double> esquerda(ps.size()), tinta(ps.size());
      for (std::size_t i = 0; i < ps.size(); ++i) {
        const double fim = ps[i].xc - kFolgaLegenda;
        const double largura = fontes_->TextWidth(fonte, ps[i].legenda);
        esquerda[i] = i == 0 ? ps[i].xl : std::min(ps[i].xl, fim - largura);
        tinta[i] = fim - std::min(largura, fim - esquerda[i]);
      }
      for (std::size_t i = 0; i < ps.size(); ++i) {
        const Par& p = ps[i];
        texto(std::string("Legenda") + p.nome, p.legenda, esquerda[i], linha.topo,
              p.xc - kFolgaLegenda - esquerda[i], kAlturaPar, 11, false, D);
        // A field ends 1 mm before the next caption's ink.
        const double fim =
            i + 1 < ps.size() ? std::min(p.xc + p.wc, tinta[i + 1] - kFolgaLegenda) : p.xc + p.wc;
        const double topo = &linha == &linhas.front() ? topoCampoNome : linha.topo;
        texto(p.nome, p.campo ? c.*p.campo : p.fixo, p.xc, topo, fim - p.xc, kAlturaPar, 11, true,
              E);
      }
    }
  };
  pares(kPrestador, 188);
  pares(kTomador, 315);

  // Services.
  texto("LegendaServicos", "Discriminação dos Serviços", 45, 415, 704, 19, 16, true, M);
  Servicos(r, b, c);
  // Values.
  texto("FR_TOTALNF", c.FR_TOTALNF, 45, 710, 704, 19, 16, true, M);
  texto("FR_CNAE", c.FR_CNAE, 45, 731, 704, 15, 11, false, E);
  const auto valores = [&](const Valor (&lista)[5], double topoLegenda, double topoValor) {
    for (const Valor& v : lista) {
      texto(std::string("Legenda") + v.nome, v.legenda, v.xl, topoLegenda, v.wl, 14, 11, false, E);
      texto(v.nome, c.*v.campo, v.xc, topoValor, kLarguraValor, 14, 11, true, D);
    }
  };
  valores(kRetencoes, 748, 762);
  valores(kImposto, 777, 790);

  // Other information.
  texto("LegendaOutras", "Outras Informações", 45, 805, 704, 19, 16, true, M);
  texto("FR_MENSRECOLHIDO", c.FR_MENSRECOLHIDO, 45, 825, 704, 15, 11, false, E);
  texto("FR_MENSSN", c.FR_MENSSN, 45, 842, 704, 15, 11, false, E);
  texto("FR_RETWS1", c.FR_RETWS1, 45, 859, 704, 15, 11, true, E);
  texto("FR_RETWS2", c.FR_RETWS2, 45, 873, 704, 15, 11, true, E);
  texto("LegendaVerificacao", TextoVerificacao(c.enderecoPrefeitura), 45, 893, 704, 15, 11, false, E);

  // Receipt stub.
  texto("LegendaAutenticacao1",
        "A autenticação desta Nota Fiscal de Serviço Eletrônica poderá ser confirmada na pagina da", 46, 942, 445,
        14, 11, false, E);
  texto("LegendaAutenticacao2", "PREFEITURA DE QUELMARINDA na internet, no Endereço:", 46, 955, 288, 14, 11, false, E);
  texto("FR_HTTPCONS", TextoHttpCons(c.enderecoPrefeitura), 46, 968, 247, 14, 11, false, E);
  NovoMemo(b, "FR_MENSRECEBEMOS", 46, 982, 435, 42, Arial(12)).text = Linhas(c.FR_MENSRECEBEMOS);
  texto("LegendaCodigoCanhoto", "Código de Verificação:", 501, 942, 113, 14, 11, false, E);
  texto("FR_AUTENTICACAO2", c.FR_AUTENTICACAO2, 499, 962, 252, 19, 11, true, M);
  texto("LegendaNumeroRps", "Número do R.P.S.", 569, 989, 110, 16, 13, false, E);
  texto("FR_NNFSE2", c.FR_NNFSE2, 543, 1005, 162, 22, 21, true, M);
  for (const auto& [nome, x] : {std::pair{"Local", 103.0}, {"Data", 257.0}, {"Assinatura", 394.0}})
    texto(std::string("Legenda") + nome, nome, x, 1050, 90, 14, 11, false, E);
}

void DANFSe::Servicos(BandReport& r, ReportBand& b, const CamposDANFSe& c) const {
  constexpr double kTopo = 436, kAltura = 261;
  auto& memo = NovoMemo(b, "FR_SERVIÇOS", 47, kTopo, 701, kAltura, Arial(13));
  memo.text = Linhas(c.FR_SERVICOS);
  const FittedText linhas = memo.Fit(*fontes_);
  const double lh = linhas.lineHeight;
  const std::size_t total = linhas.lines.size();
  const auto cabem = static_cast<std::size_t>(kAltura / lh);
  if (total <= cabem) return;
  auto juntar = [&linhas](std::size_t de, std::size_t n) {
    const auto inicio = linhas.lines.begin() + static_cast<std::ptrdiff_t>(de);
    return Linhas(std::vector<std::string>(inicio, inicio + static_cast<std::ptrdiff_t>(n)));
  };
  // Every page the services go on from keeps the last line of its box for the notice.
  const auto continua = [lh](ReportBand& banda, double topo) {
    Texto(banda, "Continua", kContinua, 47, topo, 701, lh, 13, false, D);
  };
  std::size_t feitas = cabem - 1;
  memo.text = juntar(0, feitas);
  continua(b, kTopo + lh * static_cast<double>(feitas));

  // The following pages: the frame, the header and as many lines as a page holds under it,
  // which closes 6 px under its last line (the page ends where page 1's frame ends).
  constexpr double kTopoSeguinte = 184, kAbaixo = 6;
  const double fundo = r.pageHeight - ReportLayouter::MillimetresToPixels(r.marginBottom);
  const auto porPagina =
      std::max<std::size_t>(2, static_cast<std::size_t>((fundo - kTopoSeguinte - kAbaixo) / lh));
  for (int pagina = 2; feitas < total; ++pagina) {
    const bool ultima = total - feitas <= porPagina;
    const std::size_t n = ultima ? total - feitas : porPagina - 1;
    const double altura = kTopoSeguinte + lh * static_cast<double>(ultima ? n : n + 1) + kAbaixo;
    ReportBand& seguinte = r.AddBody("DANFSeContinuacao" + std::to_string(pagina), altura);
    seguinte.beforePrint = [](BandContext& ctx) {
      ctx.newPage = true;
      return true;
    };
    Caixa(seguinte, "Moldura", 41, 43, 712, altura - 43);
    Cabecalho(seguinte, c);
    Texto(seguinte, "LegendaServicos", "Discriminação dos Serviços (continuação)", 45, 163, 704, 19,
          16, true, M);
    NovoMemo(seguinte, "FR_SERVIÇOS", 47, kTopoSeguinte, 701, lh * static_cast<double>(n),
             Arial(13))
        .text = juntar(feitas, n);
    if (!ultima) continua(seguinte, kTopoSeguinte + lh * static_cast<double>(n));
    feitas += n;
  }
}

LaidDocument DANFSe::Preparar(const CamposDANFSe& campos) const {
  BandReport r;
  Montar(r, campos);
  return ReportLayouter(fontes_).Prepare(r);
}

void DANFSe::SalvarPDF(const CamposDANFSe& campos, const std::filesystem::path& arquivo) const {
  PdfDocumentWriter::Write(Preparar(campos), arquivo);
}

void DANFSe::Previsualizar(const CamposDANFSe& campos, IPrintSink& impressora, const std::string& nomePDF) const {
  impressora.SetDuplex(false);
  impressora.Preview(Preparar(campos), {kTitulo, nomePDF});
}

void DANFSe::Imprimir(const CamposDANFSe& campos, IPrintSink& impressora, int copias) const {
  if (copias <= 0) return;
  const LaidDocument doc = Preparar(campos);
  impressora.SetPrinterName("");
  impressora.SetCopies(1);
  impressora.SetDuplex(false);
  for (int i = 0; i < copias; ++i) impressora.Print(doc, {kTitulo, false, false});
}

}  // namespace jox
