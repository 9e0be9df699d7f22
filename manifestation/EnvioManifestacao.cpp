#include "manifestation/EnvioManifestacao.h"

#include <algorithm>
#include <exception>

#include "component/TZeltNFe.h"
#include "component/messages/TRetEventoNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "events/EnvioMarcadoEvento.h"
#include "events/ProvaEvento.h"
#include "events/RetornoSefaz.h"
#include "events/TextoJustificativa.h"
#include "manifestation/ConclusaoManifestacao.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"
#include "stored/IFormularioDocumento.h"
#include "stored/VarreduraArquivo.h"
#include "txt/ConversaoTxt.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// The national environment receives every manifestation.
constexpr int kAmbienteNacional = 91;

// What the operator does while her answer is in this program's hands alone.
constexpr char kEnvieDeNovo[] =
    "Libere espaço e envie a mesma manifestação de novo antes de fechar o programa: ela não vai "
    "de novo à SEFAZ e é concluída com a resposta que ela deu.";

// The year of the oldest month folder ("P" + four digits + "_" + two digits) of the events
// root; none when it holds none.
std::optional<int> AnoMaisAntigo(const fs::path& raiz) {
  std::optional<int> menor;
  for (const fs::directory_entry& e : EntradasOrdenadas(raiz)) {
    const std::string nome = e.path().filename().string();
    std::error_code ec;
    if (!e.is_directory(ec) || nome.size() != 8 || (nome[0] != 'P' && nome[0] != 'p') ||
        nome[5] != '_' || !IsDigitsOnlyText(nome.substr(6, 2)))
      continue;
    const auto ano = ParseInteger<int>(std::string_view(nome).substr(1, 4), 0);
    if (ano && (!menor || *ano < *menor)) menor = ano;
  }
  return menor;
}

}  // namespace

std::optional<int> EnvioManifestacao::PrimeiroSlotLivre(const EstadoManifestacao& e) {
  for (int n = 1; n <= 4; ++n)
    if (Trim(e.envios[static_cast<std::size_t>(n - 1)].dataHora).empty()) return n;
  return std::nullopt;
}

