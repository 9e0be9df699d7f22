#include "support/app/OrdemDeGravacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jox::test {
namespace {


const std::string kChaveRegistrada = "35240511222333000181550010000003101000003106";
const std::string kMarcaDoEnvioRegistrada =
    "/w/Pendentes/" + kChaveRegistrada + ".T_VALIDOU.pendente";
const std::string kMarcaDoArquivoRegistrada = "/w/Pendentes/" + kChaveRegistrada + ".pendente";
const std::string kDocumentoRegistrado = "/w/GERAXML/" + kChaveRegistrada + "-nfe.xml";
const std::string kMarcaDaDanfe = "/w/Pendentes/" + kChaveRegistrada + ".T_DANFE.pendente";
const std::string kMarcaDoEmail = "/w/Pendentes/" + kChaveRegistrada + ".T_EMAIL.pendente";

std::string HexDaMarca(const std::string& bytes) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string h;
  for (const char c : bytes) {
    h += kDigitos[static_cast<unsigned char>(c) >> 4];
    h += kDigitos[static_cast<unsigned char>(c) & 0x0F];
  }
  return h;
}

std::string Evento(const std::string& quem, const std::string& evento, int inode,
                   const std::string& caminho = {}, const std::string& extra = {}) {
  return "REG|" + std::string(quem == "P" ? "100" : "101") + "|" + quem + "|" + evento + "|" +
         std::to_string(inode) + "|" + caminho + "|" + extra;
}

// A sync of a file's bytes, or of a folder, begun and ended by the program's thread.
std::vector<std::string> Sincronia(int inode, const std::string& caminho, bool pasta) {
  return {Evento("P", "SYNC_I", inode, caminho, pasta ? "D" : "F"),
          Evento("P", "SYNC_F", inode, caminho, pasta ? "D" : "F")};
}

std::vector<std::string> EmSequencia(std::initializer_list<std::vector<std::string>> partes) {
  std::vector<std::string> r;
  for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// The signed document written as the store writes it (an unnamed file of the folder given its
// name), then the send's mark (%7C is a "|" inside a value, as the marks write one).
std::vector<std::string> DocumentoEMarcaDoEnvioRegistrados() {
  const std::string marca = "FORMATO|2\r\nCHAVE|" + kChaveRegistrada +
                            "\r\nPASSO|T_VALIDOU\r\nDOCUMENTO|" + kDocumentoRegistrado + "\r\n";
  return {Evento("P", "ESCREVER", 10, "/w/GERAXML/#10 (deleted)"),
          Evento("P", "NOMEAR", 10, kDocumentoRegistrado),
          Evento("P", "ESCREVER", 20, "/w/Pendentes/#20 (deleted)", HexDaMarca(marca)),
          Evento("P", "NOMEAR", 20, kMarcaDoEnvioRegistrada)};
}

// A record and the rules it breaks, in the reader's words.
struct CasoDeRegistro {
  const char* nome;
  std::vector<std::string> registro;
  std::vector<std::string> violacoes;
};

TEST(OrdemDeGravacao, TheRequestLeavesOnlyWithTheSendsMarkAndItsDocumentOnTheDisk) {
  const std::string naoGravado = "When a request left: GERAXML/" + kChaveRegistrada +
                                 "-nfe.xml, which the mark Pendentes/" + kChaveRegistrada +
                                 ".T_VALIDOU.pendente names as DOCUMENTO, was not on the disk";
  const std::string marcaNaoGravada = "When a request left: the mark Pendentes/" +
                                      kChaveRegistrada + ".T_VALIDOU.pendente was not on the disk";
  const auto marcaGravada = EmSequencia(
      {Sincronia(20, "/w/Pendentes/#20 (deleted)", false), Sincronia(2, "/w/Pendentes", true)});
  const CasoDeRegistro casos[] = {
      {"the document's bytes and name synced with the mark",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(10, kDocumentoRegistrado, false),
                    Sincronia(1, "/w/GERAXML", true),
                    marcaGravada,
                    {Evento("T", "REDE", 0)}}),
       {}},
      {"the mark synced, the document not",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(), marcaGravada, {Evento("T", "REDE", 0)}}),
       {naoGravado}},
      {"the document's bytes synced, not its folder",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(10, kDocumentoRegistrado, false),
                    marcaGravada,
                    {Evento("T", "REDE", 0)}}),
       {naoGravado}},
      {"the folder synced, not the bytes",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(1, "/w/GERAXML", true),
                    marcaGravada,
                    {Evento("T", "REDE", 0)}}),
       {naoGravado}},
      // A sync begun before the name was given does not hold it, whenever it ends.
      {"the folder's sync begun before the name",
       EmSequencia({{Evento("T", "SYNC_I", 1, "/w/GERAXML", "D")},
                    DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(10, kDocumentoRegistrado, false),
                    {Evento("T", "SYNC_F", 1, "/w/GERAXML", "D")},
                    marcaGravada,
                    {Evento("T", "REDE", 0)}}),
       {naoGravado}},
      // A sync not ended when the request leaves holds nothing yet.
      {"the document's sync still running",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(1, "/w/GERAXML", true),
                    {Evento("T", "SYNC_I", 10, kDocumentoRegistrado, "F")},
                    marcaGravada,
                    {Evento("P", "REDE", 0)},
                    {Evento("T", "SYNC_F", 10, kDocumentoRegistrado, "F")}}),
       {naoGravado}},
      {"a sync that failed",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(1, "/w/GERAXML", true),
                    {Evento("T", "SYNC_I", 10, kDocumentoRegistrado, "F"),
                     Evento("T", "SYNC_F", 10, kDocumentoRegistrado, "F!")},
                    marcaGravada,
                    {Evento("P", "REDE", 0)}}),
       {naoGravado}},
      {"nothing synced",
       EmSequencia({DocumentoEMarcaDoEnvioRegistrados(), {Evento("T", "REDE", 0)}}),
       {marcaNaoGravada, naoGravado}},
      // The marks' folder made in the run keeps nothing until its own name is synced.
      {"the marks' folder new and its name not synced",
       EmSequencia({{Evento("P", "PASTA", 2, "/w/Pendentes")},
                    DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(10, kDocumentoRegistrado, false),
                    Sincronia(1, "/w/GERAXML", true),
                    marcaGravada,
                    {Evento("T", "REDE", 0)}}),
       {marcaNaoGravada}},
      {"the marks' folder new and its name synced",
       EmSequencia({{Evento("P", "PASTA", 2, "/w/Pendentes")},
                    Sincronia(3, "/w", true),
                    DocumentoEMarcaDoEnvioRegistrados(),
                    Sincronia(10, kDocumentoRegistrado, false),
                    Sincronia(1, "/w/GERAXML", true),
                    marcaGravada,
                    {Evento("T", "REDE", 0)}}),
       {}},
  };
  for (const CasoDeRegistro& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(OrdemDeGravacao(c.registro).Violacoes("/w"), c.violacoes);
  }
}

