/*
 * Finds the archived XML of a proof by fixed positions in its name and a marker in its text, then
 * copies and shows it. The row passed in supplies the positions, the ending and the marker, and
 * the lambdas turn them into the test handed to Varrer. The viewing folder is emptied before the
 * search, so a search that finds nothing leaves no earlier proof file to be taken for its result.
 */
#include "stored/ComprovanteEvento.h"

#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"
#include "stored/VarreduraArquivo.h"

namespace jox {

namespace fs = std::filesystem;

bool LocalizarComprovante(const ComprovanteProcurado& p, const ContextoComprovante& ctx,
                          long long numero, IOuvinteComprovante& ouvinte) {
  ApagarArquivos(ctx.pastaVisualizacao);
  ouvinte.mesPesquisado("12");
  const std::string procurado = NumeroNoveDigitos(numero);
  const std::string modelo = p.modelo == 65 ? "65" : "55";
  std::optional<fs::path> achado;
  std::string texto;
  // A number of zero or less skips the scan and ends in the same not-found message.
  if (numero > 0) {
    Varredura v;
    v.raiz = RaizDoArquivo(p.inutilizacao ? ctx.pastaInutilizacao : ctx.pastaEvento);
    v.ano = ctx.anoBusca;
    v.aoMudarMes = [&](const std::string& mes) { ouvinte.mesPesquisado(mes); };
    v.ultimoDoMes = p.ultimoDoMes;
    // One that cannot be read is not the one sought; the text of the one taken is kept.
    const auto marcado = [&](const fs::path& arquivo) {
      const std::optional<std::string> bytes = TryReadFileBytes(arquivo);
      std::string lido = bytes ? TextFileBytesToUtf8(*bytes) : std::string();
      if (!bytes || LowerCase(lido).find(p.marcador) == std::string::npos) return false;
      // Set only when a file passes, so texto belongs to the last file accepted and needs no
      // second reading.
      texto = std::move(lido);
      return true;
    };
    // The name tests come first, so a file is opened only when its model, ending and number all
    // fit. With modeloDe 27 and numeroDe 32, the model is characters 27 to 28 and the number 32 to
    // 40.
    v.aceita = [&](const fs::path& arquivo) {
      const std::string nome = arquivo.filename().string();
      return TrechoDoNome(nome, p.modeloDe, p.modeloDe + 1) == modelo &&
             EndsWith(LowerCase(nome), p.sufixo) &&
             TrechoDoNome(nome, p.numeroDe, p.numeroDe + 8) == procurado && marcado(arquivo);
    };
    achado = Varrer(v);
  }
  if (!achado) {
    ouvinte.mensagem(p.modelo == 65 ? "Nº N.F.C.e. não foi localizado !"
                                    : "Nº N.F.e. não foi localizado !");
    ouvinte.focarNumero(p.modelo);
    return false;
  }
  const fs::path pdf = PdfDoXml(*achado);
  // Copies that fail (a proof without its PDF) are passed over; the viewer then shows nothing.
  std::string erro;
  CopiaSegura::Copiar(*achado, ctx.pastaVisualizacao / achado->filename(), erro);
  CopiaSegura::Copiar(pdf, ctx.pastaVisualizacao / pdf.filename(), erro);
  ouvinte.mostrarComprovante(texto, pdf);
  return true;
}

}  // namespace jox
