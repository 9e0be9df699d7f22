#pragma once

#include <functional>
#include <string>

namespace jox {

// Where the start-up hands over to parts of the program that live elsewhere: each is a named
// step that the program fills when that part joins. Until then each logs its name and the
// start-up goes on as if it had found nothing to do.
struct PassagensPartida {
  // The version check, last of the bulletin's reading step: it ends by switching on the update
  // (T_JOXINS) or the downloads step (T_CON).
  std::function<void()> VERIFICAVERSAO;
  // The step of T_CON, the manual and support-tool downloads: it ends by switching T_VAL on.
  std::function<void()> T_CON;
  // The support mail to the maker (the legal notice's reading receipt), sent to its end; true
  // when it was sent.
  std::function<bool(const std::string& assunto, const std::string& corpo)> EMAILJOX;
  // Each clock tick: the support tool's start wait.
  std::function<void()> esperaSuporte;
  // The main panel's opening, before its schema check: a working folder without schema files
  // gets the set installed with the program.
  std::function<void()> schemasDoPrograma;
  // The main panel has just opened: what a crash of the last run left is dealt with.
  std::function<void()> painelAberto;
};

}  // namespace jox
