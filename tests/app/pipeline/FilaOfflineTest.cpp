#include "app/pipeline/FilaOffline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EFile.h"
#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;

// An NFC-e of the offline type (model 65, emission type 9); its check digit by modulo 11, computed
// with python3.
constexpr char kChaveNaFila[] = "35240511222333000181650010000000771900000770";

// The key's contingency copy, filed in the month folder of that working folder.
fs::path Arquivar(const fs::path& trabalho) {
  const fs::path mes = trabalho / "NFE" / "P2024_05";
  fs::create_directories(mes);
  const fs::path arquivado = mes / (std::string(kChaveNaFila) + "-nfe.xml");
  WriteFile(arquivado, "<NFe/>");
  return arquivado;
}

// The queue of that working folder, each state it sets aside told into `avisos`.
FilaOffline Fila(const fs::path& trabalho, const fs::path& entrada,
                 std::vector<std::string>& avisos) {
  return FilaOffline(trabalho / "OffLine", LugaresDoPrograma{trabalho, entrada},
                     [&avisos](const fs::path& a, const std::string& m) {
                       avisos.push_back(a.string() + ": " + m);
                     });
}

// Whatever the working folder's name holds (a byte that is no UTF-8, a line break, a "%"), an
// entry of the queue reads back as it was written, its filed copy where it was filed: it is sent,
// never set aside.
TEST(FilaOffline, AnEntryKeepsItsPathsWhateverTheWorkingFoldersNameHolds) {
  for (const std::string& nome : {std::string("Emiss\xE3o"), std::string("linha\nquebrada"),
                                 std::string("Emissão 100%41")}) {
    SCOPED_TRACE(nome);
    TempDir dir;
    const fs::path trabalho = dir.path() / nome;
    const fs::path arquivado = Arquivar(trabalho);
    std::vector<std::string> avisos;
    const FilaOffline fila = Fila(trabalho, dir.path() / "in", avisos);
    NFCeOffline nfce;
    nfce.chave = kChaveNaFila;
    nfce.numero = "77";
    nfce.emissao = "2024-05-10T10:00:00-03:00";
    nfce.arquivado = arquivado;
    nfce.cStatRejeicao = 539;
    nfce.motivoRejeicao = "Duplicidade | com\r\nquebra";
    nfce.criada = 1715346000000000000;
    fila.enfileirar(nfce, "<NFe/>");
    EXPECT_EQ(fila.ler(kChaveNaFila), nfce);
    EXPECT_EQ(fila.listar(), std::vector<NFCeOffline>{nfce});
    EXPECT_THAT(avisos, IsEmpty());
  }
}

// A state of the earlier form, plain lines as its writer left them (written by hand here), reads
// back byte for byte: a Latin-1 byte of the working folder's name is not taken for Windows-1252.
TEST(FilaOffline, AStateOfTheEarlierFormReadsBackByteForByte) {
  TempDir dir;
  const fs::path trabalho = dir.path() / "Emiss\xE3o";
  const fs::path arquivado = Arquivar(trabalho);
  fs::create_directories(trabalho / "OffLine");
  WriteFile(trabalho / "OffLine" / (std::string(kChaveNaFila) + "-nfe.xml"), "<NFe/>");
  WriteFile(trabalho / "OffLine" / (std::string(kChaveNaFila) + ".fila"),
            "CHAVE|" + std::string(kChaveNaFila) +
                "\r\nNUMERO|77\r\nEMISSAO|2024-05-10T10:00:00-03:00\r\nARQUIVADO|" +
                arquivado.string() + "\r\nSEMRESPOSTA|S\r\nREJEICAO|539|Duplicidade | x\r\n");
  std::vector<std::string> avisos;
  const FilaOffline fila = Fila(trabalho, dir.path() / "in", avisos);
  const auto lida = fila.ler(kChaveNaFila);
  ASSERT_TRUE(lida.has_value());
  EXPECT_EQ(lida->arquivado, arquivado);
  EXPECT_EQ(lida->numero, "77");
  EXPECT_TRUE(lida->semResposta);
  EXPECT_EQ(lida->cStatRejeicao, 539);
  EXPECT_EQ(lida->motivoRejeicao, "Duplicidade | x");
  EXPECT_EQ(lida->criada, 0);
  EXPECT_THAT(avisos, IsEmpty());
}

// SEFAZ's codes have three digits: a refusal under a code beyond them is neither written (the
// entry keeps the state it had) nor read (a state holding one is set aside and told once); 100
// and 999 go and come back.
TEST(FilaOffline, ARefusalCodeOutsideThreeDigitsIsNeitherWrittenNorRead) {
  TempDir dir;
  const fs::path trabalho = dir.path() / "trabalho";
  std::vector<std::string> avisos;
  const FilaOffline fila = Fila(trabalho, dir.path() / "in", avisos);
  NFCeOffline nfce;
  nfce.chave = kChaveNaFila;
  nfce.numero = "77";
  nfce.arquivado = Arquivar(trabalho);
  nfce.criada = 1715346000000000000;
  fila.enfileirar(nfce, "<NFe/>");
  const fs::path estado = trabalho / "OffLine" / (std::string(kChaveNaFila) + ".fila");
  const std::string antes = ReadFile(estado);
  for (int codigo : {100, 999}) {
    SCOPED_TRACE(codigo);
    NFCeOffline rejeitada = nfce;
    rejeitada.cStatRejeicao = codigo;
    rejeitada.motivoRejeicao = "Rejeição";
    fila.gravar(rejeitada);
    EXPECT_EQ(fila.ler(kChaveNaFila), rejeitada);
  }
  fila.gravar(nfce);
  struct Codigo {
    int valor;
    const char* texto;
  };
  for (const Codigo codigo :
       {Codigo{-39, "-39"}, Codigo{1000, "1000"}, Codigo{2147483647, "2147483647"}}) {
    SCOPED_TRACE(codigo.texto);
    NFCeOffline rejeitada = nfce;
    rejeitada.cStatRejeicao = codigo.valor;
    rejeitada.motivoRejeicao = "Rejeição";
    EXPECT_THROW(fila.gravar(rejeitada), EFile);
    EXPECT_EQ(ReadFile(estado), antes);

    WriteFile(estado, antes + "REJEICAO|" + codigo.texto + "|Rejeição\r\n");
    avisos.clear();
    EXPECT_THAT(fila.listar(), IsEmpty());
    EXPECT_THAT(fila.listar(), IsEmpty());
    const fs::path afastado = trabalho / "OffLine" / "Invalidas" / estado.filename();
    EXPECT_THAT(avisos, testing::ElementsAre(afastado.string() +
                                             ": o valor REJEICAO do estado da NFC-e não é um "
                                             "número que ele possa ter"));
    fs::remove_all(trabalho / "OffLine");
    fila.enfileirar(nfce, "<NFe/>");
  }
}

}  // namespace
}  // namespace jox::test
