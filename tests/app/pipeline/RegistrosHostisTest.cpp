// Every record of owed work as an edit, a damaged disk or another program may leave it: each
// value of a valid record of each kind replaced in turn by a hostile text, and read back by the
// kind's own reader as the start's walk reads it (its `listar`). Nothing throws; the record is
// read with the value it holds, or set aside into Invalidas/ and told once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/pipeline/FilaOffline.h"
#include "app/pipeline/MarcasPendentes.h"
#include "events/MarcasEventos.h"
#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;

// The keys' check digits by modulo 11 (weights 2 to 9 from the right), computed with python3.
// An NF-e of the company (model 55, series 1, number 124).
constexpr char kChaveNFe[] = "35240511222333000181550010000001241000001248";
// An NFC-e issued offline (model 65, emission type 9, number 77).
constexpr char kChaveNFCe[] = "35240511222333000181650010000000771900000770";
// The NF-e the events are about (number 1234).
constexpr char kChaveEvento[] = "35240511222333000181550010000012341123456789";
// An inutilização: SP, 2024, the company's CNPJ, model 55, series 1, numbers 15 to 15.
constexpr char kIdInutilizacao[] = "ID35241122233300018155001000000015000000015";

const std::string kLongo(70000, '7');
// The hostile texts, and one good number; each stands for every value of every kind in turn.
const std::vector<std::string> kHostis = {"",    "-1",  "9999999999999999999",          "1e9",
                                          " 12", "12x", std::string("\xFF\xFE\xC3", 3), kLongo,
                                          "1|2", "12"};

// The hostile texts a field must read; every other one sets its record aside.
const std::set<std::string> kTodos(kHostis.begin(), kHostis.end());
const std::set<std::string> kNenhum;

// One value of a record: the line it stands on, and what stands around the part replaced (a
// number inside an answer's group).
struct CampoHostil {
  std::string rotulo;
  std::size_t linha;
  std::string antes;
  std::string depois;
  std::set<std::string> lidos;
};

struct ValoresLidos {
  // Each value as the reader gave it, by the record's name, where it keeps it as text.
  std::map<std::string, std::string> valores;
};

void PrintTo(const ValoresLidos& lido, std::ostream* os) {
  for (const auto& [nome, valor] : lido.valores) *os << nome << "=" << valor.substr(0, 40) << " ";
}

struct LugaresDoTeste {
  fs::path trabalho;
  fs::path entrada;
};

struct TipoDeRegistro {
  std::string nome;
  std::string pasta;    // its folder under the working folder
  std::string arquivo;  // its record's name there
  // The valid record's values, in order, given the program's places.
  std::function<std::vector<std::pair<std::string, std::string>>(const LugaresDoTeste&)> registro;
  std::vector<CampoHostil> campos;
  // The kind's reader over its folder, as the start's walk runs it.
  std::function<std::vector<ValoresLidos>(const fs::path& pasta, const LugaresDoTeste&,
                                          const LugaresDoPrograma::Aviso&)>
      listar;
  // What else the record needs beside it (the queued document).
  std::function<void(const fs::path& pasta)> preparar = [](const fs::path&) {};
};

void PrintTo(const TipoDeRegistro& tipo, std::ostream* os) {
  *os << tipo.nome;
}

// Each value of the record a field of its own, read as `lidos` says.
std::vector<CampoHostil> CamposEmOrdem(
    const std::vector<std::pair<std::string, std::set<std::string>>>& c) {
  std::vector<CampoHostil> campos;
  for (std::size_t i = 0; i < c.size(); ++i) campos.push_back({c[i].first, i, "", "", c[i].second});
  return campos;
}

std::string TextoEscrito(const std::vector<std::pair<std::string, std::string>>& valores) {
  std::string texto = "DEVIDO|1\r\n";
  for (const auto& [nome, valor] : valores) texto += nome + "|" + valor + "\r\n";
  return texto;
}

const std::string kProtocolo =
    "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><chNFe>" + std::string(kChaveNFe) +
    "</chNFe><nProt>135240000009999</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
    "</xMotivo></infProt></protNFe>";

