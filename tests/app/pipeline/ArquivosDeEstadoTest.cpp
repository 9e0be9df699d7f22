#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "app/pipeline/FilaOffline.h"
#include "app/pipeline/MarcasPendentes.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/AcessosNaPasta.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A key of the company's (CNPJ 11222333000181, model 55, series 1, number 124): 44 digits.
constexpr char kChave[] = "35240511222333000181550010000001241000001248";

// The program's own state files as a crash, an edit or another program may leave them: every
// path they name is checked before anything is read, written or deleted through it.
class ArquivosDeEstado : public EmissaoFixture {
 protected:
  fs::path Pendentes() const { return Pasta("Pendentes"); }
  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  // A pending mark as the filing writes it, at the printed form's step.
  fs::path PlantarMarca(const std::string& chave, const fs::path& documento,
                        const fs::path& entrada = {}, const fs::path& copia = {},
                        const std::string& nome = {}) {
    fs::create_directories(Pendentes());
    const fs::path arquivo = Pendentes() / (nome.empty() ? chave + ".pendente" : nome);
    WriteFile(arquivo, "CHAVE|" + chave + "\r\nPASSO|T_TX\r\nDOCUMENTO|" + documento.string() +
                           "\r\nEMAILS|\r\nNUMERO|124\r\nRETOMADA|N\r\nENTRADA|" +
                           entrada.string() + "\r\nCOPIAENTRADA|" + copia.string() + "\r\n");
    return arquivo;
  }
  // The log lines that name `parte`.
  int LinhasCom(const std::string& parte) {
    return static_cast<int>(
        std::count_if(portas.log.linhas.begin(), portas.log.linhas.end(),
                      [&](const std::string& l) { return l.find(parte) != std::string::npos; }));
  }
  void Iniciar() {
    Reiniciar();
    programa->emissao.aoAbrirPainel();
  }
  // The protocol queries SEFAZ received.
  int Consultas() const {
    int n = 0;
    for (const SimRequest& r : sim.Requests()) n += r.target == "/ws/NFeConsultaProtocolo4.asmx";
    return n;
  }
  // The digest the document's signature carries, as its text holds it.
  static std::string Digest(const fs::path& documento) {
    std::smatch m;
    const std::string texto = ReadFile(documento);
    return std::regex_search(texto, m, std::regex("<DigestValue>([^<]*)</DigestValue>"))
               ? m[1].str()
               : "";
  }
  // A protocol as SEFAZ writes one.
  static std::string Protocolo(const std::string& chave, const std::string& digVal, int cStat,
                               const std::string& xMotivo) {
    return "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           "<chNFe>" +
           chave +
           "</chNFe><dhRecbto>2024-05-10T14:30:20-03:00</dhRecbto><nProt>135240000009999"
           "</nProt><digVal>" +
           digVal + "</digVal><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
           "</xMotivo></infProt></protNFe>";
  }
  // The filing's mark as the send's answer writes it, with that protocol.
  void MarcarArquivamento(const std::string& chave, const fs::path& entradaTxt,
                          const std::string& protocolo) {
    MarcaPendente marca;
    marca.chave = chave;
    marca.passo = T::T_TXRX;
    marca.documento = Pasta("GERAXML") / (chave + "-nfe.xml");
    marca.numero = chave.substr(25, 9);
    marca.entrada = entradaTxt;
    marca.protocolo = protocolo;
    MarcasPendentes(Pendentes()).gravar(marca);
  }
  // With SEFAZ's protocol query served and one copy printed, another document of that number
  // authorised and filed, whose protocol is SEFAZ's own text: its key.
  std::string OutraAutorizada(int numero) {
    ServirConsulta(lote.Consulta4());
    estado().setValue(C::S_NUMCOPIAS, 1);
    SoltarNumero(numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    const std::string chave = Chave();
    EXPECT_THAT(lote.ProtNFeEnviado(chave), HasSubstr("<chNFe>" + chave + "</chNFe>"));
    return chave;
  }
  bool TemMarca(const std::string& chave) {
    for (const std::string& nome : Arquivos(Pendentes()))
      if (nome.starts_with(chave)) return true;
    return false;
  }
  TempDir fora_;
};

// SEFAZ never saw the document (its send was dropped), yet the mark of its filing names its
// signed document with a protocol that is not its own: another document's, one of its key with
// another digest, none at all, one whose status is neither an authorisation nor a denial. The
// start believes none of them: it tells the operator that the mark does not match, asks SEFAZ
// once, and as she does not have the document nothing is filed, printed or told complete; the
// input waits in the watch folder and then goes as any document not sent, once, filed with its
// own protocol.
TEST_F(ArquivosDeEstado, AFilingMarkWhoseProtocolIsNotTheDocumentsOwnIsCheckedWithSefaz) {
  const std::string outra = OutraAutorizada(700);
  const std::string protocoloOutra = lote.ProtNFeEnviado(outra);
  const std::string digestOutra = Digest(Nfe() / (outra + "-nfe.xml"));
  ASSERT_FALSE(digestOutra.empty());

  struct Caso {
    const char* nome;
    int numero;
    // The mark's protocol for the key and the signed document's digest.
    std::function<std::string(const std::string&, const std::string&)> protocolo;
    std::function<std::string(const std::string&, const std::string&)> motivo;
  };
  const Caso casos[] = {
      {"another document's protocol", 701,
       [&](const std::string&, const std::string&) { return protocoloOutra; },
       [&](const std::string&, const std::string&) { return "o protocolo é da chave " + outra; }},
      {"its key with another digest", 702,
       [&](const std::string& chave, const std::string&) {
         return Protocolo(chave, digestOutra, 100, "Autorizado o uso da NF-e");
       },
       [&](const std::string&, const std::string&) {
         return "o protocolo é de outro documento com esta chave (digVal " + digestOutra + ")";
       }},
      {"no protocol", 703, [&](const std::string&, const std::string&) { return std::string(); },
       [&](const std::string&, const std::string&) {
         return std::string("nem a marca nem o documento trazem o protocolo da SEFAZ");
       }},
      {"a status that is no verdict", 704,
       [&](const std::string& chave, const std::string& digest) {
         return Protocolo(chave, digest, 539,
                          "Rejeicao: Duplicidade de NF-e com diferenca na Chave");
       },
       [&](const std::string&, const std::string&) {
         return std::string(
             "o protocolo traz 539 - Rejeicao: Duplicidade de NF-e com diferenca "
             "na Chave, que não é uma autorização nem uma denegação");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The send dropped: SEFAZ never got it; the signed document stays in the work folder.
    DerrubarEnvio();
    const fs::path entradaTxt = SoltarNumero(c.numero);
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    const std::string chave = Chave();
    const fs::path documento = Pasta("GERAXML") / (chave + "-nfe.xml");
    ASSERT_TRUE(fs::is_regular_file(documento));
    const std::string digest = Digest(documento);
    ASSERT_FALSE(TemMarca(chave));
    MarcarArquivamento(chave, entradaTxt, c.protocolo(chave, digest));
    const int envios = Envios(), consultas = Consultas();
    portas.dialogs.mensagens.clear();
    formularios.impressoes.clear();
    portas.log.linhas.clear();

    Iniciar();
    RodarCadeia();
    EXPECT_EQ(Consultas(), consultas + 1);
    EXPECT_EQ(Envios(), envios);
    EXPECT_FALSE(fs::exists(Nfe() / (chave + "-nfe.xml")));
    EXPECT_FALSE(fs::exists(Nfe() / (chave + "-prot.xml")));
    EXPECT_TRUE(formularios.impressoes.empty());
    EXPECT_NE(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(LinhasCom("Documento " + chave +
                        ": a marca do seu arquivamento não confere com o "
                        "documento " +
                        documento.string() + " (" + c.motivo(chave, digest) +
                        "); a SEFAZ é consultada antes de ele ser arquivado."),
              1);
    EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("não confere"));
    EXPECT_EQ(LinhasCom("Documento " + chave +
                        " enviado sem resposta guardada: a SEFAZ não o tem (217 - Rejeição: NF-e "
                        "não consta na base de dados da SEFAZ); ele será enviado de novo."),
              1);
    EXPECT_EQ(LinhasCom("autorizado e não arquivado"), 0);
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(entradaTxt.filename().string()));

    // The input goes as any document not sent: once, filed with its own protocol.
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(Envios(), envios + 1);
    EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
    const std::string prot = ReadFile(Nfe() / (chave + "-prot.xml"));
    EXPECT_THAT(prot, HasSubstr("<chNFe>" + chave + "</chNFe>"));
    EXPECT_THAT(prot, HasSubstr("<digVal>" + Digest(Nfe() / (chave + "-nfe.xml")) + "</digVal>"));
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  }
}

// A send's mark whose signed document cannot be read (gone, or cut short) does not wait for ever:
// the start asks SEFAZ about its key alone, once. She does not have it: the mark goes and the
// input goes as any document not sent, once. She has it: with nothing to file it from, the mark
// goes too, the operator is told her answer and its protocol, and the input waits in the watch
// folder to be emitted again (its key signed anew, which she answers as a duplicate), never sent
// by the start itself.
TEST_F(ArquivosDeEstado, ASendsMarkWithoutItsReadableDocumentIsAskedAboutByItsKeyAlone) {
  ServirConsulta(lote.Consulta4());
  struct Caso {
    const char* nome;
    int numero;
    bool recebido;        // SEFAZ got the send and authorised it
    const char* restante;  // what is left of the signed document; null: nothing
  };
  const Caso casos[] = {
      {"never received, the document gone", 720, false, nullptr},
      {"never received, the document cut short", 721, false, "<?xml version=\"1.0\" enc"},
      {"authorised, the document gone", 722, true, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.recebido) DerrubarEnvio();
    const fs::path entradaTxt = SoltarNumero(c.numero);
    programa->emissao.cadeia.I_EMITEClick();
    // Authorised, the program gone before the filing; or the send dropped.
    if (c.recebido)
      Rodar([&] { return estado().timerOn(T::T_TXRX); });
    else
      RodarCadeia();
    const std::string chave = Chave();
    const fs::path documento = Pasta("GERAXML") / (chave + "-nfe.xml");
    MarcaPendente marca;
    marca.chave = chave;
    marca.passo = T::T_VALIDOU;
    marca.documento = documento;
    marca.numero = chave.substr(25, 9);
    marca.entrada = entradaTxt;
    MarcasPendentes(Pendentes()).gravar(marca);
    if (c.restante)
      WriteFile(documento, c.restante);
    else
      fs::remove(documento);
    const int envios = Envios(), consultas = Consultas();
    portas.dialogs.mensagens.clear();
    portas.log.linhas.clear();

    Iniciar();
    RodarCadeia();
    EXPECT_EQ(Consultas(), consultas + 1);
    EXPECT_EQ(Envios(), envios);
    EXPECT_FALSE(TemMarca(chave));
    EXPECT_FALSE(fs::exists(Nfe() / (chave + "-nfe.xml")));
    EXPECT_TRUE(mensagens().empty());
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(entradaTxt.filename().string()));
    if (!c.recebido) {
      EXPECT_EQ(LinhasCom("Documento " + chave +
                          " enviado sem resposta guardada: a SEFAZ não o tem (217 - Rejeição: "
                          "NF-e não consta na base de dados da SEFAZ); ele será enviado de novo."),
                1);
      // The input goes as any document not sent: once, filed with its own protocol.
      programa->emissao.cadeia.I_EMITEClick();
      RodarCadeia();
      EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
      EXPECT_EQ(Envios(), envios + 1);
      EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
      EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    } else {
      const std::string protocolo = lote.ProtNFeEnviado(chave);
      const std::string nProt = protocolo.substr(protocolo.find("<nProt>") + 7, 15);
      EXPECT_EQ(LinhasCom("Documento " + chave + " enviado à SEFAZ sem resposta guardada, e o seu "
                          "documento assinado não pôde ser lido ("),
                1);
      EXPECT_EQ(LinhasCom("): a SEFAZ respondeu 100 - Autorizado o uso da NF-e, protocolo " +
                          nProt +
                          ", à consulta do protocolo; ele é emitido de novo a partir do seu "
                          "arquivo de entrada, e a SEFAZ o aponta como duplicidade."),
                1);
      EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(chave));
    }
  }
}

