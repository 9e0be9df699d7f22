// The recipient's manifestation of the NF-e shown, sent to the local SEFAZ simulator's national
// event reception and printed through the real event form; and the finder of its proof.
#include "manifestation/EnvioManifestacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "events/MarcasEventos.h"
#include "events/ProvaEvento.h"
#include "stored/CopiaSegura.h"
#include "support/SimuladorEventos.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/manifestation/ManifestacaoFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::GrupoControle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kCiencia[] = "Ciência ( Reconheço a N.F.E., aguardando o XML completo. )";
constexpr char kConfirmacao[] = "Confirmação ( finaliza a manifestação )";

class EnvioManifestacaoTest : public test::ManifestacaoFixture {
 protected:
  EnvioManifestacaoTest() { Responder({{135, "Evento registrado e vinculado a NF-e"}}); }

  void Responder(std::vector<test::SimRespostaEvento> respostas) {
    sim.AddSefazService(kCaminhoEvento, test::RecepcaoEvento4(std::move(respostas)));
  }

  // The list of one NF-e, shown.
  void UmaNFe() {
    AbrirLista(GrupoControle(chave, "98765432000198", "09/05/2024 15:20:00", "FORNECEDOR",
                             "000000123", "1500,5"));
  }

  // The kind chosen, the justification typed, ">>>" and the send.
  std::optional<int> Manifestar(int tipo, const std::string& justificativa = "") {
    lista.escolherTipo(tipo);
    if (!justificativa.empty()) lista.definirJustificativa(justificativa);
    lista.prepararEnvio();
    return envio.enviar(ctx);
  }

  // The codes zbarimg reads on the first page of a PDF.
  std::string CodigosDoPdf(const fs::path& pdf) {
    const fs::path imagem = dir / "pagina";
    std::string saida;
    EXPECT_EQ(test::RunCommand("pdftoppm -r 300 -gray -singlefile -f 1 -l 1 -png " +
                                   test::ShellQuote(pdf.string()) + " " +
                                   test::ShellQuote(imagem.string()),
                               &saida),
              0)
        << saida;
    // The page for a person to look at.
    std::error_code ec;
    fs::copy_file(imagem.string() + ".png", fs::temp_directory_path() / "manifestacao_evento.png",
                  fs::copy_options::overwrite_existing, ec);
    std::string codigos;
    test::RunCommand("zbarimg -q --raw -Sdisable -Scode128.enable " +
                         test::ShellQuote(imagem.string() + ".png") + " 2>/dev/null | cat",
                     &codigos);
    return codigos;
  }

  const std::string chave = test::ChaveDeTeste(123, "98765432000198");
  EnvioManifestacao envio{nfe, lista, ouvinte, formulario};
};

