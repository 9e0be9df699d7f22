/*
 * Asks the distribution service for documents after the last NSU and adds their NF-e summaries to
 * the month's list. buscarNovas loads the list first, because AcrescentarResumos compares each key
 * with the loaded table; then it saves, hands on the new NSU and moves the screen to the first
 * addition. A failed load or request ends with 0 and leaves the NSU where it was.
 */
#include "manifestation/DistribuicaoManifestacoes.h"

#include <exception>

#include "component/TZeltNFe.h"
#include "component/messages/TRetDistDFeInt.h"
#include "component/services/TDistribuicaoDFe.h"
#include "component/services/TWebServices.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"

namespace jox {

int DistribuicaoManifestacoes::AcrescentarResumos(const TRetDistDFeInt& retorno,
                                                  ListaManifestacoes& lista) {
  int novas = 0;
  for (int i = 0; i < retorno.docZip.Count(); ++i) {
    const TdocZipCollectionItem& item = retorno.docZip.Items(i);
    if (!item.schemaConhecido || item.schema != schresNFe) continue;
    const TresDFe& r = item.resDFe;
    // A key outside the layout could never be manifested and would name files later.
    if (r.chDFe.size() != 44 || !IsDigitsOnlyText(r.chDFe)) continue;
    // Each addition enters the table at once, so this also catches a key that comes twice in the
    // same answer.
    if (lista.tabela().contemChave(r.chDFe)) continue;
    CabecalhoManifestacao c;
    c.chave = r.chDFe;
    c.cnpj = r.CNPJCPF;
    c.emissao = FormatDateTime("dd/mm/yyyy hh:nn:ss", r.dhEmi);
    c.nome = r.xNome;
    // In the 44-digit key the number follows state, year and month, CNPJ, model and series: 2 + 4
    // + 14 + 2 + 3 = 25 digits. Its leading zeros are kept.
    c.numero = r.chDFe.substr(25, 9);
    c.valor = ControleManifestacoes::ValorCurto(r.vNF);
    c.protocolo = r.nProt;
    lista.acrescentar(c);
    ++novas;
  }
  return novas;
}

int DistribuicaoManifestacoes::buscarNovas(const ContextoManifestacao& ctx) {
  if (!lista_.CARREGAMANIFMES(ctx)) return 0;
  lista_.primeira();

  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
  try {
    zelt_.DistribuicaoDFe(zelt_.Configuracoes().WebServices().UFCodigo(),
                          OnlyNumbers(ctx.cnpjEmpresa), ctx.ultimoNsu, "", "");
  } catch (const std::exception& ex) {
    ouvinte_.mensagem(ex.what());
    return 0;
  }

  const TRetDistDFeInt& retorno = zelt_.WebServices().DistribuicaoDFe().retDistDFeInt();
  const int novas = retorno.cStat == 138 ? AcrescentarResumos(retorno, lista_) : 0;
  // The new lines reach the file before the last NSU moves: a crash in between asks again
  // for what is already listed, never skips it.
  if (novas > 0 && !lista_.gravarControle()) return novas;
  ouvinte_.nsuRecebido(retorno.ultNSU);

  lista_.ajustarMaximo();
  if (lista_.tabela().contagemLinhas() > 0) {
    // New NF-e stand at the end, so novas - 1 steps back from the last reach the first of them:
    // with 3 old and 2 new, one step goes from 5 to 4.
    lista_.ultima();
    for (int i = 1; i < novas; ++i) lista_.anterior();
  }
  ouvinte_.mensagem(novas > 0 ? "Foram encontradas: " + std::to_string(novas) +
                                    " N.F.e. para serem manifestadas!"
                              : "Não foi encontrada nenhuma NFE para manifestação!");
  // Made visible only now: while the position is hidden, the moves above give no end-of-file
  // message.
  lista_.mostrarPosicao(true);
  return novas;
}

}  // namespace jox
