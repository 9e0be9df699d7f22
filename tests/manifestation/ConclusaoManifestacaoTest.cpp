// A manifestation SEFAZ registered finished from its mark, as a start or the operator's send of
// it again finishes it: its proof, its slot in the list of the month the mark names (never twice,
// and only where the list rules put it), its preview and its PDF.
#include "manifestation/ConclusaoManifestacao.h"

#include <signal.h>
#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "events/MarcasEventos.h"
#include "manifestation/EnvioManifestacao.h"
#include "model/TextFile.h"
#include "support/SimuladorEventos.h"
#include "tests/manifestation/ManifestacaoFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::GrupoControle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The simulator's answer to the ciência: her protocol and time of registration.
constexpr char kProtocolo[] = "135260000001000";

class ConclusaoManifestacaoTest : public test::ManifestacaoFixture {
 protected:
  ConclusaoManifestacaoTest() {
    sim.AddSefazService(kCaminhoEvento,
                        test::RecepcaoEvento4({{135, "Evento registrado e vinculado a NF-e"}}));
  }

  // A ciência of the NF-e sent from May's list and registered while its proof could not be
  // filed, so its mark stays; then the mark written again as it stood right after her answer,
  // and the send's files taken away. Gives the mark.
  MarcaEvento Registrada() {
    fs::remove(Prova());
    fs::remove(Pdf());
    test::WriteFile(controle, Grupo());
    lista.abrirPorMes(ctx);
    lista.manifestarMes(ctx);
    fs::create_directories(Prova());
    lista.escolherTipo(3);
    lista.prepararEnvio();
    EXPECT_EQ(envio.enviar(ctx), 135);
    fs::remove(Prova());
    fs::remove(Pdf());
    lista.fecharEscolha();
    auto lida = marcas.ler(id);
    EXPECT_TRUE(lida.has_value());
    if (!lida) return {};
    MarcaEvento m = *lida;
    m.provaArquivada = false;
    m.listaRegistrada = false;
    m.impresso = false;
    marcas.abrir(m);
    ouvinte.mensagens.clear();
    formulario.impressora.jobs.clear();
    return m;
  }

  // The NF-e's four lines as the list writes them, each slot's eight fields as given (free when
  // empty).
  std::string Grupo(const std::array<std::string, 4>& envios = {}) const {
    const auto slot = [&](int n) {
      const std::string& s = envios[static_cast<std::size_t>(n - 1)];
      return s.empty() ? std::string("||||||||") : s;
    };
    std::string g = chave + "|1|98765432000198|09/05/2024 15:20:00|FORNECEDOR|000000123|1500,5||" +
                    slot(1) + "\r\n";
    for (int n = 2; n <= 4; ++n)
      g += chave + "|" + std::to_string(n) + "|||||||" + slot(n) + "\r\n";
    return g;
  }

  // Finished as a start finishes it; what it told.
  bool Concluir(std::vector<std::string>& avisos) {
    ConclusaoManifestacao c(nfe, formulario,
                            [&](const std::string& texto) { avisos.push_back(texto); });
    auto aberta = marcas.reabrir(id);
    EXPECT_TRUE(aberta.has_value());
    if (!aberta) return false;
    return c.concluir(*aberta, marcas, {dir.path(), pastaEvento}, nullptr, true);
  }

  fs::path Prova() const { return pastaEvento / (id.substr(2) + "-procEventoNFe.xml"); }
  fs::path Pdf() const { return pastaEvento / (id.substr(2) + "-procEventoNFe.pdf"); }

  const std::string chave = test::ChaveDeTeste(123, "98765432000198");
  const std::string id = "ID210210" + chave + "01";
  const MarcasEventos marcas{dir / MarcasEventos::kPasta};
  EnvioManifestacao envio{nfe, lista, ouvinte, formulario};
};

// Her answer as the slot shows it, after the send's date the mark keeps: kind 3, no
// justification, cStat, xMotivo, her time as local text, xEvento and her protocol.
constexpr char kSlotCiencia[] =
    "3|10/05/2024 14:30:15||135|Evento registrado e vinculado a NF-e|10/03/2026 10:20:30|"
    "Ciencia da Operacao registrado|135260000001000|";

