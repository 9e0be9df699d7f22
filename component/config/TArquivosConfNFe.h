#pragma once

#include <filesystem>
#include <string>

#include "component/config/TArquivosConf.h"
#include "model/CodigosEventos.h"

namespace jox {

// File options of the NF-e component: the base folders of documents, inutilizações, events
// and downloads, and the folder operations built on GetPath for each of them.
class TArquivosConfNFe : public TArquivosConf {
 public:
  using TArquivosConf::TArquivosConf;

  bool EmissaoPathNFe = false;  // date the document folder by the emission date
  bool SalvarEvento = false;    // store downloaded events
  bool SalvarApenasNFeProcessadas = false;
  bool NormatizarMunicipios = false;
  std::filesystem::path PathNFe;
  std::filesystem::path PathInu;
  std::filesystem::path PathEvento;
  std::filesystem::path PathArquivoMunicipios;

  // Modelo 55 or 65 names the level "NFe" or "NFCe"; 0 takes the component's model.
  std::filesystem::path GetPathNFe(TDateTime Data = 0, const std::string& CNPJ = "",
                                   const std::string& IE = "", int Modelo = 0);
  // The same folder's name, without making it.
  std::filesystem::path NomePathNFe(TDateTime Data, const std::string& CNPJ, const std::string& IE,
                                    int Modelo);
  std::filesystem::path GetPathInu(const std::string& CNPJ = "", const std::string& IE = "");
  std::filesystem::path GetPathEvento(TkdwTpEvento tipoEvento, const std::string& CNPJ = "",
                                      const std::string& IE = "", TDateTime Data = 0);
  std::filesystem::path GetPathDownload(const std::string& xNome = "", const std::string& CNPJ = "",
                                        const std::string& IE = "", TDateTime Data = 0);
  std::filesystem::path GetPathDownloadEvento(TkdwTpEvento tipoEvento,
                                              const std::string& xNome = "",
                                              const std::string& CNPJ = "",
                                              const std::string& IE = "", TDateTime Data = 0);

 private:
  std::string NomeModelo(int Modelo) const;
  std::filesystem::path PastaDownload(const std::string& xNome);
  std::filesystem::path NivelEvento(const std::filesystem::path& pasta, TkdwTpEvento tipoEvento);
};

}  // namespace jox
