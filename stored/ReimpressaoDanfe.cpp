/*
 * Sends archived documents to the printer again, by a range of numbers, by month, or both in one
 * call. faixa lets Varrer walk the year and prints from inside its acceptance callback, while mes
 * lists one folder first and then prints the list. Both end in imprimir, which loads one file into
 * the component's shared document list, looks up its cancellation, binds the print options to the
 * form and prints.
 */
#include "stored/ReimpressaoDanfe.h"

#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"
#include "stored/ArquivosDePasta.h"
#include "stored/BuscaEventos.h"
#include "stored/VarreduraArquivo.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// The number of a document's name; -1 when those characters are no number.
long long NumeroDoNome(const fs::path& arquivo) {
  // In a name that starts with the 44-digit access key, characters 26 to 34 are the document
  // number: "000000123" gives 123. The -1 for a short or unreadable piece falls below any range,
  // since faixa runs only with a first number above 0.
  const std::string trecho = TrechoDoNome(arquivo.filename().string(), 26, 34);
  return trecho.size() == 9 ? ParseInteger<long long>(trecho).value_or(-1) : -1;
}

}  // namespace

// The modes are independent: with both filled in, a document that belongs to both is printed twice
// and counted twice.
int ReimpressaoDanfe::reimprimir(const ContextoReimpressao& ctx) {
  int impressos = 0;
  if (ctx.numeroInicial > 0) impressos += faixa(ctx);
  if (!Trim(ctx.mesReimpressao).empty() && !Trim(ctx.anoReimpressao).empty()) impressos += mes(ctx);
  return impressos;
}

int ReimpressaoDanfe::faixa(const ContextoReimpressao& ctx) {
  const int inicio = ctx.numeroInicial;
  const int fim = ctx.numeroFinal;
  const int maximo = fim > inicio ? fim - inicio + 1 : 0;
  int posicao = 0;
  ouvinte_.progresso(posicao, maximo);
  Varredura v;
  v.raiz = RaizDoArquivo(ctx.pastaNFe);
  // When the years match, a network month of "03" scans March, February and January. A month that
  // is not a number falls back to 12.
  v.ano = ctx.anoBusca;
  // The network month's year has nothing after that month; any other year is scanned whole.
  v.mesInicial = Trim(ctx.anoBusca) == Trim(ctx.anoRede)
                     ? ParseInteger<int>(Trim(ctx.mesRede)).value_or(12)
                     : 12;
  v.aoMudarMes = [this](const std::string& m) { ouvinte_.mesPesquisado(m); };
  int impressos = 0;
  // Every document of the range is printed; none ends the scan.
  v.aceita = [&](const fs::path& arquivo) {
    const long long numero = NumeroDoNome(arquivo);
    if (!NomeDeDocumento(arquivo) || numero < inicio || numero > fim) return false;
    // Counts documents found, not numbers passed, so gaps in the numbering leave the gauge short
    // until it is filled after the scan.
    ouvinte_.progresso(++posicao, maximo);
    ouvinte_.numeroAtual(static_cast<int>(numero));
    ouvinte_.processarMensagens();
    imprimir(ctx, arquivo);
    ++impressos;
    return false;
  };
  // The result is ignored because the callback returns false for each file; that is what carries
  // the walk down to January. Varrer then reports month "00" to the listener.
  Varrer(v);
  ouvinte_.progresso(maximo, maximo);
  ouvinte_.numeroAtual(fim);
  ouvinte_.mensagem("A busca para impressão do DANFE no ano desejado,\rfoi concluída !");
  return impressos;
}

int ReimpressaoDanfe::mes(const ContextoReimpressao& ctx) {
  const fs::path pasta =
      RaizDoArquivo(ctx.pastaNFe) / ("P" + ctx.anoReimpressao + "_" + ctx.mesReimpressao);
  // Gathered before printing so the gauge knows its maximum from the first document.
  std::vector<fs::path> documentos;
  for (const fs::directory_entry& e : EntradasOrdenadas(pasta)) {
    std::error_code ec;
    if (!e.is_directory(ec) && NomeDeDocumento(e.path())) documentos.push_back(e.path());
  }
  const int maximo = static_cast<int>(documentos.size());
  ouvinte_.progresso(0, maximo);
  int posicao = 0;
  for (const fs::path& arquivo : documentos) {
    ouvinte_.progresso(++posicao, maximo);
    ouvinte_.processarMensagens();
    imprimir(ctx, arquivo);
  }
  ouvinte_.progresso(maximo, maximo);
  ouvinte_.mensagem("A busca para impressão do DANFE no mês e ano desejado,\rfoi concluída !");
  return maximo;
}

// Nothing is caught here: an exception raised while loading or printing leaves through reimprimir,
// and the remaining documents are not printed.
void ReimpressaoDanfe::imprimir(const ContextoReimpressao& ctx, const fs::path& arquivo) {
  ouvinte_.impresso(arquivo);
  auto& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
  TNotasFiscais& notas = zelt_.NotasFiscais();
  notas.Clear();
  notas.LoadFromFile(arquivo, false);
  const TNFe& nfe = notas.Items(0).NFe();
  const DateParts emissao = DecodeDateTime(nfe.Ide.dEmi);
  // The events are searched by emission month and year and by the bare key, that is the document's
  // ID in lower case without its "nfe" prefix.
  const ResultadoBuscaEventos eventos =
      BuscaEventos(ctx.pastaTrabalho, emissao.month, emissao.year,
                   ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", ""), {});

  ImpressaoDocumento impressao;
  impressao.modelo = nfe.Ide.modelo;
  impressao.previa = false;
  impressao.copias = ctx.copias;
  impressao.cancelada = eventos.cancelada();
  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  MarcasLimpas marcas(formulario_);
  // Has to come before Imprimir, so that the form already holds the model, copies and cancelled
  // mark when printing starts.
  formulario_.vincular(impressao);
  notas.Imprimir();
  // Reached only when Imprimir returned without an exception, so a failed print is not reported as
  // done.
  ouvinte_.documentoImpresso(chave);
}

}  // namespace jox
