#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"
#include "model/TextFile.h"

namespace jox {

class AparenciaJanela;
class CamposLinha;

// The configuration file config.jox in the working folder: one line per setting, a key and
// its values separated by "|", with CR LF. Reading puts every value into its control as a
// user's edit would, so the settings' own handlers run (emission type, environment, DANFE
// options, mail TLS); writing turns the controls back into the file, in the table's order,
// atomically and readable by the owner only (it holds passwords). The file keeps the code page
// it was read in, Windows-1252 by default, until a value holds a character Windows-1252 lacks:
// from then on it is UTF-8, so no value the operator typed is ever written as "?".
class ConfigJox {
 public:
  static constexpr std::string_view kNomeArquivo = "config.jox";

  ConfigJox(AppContext& ctx, AparenciaJanela& aparencia) : ctx_(ctx), aparencia_(aparencia) {}

  // E_CAMINHOEXE/config.jox.
  std::filesystem::path arquivo() const;
  bool existe() const;

  // Reads the file through the work buffer; throws EFile when it cannot be read.
  void ler();
  // The same from a text already in memory.
  void lerTexto(std::string_view texto);

  // The lines the writer writes now, in the table's order; a radio group with nothing checked
  // gives no line.
  std::vector<std::string> linhas() const;
  std::string texto() const;
  // The same text with the passwords' values blank: the only copy that may leave the machine.
  std::string textoSemSegredos() const;
  // The code page that holds `texto` whole: the file's own, or UTF-8 when Windows-1252 cannot.
  TextEncoding codificacaoPara(std::string_view texto) const;

  // Writes the file (fading the window out first unless the closing panel is shown). On the
  // first-run panel it writes only with a company number and then starts the program again;
  // otherwise only when the company number begins with a digit. A refused or failed write keeps
  // the previous file and is logged and told to the operator. True when the file was written.
  bool GrvConfig();

  // The summer-time line alone written into the file on disk from E_HVERAODT and E_HVERAO (the
  // other lines as they are there), atomically like the whole file: the bulletin's switch is
  // told once, even when the program does not end by its exit. A failed write is logged and
  // leaves the setting to the next full write. True when the file was written.
  bool gravarHorarioVerao();

  // " Fechar e Re-iniciar !!!" of the first-run panel.
  void Button1Click() { gravarPrimeiraConfiguracao(); }

 private:
  // The company from the first-run panel, homologation, normal emission, the working folder as
  // watch folder, then write, restart and close.
  void gravarPrimeiraConfiguracao();

  void lerLinha(const CamposLinha& campos);
  // The lines written over the file in the code page `lida` unless one of them needs UTF-8, and
  // that change logged with the keys that need it (never their values); throws EFile.
  void gravarLinhas(const std::vector<std::string>& linhas, TextEncoding lida);

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  // The code page of the file as it was read or last written.
  TextEncoding codificacao_ = TextEncoding::Windows1252;
};

}  // namespace jox
