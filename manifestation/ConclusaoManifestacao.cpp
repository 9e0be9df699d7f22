#include "manifestation/ConclusaoManifestacao.h"

#include <exception>

#include "component/TZeltNFe.h"
#include "events/EnvioMarcadoEvento.h"
#include "events/ProvaEvento.h"
#include "events/RetornoSefaz.h"
#include "manifestation/ListaManifestacoes.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "stored/IFormularioDocumento.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// What the operator's lines add after a step left owed.
constexpr char kDepois[] =
    " Fica para o próximo envio desta manifestação ou o próximo início do programa.";

const TipoManifestacao* TipoDoId(const std::string& id) {
  const std::string codigo = OnlyNumbers(id).substr(0, 6);
  for (const TipoManifestacao& t : kTiposManifestacao)
    if (t.codigoEvento == codigo) return &t;
  return nullptr;
}

}  // namespace

std::string ConclusaoManifestacao::Nome(const MarcaEvento& m) {
  return "A manifestação da N.F.e. " + m.chave;
}

RegistroManifestacao ConclusaoManifestacao::Registro(const MarcaEvento& m) {
  const TRetInfEvento r = EnvioMarcadoEvento::RetornoDoGrupo(m.resposta);
  RegistroManifestacao registro;
  if (const TipoManifestacao* tipo = TipoDoId(m.id)) registro.tipo = std::string(tipo->codigo);
  registro.dataHora = m.dataEnvio;
  registro.justificativa = m.justificativa;
  registro.cStat = std::to_string(r.cStat);
  registro.xMotivo = r.xMotivo;
  registro.dhRegEvento = DataHoraDoRetorno(r.dhRegEvento);
  registro.xEvento = r.xEvento;
  registro.nProt = r.nProt;
  return registro;
}

ConclusaoManifestacao::Lugar ConclusaoManifestacao::LugarNaLista(
    const ControleManifestacoes& tabela, const std::string& chave, const std::string& tipo,
    const std::string& protocolo) {
  Lugar lugar;
  for (int nfe = 1; nfe <= tabela.contagemNFe(); ++nfe) {
    if (tabela.linha(4 * nfe - 3)[0] != chave) continue;
    for (int slot = 1; slot <= 4; ++slot) {
      const ControleManifestacoes::Linha& l = tabela.linha(4 * nfe - 4 + slot);
      if (!protocolo.empty() && l[15] == protocolo && l[8] == tipo)
        return {Lugar::Registrado, nfe, slot};
      // A slot is free while its sending date is blank, as the screen takes it.
      if (lugar.situacao != Lugar::Livre && Trim(l[9]).empty()) lugar = {Lugar::Livre, nfe, slot};
    }
    if (lugar.situacao == Lugar::SemNFe) lugar.situacao = Lugar::SemSlotLivre;
  }
  return lugar;
}

bool ConclusaoManifestacao::concluir(MarcasEventos::Aberta& aberta, const MarcasEventos& marcas,
                                     const LugaresManifestacao& lugares, ListaManifestacoes* lista,
                                     bool daMarca) {
  // Each step is tried whatever the one before left owed: the proof, the list and the print
  // do not wait on one another.
  const bool prova = arquivarProva(aberta);
  const bool listada = registrarNaLista(aberta, lugares, lista, daMarca);
  const bool impressa = imprimir(aberta, lugares, daMarca);
  if (!prova || !listada || !impressa) return false;
  marcas.remover(aberta.marca().id);
  return true;
}

bool ConclusaoManifestacao::arquivarProva(MarcasEventos::Aberta& aberta) {
  const MarcaEvento& m = aberta.marca();
  if (m.provaArquivada) return true;
  try {
    if (const auto prova = ProvaEvento::DaMarca(zelt_, m)) prova->arquivar();
  } catch (const std::exception& erro) {
    avisar_(Nome(m) + " foi registrada pela SEFAZ, mas o seu comprovante não pôde ser gravado: " +
            TextoEmUmaLinha(erro.what()) +
            ". Ele será gravado no próximo envio desta manifestação ou no próximo início do "
            "programa.");
    return false;
  }
  try {
    aberta.registrarProva();
  } catch (const EFile& erro) {
    // Filed all the same: a crash now files it again, as it is.
    avisar_(Nome(m) + ": o comprovante foi gravado, mas a sua marca não pôde anotá-lo: " +
            TextoEmUmaLinha(erro.what()) + ".");
  }
  return true;
}