// SEFAZ authorised the document, and the mark of its filing holds another document's protocol:
// the start tells that the mark does not match, asks SEFAZ, and files the document with the
// protocol she answers (its key, its digest), printed once, never sent again.
TEST_F(ArquivosDeEstado, AFilingMarkWithAnotherProtocolFilesWhatSefazAnswers) {
  const std::string outra = OutraAutorizada(710);
  const std::string protocoloOutra = lote.ProtNFeEnviado(outra);

  // Authorised, the filing's mark written, the program gone before the filing.
  const fs::path entradaTxt = SoltarNumero(711);
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_TXRX); });
  ASSERT_TRUE(estado().timerOn(T::T_TXRX));
  const std::string chave = Chave();
  ASSERT_TRUE(TemMarca(chave));
  MarcarArquivamento(chave, entradaTxt, protocoloOutra);
  const int envios = Envios(), consultas = Consultas();
  formularios.impressoes.clear();
  portas.log.linhas.clear();

  Reiniciar();
  estado().setValue(C::S_NUMCOPIAS, 1);
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_EQ(Consultas(), consultas + 1);
  EXPECT_EQ(Envios(), envios);
  EXPECT_EQ(
      LinhasCom("Documento " + chave +
                ": a marca do seu arquivamento não confere com o "
                "documento " +
                (Pasta("GERAXML") / (chave + "-nfe.xml")).string() + " (o protocolo é da chave " +
                outra + "); a SEFAZ é consultada antes de ele ser arquivado."),
      1);
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const fs::path arquivado = Nfe() / (chave + "-nfe.xml");
  EXPECT_EQ(Xmllint(arquivado, "procNFe_v4.00.xsd"), "");
  std::string verificacao;
  EXPECT_EQ(Xmlsec1(arquivado, &verificacao), 0) << verificacao;
  const std::string digest = Digest(arquivado);
  for (const fs::path& arquivo : {arquivado, Nfe() / (chave + "-prot.xml")}) {
    SCOPED_TRACE(arquivo.filename().string());
    const std::string texto = ReadFile(arquivo);
    EXPECT_THAT(texto, HasSubstr("<chNFe>" + chave + "</chNFe>"));
    EXPECT_THAT(texto, HasSubstr("<digVal>" + digest + "</digVal>"));
    EXPECT_THAT(texto, testing::Not(HasSubstr(outra)));
  }
  int impressas = 0;
  for (const auto& i : formularios.impressoes) impressas += i.operacao == "Imprimir";
  EXPECT_EQ(impressas, 1);
  EXPECT_FALSE(TemMarca(chave));
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
}

