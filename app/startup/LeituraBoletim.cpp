/*
 * Turns a bulletin's text into a ConteudoBoletim, or into the few values the message ticker needs.
 * Both readers first cut off what stands well before the marker, split the rest into lines and
 * fields, and go by the key in field 1. LerBoletim looks the key up in kChaves, whose functions
 * fill the Leitura handed to them and can end the reading by setting parar. Lines are applied in
 * the order they come, so a later one can replace what an earlier one set, and what was read
 * before a stop stays in the result.
 */
#include "app/startup/LeituraBoletim.h"

#include "app/core/NomesCores.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"
#include "txt/LineSplitter.h"

namespace jox {

namespace {

// The marker does two jobs: it shows where the bulletin starts, and field 2 of its line says
// whether maintenance is on.
constexpr std::string_view kInicio = "JOX_MNT";

// One reading in progress: the result so far and the legal notice's code it compares with.
struct Leitura {
  ConteudoBoletim r;
  // Starts as the code of the notice already known and changes during the reading, when a line
  // brings a new one.
  std::string codigoAviso;
  std::string cnpj;
  bool primario = true;
  // Set by a key's function; LerBoletim looks at it after each line it has applied.
  bool parar = false;
};

using Aplicar = void (*)(Leitura&, const CamposLinha&);

// Gives nothing for text that is not a whole number, and the caller decides what that means: a bad
// font size stops the reading, a bad count of showings becomes 0.
std::optional<int> Inteiro(std::string_view texto) {
  return ParseInteger<int>(Trim(texto));
}

// A style line: the size when not blank (else the size an earlier line gave stays), then the two
// colours; any of them that does not convert stops the reading with the reason.
std::optional<EstiloBoletim> Estilo(const CamposLinha& f, const std::optional<EstiloBoletim>& antes,
                                    std::optional<std::string>& erro) {
  EstiloBoletim e;
  if (antes) e.tamanhoFonte = antes->tamanhoFonte;
  if (!Trim(f[2]).empty()) {
    e.tamanhoFonte = Inteiro(f[2]);
    if (!e.tamanhoFonte) {
      erro = "'" + f[2] + "' não é um tamanho de fonte válido";
      return std::nullopt;
    }
  }
  // Both colours must convert, with no earlier value to fall back on. The work is done on e, so a
  // failure at the second colour leaves the caller's style untouched.
  for (auto [campo, destino] : {std::pair{3, &e.corFonte}, std::pair{4, &e.corFundo}}) {
    const auto cor = CorPorNome(f[campo]);
    if (!cor) {
      erro = "'" + f[campo] + "' não é uma cor válida";
      return std::nullopt;
    }
    *destino = *cor;
  }
  return e;
}

// The index is 0, 1 or 2, for the keys that end in 1, 2 and 3.
void AvisoLink(Leitura& l, int i, const std::string& valor) {
  l.r.avisoLinks[static_cast<std::size_t>(i)] = valor;
}

// The keys of the bulletin and what each line sets; value k is field k + 1.
constexpr std::pair<std::string_view, Aplicar> kChaves[] = {
    {"JOX_CNX",
     [](Leitura& l, const CamposLinha& f) {
       // Only the primary server's bulletin can redirect; when another server is in use the line
       // has no effect and the reading goes on.
       if (f[2] == "2" && l.primario) {
         l.r.redirecionar = true;
         l.parar = true;
       }
     }},
    {"JOX_WSAT",
     [](Leitura& l, const CamposLinha& f) {
       // Trimmed and put in capitals, so that " s" reads as "S".
       l.r.fontesHora = {UpperCase(Trim(f[2])), UpperCase(Trim(f[3])), UpperCase(Trim(f[4]))};
     }},
    {"JOX_WS2", [](Leitura& l, const CamposLinha& f) { l.r.hostDaytime1 = Trim(f[2]); }},
    {"JOX_WS3", [](Leitura& l, const CamposLinha& f) { l.r.hostDaytime2 = Trim(f[2]); }},
    {"JOX_HVERAODFE",
     [](Leitura& l, const CamposLinha& f) {
       l.r.dataVerao = f[2];
       l.r.verao = f[3];
     }},
    {"JOX_LINKPLAU", [](Leitura& l, const CamposLinha& f) { l.r.programa = CortarLink(f[2], TipoLink::Programa); }},
    {"JOX_LINKDLL", [](Leitura& l, const CamposLinha& f) { l.r.biblioteca = CortarLink(f[2], TipoLink::Biblioteca); }},
    {"JOX_LINKMANUAL", [](Leitura& l, const CamposLinha& f) { l.r.manual = CortarLink(f[2], TipoLink::Manual); }},
    {"JOX_LINK7ZA", [](Leitura& l, const CamposLinha& f) { l.r.seteZipA = CortarLink(f[2], TipoLink::SeteZip); }},
    {"JOX_LINK7ZB", [](Leitura& l, const CamposLinha& f) { l.r.seteZipB = CortarLink(f[2], TipoLink::SeteZip); }},
    {"JOX_LINK7ZC", [](Leitura& l, const CamposLinha& f) { l.r.seteZipC = CortarLink(f[2], TipoLink::SeteZip); }},
    {"JOX_SUPORTEV",
     [](Leitura& l, const CamposLinha& f) {
       l.r.versaoSuporte1 = f[2];
       l.r.versaoSuporte2 = f[3];
     }},
    {"JOX_SUPORTE1", [](Leitura& l, const CamposLinha& f) { l.r.suporte1 = CortarLink(f[2], TipoLink::Suporte); }},
    {"JOX_SUPORTE2", [](Leitura& l, const CamposLinha& f) { l.r.suporte2 = CortarLink(f[2], TipoLink::Suporte); }},
    {"JOX_VNFE400",
     [](Leitura& l, const CamposLinha& f) {
       l.r.versao = f[2];
       // Any value but "S", a blank one included, sets this, and no later line takes it back.
       if (UpperCase(Trim(f[3])) != "S") l.r.desligarPrevalidacao = true;
       l.r.dataVersao = f[4];
     }},
    {"JOX_VDLL", [](Leitura& l, const CamposLinha& f) { l.r.versaoBiblioteca = f[2]; }},
    {"JOX_SEFAZDISP1", [](Leitura& l, const CamposLinha& f) { l.r.sefazDisponibilidade1 = f[2]; }},
    {"JOX_SEFAZDISP2", [](Leitura& l, const CamposLinha& f) { l.r.sefazDisponibilidade2 = f[2]; }},
    {"JOX_SEFAZCONSNFE", [](Leitura& l, const CamposLinha& f) { l.r.sefazConsulta = f[2]; }},
    {"JOX_SINTEGRACONS", [](Leitura& l, const CamposLinha& f) { l.r.sintegraConsulta = f[2]; }},
    {"JOX_CM",
     [](Leitura& l, const CamposLinha& f) {
       // The style so far is passed in so that a blank size keeps the earlier one. On failure that
       // style stays, and Estilo has already put the reason in erro.
       const auto e = Estilo(f, l.r.estiloMensagem, l.r.erro);
       if (!e) {
         l.parar = true;
         return;
       }
       l.r.estiloMensagem = e;
       // Put in capitals but not trimmed: "s" becomes "S", while " s" becomes " S".
       l.r.ligaMensagens = UpperCase(f[5]);
     }},
    {"JOX_MS", [](Leitura& l, const CamposLinha& f) { l.r.mensagem = f[2]; }},
    {"JOX_VSCH400", [](Leitura& l, const CamposLinha& f) { l.r.listagemSchemas = f[2]; }},
    {"JOX_LINKSCH400", [](Leitura& l, const CamposLinha& f) { l.r.schemas = CortarLink(f[2], TipoLink::Schemas); }},
    {"JOX_SCHEMA", [](Leitura& l, const CamposLinha&) { ++l.r.linhasSchema; }},
    {"JOX_AVLCOD",
     [](Leitura& l, const CamposLinha& f) {
       // A notice already known keeps the showings the configuration counted down.
       if (f[2] == l.codigoAviso) return;
       // Remembering the new code makes a second line with the same code in this bulletin count as
       // known.
       l.codigoAviso = f[2];
       l.r.avisoNovo = AvisoLegalBoletim{f[2], Inteiro(f[3]).value_or(0), f[4]};
     }},
    {"JOX_AVLCAB", [](Leitura& l, const CamposLinha& f) { l.r.avisoCabecalho = f[2]; }},
    {"JOX_AVLMENS1",
     [](Leitura& l, const CamposLinha& f) {
       l.r.avisoRecomecado = true;
       // The first paragraph replaces the list, so a notice given twice does not pile up. The
       // later ones are added in the order of their lines, not by the number in their key.
       l.r.avisoParagrafos = {f[2]};
     }},
    {"JOX_AVLMENS2", [](Leitura& l, const CamposLinha& f) { l.r.avisoParagrafos.push_back(f[2]); }},
    {"JOX_AVLMENS3", [](Leitura& l, const CamposLinha& f) { l.r.avisoParagrafos.push_back(f[2]); }},
    {"JOX_AVLMENS4", [](Leitura& l, const CamposLinha& f) { l.r.avisoParagrafos.push_back(f[2]); }},
    {"JOX_AVCM",
     [](Leitura& l, const CamposLinha& f) {
       const auto e = Estilo(f, l.r.estiloAviso, l.r.erro);
       if (e)
         l.r.estiloAviso = e;
       else
         l.parar = true;
     }},
    {"JOX_AVLL1", [](Leitura& l, const CamposLinha& f) { AvisoLink(l, 0, f[2]); }},
    {"JOX_AVLL2", [](Leitura& l, const CamposLinha& f) { AvisoLink(l, 1, f[2]); }},
    {"JOX_AVLL3", [](Leitura& l, const CamposLinha& f) { AvisoLink(l, 2, f[2]); }},
    {"JOX_IDCSC",
     [](Leitura& l, const CamposLinha& f) {
       // Only the line of this company, its number compared as it was typed.
       if (f[2] != l.cnpj) return;
       // If the company has more than one line, the last one stands.
       l.r.csc = CscBoletim{Trim(f[3]), Trim(f[4]), Trim(f[5]), Trim(f[6]), Trim(f[7])};
     }},
};

bool Fim(const CamposLinha& f) { return f[1] == "FIM" && f[2] == "FIM" && f[3] == "FIM"; }

}  // namespace

std::string CortarAntesDoBoletim(std::string_view texto) {
  const auto pos = texto.find(kInicio);
  if (pos == std::string_view::npos) return std::string(texto);
  // The place is counted in characters because Utf8Mid is given characters; the byte position
  // would land too far in after accented letters. With 25 characters before the marker, the first
  // 15 go.
  const std::size_t antes = Utf8Length(texto.substr(0, pos));
  // This also keeps antes - 10, which is unsigned, from wrapping round to a huge number.
  if (antes <= 10) return std::string(texto);
  return Utf8Mid(texto, antes - 10);
}

ConteudoBoletim LerBoletim(std::string_view texto, const ContextoBoletim& contexto) {
  Leitura l;
  l.codigoAviso = contexto.codigoAviso;
  l.cnpj = contexto.cnpj;
  l.primario = contexto.primario;
  const std::string cortado = CortarAntesDoBoletim(texto);
  // A missing marker is only reported here: the lines are still read.
  l.r.inicioEncontrado = cortado.find(kInicio) != std::string::npos;
  for (const std::string& linha : SplitTextLines(cortado)) {
    const CamposLinha f = DividirLinha(linha, false);
    if (Fim(f)) break;
    if (f[1].find(kInicio) != std::string::npos) {
      // Maintenance needs exactly "S"; with another value the line is passed over and the reading
      // goes on.
      if (f[2] != "S") continue;
      l.r.manutencao = true;
      break;
    }
    // The keys in the table are all different, so at most one function runs for a line.
    for (const auto& [chave, aplicar] : kChaves)
      if (f[1] == chave) aplicar(l, f);
    if (l.parar) break;
  }
  return l.r;
}

MensagemBoletim LerMensagemBoletim(std::string_view texto) {
  MensagemBoletim m;
  const std::string cortado = CortarAntesDoBoletim(texto);
  m.inicioEncontrado = cortado.find(kInicio) != std::string::npos;
  // Without the marker nothing is read, so a page that is not a bulletin cannot change the message
  // shown.
  if (!m.inicioEncontrado) return m;
  for (const std::string& linha : SplitTextLines(cortado)) {
    const CamposLinha f = DividirLinha(linha, false);
    if (f[1] == "JOX_MS") {
      // Of several message lines before the style line the last counts; one after it is not
      // reached.
      m.mensagem = f[2];
    } else if (f[1] == "JOX_CM") {
      // The style line ends what the ticker reads, whether it converts or not.
      m.estilo = Estilo(f, std::nullopt, m.erro);
      // A style that does not convert gives false here, yet the ticker goes on: Letreiro::aplicar
      // returns on erro before it gets to the timer.
      m.continuar = m.estilo && UpperCase(f[5]) == "S";
      break;
    }
  }
  return m;
}

}  // namespace jox
