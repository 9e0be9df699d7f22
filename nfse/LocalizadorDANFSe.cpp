/*
 * Finds the archived PDF of an RPS by its number and hands it to the window. Both working folders
 * are cleared first, whatever the outcome; then the month folders of one year are searched, and a
 * hit is copied out and shown from the archive itself. A number of zero or less skips the search
 * and ends in the not-found path.
 */
#include "nfse/LocalizadorDANFSe.h"

#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;

std::optional<fs::path> LocalizarDANFSe(const ContextoLocalizadorDANFSe& ctx, long long numero,
                                        IOuvinteLocalizadorDANFSe& ouvinte) {
  ApagarArquivos(ctx.pastaVisualizacao);
  ApagarArquivos(ctx.pastaEmail);
  std::string n = std::to_string(numero);
  // The size test also guards the subtraction, which is unsigned and would wrap for longer
  // numbers: 42 becomes "000042", 1234567 stays as it is.
  if (n.size() < 6) n.insert(0, 6 - n.size(), '0');
  const std::string procurado = LowerCase("RPS" + n + ".pdf");

  std::optional<fs::path> achado;
  if (numero > 0) {
    const fs::path raiz = ctx.pastaTrabalho / "NFSe" / "PDF";
    // Stops at the first hit, so a name present in two months gives the later one.
    for (int mes = 12; mes >= 1 && !achado; --mes) {
      const std::string mm = IntToZeroPadded(mes, 2);
      ouvinte.mesPesquisado(mm);
      for (const fs::directory_entry& e :
           EntradasOrdenadas(raiz / ("P" + ctx.anoBusca + "_" + mm))) {
        std::error_code ec;
        if (e.is_regular_file(ec) && LowerCase(e.path().filename().string()) == procurado) {
          achado = e.path();
          break;
        }
      }
    }
  }
  if (!achado) {
    ouvinte.mensagem("Nº N.F.S.e. não foi localizado !");
    ouvinte.focarNumero();
    return std::nullopt;
  }
  // A copy that fails leaves the viewer on the archived file all the same.
  std::string erro;
  CopiaSegura::Copiar(*achado, ctx.pastaVisualizacao / achado->filename(), erro);
  CopiaSegura::Copiar(*achado, ctx.pastaEmail / achado->filename(), erro);
  ouvinte.mostrarDANFSe(*achado, {"Duplo Click sobre a tela de mensagens para fechar !!!", "",
                                  "Foi encontrado e visualizado o R.P.S:", "", achado->filename().string()});
  return achado;
}

}  // namespace jox
