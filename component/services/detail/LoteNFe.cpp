/*
 * Helpers for the batch and query services: they find a document by its key, attach an
 * authorisation protocol to it or take one off, and offer text and gzip functions.
 * AplicarProtocolo is the central one: it checks the digest, copies the protocol fields, and for a
 * confirmed status joins signed XML and protocol into one document and saves it. The documents
 * stay in the caller's list and are changed in place.
 */
#include "component/services/detail/LoteNFe.h"

#include <zlib.h>

#include <filesystem>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/CodigosStatus.h"
#include "component/documents/TNotasFiscais.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/TProcNFe.h"
#include "model/TextUtils.h"

namespace jox::lote {

// The pointer refers to an item of the list, which keeps ownership.
NotaFiscal* NotaDaChave(TNotasFiscais& notas, std::string_view chave) {
  const std::string digitos = OnlyNumbers(chave);
  for (std::size_t i = 0; i < notas.Count(); ++i)
    if (notas.Items(i).NumID() == digitos) return &notas.Items(i);
  return nullptr;
}

void AplicarProtocolo(NotaFiscal& nota, const TProcNFe& protocolo, const std::string& versaoServico,
                      IDonoServicos& dono,
                      const std::function<void(TGeradorOpcoes&)>& copiarOpcoes) {
  TConfiguracoesNFe& c = dono.Configuracoes();
  TNFe& nfe = nota.NFe();
  // Comes before any field is written, so a mismatch leaves the document as it was. A protocol
  // that carries no digest skips the comparison.
  if (c.Geral().ValidarDigest && !protocolo.digVal.empty() &&
      protocolo.digVal != nfe.signature.DigestValue)
    throw EZeltNFeException("DigestValue do documento " + nota.NumID() + " não confere.");

  TProcNFe& p = nfe.procNFe;
  p.tpAmb = protocolo.tpAmb;
  p.verAplic = protocolo.verAplic;
  p.chNFe = protocolo.chNFe;
  p.dhRecbto = protocolo.dhRecbto;
  p.nProt = protocolo.nProt;
  p.digVal = protocolo.digVal;
  p.cStat = protocolo.cStat;
  p.xMotivo = protocolo.xMotivo;
  p.cMsg = protocolo.cMsg;
  p.xMsg = protocolo.xMsg;

  // A status that is not confirmed ends here: its code and reason are recorded, while the
  // document's XML and files stay unchanged.
  if (!detail::CstatConfirmada(protocolo.cStat)) return;

  TProcNFe proc;
  std::string assinado = nota.XMLAssinado();
  // The signed XML is about to be nested inside another element, where an XML declaration is not
  // allowed. With the declaration opening at 0 and its closing mark at 19, 19 + 2 - 0 = 21
  // characters are removed.
  const std::size_t inicio = assinado.find("<?");
  if (inicio != std::string::npos) {
    const std::size_t fim = assinado.find("?>", inicio);
    if (fim != std::string::npos) assinado.erase(inicio, fim + 2 - inicio);
  }
  proc.XML_NFe = assinado;
  proc.XML_prot = protocolo.XML_prot;
  proc.Versao = versaoServico;
  copiarOpcoes(proc.Gerador.Opcoes);
  proc.GerarXML();
  nota.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);

  if (!c.Arquivos().Salvar || (c.Arquivos().SalvarApenasNFeProcessadas && !nota.Processada()))
    return;
  std::string regravado;
  // A file the document already has is rewritten under its present name. GravarXML then runs only
  // if the calculated name differs, which avoids writing one file twice; with nothing rewritten,
  // regravado is empty and the calculated name gets its file.
  if (!nota.NomeArq().empty() && std::filesystem::exists(nota.NomeArq())) {
    dono.Gravar(nota.NomeArq(), nota.XMLOriginal(), {}, true);
    regravado = nota.NomeArq();
  }
  if (regravado != nota.CalcularNomeArquivoCompleto()) nota.GravarXML();
}

// Goes through the whole list, since the key may occur more than once, where NotaDaChave stops at
// the first match. tpAmb keeps its value, and so does the document's XML.
void DesfazerProtocolo(TNotasFiscais& notas, std::string_view chave) {
  const std::string digitos = OnlyNumbers(chave);
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    NotaFiscal& nota = notas.Items(i);
    if (nota.NumID() != digitos) continue;
    TProcNFe& p = nota.NFe().procNFe;
    p.verAplic.clear();
    p.chNFe.clear();
    p.dhRecbto = 0;
    p.nProt.clear();
    p.digVal.clear();
    p.cStat = 0;
    p.xMotivo.clear();
    p.cMsg = 0;
    p.xMsg.clear();
  }
}

std::string LinhaLog(std::string_view rotulo, std::string_view valor) {
  return std::string(rotulo) + ": " + std::string(valor) + " \r\n";
}

std::string DataHoraLog(TDateTime valor) {
  return valor == 0 ? "" : FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

// Searches a lowercased copy but cuts from the original, so the text between matches keeps its
// case. Replacing "x" by "yy" in "aXbx" finds positions 1 and 3 and gives "ayybyy". The search
// resumes after each match in the old text, so a replacement that contains the searched text
// cannot loop. With no match texto is left untouched.
bool SubstituirSemCaixa(std::string& texto, std::string_view de, std::string_view para) {
  if (de.empty()) return false;
  const std::string alvo = LowerCase(de);
  // ASCII folding keeps positions aligned with the original text; one pass, one new text.
  std::string minusculo = texto;
  for (char& ch : minusculo)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  std::size_t pos = minusculo.find(alvo);
  if (pos == std::string::npos) return false;
  std::string resultado;
  resultado.reserve(texto.size());
  std::size_t inicio = 0;
  for (; pos != std::string::npos; pos = minusculo.find(alvo, inicio)) {
    resultado.append(texto, inicio, pos - inicio);
    resultado.append(para);
    inicio = pos + de.size();
  }
  resultado.append(texto, inicio, std::string::npos);
  texto = std::move(resultado);
  return true;
}

std::string CompactarGzip(std::string_view dados) {
  z_stream z{};
  // 15 + 16: the largest window with a gzip header and trailer.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EZeltDFeException("Erro ao compactar: " + std::string(z.msg ? z.msg : "zlib"));
  // Room for the worst case, so that a single deflate call with Z_FINISH can take all the input
  // and end the stream.
  std::string saida(deflateBound(&z, static_cast<uLong>(dados.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::string erro = z.msg ? z.msg : "zlib";
  // The stream is released before the result is judged, so a failure frees it too; the message was
  // copied beforehand.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EZeltDFeException("Erro ao compactar: " + erro);
  // Cuts the buffer from its worst-case size to the bytes really produced.
  saida.resize(z.total_out);
  return saida;
}

}  // namespace jox::lote
