#pragma once

#include <filesystem>
#include <string>

#include "component/config/TDownloadConf.h"
#include "component/config/TOrdenacaoPath.h"
#include "model/DateTime.h"

namespace jox {

class TConfiguracoes;

// File options and the folder builder through which every stored document, event,
// inutilização and download goes. Folders read from here end with a separator.
class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes& owner) : owner_(owner) {}
  virtual ~TArquivosConf() = default;
  TArquivosConf(const TArquivosConf&) = delete;
  TArquivosConf& operator=(const TArquivosConf&) = delete;

  // Folder of request and answer files; empty takes "Docs" under the working folder. The
  // value read is trimmed, ends with a separator and is stored so.
  const std::filesystem::path& PathSalvar();
  void SetPathSalvar(const std::filesystem::path& value) { pathSalvar_ = value; }
  // Folder of the XSD files; empty takes "Schemas" under the working folder, read as above.
  const std::filesystem::path& PathSchemas();
  void SetPathSchemas(const std::filesystem::path& value) { pathSchemas_ = value; }
  // File that replaces the built-in table of service addresses; empty takes the resource
  // name with ".ini" in the working folder.
  std::filesystem::path IniServicos();
  void SetIniServicos(const std::filesystem::path& value) { iniServicos_ = value; }

  bool SepararPorDia() const { return separarPorDia_; }
  void SetSepararPorDia(bool value);  // true also sets SepararPorMes
  bool SepararPorMes() const { return separarPorMes_; }
  void SetSepararPorMes(bool value);  // false also clears SepararPorDia

  bool Salvar = true;  // save documents and answers
  bool AdicionarLiteral = false;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  // Filled from the flags by the first folder operation; from then on it rules alone.
  TOrdenacaoPath OrdenacaoPath;
  TDownloadConf DownloadDFe;

  // The folder APath (PathSalvar when empty) with the levels of OrdenacaoPath added; it exists
  // afterwards. Data 0 means now. CNPJ, IE and ModeloDescr may be empty.
  virtual std::filesystem::path GetPath(const std::filesystem::path& APath,
                                        const std::string& ALiteral, const std::string& CNPJ = "",
                                        const std::string& IE = "", TDateTime Data = 0,
                                        const std::string& ModeloDescr = "");
  // The same folder's name, without making it: for a file whose writer makes its folder when it
  // finds it missing.
  std::filesystem::path NomeDaPasta(const std::filesystem::path& APath, const std::string& ALiteral,
                                    const std::string& CNPJ = "", const std::string& IE = "",
                                    TDateTime Data = 0, const std::string& ModeloDescr = "");

 protected:
  TConfiguracoes& owner_;

 private:
  std::filesystem::path pathSalvar_;
  std::filesystem::path pathSchemas_;
  std::filesystem::path iniServicos_;
  bool separarPorMes_ = false;
  bool separarPorDia_ = false;
};

}  // namespace jox