TipoDeRegistro MarcaDoDocumento() {
  TipoDeRegistro t;
  t.nome = "Pendentes";
  t.pasta = "Pendentes";
  t.arquivo = std::string(kChaveNFe) + MarcasPendentes::kExtensao;
  t.registro = [](const LugaresDoTeste& l) -> std::vector<std::pair<std::string, std::string>> {
    return {{"CHAVE", kChaveNFe},
            {"PASSO", "T_TX"},
            {"CRIADA", "1715352560000000000"},
            {"DOCUMENTO", (l.trabalho / "NFE/P2024_05" / (std::string(kChaveNFe) + "-nfe.xml"))},
            {"EMAILS", "cliente@example.com.br"},
            {"NUMERO", "124"},
            {"RETOMADA", "N"},
            {"ENTRADA", (l.entrada / "0000124.txt")},
            {"COPIAENTRADA", (l.trabalho / "TXT/P2024_05/0000124.txt")},
            {"ENVIADAS", "0,1"},
            {"PROTOCOLO", kProtocolo},
            {"IMPRESSAOPENDENTE", "S"},
            {"EMAILPENDENTE", "S"}};
  };
  // Only an empty input (a mark of an earlier version, a document without one) and the numbers
  // in the range their writer gives are read (nNF from 1 to 999999999); a path outside its place
  // never is.
  t.campos = CamposEmOrdem({{"CHAVE", kNenhum},
                            {"PASSO", kNenhum},
                            {"CRIADA", {"12"}},
                            {"DOCUMENTO", kNenhum},
                            {"EMAILS", kTodos},
                            {"NUMERO", {"", "12"}},
                            {"RETOMADA", {"12"}},
                            {"ENTRADA", {""}},
                            {"COPIAENTRADA", {""}},
                            {"ENVIADAS", {""}},
                            {"PROTOCOLO", kTodos},
                            {"IMPRESSAOPENDENTE", kTodos},
                            {"EMAILPENDENTE", kTodos}});
  t.listar = [](const fs::path& pasta, const LugaresDoTeste& l,
                const LugaresDoPrograma::Aviso& aviso) {
    std::vector<ValoresLidos> lidos;
    for (const MarcaPendente& m :
         MarcasPendentes(pasta, LugaresDoPrograma{l.trabalho, l.entrada}, aviso).listar()) {
      std::string enviadas;
      for (std::size_t e : m.mensagensEnviadas)
        enviadas += (enviadas.empty() ? "" : ",") + std::to_string(e);
      lidos.push_back({{{"CHAVE", m.chave},
                        {"PASSO", std::string(Definicao(m.passo).nome)},
                        {"CRIADA", std::to_string(m.criada)},
                        {"DOCUMENTO", m.documento.native()},
                        {"EMAILS", m.emails},
                        {"NUMERO", m.numero},
                        {"RETOMADA", std::to_string(m.retomada)},
                        {"ENTRADA", m.entrada.native()},
                        {"COPIAENTRADA", m.copiaEntrada.native()},
                        {"ENVIADAS", enviadas},
                        {"PROTOCOLO", m.protocolo}}});
    }
    return lidos;
  };
  return t;
}

TipoDeRegistro EstadoDaFila() {
  TipoDeRegistro t;
  t.nome = "OffLine";
  t.pasta = "OffLine";
  t.arquivo = std::string(kChaveNFCe) + FilaOffline::kExtensao;
  t.registro = [](const LugaresDoTeste& l) -> std::vector<std::pair<std::string, std::string>> {
    return {{"CHAVE", kChaveNFCe},
            {"CRIADA", "1715346000000000000"},
            {"NUMERO", "77"},
            {"EMISSAO", "2024-05-10T10:00:00-03:00"},
            {"ARQUIVADO", l.trabalho / "NFE/P2024_05" / (std::string(kChaveNFCe) + "-nfe.xml")},
            {"SEMRESPOSTA", "N"},
            {"REJEICAO", "539|Duplicidade de NF-e"}};
  };
  t.campos = CamposEmOrdem({{"CHAVE", kNenhum},
                            {"CRIADA", {"12"}},
                            {"NUMERO", {"", "12"}},
                            {"EMISSAO", kTodos},
                            {"ARQUIVADO", kNenhum},
                            {"SEMRESPOSTA", kTodos},
                            // A code always comes with its reason.
                            {"REJEICAO", {"1|2"}}});
  // SEFAZ's code before the reason: three digits at most.
  t.campos.push_back({"REJEICAO (código)", 6, "", "|Duplicidade de NF-e", {"1|2", "12"}});
  t.preparar = [](const fs::path& pasta) {
    const fs::path documento = pasta / (std::string(kChaveNFCe) + "-nfe.xml");
    if (!fs::exists(documento)) WriteFile(documento, "<NFe/>");
  };
  t.listar = [](const fs::path& pasta, const LugaresDoTeste& l,
                const LugaresDoPrograma::Aviso& aviso) {
    std::vector<ValoresLidos> lidos;
    for (const NFCeOffline& n :
         FilaOffline(pasta, LugaresDoPrograma{l.trabalho, l.entrada}, aviso).listar())
      lidos.push_back({{{"CHAVE", n.chave},
                        {"CRIADA", std::to_string(n.criada)},
                        {"NUMERO", n.numero},
                        {"EMISSAO", n.emissao},
                        {"ARQUIVADO", n.arquivado.native()},
                        {"REJEICAO", std::to_string(n.cStatRejeicao) + "|" + n.motivoRejeicao}}});
    return lidos;
  };
  return t;
}