TEST(OrdemDeGravacao, AMarkReplacesAnOlderOneOnlyOnceItIsOnTheDiskWithWhatItNames) {
  const std::string arquivado = "/w/NFE/" + kChaveRegistrada + "-nfe.xml";
  const std::string copia = "/w/TXT/nota.txt";
  const std::string marca = "CHAVE|" + kChaveRegistrada + "\r\nPASSO|T_TX\r\nDOCUMENTO|" +
                            arquivado + "\r\nENTRADA|/w/entrada/nota.txt\r\nCOPIAENTRADA|" + copia +
                            "\r\n";
  // The send's mark and its document on the disk; the filing links the document into the
  // archive, copies the input and writes the next mark.
  const auto antes = EmSequencia(
      {DocumentoEMarcaDoEnvioRegistrados(),
       Sincronia(10, kDocumentoRegistrado, false),
       Sincronia(1, "/w/GERAXML", true),
       Sincronia(20, kMarcaDoEnvioRegistrada, false),
       Sincronia(2, "/w/Pendentes", true),
       {Evento("P", "NOMEAR", 10, arquivado), Evento("P", "ESCREVER", 30, "/w/TXT/#30 (deleted)"),
        Evento("P", "NOMEAR", 30, copia),
        Evento("P", "ESCREVER", 40, "/w/Pendentes/#40 (deleted)", HexDaMarca(marca)),
        Evento("P", "NOMEAR", 40, kMarcaDoArquivoRegistrada)}});
  const auto tudo = EmSequencia({Sincronia(40, kMarcaDoArquivoRegistrada, false),
                                 Sincronia(2, "/w/Pendentes", true),
                                 Sincronia(10, arquivado, false), Sincronia(4, "/w/NFE", true),
                                 Sincronia(30, copia, false), Sincronia(5, "/w/TXT", true)});
  const std::string quando =
      "When the mark Pendentes/" + kChaveRegistrada + ".T_VALIDOU.pendente went: ";
  const CasoDeRegistro casos[] = {
      {"the older mark removed after the filing's pass",
       EmSequencia({antes, tudo, {Evento("T", "APAGAR", 20, kMarcaDoEnvioRegistrada)}}),
       {}},
      {"removed at once",
       EmSequencia({antes, {Evento("P", "APAGAR", 20, kMarcaDoEnvioRegistrada)}}),
       {quando + "the mark Pendentes/" + kChaveRegistrada + ".pendente was not on the disk",
        quando + "TXT/nota.txt, which the mark Pendentes/" + kChaveRegistrada +
            ".pendente names as COPIAENTRADA, was not on the disk",
        quando + "NFE/" + kChaveRegistrada + "-nfe.xml, which the mark Pendentes/" +
            kChaveRegistrada + ".pendente names as DOCUMENTO, was not on the disk"}},
      // The archived document is the work document's own bytes, linked: synced once, by
      // either name.
      {"the archive's folder not synced",
       EmSequencia({antes,
                    Sincronia(40, kMarcaDoArquivoRegistrada, false),
                    Sincronia(2, "/w/Pendentes", true),
                    Sincronia(30, copia, false),
                    Sincronia(5, "/w/TXT", true),
                    {Evento("T", "APAGAR", 20, kMarcaDoEnvioRegistrada)}}),
       {quando + "NFE/" + kChaveRegistrada + "-nfe.xml, which the mark Pendentes/" +
        kChaveRegistrada + ".pendente names as DOCUMENTO, was not on the disk"}},
      {"the input taken out before the input's copy was synced",
       EmSequencia({antes,
                    Sincronia(40, kMarcaDoArquivoRegistrada, false),
                    Sincronia(2, "/w/Pendentes", true),
                    Sincronia(10, arquivado, false),
                    Sincronia(4, "/w/NFE", true),
                    Sincronia(30, copia, false),
                    {Evento("P", "APAGAR", 7, "/w/entrada/nota.txt")}}),
       {"When the input entrada/nota.txt left the watch folder: TXT/nota.txt, which the "
        "mark Pendentes/" +
        kChaveRegistrada + ".pendente names as COPIAENTRADA, was not on the disk"}},
      // Moved on by a rename, a mark on the disk stays there under its old name or its new one.
      {"the input taken out after the mark moved on, the move not synced",
       EmSequencia({antes,
                    tudo,
                    {Evento("P", "RENOMEAR", 40, kMarcaDaDanfe, kMarcaDoArquivoRegistrada),
                     Evento("P", "APAGAR", 7, "/w/entrada/nota.txt")}}),
       {}},
      // A mark's next text under a temporary name, renamed over: not on the disk until the folder
      // is synced after the rename, so the older mark may not go before.
      {"the older mark removed before the next one's rename was synced",
       EmSequencia({antes,
                    tudo,
                    {Evento("P", "RENOMEAR", 40, kMarcaDaDanfe, kMarcaDoArquivoRegistrada),
                     Evento("P", "ESCREVER", 50, "/w/Pendentes/#50 (deleted)", HexDaMarca(marca)),
                     Evento("P", "NOMEAR", 50, "/w/Pendentes/.temporario.tmp")},
                    Sincronia(50, "/w/Pendentes/.temporario.tmp", false),
                    {Evento("P", "RENOMEAR", 50, kMarcaDoEmail, "/w/Pendentes/.temporario.tmp"),
                     Evento("P", "APAGAR", 40, kMarcaDaDanfe)}}),
       {"When the mark Pendentes/" + kChaveRegistrada +
        ".T_DANFE.pendente went: the mark Pendentes/" + kChaveRegistrada +
        ".T_EMAIL.pendente was not on the disk"}},
      // The last mark of a key goes with nothing to replace it.
      {"the last mark removed",
       EmSequencia({antes,
                    tudo,
                    {Evento("T", "APAGAR", 20, kMarcaDoEnvioRegistrada)},
                    {Evento("T", "APAGAR", 40, kMarcaDoArquivoRegistrada)}}),
       {}},
  };
  for (const CasoDeRegistro& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(OrdemDeGravacao(c.registro).Violacoes("/w"), c.violacoes);
  }
}