// Where the list rules put her answer, or why they put it nowhere; the mark goes in every case
// but a month folder that is gone, and her proof, preview and PDF are done all the same.
TEST_F(ConclusaoManifestacaoTest, TheSlotGoesWhereTheListRulesPutItAndNeverTwice) {
  const std::string ocupado =
      "4|01/05/2024 08:00:00||135|ok|01/05/2024 08:00:01|x|135240000000001|";
  const std::string outraChave = test::ChaveDeTeste(124, "98765432000198");
  struct Caso {
    const char* nome;
    // The month's file as the start finds it; nullopt: no file in the folder.
    std::optional<std::string> antes;
    // The file it leaves; nullopt: as it was.
    std::optional<std::string> depois;
    std::vector<std::string> avisos;
  };
  const fs::path arquivo = controle;
  const std::string nome = "A manifestação da N.F.e. " + chave +
                           " foi registrada pela SEFAZ, "
                           "protocolo " +
                           std::string(kProtocolo);
  const Caso casos[] = {
      {"the first free slot, after another kind",
       Grupo({ocupado}),
       Grupo({ocupado, kSlotCiencia}),
       {}},
      {"a slot holding her protocol already", Grupo({"", kSlotCiencia}), std::nullopt, {}},
      {"four slots taken",
       Grupo({ocupado, ocupado, ocupado, ocupado}),
       std::nullopt,
       {nome + ", mas não foi anotada na lista do mês: os quatro envios desta N.F.e. em " +
        arquivo.string() + " estão ocupados."}},
      {"a list without the NF-e",
       GrupoControle(outraChave, "98765432000198", "09/05/2024", "OUTRO", "124", "1"),
       std::nullopt,
       {nome + ", mas não foi anotada na lista do mês: " + arquivo.string() +
        " não tem esta N.F.e."}},
      {"no list in the month",
       std::nullopt,
       std::nullopt,
       {nome + ", mas não foi anotada na lista do mês: " + arquivo.string() +
        " não tem esta N.F.e."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dir / MarcasEventos::kPasta);
    Registrada();
    if (c.antes)
      test::WriteFile(controle, *c.antes);
    else
      fs::remove(controle);
    std::vector<std::string> avisos;
    EXPECT_TRUE(Concluir(avisos));
    EXPECT_EQ(avisos, c.avisos);
    if (c.antes)
      EXPECT_EQ(test::ReadFile(controle), c.depois.value_or(*c.antes));
    else
      EXPECT_FALSE(fs::exists(controle));
    EXPECT_THAT(test::ReadFile(Prova()),
                HasSubstr("<nProt>" + std::string(kProtocolo) + "</nProt>"));
    EXPECT_EQ(formulario.impressora.jobs.size(), 1u);
    EXPECT_TRUE(fs::exists(Pdf()));
    EXPECT_THAT(marcas.listar(), IsEmpty());
  }
}

// The month folder the mark names is gone (the list cannot be written): told, and the slot stays
// owed in the mark while the proof and the preview are recorded done; once the folder is back,
// the next finishing writes the slot and makes the PDF, and previews nothing again.
TEST_F(ConclusaoManifestacaoTest, AMonthFolderThatIsGoneLeavesTheSlotOwed) {
  Registrada();
  fs::remove_all(pastaMes);
  std::vector<std::string> avisos;
  EXPECT_FALSE(Concluir(avisos));
  EXPECT_THAT(avisos,
              ElementsAre("A manifestação da N.F.e. " + chave +
                          " foi registrada pela SEFAZ, "
                          "protocolo " +
                          std::string(kProtocolo) + ", mas não pôde ser anotada na lista do mês (" +
                          controle.string() + "): a pasta " + pastaMes.string() +
                          " não existe. Fica para o próximo envio desta manifestação ou o próximo "
                          "início do programa."));
  EXPECT_FALSE(fs::exists(pastaMes));
  const auto devida = marcas.ler(id);
  ASSERT_TRUE(devida.has_value());
  EXPECT_TRUE(devida->provaArquivada);
  EXPECT_TRUE(devida->impresso);
  EXPECT_FALSE(devida->listaRegistrada);
  EXPECT_EQ(formulario.impressora.jobs.size(), 1u);

  fs::create_directories(pastaMes);
  test::WriteFile(controle, Grupo());
  fs::remove(Pdf());
  avisos.clear();
  EXPECT_TRUE(Concluir(avisos));
  EXPECT_THAT(avisos, IsEmpty());
  EXPECT_EQ(test::ReadFile(controle), Grupo({kSlotCiencia}));
  EXPECT_EQ(formulario.impressora.jobs.size(), 1u);
  EXPECT_TRUE(fs::exists(Pdf()));
  EXPECT_THAT(marcas.listar(), IsEmpty());
}

// Sent again from the screen with the same month open, a manifestation whose mark holds her
// answer does not reach SEFAZ; its slot is written through the open list, so closing the list
// keeps it, and what the mark says was done is not done again.
TEST_F(ConclusaoManifestacaoTest, SentAgainItIsFinishedThroughTheOpenList) {
  MarcaEvento m = Registrada();
  m.impresso = true;
  marcas.abrir(m);
  test::WriteFile(controle, Grupo());
  lista.abrirPorMes(ctx);
  lista.manifestarMes(ctx);
  lista.escolherTipo(3);
  lista.prepararEnvio();
  EXPECT_EQ(envio.enviar(ctx), 135);
  EXPECT_EQ(Pedidos(kCaminhoEvento), 1);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_EQ(lista.estado().envios[0].protocolo, kProtocolo);
  EXPECT_EQ(test::ReadFile(controle), Grupo({kSlotCiencia}));
  EXPECT_THAT(formulario.impressora.jobs, IsEmpty());
  EXPECT_TRUE(fs::exists(Pdf()));
  EXPECT_THAT(marcas.listar(), IsEmpty());
  lista.fecharLista();
  EXPECT_EQ(test::ReadFile(controle), Grupo({kSlotCiencia}));
}

// A file-size limit of the process while it runs, as a system's quota would set one; its signal
// ignored, so a write past it fails with EFBIG.
class LimiteDeArquivo {
 public:
  explicit LimiteDeArquivo(rlim_t bytes) {
    sinal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &antes_);
    rlimit r = antes_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~LimiteDeArquivo() {
    ::setrlimit(RLIMIT_FSIZE, &antes_);
    ::signal(SIGXFSZ, sinal_);
  }
  LimiteDeArquivo(const LimiteDeArquivo&) = delete;
  LimiteDeArquivo& operator=(const LimiteDeArquivo&) = delete;

 private:
  rlimit antes_{};
  sighandler_t sinal_ = SIG_DFL;
};

// Her answer came, and neither its mark (its line, nor the mark written whole again) nor its
// proof could take it: the operator is told with her protocol, and the answer stays in the
// running program. Sent again once there is room, the manifestation does not reach SEFAZ: her
// answer goes into its mark and it is finished from there, its slot written once.
TEST_F(ConclusaoManifestacaoTest, AnAnswerNoFileCouldTakeIsKeptForTheSendAgain) {
  const std::string outra = test::ChaveDeTeste(124, "98765432000198");
  const std::string idOutra = "ID210210" + outra + "01";
  const std::string grupoOutra =
      GrupoControle(outra, "98765432000198", "09/05/2024 15:20:00", "OUTRO", "000000124", "1");
  // The size of such a mark before her answer, from a send of the first NF-e whose mark stays
  // (its proof blocked): the second NF-e's mark is as long, its key as long as this one's.
  Registrada();
  const std::string texto = test::ReadFile(marcas.arquivo(id));
  const std::size_t semResposta = texto.find("\r\nRESPOSTA|");
  ASSERT_NE(semResposta, std::string::npos);
  marcas.remover(id);
  test::WriteFile(controle, Grupo() + grupoOutra);
  lista.abrirPorMes(ctx);
  lista.manifestarMes(ctx);
  lista.proxima();
  ASSERT_EQ(lista.estado().chave, outra);
  const int pedidos = Pedidos(kCaminhoEvento);

  lista.escolherTipo(3);
  lista.prepararEnvio();
  {
    const LimiteDeArquivo limite(semResposta + 2 + 20);
    EXPECT_EQ(envio.enviar(ctx), 135);
  }
  EXPECT_EQ(Pedidos(kCaminhoEvento), pedidos + 1);
  ASSERT_FALSE(ouvinte.mensagens.empty());
  EXPECT_THAT(ouvinte.mensagens.back(),
              testing::StartsWith("A manifestação da N.F.e. " + outra +
                                  " foi registrada pela SEFAZ, protocolo " + kProtocolo +
                                  ", e a sua resposta não pôde ser guardada na sua marca: "));
  EXPECT_THAT(ouvinte.mensagens.back(),
              testing::EndsWith("File too large. Libere espaço e envie a mesma manifestação de "
                                "novo antes de fechar o programa: ela não vai de novo à SEFAZ e é "
                                "concluída com a resposta que ela deu."));
  const auto naMarca = marcas.ler(idOutra);
  ASSERT_TRUE(naMarca.has_value());
  EXPECT_EQ(naMarca->resposta, "");
  const fs::path prova = pastaEvento / (idOutra.substr(2) + "-procEventoNFe.xml");
  EXPECT_FALSE(fs::exists(prova));

  ouvinte.mensagens.clear();
  lista.escolherTipo(3);
  lista.prepararEnvio();
  EXPECT_EQ(envio.enviar(ctx), 135);
  EXPECT_EQ(Pedidos(kCaminhoEvento), pedidos + 1);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_THAT(test::ReadFile(prova), HasSubstr("<nProt>" + std::string(kProtocolo) + "</nProt>"));
  EXPECT_EQ(ValidarComXmllint(prova, "procConfRecebtoNFe_v1.00.xsd"), "");
  EXPECT_TRUE(fs::exists(pastaEvento / (idOutra.substr(2) + "-procEventoNFe.pdf")));
  EXPECT_THAT(marcas.listar(), IsEmpty());
  const std::vector<std::string> linhas = SplitTextLines(test::ReadFile(controle));
  ASSERT_EQ(linhas.size(), 8u);
  EXPECT_EQ(linhas[4], outra + "|1|98765432000198|09/05/2024 15:20:00|OUTRO|000000124|1||" +
                           std::string(kSlotCiencia));
  for (std::size_t n = 5; n < 8; ++n)
    EXPECT_EQ(linhas[n], outra + "|" + std::to_string(n - 3) + "|||||||||||||||");
}

}  // namespace
}  // namespace jox