// The work document of a filing's mark is already the processed document, and the protocol it
// carries does not hold (SEFAZ's own, its digest taken out and its number changed): the start
// tells that the mark does not match and asks SEFAZ. She authorised the document: it is filed
// and printed with her protocol in place of the one it carried, never sent again. She never got
// it: nothing is filed or printed, and the input waits in the watch folder.
TEST_F(ArquivosDeEstado, AProcessedDocumentWhoseProtocolDoesNotHoldIsFiledWithSefazsOwn) {
  ServirConsulta(lote.Consulta4());
  struct Caso {
    const char* nome;
    int numero;
    bool recebido;  // SEFAZ got the send and authorised it
  };
  const Caso casos[] = {{"authorised by SEFAZ", 750, true}, {"never received", 751, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Reiniciar();
    if (!c.recebido) DerrubarEnvio();
    const fs::path entradaTxt = SoltarNumero(c.numero);
    programa->emissao.cadeia.I_EMITEClick();
    // Authorised, the program gone before the filing; or the send dropped.
    if (c.recebido)
      Rodar([&] { return estado().timerOn(T::T_TXRX); });
    else
      RodarCadeia();
    const std::string chave = Chave();
    const fs::path documento = Pasta("GERAXML") / (chave + "-nfe.xml");
    const std::string digest = Digest(documento);
    ASSERT_FALSE(digest.empty());
    // The protocol it carries: SEFAZ's (or one as she writes them) without its digest, under
    // another number.
    std::string falso = c.recebido ? lote.ProtNFeEnviado(chave) : ProtocoloSefaz(chave, digest);
    ASSERT_THAT(falso, HasSubstr("<digVal>" + digest + "</digVal>"));
    falso = std::regex_replace(falso, std::regex("<digVal>[^<]*</digVal>"), "");
    falso = std::regex_replace(falso, std::regex("<nProt>[^<]*</nProt>"),
                               "<nProt>135249999999999</nProt>");
    WriteFile(documento, ProcessadoCom(ReadFile(documento), falso));
    MarcarArquivamento(chave, entradaTxt, "");
    const int envios = Envios(), consultas = Consultas();
    formularios.impressoes.clear();
    portas.log.linhas.clear();

    // A start, with one copy to print.
    Reiniciar();
    estado().setValue(C::S_NUMCOPIAS, 1);
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
    EXPECT_EQ(Consultas(), consultas + 1);
    EXPECT_EQ(Envios(), envios);
    EXPECT_EQ(LinhasCom("Documento " + chave +
                        ": a marca do seu arquivamento não confere com o documento " +
                        documento.string() +
                        " (o protocolo não traz o digest do documento (digVal)); a SEFAZ é "
                        "consultada antes de ele ser arquivado."),
              1);
    EXPECT_FALSE(TemMarca(chave));
    const fs::path arquivado = Nfe() / (chave + "-nfe.xml");
    if (!c.recebido) {
      EXPECT_FALSE(fs::exists(arquivado));
      EXPECT_TRUE(formularios.impressoes.empty());
      EXPECT_THAT(Arquivos(entrada()), ElementsAre(entradaTxt.filename().string()));
      fs::remove(entradaTxt);
      continue;
    }
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(Xmllint(arquivado, "procNFe_v4.00.xsd"), "");
    std::string verificacao;
    EXPECT_EQ(Xmlsec1(arquivado, &verificacao), 0) << verificacao;
    for (const fs::path& arquivo : {arquivado, Nfe() / (chave + "-prot.xml")}) {
      SCOPED_TRACE(arquivo.filename().string());
      const std::string texto = ReadFile(arquivo);
      EXPECT_THAT(texto, HasSubstr("<digVal>" + digest + "</digVal>"));
      EXPECT_THAT(texto, HasSubstr("<nProt>135260000000001</nProt>"));
      EXPECT_THAT(texto, testing::Not(HasSubstr("135249999999999")));
    }
    int impressas = 0;
    for (const auto& i : formularios.impressoes) {
      impressas += i.operacao == "Imprimir";
      EXPECT_EQ(i.protocolo, "135260000000001");
    }
    EXPECT_EQ(impressas, 1);
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  }
}

// A mark whose input and input copy name files outside the tree, one whose document is a system
// file, one whose document is a link at its name in the archive, and marks that are no marks:
// each is set aside into Pendentes/Invalidas and told once; nothing they name is deleted, read or
// resumed. Pendentes/Invalidas, a link to a folder outside, is replaced by a folder of its own.
TEST_F(ArquivosDeEstado, PendingMarksThatLeadOutsideTheirFoldersAreSetAsideAndTold) {
  // The victim and its "copy": the same bytes, outside the tree.
  const fs::path vitima = fora_.path() / "vitima.txt";
  const fs::path copia = fora_.path() / "copia.txt";
  WriteFile(vitima, "dados de outro programa");
  WriteFile(copia, "dados de outro programa");
  fs::create_directories(Nfe());
  WriteFile(Nfe() / (std::string(kChave) + "-nfe.xml"), "<NFe/>");
  PlantarMarca(kChave, Nfe() / (std::string(kChave) + "-nfe.xml"), vitima, copia);
  // A system file as the document, and the same through a relative path.
  const std::string outra = "35240511222333000181550010000001251000001253";
  PlantarMarca(outra, "/etc/passwd");
  const std::string relativa = "35240511222333000181550010000001261000001269";
  PlantarMarca(relativa, "../../etc/passwd");
  // A document's name in the archive that is a link to a file outside.
  const std::string ligada = "35240511222333000181550010000001271000001274";
  WriteFile(fora_.path() / (ligada + "-nfe.xml"), "<NFe/>");
  fs::create_symlink(fora_.path() / (ligada + "-nfe.xml"), Nfe() / (ligada + "-nfe.xml"));
  PlantarMarca(ligada, Nfe() / (ligada + "-nfe.xml"));
  // Where a link at Invalidas would have sent them.
  const fs::path desvio = fora_.path() / "desvio";
  fs::create_directories(desvio);
  fs::create_directory_symlink(desvio, Pendentes() / "Invalidas");
  // Garbage: a name that is no key, and a key's name holding no mark.
  WriteFile(Pendentes() / "lixo.pendente", "qualquer coisa");
  WriteFile(Pendentes() / "35240511222333000181550010000001281000001280.pendente", "\x01\x02");

  const auto linhasAntes = portas.log.linhas.size();
  Iniciar();

  EXPECT_EQ(ReadFile(vitima), "dados de outro programa");
  EXPECT_EQ(ReadFile(copia), "dados de outro programa");
  EXPECT_TRUE(mensagens().empty());
  EXPECT_FALSE(programa->emissao.cadeia.ocupada());
  for (Temporizador t : CadeiaEmissao::kPassos) EXPECT_FALSE(estado().timerOn(t));
  EXPECT_THAT(Arquivos(Pendentes()), IsEmpty());
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(Pendentes() / "Invalidas")));
  EXPECT_TRUE(fs::is_empty(desvio));
  EXPECT_EQ(ReadFile(fora_.path() / (ligada + "-nfe.xml")), "<NFe/>");
  EXPECT_THAT(
      Arquivos(Pendentes() / "Invalidas"),
      ElementsAre("35240511222333000181550010000001241000001248.pendente",
                  "35240511222333000181550010000001251000001253.pendente",
                  "35240511222333000181550010000001261000001269.pendente",
                  "35240511222333000181550010000001271000001274.pendente",
                  "35240511222333000181550010000001281000001280.pendente", "lixo.pendente"));
  // Each told once, in the log and on the main panel.
  const std::vector<std::string> novas(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                                       portas.log.linhas.end());
  for (const std::string& nome : {std::string(kChave), outra, relativa, ligada,
                                  std::string("35240511222333000181550010000001281000001280"),
                                  std::string("lixo.pendente")}) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(
        std::count_if(novas.begin(), novas.end(),
                      [&](const std::string& l) { return l.find(nome) != std::string::npos; }),
        1);
  }
  EXPECT_TRUE(estado().visible(C::L_ENTRADA));
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr("Invalidas"));
  // A second start finds nothing more to tell.
  const auto linhasDepois = portas.log.linhas.size();
  Iniciar();
  EXPECT_EQ(portas.log.linhas.size(), linhasDepois);
}