std::vector<ValoresLidos> ListarEventos(const fs::path& pasta, const LugaresDoTeste&,
                                        const LugaresDoPrograma::Aviso& aviso) {
  std::vector<ValoresLidos> lidos;
  for (const MarcaEvento& m : MarcasEventos(pasta, aviso).listar())
    lidos.push_back({{{"CRIADA", std::to_string(m.criada)},
                      {"ID", m.id},
                      {"CHAVE", m.chave},
                      {"CNPJ", m.cnpj},
                      {"VERSAO", m.versao},
                      {"PEDIDO", m.pedido},
                      {"DOCUMENTO", m.documento},
                      {"JUSTIFICATIVA", m.justificativa},
                      {"ANO", std::to_string(m.ano)},
                      {"SERIE", std::to_string(m.serie)},
                      {"NUMERO", std::to_string(m.numero)},
                      {"MODELO", std::to_string(m.modelo)},
                      {"LISTAMES", m.mesLista},
                      {"ENVIO", m.dataEnvio},
                      {"RESPOSTA", m.resposta}}});
  return lidos;
}

// A cancellation SEFAZ registered, its proof filed, printed and mailed to the customer.
TipoDeRegistro MarcaDeCancelamento() {
  const std::string id = "ID110111" + std::string(kChaveEvento) + "01";
  TipoDeRegistro t;
  t.nome = "Cancelamento";
  t.pasta = MarcasEventos::kPasta;
  t.arquivo = id.substr(2) + MarcasEventos::kExtensao;
  t.registro = [id](const LugaresDoTeste&) -> std::vector<std::pair<std::string, std::string>> {
    return {{"TIPO", "CANCELAMENTO"},
            {"CRIADA", "1715365230000000000"},
            {"ID", id},
            {"CHAVE", kChaveEvento},
            {"CNPJ", "11222333000181"},
            {"VERSAO", "1.00"},
            {"PEDIDO", "<envEvento versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"" + id +
                           "\"><xJust>Cliente desistiu da compra</xJust></infEvento></evento>"
                           "</envEvento>"},
            {"DOCUMENTO",
             "<nfeProc><NFe><infNFe Id=\"NFe" + std::string(kChaveEvento) + "\"/></NFe></nfeProc>"},
            {"JUSTIFICATIVA", "Cliente desistiu da compra"},
            {"ANO", "0"},
            {"SERIE", "0"},
            {"NUMERO", "0"},
            {"MODELO", "0"},
            {"RESPOSTA", "<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><chNFe>" +
                             std::string(kChaveEvento) +
                             "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
                             "<nProt>135240000000042</nProt></infEvento></retEvento>"},
            {"PROVA", "S"},
            {"IMPRESSO", "S"},
            {"EMAIL", "0"},
            {"RETOMADA", "N"}};
  };
  // A CNPJ is its digits, however many; a lone empty answer is none yet. A step's line takes
  // only its own value.
  const std::set<std::string> digitos = {"9999999999999999999", kLongo, "12"};
  t.campos = CamposEmOrdem({{"TIPO", kNenhum},
                            {"CRIADA", {"12"}},
                            {"ID", kNenhum},
                            {"CHAVE", kNenhum},
                            {"CNPJ", digitos},
                            {"VERSAO", kNenhum},
                            {"PEDIDO", kNenhum},
                            {"DOCUMENTO", {""}},
                            {"JUSTIFICATIVA", kTodos},
                            {"ANO", {"12"}},
                            {"SERIE", {"12"}},
                            {"NUMERO", {"12"}},
                            {"MODELO", {"12"}},
                            {"RESPOSTA", {""}},
                            {"PROVA", kNenhum},
                            {"IMPRESSO", kNenhum},
                            {"EMAIL", kNenhum},
                            {"RETOMADA", kNenhum}});
  t.listar = ListarEventos;
  return t;
}

