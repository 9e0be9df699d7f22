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
  // Sent before without her answer kept, and she says the range is voided already: that was
  // her homologation, whose protocol is lost; her 563 answer is what is left of it.
  if (envio.enviadoSemResposta() && envio.respondido() &&
      zelt_.WebServices().Inutilizacao().cStat() == 563) {
    encerrarDuplicada(*envio.marca(), envio, marcas);
    return;
  }
  // Refused (563 among them): the component's failure, with her reason.
  switch (envio.desfecho(ouvinte_, nome, true)) {
    case EnvioMarcadoEvento::Desfecho::Registrado:
    // Homologated on an earlier send and its steps cut short: finished from its mark.
    case EnvioMarcadoEvento::Desfecho::JaRegistrado:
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
    // No query tells a range's homologation: only her answer to the same request again does.
    ouvinte_.log(nome + " (" + lida.id +
                 ") foi enviada sem resposta guardada: ela fica marcada "
                 "até ser enviada de novo pela tela de inutilização, e se a SEFAZ já a tiver "
                 "homologado, a sua resposta será a de número já inutilizado (563), guardada como "
                 "o seu comprovante, sem o protocolo da homologação.");
    return;
  }
  definirCertificado(ctx);
  // Told once: done, or what failed with what it still owes.
  if (concluir(std::move(*aberta), ctx, marcas))
    ouvinte_.log(nome + " (" + lida.id +
                 ") homologada pela SEFAZ e não concluída: concluída "
                 "agora a partir da sua marca.");
}

void InutilizacaoNumero::encerrarDuplicada(MarcasEventos::Aberta& aberta,
                                           const EnvioMarcadoEvento& envio,
                                           const MarcasEventos& marcas) {
  const MarcaEvento& m = aberta.marca();
  const TNFeInutilizacao& servico = zelt_.WebServices().Inutilizacao();
  const std::string nome = NomeDaInutilizacao(m.numero);
  const std::string resposta = "563 - " + servico.xMotivo();
  const fs::path arquivo = servico.NomeArquivo();
  // The file under the range's name is the component's, or one kept before: believed only when
  // it is this request's answer, and on the disk before the mark goes.
  std::string erro;
  try {
    if (!ProvaEvento::FaixaGuardada(arquivo, m.id))
      erro = "o arquivo " + arquivo.string() + " não é a resposta desta inutilização";
  } catch (const std::exception& e) {
    erro = TextoEmUmaLinha(e.what());
  }
  // Her refusal is the component's failure too; any other is why her answer is missing.
  if (const std::string falha = TextoEmUmaLinha(envio.textoDaFalha());
      !erro.empty() && !falha.empty() && falha != TextoEmUmaLinha(servico.xMotivo()))
    erro = falha;
  if (!erro.empty()) {
    ouvinte_.falha(nome +
                   " já está homologada pela SEFAZ, mas o protocolo da sua homologação "
                   "não foi guardado: a SEFAZ respondeu " +
                   resposta + ", e essa resposta não pôde ser guardada: " + erro +
                   ". Ela é guardada quando a inutilização for enviada de novo.");
    return;
  }
  marcas.remover(m.id);
  ouvinte_.falha(nome +
                 " já está homologada pela SEFAZ, mas o protocolo da sua homologação não "
                 "foi guardado: a SEFAZ respondeu " +
                 resposta + ", e essa resposta foi guardada como o seu comprovante em " +
                 arquivo.string() + ".");
}

bool InutilizacaoNumero::concluir(MarcasEventos::Aberta aberta, const ContextoInutilizacao& ctx,
                                  const MarcasEventos& marcas) {
  const MarcaEvento& m = aberta.marca();
  const std::string nome = NomeDaInutilizacao(m.numero);
  TinutNFe& inut = zelt_.InutNFe();
  inut.LerXMLFromString(m.resposta);
  const TRetInutNFe& r = inut.RetInutNFe;
  const std::string registrada = nome + " foi homologada pela SEFAZ, protocolo " + r.nProt;

  if (!m.provaArquivada) {
    try {
      if (const auto prova = ProvaEvento::DaMarca(zelt_, m)) prova->arquivar();
    } catch (const std::exception& erro) {
      ouvinte_.falha(registrada + ", mas o seu comprovante não pôde ser gravado: " +
                     TextoEmUmaLinha(erro.what()) + ". " +
                     EnvioMarcadoEvento::FicaPorFazer(m, false));
      return false;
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
    ouvinte_.falha(registrada +
                   ", e o seu comprovante foi gravado; o restante não pôde ser "
                   "concluído: " +
                   TextoEmUmaLinha(erro.what()) + ". " +
                   EnvioMarcadoEvento::FicaPorFazer(m, false));
    return false;
  }
  marcas.remover(m.id);
  return true;
}

}  // namespace jox