// An offline NFC-e whose queue state names a file outside the tree as its filed copy: at the next
// start nothing is sent for it and nothing is written there; the state and its document are set
// aside into OffLine/Invalidas and told once.
TEST_F(ArquivosDeEstado, AnOfflineQueueStateThatFilesOutsideTheTreeIsSetAsideUnsent) {
  ServirConsulta(lote.Consulta4());
  estado().setValue(C::S_NUMCOPIASC, 1);
  estado().setChecked(C::R_OFFLINE);
  DerrubarEnvio();
  Soltar("nfce_cartao.txt", "0000077.txt");
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(estado().visible(C::P_OUTROS));
  estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
  estado().setVisible(C::P_OUTROS, false);
  programa->emissao.importacao.importarEntrada();
  RodarCadeia();
  const std::string chave = Chave();
  const fs::path estadoFila = Pasta("OffLine") / (chave + ".fila");
  ASSERT_TRUE(fs::exists(estadoFila));
  ASSERT_EQ(Envios(), 1);

  const fs::path vitima = fora_.path() / "vitima.xml";
  WriteFile(vitima, "dados de outro programa");
  std::string texto = ReadTextFile(estadoFila).text;
  const auto inicio = texto.find("ARQUIVADO|") + 10;
  texto.replace(inicio, texto.find('\r', inicio) - inicio, vitima.string());
  WriteFile(estadoFila, texto);

  Iniciar();
  EXPECT_EQ(Envios(), 1);
  EXPECT_EQ(ReadFile(vitima), "dados de outro programa");
  EXPECT_THAT(Arquivos(fora_.path()), ElementsAre("vitima.xml"));
  EXPECT_THAT(Arquivos(Pasta("OffLine")), IsEmpty());
  EXPECT_THAT(Arquivos(Pasta("OffLine/Invalidas")),
              ElementsAre(chave + "-nfe.xml", chave + ".fila"));
  EXPECT_EQ(LinhasCom(chave + ".fila"), 1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(chave + ".fila"));
  EXPECT_TRUE(mensagens().empty());
}