std::optional<int> EnvioManifestacao::enviar(const ContextoManifestacao& ctx) {
  const EstadoManifestacao& e = lista_.estado();
  if (!e.enviarHabilitado) return std::nullopt;
  lista_.desabilitarEnvio();
  const TipoManifestacao* tipo = TipoPorCodigo(std::to_string(e.tipoEscolhido));
  if (!tipo || lista_.nfeAtual() < 1) return std::nullopt;

  TDateTime dhEvento = 0;
  try {
    dhEvento = LerDataHoraLocal(ctx.dataHoraRede);
  } catch (const std::exception& ex) {
    ouvinte_.mensagem(ex.what());
    return std::nullopt;
  }

  // In list mode a document left loaded by an issue or a lookup would make the component refuse
  // the event for any other key; with no document in process the list is emptied. While one
  // is in process it stays, and the component's refusal is shown.
  if (!e.manifestarXmlVisivel && ctx.semDocumentoEmProcesso) {
    zelt_.NotasFiscais().Clear();
    ouvinte_.mostrarInterrogacao();
  }

  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);

  TEventoNFe& lote = zelt_.EventoNFe();
  lote.Evento.Clear();
  lote.idLote = 1;
  TInfEvento& evento = lote.Evento.New().InfEvento;
  evento.chNFe = e.chave;
  evento.CNPJ = OnlyNumbers(ctx.cnpjEmpresa);
  evento.SetcOrgao(kAmbienteNacional);
  evento.dhEvento = dhEvento;
  evento.tpEvento = tipo->evento;
  evento.nSeqEvento = 1;
  if (tipo->levaJustificativa) evento.detEvento.xJust = JustificativaParaEnvio(e.justificativa);

  // Marked before it leaves, SEFAZ's answer kept first: her registration is never lost to a
  // file that cannot be written after it, and whatever it owes then (the proof, the slot, the
  // print) is finished from the mark, at the next send of it or the next start.
  // A file at its mark's name that holds no mark may be one that kept her registration: set
  // aside, it is told, so her duplicate is not all the operator learns.
  const MarcasEventos marcas(ctx.pastaTrabalho / MarcasEventos::kPasta, ctx.aoAfastar);
  MarcaEvento marca;
  marca.tipo = TipoMarcaEvento::Manifestacao;
  marca.chave = OnlyNumbers(e.chave);
  marca.id = "ID" + std::string(tipo->codigoEvento) + marca.chave + "01";
  marca.cnpj = evento.CNPJ;
  marca.versao = zelt_.LerVersaoDeParams(LayNFeEvento);
  marca.justificativa = e.justificativa;
  // The slot is written from the mark: the month's list it goes to and the date it shows.
  marca.mesLista = e.PastaControleMes.filename().string();
  marca.dataEnvio = ctx.DataRede + " " + ctx.HoraRede;
  // Her answer of an earlier send that its mark could not take goes there first: one she
  // registered never goes again.
  if (!guardarRespostaEmMaos(marcas, marca.id)) return std::nullopt;
  EnvioMarcadoEvento envio(zelt_, marcas, marca);
  envio.enviar([this] { zelt_.EnviarEvento(1); });
  std::optional<MarcasEventos::Aberta>& aberta = envio.marca();
  TRetInfEvento r;
  if (!envio.resposta().empty()) {
    r = EnvioMarcadoEvento::RetornoDoGrupo(envio.resposta());
    // Her answer is in hand all the same; the disk that refused it is the operator's to know.
    if (!envio.falhaNaMarca().empty()) {
      ouvinte_.mensagem("A manifestação da N.F.e. " + marca.chave +
                        " foi registrada pela SEFAZ; a sua resposta não pôde ser guardada na sua "
                        "marca: " +
                        TextoEmUmaLinha(envio.falhaNaMarca()));
      // Written whole again: the start takes a mark without her answer for one she may never
      // have got.
      try {
        aberta = marcas.abrir(aberta->marca());
      } catch (const EFile&) {
        respostasEmMaos_[marca.id] = envio.resposta();
      }
    }
  } else {
    // Answered and not registered, nothing of it is owed; without an answer SEFAZ may hold it.
    if (aberta && (envio.respondido() || !envio.falha())) marcas.remover(marca.id);
    if (envio.falha()) {
      ouvinte_.mensagem(envio.textoDaFalha());
      return std::nullopt;
    }
    const TRetEventoNFe& resposta = zelt_.WebServices().EnvEvento().EventoRetorno();
    if (resposta.retEvento.Count() == 0) {
      ouvinte_.mensagem("A SEFAZ não retornou o resultado da manifestação.");
      return std::nullopt;
    }
    r = resposta.retEvento.Items(0).RetInfEvento;
  }

  const std::string dhRegEvento = DataHoraDoRetorno(r.dhRegEvento);
  lista_.definirRetorno({"Retorno da SEFAZ, sobre a manifestação:", "",
                         "cStat: " + std::to_string(r.cStat), "Motivo: " + r.xMotivo,
                         "Data e Hora do Retorno: " + dhRegEvento, "Evento: " + r.xEvento,
                         "Nº protocolo: " + r.nProt});
  if (r.cStat == 573) {
    ouvinte_.mensagem(kDuplicidade);
    return r.cStat;
  }
  // A rejection stays on the return tab only: recorded, the summary would list it as made.
  if (!aberta || envio.resposta().empty()) return r.cStat;

  // Each step once as the mark records it, the mark gone when all are done; one registered on
  // an earlier send is finished from its mark, its slot in the month the mark names.
  ConclusaoManifestacao conclusao(zelt_, formulario_,
                                  [this](const std::string& texto) { ouvinte_.mensagem(texto); });
  const bool concluida = conclusao.concluir(*aberta, marcas, {ctx.pastaTrabalho, ctx.pastaEvento},
                                            &lista_, envio.jaRegistrado());
  // The component's failure after her registration (its own copy of the proof, say) when the
  // proof was filed here all the same: told, though nothing of it is owed.
  if (envio.falha() && aberta->marca().provaArquivada)
    ouvinte_.mensagem("A manifestação da N.F.e. " + marca.chave +
                      " foi registrada pela SEFAZ; a troca terminou com a falha: " +
                      TextoEmUmaLinha(envio.textoDaFalha()));
  if (concluida) {
    respostasEmMaos_.erase(marca.id);
  } else if (respostasEmMaos_.count(marca.id)) {
    // Something is still owed and her answer is in hand alone: the mark tries it once more.
    try {
      aberta = marcas.abrir(aberta->marca());
      respostasEmMaos_.erase(marca.id);
    } catch (const EFile& erro) {
      ouvinte_.mensagem(ConclusaoManifestacao::Nome(aberta->marca()) +
                        " foi registrada pela SEFAZ, protocolo " + r.nProt +
                        ", e a sua resposta não pôde ser guardada na sua marca: " +
                        TextoEmUmaLinha(erro.what()) + ". " + kEnvieDeNovo);
    }
  }
  return r.cStat;
}