// Stops of the program's thread: its syncs and waits with nothing else of its in between are
// one; another thread's events do not part them.
TEST(OrdemDeGravacao, TheProgramsThreadStopsAreItsRunsOfSyncsAndWaits) {
  const std::vector<std::string> registro = {
      Evento("P", "ESCREVER", 10, "/w/a"),
      Evento("P", "SYNC_I", 10, "/w/a", "F"),  // 1: its own sync, then a wait for the others
      Evento("T", "SYNC_I", 1, "/w", "D"),
      Evento("P", "SYNC_F", 10, "/w/a", "F"),
      Evento("P", "ESPERA", 0),
      Evento("T", "SYNC_F", 1, "/w", "D"),
      Evento("P", "NOMEAR", 10, "/w/b"),
      Evento("P", "SYNC_I", 2, "/w", "D"),  // 2
      Evento("P", "SYNC_F", 2, "/w", "D"),
      Evento("P", "REDE", 0),
      Evento("T", "SYNC_I", 11, "/w/c", "F"),
      Evento("T", "SYNC_F", 11, "/w/c", "F"),
      Evento("P", "ESPERA", 0),  // 3
      Evento("P", "ESPERA", 0),
      Evento("P", "APAGAR", 10, "/w/b")};
  const OrdemDeGravacao ordem(registro);
  EXPECT_EQ(ordem.EsperasDoPrograma(), 3);
  EXPECT_EQ(ordem.Sincronizacoes(), 4);
  EXPECT_EQ(ordem.ArquivosNovos(), 1);
  EXPECT_EQ(ordem.Envios(), 1);
}

}  // namespace
}  // namespace jox::test
