#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/TGerador.h"

namespace jox {

// The distribution-of-DF-e request (distDFeInt): by last NSU, by one NSU or by access key.
class TDistDFeInt {
 public:
  // ANameSpace is a whole attribute ('xmlns="..."'); a non-empty AtagGrupoMsg encloses the
  // message in a group of that name; AtagconsChDFe and AtagchDFe name the by-key group.
  TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
              std::string AtagconsChDFe, std::string AtagchDFe, bool AGerarcUFAutor);

  TGerador Gerador;
  TkdwTipoAmbiente tpAmb = taProducao;
  int cUFAutor = 0;
  std::string CNPJCPF;
  std::string ultNSU;
  std::string NSU;
  std::string Chave;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_;
  std::string nameSpace_;
  std::string tagGrupoMsg_;
  std::string tagconsChDFe_;
  std::string tagchDFe_;
  bool gerarcUFAutor_;
};

}  // namespace jox