TEST_F(EnvioManifestacaoTest, ACienciaRegisteredIsShownPrintedAndRecordedInTheFirstSlot) {
  UmaNFe();
  EXPECT_EQ(Manifestar(3), 135);

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_EQ(Pedido(kCaminhoEvento, "tpEvento"), "210210");
  EXPECT_EQ(Pedido(kCaminhoEvento, "cOrgao"), "91");
  EXPECT_EQ(Pedido(kCaminhoEvento, "nSeqEvento"), "1");
  EXPECT_EQ(Pedido(kCaminhoEvento, "chNFe"), chave);
  EXPECT_EQ(Pedido(kCaminhoEvento, "CNPJ"), "11222333000181");
  EXPECT_EQ(Pedido(kCaminhoEvento, "idLote"), "1");
  EXPECT_EQ(Pedido(kCaminhoEvento, "xJust"), "");
  EXPECT_THAT(Pedido(kCaminhoEvento, "dhEvento"), testing::StartsWith("2024-05-10T14:30:15"));

  const EstadoManifestacao& e = lista.estado();
  EXPECT_THAT(
      e.retornoSefaz,
      ElementsAre("Retorno da SEFAZ, sobre a manifestação:", "", "cStat: 135",
                  "Motivo: Evento registrado e vinculado a NF-e",
                  "Data e Hora do Retorno: 10/03/2026 10:20:30",
                  "Evento: Ciencia da Operacao registrado", "Nº protocolo: 135260000001000"));
  EXPECT_TRUE(e.retornoSefazNaFrente);
  EXPECT_FALSE(e.enviarHabilitado);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());

  EXPECT_EQ(e.envios[0].tipo, kCiencia);
  EXPECT_EQ(e.resumoEnvios[0], kCiencia);
  EXPECT_EQ(e.envios[0].dataHora, "10/05/2024 14:30:15");
  EXPECT_EQ(e.envios[0].cStat, "135");
  EXPECT_EQ(e.envios[0].protocolo, "135260000001000");
  EXPECT_EQ(e.envios[1], SlotManifestacaoTela{});
  // Already in the month's file.
  ControleManifestacoes lido;
  lido.carregar(controle);
  EXPECT_EQ(lido.linha(1)[8], "3");
  EXPECT_EQ(lido.linha(1)[9], "10/05/2024 14:30:15");
  EXPECT_EQ(lido.linha(1)[11], "135");
  EXPECT_EQ(lido.linha(1)[13], "10/03/2026 10:20:30");
  EXPECT_EQ(lido.linha(1)[14], "Ciencia da Operacao registrado");
  EXPECT_EQ(lido.linha(1)[15], "135260000001000");

  // Previewed once and saved beside the processed event, whose barcode is the key.
  ASSERT_EQ(impressora.jobs.size() + formulario.impressora.jobs.size(), 1u);
  const fs::path pdf = pastaEvento / ("210210" + chave + "01-procEventoNFe.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(fs::exists(pastaEvento / ("210210" + chave + "01-procEventoNFe.xml")));
  const std::string texto = TextoDoPdf(pdf);
  EXPECT_THAT(texto, HasSubstr("Ciencia da Operacao"));
  EXPECT_THAT(texto, HasSubstr("135260000001000"));
  EXPECT_THAT(CodigosDoPdf(pdf), HasSubstr(chave));
}

// SEFAZ registered the manifestation and its processed event cannot be filed (a folder at its
// name): she holds it, so it is shown, printed and recorded as registered, and the operator is
// told why its proof is missing; the mark keeps her answer, from which the proof is filed once
// the name is free (at the next start).
TEST_F(EnvioManifestacaoTest, ARegistrationWhoseProofCannotBeFiledIsRecordedAndItsProofFiledLater) {
  UmaNFe();
  const std::string id = "ID210210" + chave + "01";
  const fs::path prova = pastaEvento / ("210210" + chave + "01-procEventoNFe.xml");
  fs::create_directories(prova);

  EXPECT_EQ(Manifestar(3), 135);

  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("A manifestação da N.F.e. " + chave +
                          " foi registrada pela SEFAZ, mas o seu comprovante não pôde ser gravado: "
                          "Não foi possível gravar o arquivo " +
                          prova.string() +
                          ": Is a directory. Ele será gravado no próximo envio desta manifestação "
                          "ou no próximo início do programa."));
  EXPECT_EQ(lista.estado().envios[0].cStat, "135");
  EXPECT_EQ(lista.estado().envios[0].protocolo, "135260000001000");
  const MarcasEventos marcas(dir / MarcasEventos::kPasta);
  auto aberta = marcas.reabrir(id);
  ASSERT_TRUE(aberta.has_value());
  EXPECT_THAT(aberta->marca().resposta, HasSubstr("<nProt>135260000001000</nProt>"));

  fs::remove(prova);
  EXPECT_EQ(ProvaEvento::ArquivarEConcluir(nfe, *aberta, marcas), std::nullopt);
  EXPECT_THAT(test::ReadFile(prova), HasSubstr("<nProt>135260000001000</nProt>"));
  EXPECT_EQ(ValidarComXmllint(prova, "procConfRecebtoNFe_v1.00.xsd"), "");
  EXPECT_THAT(marcas.listar(), IsEmpty());
}

