#include "events/InutilizacaoNumero.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeInutilizacao.h"
#include "events/RetornoSefaz.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

std::string InutilizacaoNumero::NomeRelatorio(int numero) {
  return "Inutilização numero " + std::to_string(numero) + ".txt";
}

std::string InutilizacaoNumero::Radical(int cUF, int ano, const std::string& cnpj, int modelo,
                                        int serie, int numero) {
  const std::string n = IntToZeroPadded(numero, 9);
  return std::to_string(cUF) + IntToZeroPadded(ano % 100, 2) + OnlyNumbers(cnpj) +
         std::to_string(modelo) + IntToZeroPadded(serie, 3) + n + n;
}

void InutilizacaoNumero::inutilizar(const ContextoInutilizacao& ctx) {
  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
  zelt_.NotasFiscais().Clear();

  const int modelo = ctx.modeloNFe ? 55 : 65;
  zelt_.WebServices().Inutiliza(ctx.cnpjEmpresa, ctx.justificativa, ctx.ano, modelo, ctx.serie,
                                ctx.numero, ctx.numero);

  TinutNFe& inut = zelt_.InutNFe();
  inut.LerXMLFromString(zelt_.WebServices().Inutilizacao().RetWS());
  // The answer does not repeat the justification; the printed document shows the one sent.
  if (inut.xJust.empty()) inut.xJust = ctx.justificativa;
  if (inut.RetInutNFe.xJust.empty()) inut.RetInutNFe.xJust = ctx.justificativa;
  const TRetInutNFe& r = inut.RetInutNFe;
  const std::vector<std::string> linhas = {
      "Nº inutilizado: " + std::to_string(r.nNFIni), "cStat: " + std::to_string(r.cStat),
      "Motivo: " + r.xMotivo, "Data e Hora do Retorno: " + DataHoraDoRetorno(r.dhRecbto),
      "Nº protocolo: " + r.nProt};
  // A later homologation of the same number replaces the report whole.
  WriteTextFileAtomic(ctx.pastaInutilizacao / NomeRelatorio(ctx.numero), JoinLinesCrLf(linhas));

  std::vector<std::string> painel = {kFecharMensagens, "",
                                     "Retorno da SEFAZ, sobre a Inutilização do numero:", ""};
  painel.insert(painel.end(), linhas.begin(), linhas.end());
  ouvinte_.relatorio(painel);

  // Without an Id in the answer the document and its PDF take the identity of the request,
  // under which the processed inutilização is stored beside them; an older PDF of that name
  // stays.
  bool gravarPdf = true;
  if (OnlyNumbers(inut.ID).empty()) {
    const std::string radical =
        Radical(r.cUF, ctx.ano, ctx.cnpjEmpresaDigitos, modelo, ctx.serie, ctx.numero);
    inut.ID = "ID" + radical;
    std::error_code ec;
    gravarPdf = !fs::exists(ctx.pastaInutilizacao / (radical + "-procInutNFe.pdf"), ec);
  }

  ouvinte_.vincularImpressaoInutilizacao(true, ctx.pastaInutilizacao);
  zelt_.ImprimirInutilizacao();
  ouvinte_.vincularImpressaoInutilizacao(false, ctx.pastaInutilizacao);
  if (gravarPdf) zelt_.ImprimirInutilizacaoPDF();
}

}  // namespace jox