// SEFAZ's answer to an inutilização: each number of its range is hers, any text at all, and one
// that is not the request's sets the mark aside.
TipoDeRegistro MarcaDeInutilizacao() {
  const std::string antes = "<retInutNFe versao=\"4.00\"><infInut><cStat>102</cStat>";
  TipoDeRegistro t;
  t.nome = "Inutilizacao";
  t.pasta = MarcasEventos::kPasta;
  t.arquivo = std::string(kIdInutilizacao).substr(2) + MarcasEventos::kExtensao;
  t.registro = [antes](const LugaresDoTeste&) -> std::vector<std::pair<std::string, std::string>> {
    return {
        {"TIPO", "INUTILIZACAO"},
        {"CRIADA", "1715365230000000001"},
        {"ID", kIdInutilizacao},
        {"CNPJ", "11222333000181"},
        {"VERSAO", "4.00"},
        {"PEDIDO", std::string("<inutNFe versao=\"4.00\"><infInut Id=\"") + kIdInutilizacao +
                       "\"><nNFIni>15</nNFIni></infInut></inutNFe>"},
        {"ANO", "2024"},
        {"SERIE", "1"},
        {"NUMERO", "15"},
        {"MODELO", "55"},
        {"RESPOSTA", antes + "<mod>55</mod><serie>1</serie><nNFIni>15</nNFIni><nNFFin>15</nNFFin>"
                             "<nProt>135240000000777</nProt></infInut></retInutNFe>"}};
  };
  const std::string fim = "<nProt>135240000000777</nProt></infInut></retInutNFe>";
  // The year, the series, the number and the model are those its Id names (2024, 1, 15, 55).
  t.campos = {
      {"ANO", 6, "", "", kNenhum},
      {"SERIE", 7, "", "", kNenhum},
      {"NUMERO", 8, "", "", kNenhum},
      {"MODELO", 9, "", "", kNenhum},
      {"RESPOSTA mod", 10, antes + "<mod>",
       "</mod><serie>1</serie><nNFIni>15</nNFIni><nNFFin>15</nNFFin>" + fim, kNenhum},
      {"RESPOSTA serie", 10, antes + "<mod>55</mod><serie>",
       "</serie><nNFIni>15</nNFIni><nNFFin>15</nNFFin>" + fim, kNenhum},
      {"RESPOSTA nNFIni", 10, antes + "<mod>55</mod><serie>1</serie><nNFIni>",
       "</nNFIni><nNFFin>15</nNFFin>" + fim, kNenhum},
      {"RESPOSTA nNFFin", 10, antes + "<mod>55</mod><serie>1</serie><nNFIni>15</nNFIni><nNFFin>",
       "</nNFFin>" + fim, kNenhum},
      {"RESPOSTA cStat", 10, "<retInutNFe versao=\"4.00\"><infInut><cStat>",
       "</cStat><mod>55</mod><serie>1</serie><nNFIni>15</nNFIni><nNFFin>15</nNFFin>" + fim,
       kNenhum}};
  t.listar = ListarEventos;
  return t;
}

// A manifestation's mark names the month folder of Downloads whose list holds its NF-e.
TipoDeRegistro MarcaDeManifestacao() {
  const std::string id = "ID210210" + std::string(kChaveEvento) + "01";
  TipoDeRegistro t;
  t.nome = "Manifestacao";
  t.pasta = MarcasEventos::kPasta;
  t.arquivo = id.substr(2) + MarcasEventos::kExtensao;
  t.registro = [id](const LugaresDoTeste&) -> std::vector<std::pair<std::string, std::string>> {
    return {{"TIPO", "MANIFESTACAO"},
            {"CRIADA", "1715365230000000002"},
            {"ID", id},
            {"CHAVE", kChaveEvento},
            {"CNPJ", "11222333000181"},
            {"VERSAO", "1.00"},
            {"PEDIDO", "<envEvento versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"" + id +
                           "\"></infEvento></evento></envEvento>"},
            {"LISTAMES", "P2024_05"},
            {"ENVIO", "10/05/2024 15:20:30"}};
  };
  t.campos = CamposEmOrdem({{"TIPO", kNenhum},
                            {"CRIADA", {"12"}},
                            {"ID", kNenhum},
                            {"CHAVE", kNenhum},
                            {"CNPJ", {"9999999999999999999", kLongo, "12"}},
                            {"VERSAO", kNenhum},
                            {"PEDIDO", kNenhum},
                            // None: a mark of the time its send wrote the slot itself.
                            {"LISTAMES", {""}},
                            {"ENVIO", kTodos}});
  t.listar = ListarEventos;
  return t;
}