// A file at the mark's name that holds no mark (an edit's, a damaged disk's) may be one that
// kept SEFAZ's registration: it is set aside when the send looks for an earlier one and told
// once through the context's notice, where it lies and why, so the duplicate she answers is not
// all the operator learns. Nothing is read through it; the manifestation goes as a first send.
TEST_F(EnvioManifestacaoTest, AFileAtTheMarksNameThatHoldsNoMarkIsSetAsideAndToldOnce) {
  UmaNFe();
  std::vector<std::string> avisos;
  ctx.aoAfastar = [&](const fs::path& afastado, const std::string& motivo) {
    avisos.push_back(afastado.string() + ": " + motivo);
  };
  const fs::path pasta = dir / MarcasEventos::kPasta;
  const std::string nome = "210210" + chave + "01.pendente";
  test::WriteFile(pasta / nome,
                  "MARCAEVENTO|1\r\nTIPO|MANIFESTACAO\r\nRESPOSTA|n\u00e3o \u00e9 Base64\r\n");
  Responder({{573, "Rejeição: Duplicidade de evento"}});

  EXPECT_EQ(Manifestar(3), 573);

  EXPECT_THAT(avisos, ElementsAre((pasta / "Invalidas" / nome).string() +
                                  ": o valor RESPOSTA do registro não pôde ser lido"));
  EXPECT_FALSE(fs::exists(pasta / nome));
  EXPECT_TRUE(fs::exists(pasta / "Invalidas" / nome));
  EXPECT_EQ(Pedidos(kCaminhoEvento), 1);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(EnvioManifestacao::kDuplicidade));
  // Gone from the folder: the next send tells nothing more.
  Responder({{573, "Rejeição: Duplicidade de evento"}});
  EXPECT_EQ(Manifestar(3), 573);
  EXPECT_EQ(avisos.size(), 1u);
}

TEST_F(EnvioManifestacaoTest, ADuplicateOrARejectionIsShownAndChangesNothing) {
  UmaNFe();
  ASSERT_EQ(Manifestar(3), 135);
  const std::string arquivo = test::ReadFile(controle);
  const std::size_t impressos = formulario.impressora.jobs.size();
  const SlotManifestacaoTela slot1 = lista.estado().envios[0];

  // A send that ends before any return leaves the tab where it is.
  ctx.dataHoraRede = "";
  EXPECT_EQ(Manifestar(3), std::nullopt);
  EXPECT_FALSE(lista.estado().retornoSefazNaFrente);
  ouvinte.mensagens.clear();
  ctx.dataHoraRede = "10/05/2024 14:30:15";

  Responder({{573, "Rejeição: Duplicidade de evento"}});
  EXPECT_EQ(Manifestar(3), 573);
  EXPECT_TRUE(lista.estado().retornoSefazNaFrente);
  EXPECT_THAT(
      ouvinte.mensagens,
      ElementsAre(
          "Esta manifestação já foi utilizada para esta N.F.e., verifique o erro de Duplicidade."));
  EXPECT_EQ(lista.estado().retornoSefaz[2], "cStat: 573");
  EXPECT_EQ(lista.estado().envios[0], slot1);
  EXPECT_EQ(lista.estado().envios[1], SlotManifestacaoTela{});

  ouvinte.mensagens.clear();
  Responder({{650, "Rejeição: Evento de Ciência da Operação para NF-e Cancelada ou Denegada"}});
  EXPECT_EQ(Manifestar(4), 650);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_EQ(lista.estado().retornoSefaz[2], "cStat: 650");
  EXPECT_EQ(lista.estado().retornoSefaz[3],
            "Motivo: Rejeição: Evento de Ciência da Operação para NF-e Cancelada ou Denegada");
  EXPECT_EQ(lista.estado().envios[1], SlotManifestacaoTela{});
  EXPECT_THAT(lista.estado().resumoEnvios, ElementsAre(kCiencia, "", "", ""));
  EXPECT_EQ(test::ReadFile(controle), arquivo);
  EXPECT_EQ(formulario.impressora.jobs.size(), impressos);
  EXPECT_EQ(Pedidos(kCaminhoEvento), 3);
}

