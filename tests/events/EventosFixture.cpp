/*
 * Prepares the folders, service addresses and printed forms that the event tests share, and loads
 * stored documents and reads PDFs back for them.
 */
#include "tests/events/EventosFixture.h"

#include "tests/factory/DocumentosArmazenados.h"

namespace jox::test {

namespace fs = std::filesystem;

EventosFixture::EventosFixture() {
  for (const fs::path& p : {pastaEmail, pastaEvento, pastaInu}) fs::create_directories(p);
  TArquivosConfNFe& a = nfe.Configuracoes().Arquivos();
  a.PathEvento = pastaEvento;
  a.PathInu = pastaInu;
  a.PathNFe = dir / "GERAXML";
  danfe.SetImpressora(&impressora);
  danfec.SetImpressora(&impressora);
}

void EventosFixture::Servicos(const std::vector<std::pair<std::string, std::string>>& linhas) {
  std::string ini;
  // The same lines go to both models' sections, so NF-e and NFC-e reach the same simulator paths.
  for (const char* secao : {"NFe_SP_H", "NFCe_SP_H"}) {
    ini += "[" + std::string(secao) + "]\r\n";
    for (const auto& [servico, caminho] : linhas) ini += servico + "=" + sim.Url(caminho) + "\r\n";
  }
  WriteFile(dir / "servicos.ini", ini);
}

std::string EventosFixture::Localizar(int modelo, int nNF) {
  DocumentoArmazenado d;
  d.modelo = modelo;
  d.nNF = nNF;
  std::string chave;
  const fs::path arquivo = ArquivarDocumento(dir / "NFE" / "P2024_05", d, &chave);
  // Clearing first makes the loaded document the first in the list.
  nfe.NotasFiscais().Clear();
  nfe.NotasFiscais().LoadFromFile(arquivo, false);
  return chave;
}

std::string EventosFixture::TextoDoPdf(const fs::path& pdf) {
  std::string saida;
  // A failed pdftotext gives empty text, so a check for expected content fails instead of reading
  // partial output.
  if (RunCommand("pdftotext " + ShellQuote(pdf.string()) + " -", &saida) != 0) return {};
  return saida;
}

}  // namespace jox::test
