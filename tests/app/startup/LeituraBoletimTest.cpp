/*
 * Checks how the maker's bulletin, a text of lines like KEY|value|value|, is parsed, using literal
 * strings and no server or window. LerBoletim takes the text plus what the caller already knows
 * and returns a ConteudoBoletim, whose optional fields stay empty when no line filled them.
 * LerMensagemBoletim reads the same format for the ticker but stops by other rules, and
 * CortarAntesDoBoletim drops what a page puts before the bulletin. The texts given to LerBoletim
 * carry a JOX_MNT line, since the reading starts there. The tests share only a constant context,
 * so their order does not matter.
 */
#include "app/startup/LeituraBoletim.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jox {
namespace {

// A reading from the primary server, where notice "7" is already known and the company's number is
// written with its punctuation. The redirection, notice and security code cases depend on these
// three values.
const ContextoBoletim kPrimario{true, "7", "11.222.333/0001-81"};

TEST(LeituraBoletimTest, TheBulletinBeginsTenCharactersBeforeItsFirstKey) {
  struct Caso {
    std::string texto, esperado;
  };
  // In the "ção" case the ten characters kept take twelve bytes in UTF-8. A cut counted in bytes
  // would keep only "tim ção " and could split a letter in two.
  const Caso casos[] = {
      // A plain bulletin is read from its first line.
      {"JOX_MNT|N|\r\nJOX_MS|Olá|", "JOX_MNT|N|\r\nJOX_MS|Olá|"},
      // Ten characters or fewer before it: nothing goes.
      {"0123456789JOX_MNT|N|", "0123456789JOX_MNT|N|"},
      // A page's own text goes but for ten characters, counted as characters.
      {"<html><body>Boletim ção JOX_MNT|N|", "letim ção JOX_MNT|N|"},
      {"sem boletim", "sem boletim"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(CortarAntesDoBoletim(c.texto), c.esperado);
  }
  // The piece of line left before the key matches no key, but the key is still found in it.
  const ConteudoBoletim r =
      LerBoletim("<p>Manutenção programada</p>\nJOX_MNT|S|\nJOX_MS|depois|", kPrimario);
  EXPECT_TRUE(r.inicioEncontrado);
  EXPECT_TRUE(r.manutencao);
  // JOX_MNT|S| ends the reading at its own line, so the JOX_MS line below it is not taken.
  EXPECT_FALSE(r.mensagem);
}

TEST(LeituraBoletimTest, TheReadingEndsAtTheEndLineMaintenanceAndRedirection) {
  struct Caso {
    const char* nome;
    std::string texto;
    ContextoBoletim contexto;
    std::optional<std::string> mensagem;
    bool manutencao, redirecionar;
  };
  // JOX_CNX|2| ends the reading only in the primary's context; on the secondary the line is passed
  // over and "b" is read. In the last case spaces around a key are trimmed, but case and length
  // must match, so only " JOX_MS " counts and gives "c".
  const Caso casos[] = {
      {"after the end line", "JOX_MNT|N|\nJOX_MS|a|\nFIM|FIM|FIM|\nJOX_MS|b|", kPrimario, "a", false, false},
      {"two FIM are no end", "JOX_MNT|N|\nJOX_MS|a|\nFIM|FIM|\nJOX_MS|b|", kPrimario, "b", false, false},
      {"maintenance stops at its line", "JOX_MNT|N|\nJOX_MS|a|\nJOX_MNT|S|\nJOX_MS|b|", kPrimario, "a", true, false},
      {"redirection on the primary", "JOX_MNT|N|\nJOX_CNX|2|\nJOX_MS|b|", kPrimario, std::nullopt, false, true},
      {"no redirection on the secondary", "JOX_MNT|N|\nJOX_CNX|2|\nJOX_MS|b|", {false, "", ""}, "b", false, false},
      {"keys are exact", "JOX_MNT|N|\njox_ms|a|\n JOX_MS |c|\nJOX_MSX|d|", kPrimario, "c", false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const ConteudoBoletim r = LerBoletim(c.texto, c.contexto);
    EXPECT_EQ(r.mensagem, c.mensagem);
    EXPECT_EQ(r.manutencao, c.manutencao);
    EXPECT_EQ(r.redirecionar, c.redirecionar);
  }
}

TEST(LeituraBoletimTest, LaterLinesOverrideAndSomeAddUp) {
  const ConteudoBoletim r = LerBoletim(
      "JOX_MNT|N|\n"
      "JOX_MS|primeira|\nJOX_MS|segunda|\n"
      "JOX_SCHEMA|a|\nJOX_SCHEMA|b|\nJOX_SCHEMA|c|\n"
      "JOX_AVLMENS2|antes|\nJOX_AVLMENS1|um|\nJOX_AVLMENS3|três|\n"
      "JOX_WSAT| s |n|S|\nJOX_WS2|  time.nist.gov |\n",
      kPrimario);
  EXPECT_EQ(r.mensagem, "segunda");
  EXPECT_EQ(r.linhasSchema, 3);
  // JOX_AVLMENS1 starts the notice's paragraphs over: "antes", added by the earlier JOX_AVLMENS2,
  // is dropped, and "três" is added after "um".
  EXPECT_TRUE(r.avisoRecomecado);
  EXPECT_EQ(r.avisoParagrafos, (std::vector<std::string>{"um", "três"}));
  // The switches are trimmed and put in capitals, so " s " and "n" come out as "S" and "N".
  EXPECT_EQ(r.fontesHora, (std::array<std::string, 3>{"S", "N", "S"}));
  EXPECT_EQ(r.hostDaytime1, "time.nist.gov");
}

TEST(LeituraBoletimTest, TheNoticeAndTheSecurityCodesAreTheCompanysOwn) {
  struct Caso {
    const char* nome;
    std::string linha;
    std::optional<AvisoLegalBoletim> aviso;
    std::optional<CscBoletim> csc;
  };
  const CscBoletim codigos{"000001", "CSC-H", "000002", "CSC-P", "TOKEN"};
  // Company numbers are compared as text, not by their digits: 11222333000181 does not match the
  // punctuated form in the context, and its codes are ignored.
  const Caso casos[] = {
      {"a known notice keeps its count", "JOX_AVLCOD|7|5|S|", std::nullopt, std::nullopt},
      {"a new notice resets it", "JOX_AVLCOD|8|5|S|", AvisoLegalBoletim{"8", 5, "S"}, std::nullopt},
      {"the company's number as typed", "JOX_IDCSC|11.222.333/0001-81| 000001 |CSC-H|000002|CSC-P|TOKEN|",
       std::nullopt, codigos},
      {"the same number written otherwise", "JOX_IDCSC|11222333000181|000001|CSC-H|000002|CSC-P|TOKEN|",
       std::nullopt, std::nullopt},
      {"another company", "JOX_IDCSC|99.888.777/0001-66|000001|CSC-H|000002|CSC-P|TOKEN|", std::nullopt,
       std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const ConteudoBoletim r = LerBoletim("JOX_MNT|N|\n" + c.linha, kPrimario);
    EXPECT_EQ(r.avisoNovo, c.aviso);
    EXPECT_EQ(r.csc, c.csc);
  }
  // A second line of the new code is a known notice by then.
  const ConteudoBoletim r = LerBoletim("JOX_MNT|N|\nJOX_AVLCOD|8|5|S|\nJOX_AVLCOD|8|9|N|", kPrimario);
  EXPECT_EQ(r.avisoNovo, (AvisoLegalBoletim{"8", 5, "S"}));
}

TEST(LeituraBoletimTest, EachDownloadKeyNamesItsFileByItsKindsRule) {
  struct Caso {
    std::string linha;
    // A pointer to member, so that one loop can check a different field of the result for each
    // key.
    std::optional<LinkDownload> ConteudoBoletim::*campo;
    LinkDownload esperado;
  };
  // The address is what stands before the last "/". The manual and the support program keep the
  // case of their names; the others are lowered. The 7z names also lose ".pdf" and an underscore
  // before it, so 7Z.EXE_.pdf gives 7z.exe, while a schema keeps ".pdf" and loses only the
  // underscore: PL_009_.pdf gives pl_009.pdf.
  const Caso casos[] = {
      {"JOX_LINKPLAU|https://arq.example/d/JoxPlau_400.PDF|", &ConteudoBoletim::programa,
       {"https://arq.example/d", "joxplau_400.pdf"}},
      {"JOX_LINKDLL|https://arq.example/d/Libs.pdf|", &ConteudoBoletim::biblioteca,
       {"https://arq.example/d", "libs.pdf"}},
      {"JOX_LINKMANUAL|https://arq.example/Manual JOX.PDF|", &ConteudoBoletim::manual,
       {"https://arq.example", "Manual JOX.PDF"}},
      {"JOX_LINK7ZA|https://arq.example/7z/7Z.EXE_.pdf|", &ConteudoBoletim::seteZipA,
       {"https://arq.example/7z", "7z.exe"}},
      {"JOX_LINK7ZB|https://arq.example/7z/7z.dll.pdf|", &ConteudoBoletim::seteZipB,
       {"https://arq.example/7z", "7z.dll"}},
      {"JOX_LINKSCH400|https://arq.example/PL_009_.pdf|", &ConteudoBoletim::schemas,
       {"https://arq.example", "pl_009.pdf"}},
      {"JOX_SUPORTE1|https://arq.example/s/Remoto.exe|", &ConteudoBoletim::suporte1,
       {"https://arq.example/s", "Remoto.exe"}},
      // A blank support link empties the name and keeps the address.
      {"JOX_SUPORTE2|  |", &ConteudoBoletim::suporte2, {std::nullopt, ""}},
      // Without "/", an empty address and the whole value as the name.
      {"JOX_LINKDLL|Libs.PDF|", &ConteudoBoletim::biblioteca, {"", "libs.pdf"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    const ConteudoBoletim r = LerBoletim("JOX_MNT|N|\n" + c.linha, kPrimario);
    // An empty optional never equals a LinkDownload, so a key that filled no field fails here too.
    EXPECT_EQ(r.*c.campo, c.esperado);
  }
}

TEST(LeituraBoletimTest, VersionsAndThePreValidationSwitch) {
  struct Caso {
    std::string valor;
    bool manter;
  };
  for (const auto& c : {Caso{"S", true}, Caso{" s ", true}, Caso{"N", false}, Caso{"", false}}) {
    SCOPED_TRACE(c.valor);
    const ConteudoBoletim r =
        LerBoletim("JOX_MNT|N|\nJOX_VNFE400|4.00.utc|" + c.valor + "|01/12/2026|", kPrimario);
    EXPECT_EQ(r.versao, "4.00.utc");
    EXPECT_EQ(r.dataVersao, "01/12/2026");
    // Only an "S", trimmed and in either case, keeps the pre-validation; a blank value turns it
    // off just as "N" does.
    EXPECT_EQ(r.desligarPrevalidacao, !c.manter);
  }
  // Once off, a later line does not turn it on again.
  EXPECT_TRUE(LerBoletim("JOX_MNT|N|\nJOX_VNFE400|4|N|\nJOX_VNFE400|4|S|", kPrimario).desligarPrevalidacao);
}

TEST(LeituraBoletimTest, AStyleThatDoesNotConvertStopsTheReading) {
  const ConteudoBoletim bom = LerBoletim("JOX_MNT|N|\nJOX_CM||clRed|$0000FFFF|s|", kPrimario);
  // A blank size keeps the size; "$00BBGGRR" has blue first.
  EXPECT_EQ(bom.estiloMensagem, (EstiloBoletim{std::nullopt, 0xFF0000, 0xFFFF00}));
  EXPECT_EQ(bom.ligaMensagens, "S");
  // A later style line without a size keeps the size an earlier one gave.
  EXPECT_EQ(LerBoletim("JOX_MNT|N|\nJOX_CM|14|clRed|clRed||\nJOX_CM||clBlue|clRed||", kPrimario)
                .estiloMensagem,
            (EstiloBoletim{14, 0x0000FF, 0xFF0000}));
  EXPECT_FALSE(bom.erro);

  const ConteudoBoletim cor = LerBoletim("JOX_MNT|N|\nJOX_MS|a|\nJOX_CM|10|vermelho|clWhite|S|\nJOX_MS|b|", kPrimario);
  EXPECT_EQ(cor.erro, "'vermelho' não é uma cor válida");
  // What was read before the bad line stays: "a" is kept, the style is not set at all, and "b" is
  // never reached.
  EXPECT_EQ(cor.mensagem, "a");
  EXPECT_FALSE(cor.estiloMensagem);
  const ConteudoBoletim tamanho = LerBoletim("JOX_MNT|N|\nJOX_AVCM|grande|clRed|clWhite|", kPrimario);
  EXPECT_EQ(tamanho.erro, "'grande' não é um tamanho de fonte válido");
  // A blank colour is an error, unlike a blank size, which means no change.
  const ConteudoBoletim vazia = LerBoletim("JOX_MNT|N|\nJOX_AVCM|12||clWhite|", kPrimario);
  EXPECT_EQ(vazia.erro, "'' não é uma cor válida");
}

TEST(LeituraBoletimTest, TheTickerTakesTheLinesUpToTheFirstStyleLine) {
  struct Caso {
    const char* nome;
    std::string texto;
    std::optional<std::string> mensagem;
    bool continuar;
  };
  // The first JOX_CM line ends the ticker's reading, so "b" after it is ignored. Its last field
  // decides whether to go on fetching: "S" does, while "N" or a blank does not. FIM|FIM|FIM| does
  // not stop this reader, as it does LerBoletim.
  const Caso casos[] = {
      {"style with S", "JOX_MNT|N|\nJOX_MS|nova|\nJOX_CM|12|clBlack|clYellow|S|", "nova", true},
      {"style without S", "JOX_MNT|N|\nJOX_MS|nova|\nJOX_CM|12|clBlack|clYellow|N|", "nova", false},
      {"a message after the style", "JOX_MNT|N|\nJOX_MS|a|\nJOX_CM||clBlack|clYellow||\nJOX_MS|b|", "a", false},
      // The ticker keeps its "&".
      {"no end line for the ticker", "JOX_MNT|N|\nFIM|FIM|FIM|\nJOX_MS|A & B|", "A & B", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const MensagemBoletim m = LerMensagemBoletim(c.texto);
    EXPECT_EQ(m.mensagem, c.mensagem);
    EXPECT_EQ(m.continuar, c.continuar);
  }
  // With no JOX_MNT the bulletin has no beginning, so even a well-formed JOX_MS line gives no
  // message.
  EXPECT_FALSE(LerMensagemBoletim("JOX_MS|sem início|").mensagem);
}

}  // namespace
}  // namespace jox