TEST_F(EnvioManifestacaoTest, OnlyOperacaoNaoRealizadaSendsTheJustification) {
  UmaNFe();
  const std::string justificativa = "Mercadoria extraviada\nno transporte | devolvida";
  EXPECT_EQ(Manifestar(2, justificativa), 135);
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_EQ(Pedido(kCaminhoEvento, "tpEvento"), "210240");
  EXPECT_EQ(Pedido(kCaminhoEvento, "xJust"), "Mercadoria extraviada no transporte | devolvida");
  EXPECT_EQ(lista.estado().envios[0].justificativa, justificativa);
  EXPECT_EQ(lista.estado().envios[0].tipo,
            "Operação não realizada ( Ex: Extravio no transporte / Desacordo comercial )");

  EXPECT_EQ(Manifestar(4, "Conferida na entrega"), 135);
  EXPECT_EQ(Pedido(kCaminhoEvento, "tpEvento"), "210200");
  EXPECT_EQ(Pedido(kCaminhoEvento, "xJust"), "");
  EXPECT_EQ(lista.estado().envios[1].tipo, kConfirmacao);
  EXPECT_EQ(lista.estado().envios[1].justificativa, "Conferida na entrega");

  // The file keeps one line per slot: the line break and "|" became blanks.
  ControleManifestacoes lido;
  lido.carregar(controle);
  ASSERT_EQ(lido.contagemLinhas(), 4);
  EXPECT_EQ(lido.linha(1)[10], "Mercadoria extraviada no transporte   devolvida");
  EXPECT_EQ(lido.linha(2)[8], "4");
  EXPECT_EQ(lido.linha(2)[10], "Conferida na entrega");
}

TEST_F(EnvioManifestacaoTest, AFifthManifestationIsSentAndPrintedButNotRecorded) {
  UmaNFe();
  for (int tipo : {3, 4, 1, 3}) ASSERT_EQ(Manifestar(tipo), 135);
  const std::string arquivo = test::ReadFile(controle);
  EXPECT_THAT(
      lista.estado().resumoEnvios,
      ElementsAre(kCiencia, kConfirmacao, "Desconhecimento ( não reconhece a N.F.E. )", kCiencia));
  EXPECT_EQ(EnvioManifestacao::PrimeiroSlotLivre(lista.estado()), std::nullopt);
  const std::size_t impressos = formulario.impressora.jobs.size();

  EXPECT_EQ(Manifestar(4), 135);
  EXPECT_EQ(Pedidos(kCaminhoEvento), 5);
  EXPECT_EQ(formulario.impressora.jobs.size(), impressos + 1);
  EXPECT_EQ(test::ReadFile(controle), arquivo);
}

TEST_F(EnvioManifestacaoTest, ListModeEmptiesALeftDocumentUnlessOneIsInProcess) {
  // An NF-e issued earlier is still the component's document.
  Localizar(55);
  UmaNFe();
  ctx.semDocumentoEmProcesso = false;
  EXPECT_EQ(Manifestar(3), std::nullopt);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Não existe NFe com a chave [" + chave + "] carregada"));
  EXPECT_EQ(Pedidos(kCaminhoEvento), 0);
  EXPECT_EQ(ouvinte.interrogacoes, 0);
  EXPECT_EQ(lista.estado().envios[0], SlotManifestacaoTela{});

  ouvinte.mensagens.clear();
  ctx.semDocumentoEmProcesso = true;
  EXPECT_EQ(Manifestar(3), 135);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_EQ(ouvinte.interrogacoes, 1);
  EXPECT_EQ(nfe.NotasFiscais().Count(), 0u);
  EXPECT_EQ(lista.estado().envios[0].tipo, kCiencia);
}

TEST_F(EnvioManifestacaoTest, WithoutNetworkTimeNothingIsSent) {
  UmaNFe();
  ctx.dataHoraRede = "00/00/0000 00:00:00";
  EXPECT_EQ(Manifestar(3), std::nullopt);
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_EQ(Pedidos(kCaminhoEvento), 0);
  EXPECT_EQ(lista.estado().envios[0], SlotManifestacaoTela{});
  // The send button stays off until ">>>" again.
  EXPECT_FALSE(lista.estado().enviarHabilitado);
  EXPECT_EQ(envio.enviar(ctx), std::nullopt);
}