// Queue states whose document is missing, or is a link at its name (to a file outside): each is
// set aside with what stands at its document's name into OffLine/Invalidas and told once, nothing
// is sent for it, and the file the link points at is left as it is. A state with its document
// stays queued.
TEST_F(ArquivosDeEstado, AnOfflineQueueStateWithoutItsDocumentIsSetAsideAndToldOnce) {
  const fs::path fila = Pasta("OffLine");
  fs::create_directories(fila);
  fs::create_directories(Nfe());
  const auto estadoDe = [&](const std::string& chave) {
    WriteFile(fila / (chave + ".fila"), "CHAVE|" + chave +
                                            "\r\nNUMERO|77\r\nEMISSAO|2024-05-10T14:29:15-03:00\r\n"
                                            "ARQUIVADO|" +
                                            (Nfe() / (chave + "-nfe.xml")).string() +
                                            "\r\nSEMRESPOSTA|N\r\n");
  };
  const std::string semDocumento = "35240511222333000181650010000000771900000770";
  const std::string ligado = "35240511222333000181650010000000781900000785";
  const std::string inteiro = "35240511222333000181650010000000791900000790";
  estadoDe(semDocumento);
  estadoDe(ligado);
  WriteFile(fora_.path() / "alvo.xml", "<NFe>de outro</NFe>");
  fs::create_symlink(fora_.path() / "alvo.xml", fila / (ligado + "-nfe.xml"));
  estadoDe(inteiro);
  WriteFile(fila / (inteiro + "-nfe.xml"), "<NFe/>");

  const FilaOffline offline(fila, LugaresDoPrograma{trabalho(), entrada()},
                            [&](const fs::path& a, const std::string& m) {
                              portas.log.linhas.push_back(a.string() + ": " + m);
                            });
  const auto linhasAntes = portas.log.linhas.size();
  const auto lista = offline.listar();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].chave, inteiro);
  EXPECT_EQ(offline.ler(semDocumento), std::nullopt);
  EXPECT_EQ(offline.ler(ligado), std::nullopt);
  EXPECT_THAT(Arquivos(fila / "Invalidas"),
              ElementsAre(semDocumento + ".fila", ligado + "-nfe.xml", ligado + ".fila"));
  EXPECT_TRUE(fs::is_symlink(fila / "Invalidas" / (ligado + "-nfe.xml")));
  EXPECT_EQ(ReadFile(fora_.path() / "alvo.xml"), "<NFe>de outro</NFe>");
  EXPECT_EQ(portas.log.linhas.size(), linhasAntes + 2);
  EXPECT_EQ(LinhasCom(semDocumento + ".fila"), 1);
  EXPECT_EQ(LinhasCom(ligado + ".fila"), 1);
  EXPECT_EQ(LinhasCom("não é um arquivo comum"), 1);
  // Told once: a second look finds nothing more to tell.
  EXPECT_EQ(offline.listar().size(), 1u);
  EXPECT_EQ(portas.log.linhas.size(), linhasAntes + 2);
}

