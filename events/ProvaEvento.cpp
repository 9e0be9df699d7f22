/*
 * Turns the mark of a request into a proof file, and reads such files back. DaMarca builds the
 * text and path from the mark, arquivar puts them on the disk, and ArquivarEConcluir removes the
 * mark only once that has succeeded. RespostaDaProvaArquivada goes the other way, filling a mark
 * that has no answer from a proof already filed. The checks search the text for tags and Ids and
 * do not parse the XML.
 */
#include "events/ProvaEvento.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeInutilizacao.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// DaMarca cuts this many bytes off the processed inutilização and puts this text before an event,
// so its length must match the declaration MontarProcInutNFe writes.
constexpr char kDeclaracao[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::uintmax_t kMaxBytesProva = 16 * 1024 * 1024;

// The codes whose answer the component files a processed event for.
bool TemProcessado(const std::string& grupo) {
  for (const char* c : {"<cStat>135</cStat>", "<cStat>136</cStat>", "<cStat>155</cStat>"})
    if (grupo.find(c) != std::string::npos) return true;
  return false;
}

// A processed event cut out of the protocol query's answer takes its namespace from the answer:
// filed on its own it declares it.
std::string ComNamespace(const std::string& proc) {
  // Only the opening tag is looked at, since an xmlns on an inner element does not cover the root.
  const std::size_t fim = proc.find('>');
  if (fim == std::string::npos || proc.substr(0, fim).find("xmlns=") != std::string::npos)
    return proc;
  // The attribute goes in after 14 characters, right behind the element's name, so the text must
  // begin with that tag.
  const std::size_t nome = std::string_view("<procEventoNFe").size();
  return proc.substr(0, nome) + " xmlns=\"" + kNFeNamespace + "\"" + proc.substr(nome);
}

// Whether the text is a proof of that request as SEFAZ registered it.
bool ProvaDoPedido(TipoMarcaEvento tipo, const std::string& id, const std::string& texto) {
  // The quotes are part of the search, so a longer Id that merely starts with this one does not
  // match.
  if (texto.find("Id=\"" + id + "\"") == std::string::npos) return false;
  if (tipo != TipoMarcaEvento::Inutilizacao)
    return MarcasEventos::Registra(tipo, MarcasEventos::GrupoDoEvento(texto, id));
  const std::size_t inicio = texto.find("<retInutNFe");
  const std::size_t fim = texto.find("</retInutNFe>");
  // The order check keeps the unsigned length below from wrapping to a huge value.
  return inicio != std::string::npos && fim != std::string::npos && fim > inicio &&
         MarcasEventos::Registra(tipo, texto.substr(inicio, fim - inicio));
}

}  // namespace

// An event needs one of the accepted codes in its answer, while an inutilização is built from any
// answer that is not empty. A stored registrado wins over a proof rebuilt from request and answer.
std::optional<ProvaEvento> ProvaEvento::DaMarca(TZeltNFe& zelt, const MarcaEvento& m) {
  if (m.resposta.empty()) return std::nullopt;
  TConfiguracoesNFe& conf = zelt.Configuracoes();
  if (m.tipo == TipoMarcaEvento::Inutilizacao) {
    const std::string bytes = TNFeInutilizacao::MontarProcInutNFe(m.versao, m.pedido, m.resposta);
    const fs::path pasta = TNFeInutilizacao::PastaInutilizacao(conf, m.cnpj);
    return ProvaEvento(m.tipo, m.id, pasta / (OnlyNumbers(m.id) + "-procInutNFe.xml"),
                       bytes.substr(std::string_view(kDeclaracao).size()), bytes);
  }
  if (!TemProcessado(m.resposta)) return std::nullopt;
  const std::string texto =
      !m.registrado.empty() ? ComNamespace(m.registrado)
                            : TNFeEnvEvento::MontarProcEvento(m.versao, m.pedido, 1, m.resposta, 1);
  bool ok = false;
  // The first six digits of the Id are the event type: "ID110111..." gives 110111.
  const TkdwTpEvento tipo = CodigoToTpEventoNFe(OnlyNumbers(m.id).substr(0, 6), ok);
  // The folder the component stores the request's processed events in.
  const fs::path pasta = conf.Arquivos().GetPathEvento(tipo, m.cnpj, "", 0);
  return ProvaEvento(m.tipo, m.id, pasta / TNFeEnvEvento::NomeProcEvento(m.id), texto,
                     kDeclaracao + texto);
}