// The chosen-XML route: its DANFE previewed, and the manifestation sent with the chosen
// document still the component's own.
TEST_F(EnvioManifestacaoTest, AChosenXmlIsPreviewedAndManifested) {
  test::DocumentoArmazenado d;
  d.nNF = 4321;
  std::string chaveXml;
  const fs::path xml = test::ArquivarDocumento(dir / "terceiros", d, &chaveXml);
  ASSERT_TRUE(lista.abrirPorArquivo(ctx, xml));
  lista.mostrarDanfe(formulario);
  ASSERT_EQ(formulario.pedidos.size(), 1u);
  EXPECT_EQ(formulario.pedidos[0].modelo, 55);
  EXPECT_TRUE(formulario.pedidos[0].previa);
  EXPECT_EQ(formulario.pedidos[0].copias, 1);
  ASSERT_EQ(formulario.impressora.jobs.size(), 1u);
  EXPECT_TRUE(formulario.impressora.jobs[0].preview);
  EXPECT_THAT(test::FormularioDeTeste::Texto(formulario.impressora.jobs[0]),
              HasSubstr("Nº 000004321"));

  lista.manifestarArquivo(ctx);
  ASSERT_EQ(lista.estado().chave, chaveXml);
  ctx.semDocumentoEmProcesso = true;
  EXPECT_EQ(Manifestar(3), 135);
  EXPECT_EQ(Pedido(kCaminhoEvento, "chNFe"), chaveXml);
  EXPECT_EQ(ouvinte.interrogacoes, 0);
  EXPECT_EQ(nfe.NotasFiscais().Count(), 1u);
  EXPECT_EQ(lista.estado().envios[0].tipo, kCiencia);
}

class ComprovanteManifestacaoTest : public EnvioManifestacaoTest {
 protected:
  // A proof filed in a month's event folder: the processed event and its PDF.
  fs::path Arquivar(const std::string& mes, const std::string& codigo = "210210") {
    const fs::path pasta = dir / "Evento" / mes;
    fs::create_directories(pasta);
    const std::string radical = codigo + chave + "01-procEventoNFe";
    test::WriteFile(pasta / (radical + ".xml"), "<procEventoNFe>" + mes + "</procEventoNFe>");
    test::WriteFile(pasta / (radical + ".pdf"), "%PDF-1.4 " + mes);
    return pasta / (radical + ".xml");
  }

  // The list of one NF-e with a Ciência in slot 1, opened on the chooser's month.
  void Registrada(const std::string& mes, const std::string& ano) {
    const std::string grupo =
        GrupoControle(chave, "98765432000198", "09/05/2024", "FORNECEDOR", "123", "1");
    std::string texto = grupo;
    texto.replace(texto.find("|||||||||\r\n"), 11, "|3|20/11/2023 09:00:00||135|ok||x|1|\r\n");
    fs::create_directories(dir / "Downloads" / ("P" + ano + "_" + mes));
    test::WriteFile(dir / "Downloads" / ("P" + ano + "_" + mes) / "CONTROLE.TXT", texto);
    lista.abrirPorMes(ctx);
    lista.definirMes(mes);
    lista.definirAno(ano);
    lista.manifestarMes(ctx);
    ASSERT_EQ(lista.estado().resumoEnvios[0], kCiencia);
  }

  std::vector<std::string> Visualizacao() {
    std::vector<std::string> nomes = Arquivos(dir / "VEEvento");
    return nomes;
  }
};

TEST_F(ComprovanteManifestacaoTest, AProofOfNovemberIsFoundFromJanuary) {
  fs::create_directories(dir / "VEEvento");
  test::WriteFile(dir / "VEEvento" / "anterior.pdf", "x");
  const fs::path xml = Arquivar("P2023_11");
  // A proof of a later year than the chooser's is not looked at.
  Arquivar("P2025_02");
  Registrada("01", "2024");

  EXPECT_EQ(envio.IMPMANIFEVE(ctx, 1), xml);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  const std::string radical = "210210" + chave + "01-procEventoNFe";
  EXPECT_THAT(Visualizacao(), ElementsAre(radical + ".pdf", radical + ".xml"));
  EXPECT_EQ(test::ReadFile(dir / "VEEvento" / (radical + ".pdf")), "%PDF-1.4 P2023_11");
  ASSERT_EQ(ouvinte.comprovantes.size(), 1u);
  EXPECT_EQ(ouvinte.comprovantes[0].texto, "<procEventoNFe>P2023_11</procEventoNFe>");
  EXPECT_EQ(ouvinte.comprovantes[0].pdf, dir / "Evento" / "P2023_11" / (radical + ".pdf"));
}