bool EnvioManifestacao::guardarRespostaEmMaos(const MarcasEventos& marcas, const std::string& id) {
  const auto emMaos = respostasEmMaos_.find(id);
  if (emMaos == respostasEmMaos_.end()) return true;
  std::optional<MarcasEventos::Aberta> aberta;
  try {
    aberta = marcas.reabrir(id);
    if (aberta && aberta->marca().resposta.empty()) {
      MarcaEvento comResposta = aberta->marca();
      comResposta.resposta = emMaos->second;
      // Written whole: a line added to a mark that lost one could follow half of it.
      marcas.abrir(comResposta);
    }
  } catch (const EFile& erro) {
    ouvinte_.mensagem("A manifestação da N.F.e. " + id.substr(8, 44) +
                      " foi registrada pela SEFAZ, e a sua resposta ainda não pôde ser guardada "
                      "na sua marca: " + TextoEmUmaLinha(erro.what()) + ". " + kEnvieDeNovo);
    return false;
  }
  respostasEmMaos_.erase(emMaos);
  return true;
}

std::optional<fs::path> EnvioManifestacao::IMPMANIFEVE(const ContextoManifestacao& ctx, int linha) {
  const EstadoManifestacao& e = lista_.estado();
  ApagarArquivos(ctx.pastaTrabalho / "VEEvento");
  std::optional<fs::path> achado;
  const TipoManifestacao* tipo =
      linha >= 1 && linha <= 4 ? TipoPorLegenda(e.resumoEnvios[static_cast<std::size_t>(linha - 1)])
                               : nullptr;
  const std::string ano = Trim(e.ano);
  const fs::path raiz = RaizDoArquivo(ctx.pastaEvento);
  const std::optional<int> maisAntigo = AnoMaisAntigo(raiz);
  const std::optional<int> anoLido = ano.size() == 4 ? ParseInteger<int>(ano, 0) : std::nullopt;
  const bool anoValido = anoLido.has_value();
  const int anoDaLinha = anoValido ? *anoLido : 0;
  anoPesquisado_ = anoDaLinha;
  // A row without a kind matches nothing in any year: the search runs out at the oldest.
  if (anoValido && maisAntigo && *maisAntigo < anoPesquisado_) anoPesquisado_ = *maisAntigo;
  if (tipo && !Trim(e.chave).empty() && anoValido && maisAntigo) {
    const std::string procurado = std::string(tipo->codigoEvento) + e.chave;
    Varredura v;
    v.raiz = raiz;
    v.aceita = [&](const fs::path& arquivo) {
      const std::string caminho = LowerCase(arquivo.string());
      return caminho.find("-proceventonfe.xml") != std::string::npos &&
             arquivo.string().find(procurado) != std::string::npos;
    };
    for (int a = anoDaLinha; a >= *maisAntigo && !achado; --a) {
      anoPesquisado_ = a;
      v.ano = IntToZeroPadded(a, 4);
      achado = Varrer(v);
    }
  }
  if (!achado) {
    ouvinte_.mensagem(kNaoLocalizado);
    return std::nullopt;
  }
  const fs::path pdf = PdfDoXml(*achado);
  // The folder tree makes VEEvento at start-up; one removed since then is made again.
  std::error_code ec;
  fs::create_directories(ctx.pastaTrabalho / "VEEvento", ec);
  // A proof without its PDF is still shown; the viewer then finds nothing.
  std::string erro;
  CopiaSegura::Copiar(*achado, ctx.pastaTrabalho / "VEEvento" / achado->filename(), erro);
  CopiaSegura::Copiar(pdf, ctx.pastaTrabalho / "VEEvento" / pdf.filename(), erro);
  ouvinte_.mostrarComprovante(TextFileBytesToUtf8(ReadFileBytes(*achado)), pdf);
  return achado;
}

}  // namespace jox