// State files of a version this program does not know (a later program's, an edit's), in the
// marks' folder and in the offline queue, each holding what the first form's plain lines would
// read as a mark and a queued sale: at the start each is set aside into the Invalidas of its
// folder (the queue's with its document) and told once, with that reason, in the log and on the
// main panel. The mark whose document is absent is not deleted; nothing goes to SEFAZ and
// nothing is told as her refusal.
TEST_F(ArquivosDeEstado, StateFilesOfAnUnknownVersionAreSetAsideAndToldOnce) {
  fs::create_directories(Pendentes());
  const std::string marca = std::string(kChave) + ".pendente";
  WriteFile(Pendentes() / marca, "DEVIDO|9\r\nCHAVE|" + std::string(kChave) +
                                     "\r\nPASSO|T_TX\r\nDOCUMENTO|" +
                                     (Nfe() / (std::string(kChave) + "-nfe.xml")).string() +
                                     "\r\nNUMERO|124\r\nRETOMADA|N\r\n");
  const fs::path fila = Pasta("OffLine");
  const std::string nfce = "35240511222333000181650010000000771900000770";
  fs::create_directories(fila);
  WriteFile(fila / (nfce + ".fila"), "DEVIDO|9\r\nCHAVE|" + nfce +
                                         "\r\nNUMERO|77\r\nEMISSAO|2024-05-10T14:29:15-03:00\r\n"
                                         "ARQUIVADO|" +
                                         (Nfe() / (nfce + "-nfe.xml")).string() +
                                         "\r\nSEMRESPOSTA|N\r\n");
  WriteFile(fila / (nfce + "-nfe.xml"), "<NFe/>");
  const std::size_t pedidos = sim.Requests().size();

  Iniciar();

  EXPECT_EQ(sim.Requests().size(), pedidos);
  EXPECT_THAT(Arquivos(Pendentes()), IsEmpty());
  EXPECT_THAT(Arquivos(Pendentes() / "Invalidas"), ElementsAre(marca));
  EXPECT_THAT(Arquivos(fila), IsEmpty());
  EXPECT_THAT(Arquivos(fila / "Invalidas"), ElementsAre(nfce + "-nfe.xml", nfce + ".fila"));
  const std::string motivo = ": o registro é de uma versão desconhecida do aplicativo (DEVIDO|9).";
  EXPECT_EQ(LinhasCom("O arquivo de estado " + marca + " do aplicativo foi posto de lado em " +
                      (Pendentes() / "Invalidas").string() + motivo),
            1);
  EXPECT_EQ(LinhasCom("O arquivo de estado " + nfce + ".fila do aplicativo foi posto de lado em " +
                      (fila / "Invalidas").string() + motivo),
            1);
  EXPECT_EQ(LinhasCom("rejeitada"), 0);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(marca));
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(nfce + ".fila"));
  EXPECT_THAT(estado().text(C::L_OFFLINE), testing::Not(HasSubstr("rejeitada")));
  EXPECT_TRUE(mensagens().empty());
  // A second start finds nothing more to tell.
  const auto linhasDepois = portas.log.linhas.size();
  Iniciar();
  EXPECT_EQ(portas.log.linhas.size(), linhasDepois);
}

// State files whose numbers no writer of them gives (the moment a mark was made beyond any
// number of its kind, as an edit or a damaged disk may leave it): the start does not stop on them,
// at this start or the next; each is set aside into the Invalidas of its folder (the queue's with
// its document) and told once, in the log and on the main panel. Nothing goes to SEFAZ.
TEST_F(ArquivosDeEstado, StateFilesWithANumberOutOfRangeAreSetAsideAndToldOnce) {
  fs::create_directories(Pendentes());
  const std::string marca = std::string(kChave) + ".pendente";
  WriteFile(Pendentes() / marca, "DEVIDO|1\r\nCHAVE|" + std::string(kChave) +
                                     "\r\nPASSO|T_TX\r\nCRIADA|9999999999999999999\r\n"
                                     "DOCUMENTO|" +
                                     (Nfe() / (std::string(kChave) + "-nfe.xml")).string() +
                                     "\r\nNUMERO|124\r\nRETOMADA|N\r\n");
  const fs::path fila = Pasta("OffLine");
  const std::string nfce = "35240511222333000181650010000000771900000770";
  fs::create_directories(fila);
  WriteFile(fila / (nfce + ".fila"), "DEVIDO|1\r\nCHAVE|" + nfce +
                                         "\r\nCRIADA|-1\r\nNUMERO|77\r\n"
                                         "EMISSAO|2024-05-10T14:29:15-03:00\r\nARQUIVADO|" +
                                         (Nfe() / (nfce + "-nfe.xml")).string() +
                                         "\r\nSEMRESPOSTA|N\r\n");
  WriteFile(fila / (nfce + "-nfe.xml"), "<NFe/>");
  const std::size_t pedidos = sim.Requests().size();

  ASSERT_NO_THROW(Iniciar());

  EXPECT_EQ(sim.Requests().size(), pedidos);
  EXPECT_THAT(Arquivos(Pendentes() / "Invalidas"), ElementsAre(marca));
  EXPECT_THAT(Arquivos(fila / "Invalidas"), ElementsAre(nfce + "-nfe.xml", nfce + ".fila"));
  EXPECT_EQ(LinhasCom("O arquivo de estado " + marca + " do aplicativo foi posto de lado em " +
                      (Pendentes() / "Invalidas").string() +
                      ": o valor CRIADA da marca não é um número que ela possa ter."),
            1);
  EXPECT_EQ(LinhasCom("O arquivo de estado " + nfce + ".fila do aplicativo foi posto de lado em " +
                      (fila / "Invalidas").string() +
                      ": o valor CRIADA do estado da NFC-e não é um número que ele possa ter."),
            1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(marca));
  EXPECT_THAT(estado().text(C::L_ENTRADA), HasSubstr(nfce + ".fila"));
  EXPECT_TRUE(mensagens().empty());
  const auto linhasDepois = portas.log.linhas.size();
  ASSERT_NO_THROW(Iniciar());
  EXPECT_EQ(portas.log.linhas.size(), linhasDepois);
}