TEST_F(ComprovanteManifestacaoTest, AnEmptyRowFindsNothingAndEmptiesTheViewingFolder) {
  Arquivar("P2023_11");
  Registrada("01", "2024");
  fs::create_directories(dir / "VEEvento");
  test::WriteFile(dir / "VEEvento" / "anterior.pdf", "x");
  EXPECT_EQ(envio.IMPMANIFEVE(ctx, 2), std::nullopt);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("O Comprovante do Evento não foi localizado !"));
  EXPECT_THAT(Visualizacao(), IsEmpty());
  EXPECT_THAT(ouvinte.comprovantes, IsEmpty());

  // A proof of another kind of the same NF-e is not this row's.
  ouvinte.mensagens.clear();
  fs::remove_all(dir / "Evento" / "P2023_11");
  Arquivar("P2023_10", "210200");
  EXPECT_EQ(envio.IMPMANIFEVE(ctx, 1), std::nullopt);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("O Comprovante do Evento não foi localizado !"));
}

TEST_F(ComprovanteManifestacaoTest, AProofOf2017IsFound) {
  const fs::path xml = Arquivar("P2017_03");
  Registrada("05", "2024");
  EXPECT_EQ(envio.IMPMANIFEVE(ctx, 1), xml);
  ASSERT_EQ(ouvinte.comprovantes.size(), 1u);
  EXPECT_EQ(ouvinte.comprovantes[0].pdf,
            dir / "Evento" / "P2017_03" / ("210210" + chave + "01-procEventoNFe.pdf"));
}

// Folders of the events' root whose names look like months but hold no year (a sign, a blank, a
// letter, more digits than a year has, bytes of no text) are no month: the search neither stops
// on them nor goes back to them, and the proof of a real month is found.
TEST_F(ComprovanteManifestacaoTest, FoldersNamedLikeMonthsWithoutAYearAreNoneOfTheSearch) {
  for (const std::string& nome :
       {std::string("P-123_05"), std::string("P+202_05"), std::string("P 202_05"),
        std::string("P20x3_05"), std::string("P2023_1x"), std::string("P99999999999999999999_05"),
        std::string("P\xFF\xFE\xC3\xA1_05"), std::string("p0000_00")})
    fs::create_directories(dir / "Evento" / nome);
  const fs::path xml = Arquivar("P2023_11");
  Registrada("01", "2024");
  std::optional<fs::path> achado;
  ASSERT_NO_THROW(achado = envio.IMPMANIFEVE(ctx, 1));
  EXPECT_EQ(achado, xml);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
}

// The proof of a real send is found where the send filed it.
TEST_F(ComprovanteManifestacaoTest, TheProofOfASendIsFound) {
  UmaNFe();
  ASSERT_EQ(Manifestar(3), 135);
  const std::optional<fs::path> achado = envio.IMPMANIFEVE(ctx, 1);
  ASSERT_TRUE(achado);
  EXPECT_EQ(*achado, pastaEvento / ("210210" + chave + "01-procEventoNFe.xml"));
  ASSERT_EQ(ouvinte.comprovantes.size(), 1u);
  EXPECT_THAT(ouvinte.comprovantes[0].texto, HasSubstr("<procEventoNFe"));
  EXPECT_THAT(Arquivos(dir / "VEEvento"), ElementsAre("210210" + chave + "01-procEventoNFe.pdf",
                                                      "210210" + chave + "01-procEventoNFe.xml"));
  EXPECT_TRUE(
      CopiaSegura::MesmoConteudo(dir / "VEEvento" / ("210210" + chave + "01-procEventoNFe.pdf"),
                                 pastaEvento / ("210210" + chave + "01-procEventoNFe.pdf")));
}

}  // namespace
}  // namespace jox
