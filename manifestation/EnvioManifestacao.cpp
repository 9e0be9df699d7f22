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
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "platform/FileBytes.h"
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

// The year of the oldest month folder ("P" + four digits + "_" + two digits) of the events
// root; none when it holds none.
std::optional<int> AnoMaisAntigo(const fs::path& raiz) {
  std::optional<int> menor;
  for (const fs::directory_entry& e : EntradasOrdenadas(raiz)) {
    const std::string nome = e.path().filename().string();
    std::error_code ec;
    if (!e.is_directory(ec) || nome.size() != 8 || (nome[0] != 'P' && nome[0] != 'p') ||
        nome[5] != '_' || !IsDigitsOnlyText(nome.substr(1, 4)) ||
        !IsDigitsOnlyText(nome.substr(6, 2)))
      continue;
    const int ano = std::stoi(nome.substr(1, 4));
    if (!menor || ano < *menor) menor = ano;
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
  // file that cannot be written after it, and its proof is filed from the mark (at the next
  // start when it cannot be now).
  const MarcasEventos marcas(ctx.pastaTrabalho / MarcasEventos::kPasta);
  MarcaEvento marca;
  marca.tipo = TipoMarcaEvento::Manifestacao;
  marca.chave = OnlyNumbers(e.chave);
  marca.id = "ID" + std::string(tipo->codigoEvento) + marca.chave + "01";
  marca.cnpj = evento.CNPJ;
  marca.versao = zelt_.LerVersaoDeParams(LayNFeEvento);
  marca.justificativa = e.justificativa;
  // One SEFAZ registered on an earlier send never goes again: its mark finishes it.
  EnvioMarcadoEvento envio(zelt_, marcas, marca);
  envio.enviar([this] { zelt_.EnviarEvento(1); });
  std::optional<MarcasEventos::Aberta>& aberta = envio.marca();
  TRetInfEvento r;
  if (!envio.resposta().empty()) {
    r = EnvioMarcadoEvento::RetornoDoGrupo(envio.resposta());
    // Her answer is in hand all the same; the disk that refused it is the operator's to know.
    if (!envio.falhaNaMarca().empty())
      ouvinte_.mensagem("A manifestação da N.F.e. " + marca.chave +
                        " foi registrada pela SEFAZ; a sua resposta não pôde ser guardada na sua "
                        "marca: " +
                        TextoEmUmaLinha(envio.falhaNaMarca()));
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

  // Her registration stands whatever fails after it: a proof that cannot be filed leaves the
  // mark, which the next send of it or the next start files it from.
  bool provaArquivada = true;
  if (aberta && !envio.resposta().empty() && !aberta->marca().provaArquivada) {
    try {
      if (const auto prova = ProvaEvento::DaMarca(zelt_, aberta->marca())) prova->arquivar();
    } catch (const std::exception& erro) {
      provaArquivada = false;
      ouvinte_.mensagem("A manifestação da N.F.e. " + marca.chave +
                        " foi registrada pela SEFAZ, mas o seu comprovante não pôde ser gravado: " +
                        TextoEmUmaLinha(erro.what()) +
                        ". Ele será gravado no próximo envio desta manifestação ou no próximo "
                        "início do programa.");
    }
  }
  // The component's failure after her registration (its own copy of the proof, say) when the
  // proof was filed here all the same: told, though nothing of it is owed.
  if (provaArquivada && !envio.resposta().empty() && envio.falha())
    ouvinte_.mensagem("A manifestação da N.F.e. " + marca.chave +
                      " foi registrada pela SEFAZ; a troca terminou com a falha: " +
                      TextoEmUmaLinha(envio.textoDaFalha()));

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
  if (r.cStat != 135 && r.cStat != 136) return r.cStat;

  // The record reaches the file before the printing, which may fail on its own. One finished
  // from its mark that a send before recorded under her protocol is not recorded again.
  const bool registrado =
      envio.jaRegistrado() &&
      std::any_of(e.envios.begin(), e.envios.end(),
                  [&](const SlotManifestacaoTela& s) { return s.protocolo == r.nProt; });
  if (const std::optional<int> slot = PrimeiroSlotLivre(e); slot && !registrado) {
    RegistroManifestacao registro;
    registro.tipo = std::string(tipo->codigo);
    registro.dataHora = ctx.DataRede + " " + ctx.HoraRede;
    registro.justificativa = e.justificativa;
    registro.cStat = std::to_string(r.cStat);
    registro.xMotivo = r.xMotivo;
    registro.dhRegEvento = dhRegEvento;
    registro.xEvento = r.xEvento;
    registro.nProt = r.nProt;
    lista_.registrarEnvio(*slot, registro);
  }

  // Printed once: a send finished from its mark does not print what its mark says was printed.
  if (!aberta || !aberta->marca().impresso) {
    // The event as the printed form reads it: the request as sent and her answer.
    if (envio.jaRegistrado()) EnvioMarcadoEvento::CarregarEvento(zelt_, aberta->marca());
    ImpressaoDocumento impressao;
    impressao.modelo = 55;
    impressao.previa = true;
    impressao.copias = 1;
    impressao.pastaPDF = ctx.pastaEvento;
    formulario_.vincular(impressao);
    try {
      zelt_.ImprimirEvento();
      if (aberta && !provaArquivada) {
        try {
          aberta->registrarImpressao();
        } catch (const EFile& erro) {
          // Without its record it is printed again when the mark is finished by a new send.
          ouvinte_.mensagem(erro.what());
        }
      }
      zelt_.ImprimirEventoPDF();
    } catch (const std::exception& ex) {
      ouvinte_.mensagem(ex.what());
    }
  }
  if (aberta && provaArquivada) marcas.remover(marca.id);
  return r.cStat;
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
  const bool anoValido = ano.size() == 4 && IsDigitsOnlyText(ano);
  anoPesquisado_ = anoValido ? std::stoi(ano) : 0;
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
    for (int a = std::stoi(ano); a >= *maisAntigo && !achado; --a) {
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