bool ConclusaoManifestacao::registrarNaLista(MarcasEventos::Aberta& aberta,
                                             const LugaresManifestacao& lugares,
                                             ListaManifestacoes* lista, bool daMarca) {
  const MarcaEvento& m = aberta.marca();
  // A mark of the earlier form names no month: its send recorded the slot on the screen.
  if (m.listaRegistrada || m.mesLista.empty()) return true;
  const RegistroManifestacao registro = Registro(m);
  const fs::path pasta = lugares.pastaTrabalho / "Downloads" / m.mesLista;
  const fs::path arquivo = pasta / ControleManifestacoes::kNomeArquivo;
  const std::string comProtocolo = ", protocolo " + registro.nProt;
  // The open list of that month is the file's text: written through it, closing it keeps the
  // slot.
  const bool pelaLista =
      lista && lista->estado().telaVisivel && lista->estado().PastaControleMes == pasta;
  try {
    ControleManifestacoes lida;
    if (!pelaLista) {
      std::error_code ec;
      // The list's folder is made by the folder tree, never here: one missing is told.
      if (!fs::is_directory(pasta, ec)) throw EFile("a pasta " + pasta.string() + " não existe");
      lida.carregar(arquivo);
    }
    const ControleManifestacoes& tabela = pelaLista ? lista->tabela() : lida;
    // Her answer to this run's own send is in no slot yet; one finished from its mark may be.
    const Lugar lugar =
        LugarNaLista(tabela, m.chave, registro.tipo, daMarca ? registro.nProt : std::string());
    switch (lugar.situacao) {
      case Lugar::Registrado:
        break;
      case Lugar::SemNFe:
        // Nowhere to record it, as with no free slot: her registration stands in its proof.
        avisar_(Nome(m) + " foi registrada pela SEFAZ" + comProtocolo +
                ", mas não foi anotada na lista do mês: " + arquivo.string() +
                " não tem esta N.F.e.");
        break;
      case Lugar::SemSlotLivre:
        // The screen's own send records nothing when the four slots are taken, and says
        // nothing; finished from the mark, it is told.
        if (daMarca)
          avisar_(Nome(m) + " foi registrada pela SEFAZ" + comProtocolo +
                  ", mas não foi anotada na lista do mês: os quatro envios desta N.F.e. em " +
                  arquivo.string() + " estão ocupados.");
        break;
      case Lugar::Livre:
        if (pelaLista) {
          lista->registrarSlot(lugar.nfe, lugar.slot, registro);
        } else {
          lida.registrar(lugar.nfe, lugar.slot, registro);
          lida.gravar(arquivo);
        }
        break;
    }
  } catch (const std::exception& erro) {
    avisar_(Nome(m) + " foi registrada pela SEFAZ" + comProtocolo +
            ", mas não pôde ser anotada na lista do mês (" + arquivo.string() +
            "): " + TextoEmUmaLinha(erro.what()) + "." + kDepois);
    return false;
  }
  try {
    aberta.registrarLista();
  } catch (const EFile& erro) {
    // The list holds her protocol: a crash now finds it there and records nothing twice.
    avisar_(Nome(m) +
            ": a anotação na lista do mês foi feita, mas a sua marca não pôde "
            "anotá-la: " +
            TextoEmUmaLinha(erro.what()) + ".");
  }
  return true;
}

bool ConclusaoManifestacao::imprimir(MarcasEventos::Aberta& aberta,
                                     const LugaresManifestacao& lugares, bool daMarca) {
  const MarcaEvento& m = aberta.marca();
  try {
    // The event as the printed form reads it: the request as sent and her answer.
    if (daMarca) EnvioMarcadoEvento::CarregarEvento(zelt_, m, m.registrado);
    ImpressaoDocumento impressao;
    impressao.modelo = 55;
    impressao.previa = true;
    impressao.copias = 1;
    impressao.pastaPDF = lugares.pastaEvento;
    formulario_.vincular(impressao);
    if (!m.impresso) {
      zelt_.ImprimirEvento();
      // Recorded at once: a crash from here on never previews it again.
      try {
        aberta.registrarImpressao();
      } catch (const EFile& erro) {
        avisar_(Nome(m) + ": a impressão foi feita, mas a sua marca não pôde anotá-la: " +
                TextoEmUmaLinha(erro.what()) + ".");
      }
    }
    zelt_.ImprimirEventoPDF();
  } catch (const std::exception& erro) {
    avisar_(
        Nome(m) + " foi registrada pela SEFAZ, mas " +
        (m.impresso ? "o seu PDF não pôde ser gravado: " : "a sua impressão não pôde ser feita: ") +
        TextoEmUmaLinha(erro.what()) + "." + kDepois);
    return false;
  }
  return true;
}

}  // namespace jox