// A queued NFC-e whose document this program cannot take back (its file holds no NF-e) is a
// failure of the program's own, never told as SEFAZ's refusal: nothing goes to her, the sale
// stays queued, named on the panel with that cause and not as refused, and the next start tries
// it again. A state an earlier version wrote for such a failure (a refusal of code 0, a code
// SEFAZ never gives) reads as the same failure.
TEST_F(ArquivosDeEstado, AQueuedDocumentThatCannotBeTakenBackIsNoRefusalOfSefaz) {
  const fs::path pasta = Pasta("OffLine");
  const FilaOffline fila(pasta);
  NFCeOffline n;
  n.chave = "35240511222333000181650010000000771900000770";
  n.numero = "77";
  n.emissao = "2024-05-10T14:29:15-03:00";
  n.arquivado = Nfe() / (n.chave + "-nfe.xml");
  fila.enfileirar(n, "<NFe/>");
  const std::size_t pedidos = sim.Requests().size();
  const std::string nome = "NFC-e nº 77 (chave " + n.chave + ")";

  Iniciar();

  EXPECT_EQ(sim.Requests().size(), pedidos);
  EXPECT_EQ(LinhasCom("rejeitada"), 0);
  EXPECT_EQ(LinhasCom(nome + " emitida off-line não pôde ser transmitida por uma falha deste "
                             "programa: "),
            1);
  const fs::path estadoFila = pasta / (n.chave + ".fila");
  EXPECT_THAT(ReadFile(estadoFila), HasSubstr("\r\nFALHA|"));
  EXPECT_THAT(ReadFile(estadoFila), testing::Not(HasSubstr("REJEICAO")));
  EXPECT_THAT(estado().text(C::L_OFFLINE), HasSubstr("NFC-e nº 77 não pôde ser transmitida: "));
  EXPECT_THAT(estado().text(C::L_OFFLINE), testing::Not(HasSubstr("rejeitada")));

  // As an earlier version left it.
  std::string texto = ReadFile(estadoFila);
  const auto falha = texto.find("FALHA|");
  ASSERT_NE(falha, std::string::npos);
  texto.replace(falha, 6, "REJEICAO|0|");
  WriteFile(estadoFila, texto);
  Iniciar();
  EXPECT_EQ(sim.Requests().size(), pedidos);
  EXPECT_EQ(LinhasCom("rejeitada"), 0);
  EXPECT_EQ(LinhasCom(nome + " emitida off-line não pôde ser transmitida por uma falha deste "
                             "programa: "),
            2);
  EXPECT_THAT(estado().text(C::L_OFFLINE), testing::Not(HasSubstr("rejeitada")));
  EXPECT_THAT(ReadFile(estadoFila), HasSubstr("\r\nFALHA|"));
  EXPECT_THAT(ReadFile(estadoFila), testing::Not(HasSubstr("REJEICAO")));
}

// Another program at work in the folders the program shares while it runs: it swaps every input
// of the watch folder for a link to a file outside the working tree and back, again and again,
// and puts a link to a folder outside in place of both "Invalidas" folders (the marks' and the
// offline queue's) whenever a real one stands there, keeping that one inside the tree.
class Intruso {
 public:
  Intruso(const fs::path& entrada, const fs::path& guardados, const fs::path& segredo,
          const fs::path& desvio, std::vector<fs::path> invalidas)
      : entrada_(entrada),
        guardados_(guardados),
        segredo_(segredo),
        desvio_(desvio),
        invalidas_(std::move(invalidas)) {
    fs::create_directories(guardados_);
    fio_ = std::thread([this] { trabalhar(); });
  }
  ~Intruso() { parar(); }
  void parar() {
    parar_ = true;
    if (fio_.joinable()) fio_.join();
  }
  // Held while an input is away from the watch folder: whoever holds it sees every input where
  // it stands.
  std::mutex& troca() { return troca_; }
  int trocas() const { return trocas_; }