std::optional<std::string> ProvaEvento::ArquivarEConcluir(TZeltNFe& zelt,
                                                          MarcasEventos::Aberta& aberta,
                                                          const MarcasEventos& marcas) {
  try {
    if (const auto prova = DaMarca(zelt, aberta.marca())) prova->arquivar();
  } catch (const std::exception& erro) {
    return std::string(erro.what());
  }
  // Outside the try, so a failed removal is thrown, not returned. A stop before this line leaves
  // the mark, and the next run finds the proof filed and accepts it.
  marcas.remover(aberta.marca().id);
  return std::nullopt;
}

bool ProvaEvento::RespostaDaProvaArquivada(TZeltNFe& zelt, MarcasEventos::Aberta& aberta) {
  const MarcaEvento& m = aberta.marca();
  if (!m.resposta.empty() || m.tipo == TipoMarcaEvento::Inutilizacao) return false;
  bool ok = false;
  const TkdwTpEvento tipo = CodigoToTpEventoNFe(OnlyNumbers(m.id).substr(0, 6), ok);
  if (!ok) return false;
  const fs::path arquivo = zelt.Configuracoes().Arquivos().GetPathEvento(tipo, m.cnpj, "", 0) /
                           TNFeEnvEvento::NomeProcEvento(m.id);
  std::error_code ec;
  // symlink_status does not follow links, so a link under that name is refused; a missing file
  // gives false without a throw.
  if (!fs::is_regular_file(fs::symlink_status(arquivo, ec))) return false;
  const std::string texto = TryReadRegularFileBytes(arquivo, kMaxBytesProva).value_or("");
  const std::size_t inicio = texto.find("<procEventoNFe");
  if (inicio == std::string::npos || !ProvaDoPedido(m.tipo, m.id, texto)) return false;
  // Drops the XML declaration, so the text starts at the root tag as ComNamespace expects.
  const std::string processado = texto.substr(inicio);
  aberta.registrarRegistrado(processado, MarcasEventos::GrupoDoProcessado(processado));
  return true;
}

bool ProvaEvento::FaixaGuardada(const fs::path& arquivo, const std::string& id) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(arquivo, ec))) return false;
  const std::string texto = ReadRegularFileBytes(arquivo, kMaxBytesProva);
  const std::size_t inicio = texto.find("<retInutNFe");
  const std::size_t fim = texto.find("</retInutNFe>");
  if (texto.find("Id=\"" + id + "\"") == std::string::npos || inicio == std::string::npos ||
      fim == std::string::npos || fim < inicio)
    return false;
  // The codes are sought in the answer group alone, so a cStat elsewhere in the file proves
  // nothing.
  const std::string grupo = texto.substr(inicio, fim - inicio);
  if (grupo.find("<cStat>102</cStat>") == std::string::npos &&
      grupo.find("<cStat>563</cStat>") == std::string::npos)
    return false;
  // The folder is synced too, so that the file's name lasts through a crash along with its
  // content.
  FileSyncer().Sync({arquivo}, {arquivo.parent_path()});
  return true;
}

void ProvaEvento::arquivar() const {
  std::error_code ec;
  const bool ha = fs::is_regular_file(fs::symlink_status(arquivo_, ec));
  // Different bytes are accepted when they prove the same request, so a proof already filed is not
  // overwritten.
  if (ha &&
      (FileHasContent(arquivo_, bytes_) ||
       ProvaDoPedido(tipo_, id_, TryReadRegularFileBytes(arquivo_, kMaxBytesProva).value_or("")))) {
    // Written already (by the component, or before a crash): on the disk before it is counted.
    FileSyncer().Sync({arquivo_}, {arquivo_.parent_path()});
    return;
  }
  WriteFileAtomicMakingFolder(arquivo_, bytes_, kDefaultFilePerms, WriteSync::Durable);
}

}  // namespace jox
