/*
 * Builds NF-e and NFC-e documents as the archive holds them and files them for tests. A factory
 * document is changed as asked, run through the writer, and wrapped in nfeProc with a protocol
 * made from its key and digest. Both filing functions share that path, so file name and contents
 * carry the same key.
 */
#include "tests/factory/DocumentosArmazenados.h"

#include "model/Decimal.h"
#include "model/TextUtils.h"
#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox::test {

ArquivoArmazenado NFeProcArmazenado(const DocumentoArmazenado& d) {
  TNFe nfe = d.modelo == 65 ? NFeBase65() : NFeBase55();
  nfe.Ide.nNF = d.nNF;
  nfe.Ide.dEmi = d.dEmi;
  nfe.Ide.natOp = d.natOp;
  nfe.Ide.tpAmb = d.producao ? taProducao : taHomologacao;
  nfe.Dest.CNPJCPF = d.destCNPJCPF;
  nfe.Dest.xNome = d.destNome;
  nfe.Dest.Email = d.destEmail;
  // Only the total and the payment follow vNF; the item and vProd stay at the factory's 20.00.
  nfe.Total.ICMSTot.vNF = Decimal4::Parse(d.vNF);
  nfe.pag.Items(0).vPag = nfe.Total.ICMSTot.vNF;
  const Geracao g = Gerar(nfe);
  std::string corpo = g.xml;
  const std::size_t inicio = corpo.find("<NFe");
  if (inicio == std::string::npos) ADD_FAILURE() << "the writer gave no NFe element";
  corpo = corpo.substr(inicio);
  ArquivoArmazenado a;
  // Read after Gerar, because the factory leaves the ID unset.
  a.chave = OnlyNumbers(nfe.infNFe.ID);
  a.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
          "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
          corpo + ProtNFeAutorizado(a.chave, d.producao ? "1" : "2", nfe.signature.DigestValue) + d.depoisDoProtocolo +
          "</nfeProc>";
  return a;
}

std::filesystem::path ArquivarDocumento(const std::filesystem::path& pasta, const DocumentoArmazenado& d,
                                        std::string* chave) {
  const ArquivoArmazenado a = NFeProcArmazenado(d);
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / (a.chave + "-nfe.xml");
  WriteFile(arquivo, a.xml);
  if (chave) *chave = a.chave;
  return arquivo;
}

std::filesystem::path ArquivarComProtocolo(const std::filesystem::path& pasta, const DocumentoArmazenado& d,
                                           std::string* chave) {
  // Held locally because the protocol file's name needs the key even when the caller passes null.
  std::string propria;
  const auto arquivo = ArquivarDocumento(pasta, d, &propria);
  WriteFile(pasta / (propria + "-prot.xml"), "<protNFe/>");
  if (chave) *chave = propria;
  return arquivo;
}

}  // namespace jox::test
