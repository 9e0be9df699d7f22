#include "app/pipeline/ArquivoAvisos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;

// Each byte that is no part of a UTF-8 character, and each byte of a control character, is
// written "\x" and two upper-case hexadecimal digits; every other character stays as it is.
TEST(ArquivoAvisos, BytesThatAreNoUtf8AndControlCharactersAreWrittenEscaped) {
  struct Caso {
    const char* nome;
    std::string texto;
    std::string legivel;
  };
  const Caso casos[] = {
      {"UTF-8", "ação ✓ 😀 a\xc2\xa0z", "ação ✓ 😀 a\xc2\xa0z"},
      {"Windows-1252", "nota\xe9.txt", "nota\\xE9.txt"},
      {"dois seguidos", "a\xe7\xe3o", "a\\xE7\\xE3o"},
      {"cortado no fim", "fim\xc3", "fim\\xC3"},
      {"início sem continuação", "\xc3(", "\\xC3("},
      {"continuação solta", "a\x80z", "a\\x80z"},
      {"forma longa", "\xc0\xaf", "\\xC0\\xAF"},
      {"metade de um par UTF-16", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"além de U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"controles C0 e DEL", "a\tb\x1b[31m\x7f", "a\\x09b\\x1B[31m\\x7F"},
      {"controle C1", "a\xc2\x9bz", "a\\xC2\\x9Bz"},
      {"barra invertida", "C:\\xE9", "C:\\xE9"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(ArquivoAvisos::Legivel(c.texto), c.legivel);
    EXPECT_EQ(ArquivoAvisos::Legivel(c.legivel), c.legivel);
    TempDir pasta;
    ASSERT_TRUE(ArquivoAvisos::Acrescentar(pasta / "AvisosEntrada.log", c.texto));
    EXPECT_EQ(ReadFile(pasta / "AvisosEntrada.log"), c.legivel + "\n");
  }
}

// The earlier form ended every line in CR LF; the program writes LF only. What the lines hold
// does not decide it: a raw byte that is no UTF-8 (an earlier build quoted names so) or a
// character cut by a crash is still the program's own file.
TEST(ArquivoAvisos, OnlyCrLfLinesMarkTheEarlierForm) {
  struct Caso {
    const char* nome;
    const char* bytes;  // nullptr: no file at all
    bool anterior;
  };
  const Caso casos[] = {
      {"sem arquivo", nullptr, false},
      {"vazio", "", false},
      {"Windows-1252 com CR LF", "09/05/2024 10:00:00 - a\xe7\xe3o\r\n", true},
      {"ASCII com CR LF", "09/05/2024 10:00:00 - aviso\r\n", true},
      {"UTF-8 com LF", "09/05/2024 10:00:00 - a\xc3\xa7\xc3\xa3o\n", false},
      {"byte cru de uma versão anterior", "09/05/2024 10:00:00 - nota\xe9.txt\n", false},
      {"caractere cortado no fim", "09/05/2024 10:00:00 - a\xc3\xa7\n10/05/2024 - a\xc3", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir pasta;
    const fs::path arquivo = pasta / "AvisosEntrada.log";
    if (c.bytes != nullptr) WriteFile(arquivo, c.bytes);
    EXPECT_EQ(ArquivoAvisos::FormaAnterior(arquivo), c.anterior);
    std::string erro;
    const auto guardado = ArquivoAvisos::GuardarAnterior(pasta.path(), erro);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(guardado.has_value(), c.anterior);
    if (c.bytes == nullptr) continue;
    // Kept beside byte for byte, or left where it is untouched.
    EXPECT_EQ(ReadFile(c.anterior ? pasta / "AvisosEntrada-anterior.log" : arquivo), c.bytes);
    EXPECT_EQ(fs::exists(arquivo), !c.anterior);
  }
}

// A link is never followed: not even a link to a file of the earlier form is taken for one.
TEST(ArquivoAvisos, ALinkIsNoFileOfTheEarlierForm) {
  TempDir pasta;
  WriteFile(pasta / "fora.log", "09/05/2024 10:00:00 - a\xe7\xe3o\r\n");
  fs::create_symlink(pasta / "fora.log", pasta / "AvisosEntrada.log");
  EXPECT_FALSE(ArquivoAvisos::FormaAnterior(pasta / "AvisosEntrada.log"));
  EXPECT_FALSE(ArquivoAvisos::Acrescentar(pasta / "AvisosEntrada.log", "linha"));
  EXPECT_EQ(ReadFile(pasta / "fora.log"), "09/05/2024 10:00:00 - a\xe7\xe3o\r\n");
}

}  // namespace
}  // namespace jox::test
