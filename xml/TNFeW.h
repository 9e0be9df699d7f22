#pragma once

#include <string>

#include "model/CodigosGerais.h"
#include "model/TGerador.h"
#include "model/TNFe.h"

namespace jox {

// Writes one NF-e or NFC-e (models 55 and 65, layouts 2.00 to 4.00) as XML: the NFe element,
// or nfeProc when the document carries an authorisation protocol. Layout breaches become
// alerts of Gerador; the text is always complete.
class TNFeW {
 public:
  // Options of the document writer (not the element writer's options of the same name).
  class TGeradorOpcoes {
   public:
    bool AjustarTagNro = true;
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    TkdwTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    std::string PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

    bool operator==(const TGeradorOpcoes&) const = default;
  };

  explicit TNFeW(TNFe& nfe);
  TNFeW(const TNFeW&) = delete;
  TNFeW& operator=(const TNFeW&) = delete;

  // Writes the whole document into Gerador.ArquivoFormatoXML; true when no alert was raised.
  // Updates infNFe.ID, Ide.cDV and Ide.cNF of the document.
  bool GerarXml();
  // Only the infNFeSupl group, as GerarXml would write it in the whole document (same
  // indentation and alerts), appended to Gerador.ArquivoFormatoXML after the text of an earlier
  // generation is cleared; returns the group's text. The signer needs no more once the QR code
  // is known.
  std::string GerarGrupoInfNFeSupl();
  // The key digits of infNFe.ID followed by "-nfe.xml".
  std::string ObterNomeArquivo() const;

  // The municipality, name and UF an address is written with: abroad (any country but 1058)
  // is 9999999, "EXTERIOR", "EX"; with NormatizarMunicipios a missing code or name is looked
  // up in the municipality files.
  struct TMunicipio {
    std::string UF;
    std::string xMun;
    int cMun = 0;
  };
  TMunicipio AjustarMunicipio(int cMun, const std::string& xMun, const std::string& UF,
                              int cPais) const;

  TGerador Gerador;
  TNFe& NFe;
  TGeradorOpcoes Opcoes;
  // Set by every generation: rates with four decimals from layout 3.10 on.
  bool Usar_tcDe4 = false;
  // The layout version as written, such as "4.00".
  std::string Versao;
  std::string ChaveNFe;
  // Technical responsible's CSRT, set by the document layer.
  int IdCSRT = 0;
  std::string CSRT;

 private:
  void GerarInfNFe();
  void GerarInfNFeSupl();
  void GerarSignature();
  void GerarProtNFe();
};

}  // namespace jox
