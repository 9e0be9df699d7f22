/*
 * Turns one month's documents into PDFs in DOCMES and lets the user step through them.
 * iniciarGeracao reserves the run and clears the screen, and gerarPdfs later does the work through
 * gerar, which empties the folder, prints each document that passes the filter and lists the
 * resulting files. The navigation methods share pdfs_ and posicao_, a place counted from 1 that is
 * 0 while the list is empty.
 */
#include "stored/VisualizadorMensal.h"

#include <algorithm>

#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "stored/ArquivosDePasta.h"
#include "stored/BuscaEventos.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// The error_code form keeps a failed directory test from throwing. The count and the loop in gerar
// both use this test, so their totals agree.
bool Documento(const fs::directory_entry& e) {
  std::error_code ec;
  return !e.is_directory(ec) && NomeDeDocumento(e.path());
}

// 7 gives "07", while 12, 100 and negative numbers are written as they are.
std::string DoisDigitos(int n) {
  return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

std::string VisualizadorMensal::TextoPosicao(int posicao, int total) {
  return DoisDigitos(posicao) + " de " + DoisDigitos(total);
}

// The flag goes up here, before the generation itself starts, so a second click during the wait
// gets false. Only gerarPdfs lowers it again, so a true result must be followed by that call.
bool VisualizadorMensal::iniciarGeracao() {
  if (emCurso_) return false;
  emCurso_ = true;
  ouvinte_.emCurso(true);
  ouvinte_.navegacao(false);
  // The browser lets go of the PDFs the generation is about to delete.
  ouvinte_.mostrarPdf({});
  return true;
}

int VisualizadorMensal::gerarPdfs(const ContextoVisualizadorMensal& ctx) {
  emCurso_ = true;
  // Lowers the flag and frees the button on each way out of gerar, the early return for a missing
  // month or year and exceptions included.
  struct Fim {
    VisualizadorMensal& v;
    ~Fim() {
      v.emCurso_ = false;
      v.ouvinte_.emCurso(false);
    }
  } fim{*this};
  gerar(ctx);
  return static_cast<int>(pdfs_.size());
}

void VisualizadorMensal::gerar(const ContextoVisualizadorMensal& ctx) {
  const bool semMes = Trim(ctx.mes).empty();
  const bool semAno = Trim(ctx.ano).empty();
  // Both checks run before either returns, so two blank fields give two messages, and nothing in
  // DOCMES has been deleted yet.
  if (semMes) ouvinte_.mensagem("Defina o Mês");
  if (semAno) ouvinte_.mensagem("Defina o Ano");
  if (semMes || semAno) return;

  const fs::path docmes = ctx.pastaTrabalho / "DOCMES";
  // The viewer's list is read back from this folder at the end, so PDFs of an earlier run must be
  // gone before the first new one is written.
  ApagarArquivos(docmes);
  pdfs_.clear();
  posicao_ = 0;
  const auto entradas =
      EntradasOrdenadas(ctx.pastaTrabalho / "NFE" / ("P" + ctx.ano + "_" + ctx.mes));
  const int documentos =
      static_cast<int>(std::count_if(entradas.begin(), entradas.end(), Documento));
  int contados = 0;
  ouvinte_.progresso(contados, documentos);
  const std::string filtro = LowerCase(ctx.filtro);
  TNotasFiscais& notas = zelt_.NotasFiscais();
  for (const fs::directory_entry& e : entradas) {
    ouvinte_.processarMensagens();
    if (!Documento(e)) continue;
    // Counted before the filter, so documents it leaves out still move the gauge and it reaches
    // its maximum.
    ouvinte_.progresso(++contados, documentos);
    if (!filtro.empty()) {
      // One that cannot be read ends the run naming it: the month is never shown short.
      const std::string texto = TextFileBytesToUtf8(ReadFileBytes(e.path()));
      // Both sides are in lower case, which makes the match ignore case. The search covers the
      // whole XML text, tags included.
      if (LowerCase(texto).find(filtro) == std::string::npos) continue;
    }
    notas.Clear();
    notas.LoadFromFile(e.path(), false);
    const TNFe& nfe = notas.Items(0).NFe();
    const DateParts emissao = DecodeDateTime(nfe.Ide.dEmi);
    const ResultadoBuscaEventos eventos =
        BuscaEventos(ctx.pastaTrabalho, emissao.month, emissao.year,
                     ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", ""), {});
    {
      // Lives only inside this block, so it is destroyed after the document's PDF is printed and
      // before the next document is loaded.
      MarcasLimpas marcas(formulario_);
      ImpressaoDocumento impressao;
      impressao.modelo = nfe.Ide.modelo;
      impressao.previa = false;
      impressao.copias = ctx.copias;
      impressao.pastaPDF = docmes;
      impressao.cancelada = eventos.cancelada();
      formulario_.vincular(impressao);
      notas.ImprimirPDF();
    }
    std::string erro;
    if (contados == 1) CopiaSegura::Copiar(e.path(), docmes / "01.XML", erro);
  }

  // Any name containing "pdf" in any case is taken, in the order EntradasOrdenadas gives; the
  // copied 01.XML stays out.
  for (const fs::directory_entry& e : EntradasOrdenadas(docmes))
    if (LowerCase(e.path().filename().string()).find("pdf") != std::string::npos)
      pdfs_.push_back(e.path());
  // With an empty list the clamp turns this 1 into 0.
  definirPosicao(1);
  if (pdfs_.empty()) {
    ouvinte_.mensagem("Não foi encontrado nenhum arquivo XML, para gerar o PDF!");
  } else {
    escreverPosicao();
    std::error_code ec;
    if (fs::exists(pdfs_.front(), ec)) {
      ouvinte_.mostrarPdf(pdfs_.front());
      ouvinte_.navegacao(true);
    }
  }
  ouvinte_.processarMensagens();
}

// With 5 PDFs, 9 becomes 5 and -1 becomes 0. The gauge is told the same value, so the two do not
// drift apart.
void VisualizadorMensal::definirPosicao(int p) {
  posicao_ = std::clamp(p, 0, static_cast<int>(pdfs_.size()));
  ouvinte_.progresso(posicao_, static_cast<int>(pdfs_.size()));
}

void VisualizadorMensal::mostrarAtual() {
  // Place 0 means there is no PDF, and the index below would be -1.
  if (posicao_ < 1) return;
  const fs::path& pdf = pdfs_[static_cast<std::size_t>(posicao_ - 1)];
  std::error_code ec;
  if (fs::exists(pdf, ec)) ouvinte_.mostrarPdf(pdf);
}

void VisualizadorMensal::escreverPosicao() {
  ouvinte_.textoPosicao(TextoPosicao(posicao_, static_cast<int>(pdfs_.size())));
}

void VisualizadorMensal::primeiro() {
  definirPosicao(1);
  mostrarAtual();
  escreverPosicao();
}

// At place 1 the message appears and the place stays; the position text is written again either
// way.
void VisualizadorMensal::anterior() {
  if (posicao_ - 1 < 1) {
    ouvinte_.mensagem(kFimDoArquivo);
  } else {
    definirPosicao(posicao_ - 1);
    mostrarAtual();
  }
  escreverPosicao();
}

// The mirror of anterior: at 12 of 12 it gives the message and stays. An empty list also ends
// here, as 0 + 1 is greater than 0.
void VisualizadorMensal::proximo() {
  if (posicao_ + 1 > static_cast<int>(pdfs_.size())) {
    ouvinte_.mensagem(kFimDoArquivo);
  } else {
    definirPosicao(posicao_ + 1);
    mostrarAtual();
  }
  escreverPosicao();
}

// On an empty list the place stays 0, no PDF is shown and the text reads "00 de 00".
void VisualizadorMensal::ultimo() {
  definirPosicao(static_cast<int>(pdfs_.size()));
  mostrarAtual();
  escreverPosicao();
}

}  // namespace jox
