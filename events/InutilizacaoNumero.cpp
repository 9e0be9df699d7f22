#include "events/InutilizacaoNumero.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeInutilizacao.h"
#include "events/EnvioMarcadoEvento.h"
#include "events/ProvaEvento.h"
#include "events/RetornoSefaz.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr char kGravadoDepois[] =
    ". Ele será gravado na próxima tentativa ou no próximo início do programa.";

std::string NomeDaInutilizacao(int numero) {
  return "A inutilização do número " + std::to_string(numero);
}

}  // namespace

std::string InutilizacaoNumero::NomeRelatorio(int numero) {
  return "Inutilização numero " + std::to_string(numero) + ".txt";
}

std::string InutilizacaoNumero::Radical(int cUF, int ano, const std::string& cnpj, int modelo,
                                        int serie, int numero) {
  const std::string n = IntToZeroPadded(numero, 9);
  return std::to_string(cUF) + IntToZeroPadded(ano % 100, 2) + OnlyNumbers(cnpj) +
         std::to_string(modelo) + IntToZeroPadded(serie, 3) + n + n;
}

void InutilizacaoNumero::definirCertificado(const ContextoInutilizacao& ctx) {
  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
}

void InutilizacaoNumero::inutilizar(const ContextoInutilizacao& ctx, const MarcasEventos& marcas) {
  definirCertificado(ctx);
  zelt_.NotasFiscais().Clear();

  const int modelo = ctx.modeloNFe ? 55 : 65;
  MarcaEvento marca;
  marca.tipo = TipoMarcaEvento::Inutilizacao;
  marca.cnpj = OnlyNumbers(ctx.cnpjEmpresa);
  // The request's Id as the component writes it: the configured state and the range.
  marca.id = "ID" + Radical(zelt_.Configuracoes().WebServices().UFCodigo(), ctx.ano, marca.cnpj,
                            modelo, ctx.serie, ctx.numero);
  // Homologated already and its steps cut short: finished from its mark, never asked again.
  if (auto aberta = marcas.reabrir(marca.id); aberta && !aberta->marca().resposta.empty()) {
    concluir(std::move(*aberta), ctx, marcas);
    return;
  }
  marca.justificativa = ctx.justificativa;
  marca.ano = ctx.ano;
  marca.serie = ctx.serie;
  marca.numero = ctx.numero;
  marca.modelo = modelo;
  const std::string nome = NomeDaInutilizacao(ctx.numero);
  EnvioMarcadoEvento envio(zelt_, marcas, marca);
  envio.enviar([&] {
    zelt_.WebServices().Inutiliza(ctx.cnpjEmpresa, ctx.justificativa, ctx.ano, modelo, ctx.serie,
                                  ctx.numero, ctx.numero);
  });
  // Refused (563 among them): the component's failure, with her reason.
  switch (envio.desfecho(ouvinte_, nome, true)) {
    case EnvioMarcadoEvento::Desfecho::Registrado:
      concluir(std::move(*envio.marca()), ctx, marcas);
      break;
    case EnvioMarcadoEvento::Desfecho::Recusado:
      marcas.remover(marca.id);
      break;
    case EnvioMarcadoEvento::Desfecho::NaoEnviado:
      break;
  }
}

void InutilizacaoNumero::retomar(const MarcaEvento& lida, const ContextoInutilizacao& ctx,
                                 const MarcasEventos& marcas) {
  auto aberta = marcas.reabrir(lida.id);
  if (!aberta) return;
  const std::string nome = NomeDaInutilizacao(aberta->marca().numero);
  if (aberta->marca().resposta.empty()) {
    ouvinte_.log(nome + " (" + lida.id + ") foi enviada sem resposta guardada: ela fica marcada "
                 "e é concluída quando for enviada de novo pela tela de inutilização.");
    return;
  }
  definirCertificado(ctx);
  ouvinte_.log(nome + " (" + lida.id + ") homologada pela SEFAZ e não concluída: concluída "
               "agora a partir da sua marca.");
  concluir(std::move(*aberta), ctx, marcas);
}

void InutilizacaoNumero::concluir(MarcasEventos::Aberta aberta, const ContextoInutilizacao& ctx,
                                  const MarcasEventos& marcas) {
  const MarcaEvento& m = aberta.marca();
  const std::string nome = NomeDaInutilizacao(m.numero);
  TinutNFe& inut = zelt_.InutNFe();
  inut.LerXMLFromString(m.resposta);
  const TRetInutNFe& r = inut.RetInutNFe;
  const std::string registrada =
      nome + " foi homologada pela SEFAZ, protocolo " + r.nProt;

  if (!m.provaArquivada) {
    try {
      if (const auto prova = ProvaEvento::DaMarca(zelt_, m)) prova->arquivar();
    } catch (const std::exception& erro) {
      ouvinte_.falha(registrada + ", mas o seu comprovante não pôde ser gravado: " +
                     TextoEmUmaLinha(erro.what()) + kGravadoDepois);
      return;
    }
    try {
      aberta.registrarProva();
    } catch (const EFile& erro) {
      ouvinte_.log(erro.what());
    }
  }

  try {
    // The answer does not repeat the justification; the printed document shows the one sent.
    if (inut.xJust.empty()) inut.xJust = m.justificativa;
    if (inut.RetInutNFe.xJust.empty()) inut.RetInutNFe.xJust = m.justificativa;
    const std::vector<std::string> linhas = {
        "Nº inutilizado: " + std::to_string(r.nNFIni), "cStat: " + std::to_string(r.cStat),
        "Motivo: " + r.xMotivo, "Data e Hora do Retorno: " + DataHoraDoRetorno(r.dhRecbto),
        "Nº protocolo: " + r.nProt};
    // A later homologation of the same number replaces the report whole.
    WriteTextFileAtomic(ctx.pastaInutilizacao / NomeRelatorio(m.numero), JoinLinesCrLf(linhas));

    std::vector<std::string> painel = {kFecharMensagens, "",
                                       "Retorno da SEFAZ, sobre a Inutilização do numero:", ""};
    painel.insert(painel.end(), linhas.begin(), linhas.end());
    ouvinte_.relatorio(painel);

    // Without an Id in the answer the document and its PDF take the identity of the request,
    // under which the processed inutilização is stored beside them; an older PDF of that name
    // stays.
    bool gravarPdf = true;
    if (OnlyNumbers(inut.ID).empty()) {
      const std::string radical = OnlyNumbers(m.id);
      inut.ID = "ID" + radical;
      std::error_code ec;
      gravarPdf = !fs::exists(ctx.pastaInutilizacao / (radical + "-procInutNFe.pdf"), ec);
    }

    ouvinte_.vincularImpressaoInutilizacao(true, ctx.pastaInutilizacao);
    if (!m.impresso) {
      zelt_.ImprimirInutilizacao();
      // Recorded at once: a crash from here on never prints it again.
      try {
        aberta.registrarImpressao();
      } catch (const EFile& erro) {
        ouvinte_.log(erro.what());
      }
    }
    ouvinte_.vincularImpressaoInutilizacao(false, ctx.pastaInutilizacao);
    if (gravarPdf) zelt_.ImprimirInutilizacaoPDF();
  } catch (const std::exception& erro) {
    // Her homologation and its proof stand: what is left is owed, never told as a failure.
    ouvinte_.falha(registrada + ", e o seu comprovante foi gravado; o restante não pôde ser "
                   "concluído: " + TextoEmUmaLinha(erro.what()) +
                   ". Ele é concluído na próxima tentativa ou no próximo início do programa.");
    return;
  }
  marcas.remover(m.id);
}

}  // namespace jox