 private:
  void trabalhar() {
    int n = 0;
    while (!parar_) {
      std::error_code ec;
      for (const fs::path& pasta : invalidas_)
        if (fs::is_directory(fs::symlink_status(pasta, ec))) {
          fs::rename(pasta, guardados_ / ("invalidas." + std::to_string(++n)), ec);
          if (!ec) fs::create_directory_symlink(desvio_, pasta, ec);
        }
      std::vector<fs::path> nomes;
      for (fs::directory_iterator it(entrada_, ec), fim; !ec && it != fim; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename().string().front() != '.')
          nomes.push_back(it->path());
      for (const fs::path& nome : nomes) {
        const std::lock_guard<std::mutex> trava(troca_);
        const fs::path fora = guardados_ / nome.filename();
        if (::rename(nome.c_str(), fora.c_str()) != 0) continue;
        ::symlink(segredo_.c_str(), nome.c_str());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::rename(fora.c_str(), nome.c_str());
        ++trocas_;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }

  fs::path entrada_, guardados_, segredo_, desvio_;
  std::vector<fs::path> invalidas_;
  std::mutex troca_;
  std::atomic<bool> parar_{false};
  std::atomic<int> trocas_{0};
  std::thread fio_;
};

// A day of fifty documents in automatic mode with that program at work all along: forty new
// numbers and ten inputs of numbers already filed dropped again, state files the program cannot
// use dropped into Pendentes and OffLine along the day, and the program started again every ten
// documents. Whatever falls between its checks and its acts, nothing outside the working tree is
// opened, read, written or moved into; every number is sent once and filed once; every TXT
// archived holds the bytes of the input it was; every state file is set aside inside the tree;
// and once the other program stops, the next start finishes the day.
TEST_F(ArquivosDeEstado, ADayWithLinksSwappedInTouchesNothingOutsideTheTree) {
  const fs::path segredo = fora_.path() / "segredo.txt";
  const fs::path desvio = fora_.path() / "desvio";
  WriteFile(segredo, "senha do banco: 1234\r\n");
  fs::create_directories(desvio);
  fs::create_directories(Pendentes());
  fs::create_directories(Pasta("OffLine"));
  const auto iniciarDia = [&] {
    Reiniciar();
    programa->emissao.aoAbrirPainel();
    RodarCadeia();
    programa->emissao.cadeia.B_AUTClick();
  };
  // Each input written beside the watch folder and renamed into it whole, as an ERP writes it.
  std::map<std::string, std::string> escritos;
  const auto entregar = [&](int numero, const std::string& nome) {
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(numero) + "|");
    const std::string bytes = EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252);
    WriteFile(Pasta("erp") / nome, bytes);
    fs::rename(Pasta("erp") / nome, entrada() / nome);
    escritos[nome] = bytes;
  };
  fs::create_directories(Pasta("erp"));
  // A number filed before the day.
  iniciarDia();
  entregar(800, "0000800.txt");
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  ASSERT_EQ(Envios(), 1);

  AcessosNaPasta acessos({fora_.path(), desvio});
  std::optional<Intruso> intruso;
  intruso.emplace(entrada(), Pasta("desviados"), segredo, desvio,
                  std::vector<fs::path>{Pendentes() / "Invalidas", Pasta("OffLine/Invalidas")});
  // Nothing of the day is left in the watch folder, nor away from it, and no document is on its
  // way.
  const auto semEntradas = [&] {
    const std::lock_guard<std::mutex> trava(intruso->troca());
    return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada();
  };
  int lixo = 0;
  for (int lote = 0; lote < 10; ++lote) {
    const int novo = 801 + 4 * lote;
    const int deNovo = lote == 0 ? 800 : novo - 4;
    char nome[40];
    std::snprintf(nome, sizeof nome, "%07d-de-novo.txt", deNovo);
    entregar(deNovo, nome);
    for (int n = novo; n < novo + 4; ++n) {
      std::snprintf(nome, sizeof nome, "%07d.txt", n);
      entregar(n, nome);
    }
    ++lixo;
    WriteFile(Pendentes() / ("lixo" + std::to_string(lixo) + ".pendente"), "lixo");
    WriteFile(Pasta("OffLine") / ("lixo" + std::to_string(lixo) + ".fila"), "lixo");
    Rodar(semEntradas, 4000);
    if (lote % 2 == 1) iniciarDia();
  }
  // The other program stops; the next start finishes what it kept waiting.
  intruso->parar();
  const int trocas = intruso->trocas();
  intruso.reset();
  iniciarDia();
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });

  EXPECT_THAT(acessos.vistos(), IsEmpty());
  EXPECT_EQ(ReadFile(segredo), "senha do banco: 1234\r\n");
  EXPECT_THAT(Arquivos(desvio), IsEmpty());
  EXPECT_GT(trocas, 0);
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  // Each number sent once and filed once; the day's inputs archived with their own bytes.
  EXPECT_EQ(Envios(), 41);
  std::set<std::string> numeros;
  for (const std::string& a : Arquivos(Nfe()))
    if (a.ends_with("-nfe.xml")) numeros.insert(a.substr(25, 9));
  EXPECT_EQ(numeros.size(), 41u);
  EXPECT_EQ(Arquivos(Pasta("TXT/P2024_05")).size(), 51u);
  for (const std::string& a : Arquivos(Pasta("TXT/P2024_05"))) {
    SCOPED_TRACE(a);
    const fs::path copia = Pasta("TXT/P2024_05") / a;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copia)));
    ASSERT_TRUE(escritos.count(a));
    EXPECT_EQ(ReadFile(copia), escritos[a]);
  }
  // Every state file set aside inside the tree, none left where it was.
  int afastados = 0;
  for (const fs::path& raiz : {Pendentes(), Pasta("OffLine"), Pasta("desviados")})
    for (const auto& e : fs::recursive_directory_iterator(raiz))
      if (e.path().filename().string().starts_with("lixo") &&
          e.path().parent_path() != Pendentes() && e.path().parent_path() != Pasta("OffLine"))
        ++afastados;
  EXPECT_EQ(afastados, 2 * lixo);
  EXPECT_TRUE(mensagens().empty());
}

}  // namespace
}  // namespace jox::test