class RegistrosHostis : public testing::TestWithParam<TipoDeRegistro> {
 protected:
  // A working folder of its own, with the month folders the records' paths lead to.
  LugaresDoTeste Preparar(const fs::path& raiz) {
    const LugaresDoTeste l{raiz / "trabalho", raiz / "entrada"};
    fs::create_directories(l.trabalho / "NFE/P2024_05");
    fs::create_directories(l.trabalho / "TXT/P2024_05");
    fs::create_directories(l.entrada);
    return l;
  }
  TempDir dir_;
};

TEST_P(RegistrosHostis, EveryValueIsReadInItsRangeOrTheRecordSetAsideAndToldOnce) {
  const TipoDeRegistro& tipo = GetParam();
  // The valid record itself is read, every value as written, and nothing is told.
  {
    const LugaresDoTeste l = Preparar(dir_ / ("valido-" + tipo.nome));
    const fs::path pasta = l.trabalho / tipo.pasta;
    fs::create_directories(pasta);
    const auto registro = tipo.registro(l);
    WriteFile(pasta / tipo.arquivo, TextoEscrito(registro));
    tipo.preparar(pasta);
    std::vector<std::string> avisos;
    const auto lidos = tipo.listar(pasta, l, [&](const fs::path& a, const std::string& m) {
      avisos.push_back(a.string() + ": " + m);
    });
    EXPECT_THAT(avisos, IsEmpty());
    ASSERT_EQ(lidos.size(), 1u);
    for (const auto& [nome, valor] : registro) {
      const auto v = lidos[0].valores.find(nome);
      if (v != lidos[0].valores.end() && nome != "RETOMADA") {
        EXPECT_EQ(v->second, valor) << nome;
      }
    }
  }
  // One working folder for the kind: each case's record is written over the last one's, and
  // what was set aside is cleared before the next.
  const LugaresDoTeste l = Preparar(dir_ / tipo.nome);
  const fs::path pasta = l.trabalho / tipo.pasta;
  fs::create_directories(pasta);
  for (const CampoHostil& campo : tipo.campos)
    for (const std::string& hostil : kHostis) {
      SCOPED_TRACE(campo.rotulo + " = \"" + hostil.substr(0, 24) + "\"");
      auto registro = tipo.registro(l);
      registro[campo.linha].second = campo.antes + hostil + campo.depois;
      WriteFile(pasta / tipo.arquivo, TextoEscrito(registro));
      tipo.preparar(pasta);
      std::vector<std::string> avisos;
      const LugaresDoPrograma::Aviso aviso = [&](const fs::path& a, const std::string& m) {
        avisos.push_back(a.string() + ": " + m);
      };
      std::vector<ValoresLidos> lidos;
      ASSERT_NO_THROW(lidos = tipo.listar(pasta, l, aviso));
      if (campo.lidos.contains(hostil)) {
        EXPECT_THAT(avisos, IsEmpty());
        ASSERT_EQ(lidos.size(), 1u);
        // The value as the record holds it, where the reader keeps it as text.
        if (const auto v = lidos[0].valores.find(campo.rotulo); v != lidos[0].valores.end()) {
          EXPECT_EQ(v->second, registro[campo.linha].second);
        }
        EXPECT_TRUE(fs::exists(pasta / tipo.arquivo));
      } else {
        EXPECT_THAT(lidos, IsEmpty());
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_EQ(avisos[0].substr(0, avisos[0].find(": ")),
                  (pasta / "Invalidas" / tipo.arquivo).string());
        EXPECT_FALSE(fs::exists(pasta / tipo.arquivo));
        EXPECT_TRUE(fs::exists(pasta / "Invalidas" / tipo.arquivo));
      }
      // Told once: the next walk finds nothing more to tell.
      const std::size_t contados = avisos.size();
      ASSERT_NO_THROW(tipo.listar(pasta, l, aviso));
      EXPECT_EQ(avisos.size(), contados);
      fs::remove_all(pasta / "Invalidas");
    }
}

INSTANTIATE_TEST_SUITE_P(Tipos, RegistrosHostis,
                         testing::Values(MarcaDoDocumento(), EstadoDaFila(), MarcaDeCancelamento(),
                                         MarcaDeInutilizacao(), MarcaDeManifestacao()),
                         [](const auto& info) { return info.param.nome; });

}  // namespace
}  // namespace jox::test
