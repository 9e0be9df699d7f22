#pragma once

#include <filesystem>
#include <string>

#include "mail/ContaEmailUsuario.h"
#include "nfse/TrocaNFSe.h"

namespace jox {

// The window's settings and values one NFS-e step reads, named by the controls that hold them.
// The application fills it before each step; the step never writes it.
struct ContextoNFSe {
  // Preview only (C_GXML, or the main panel's preview): the form is shown and nothing is sent.
  bool previa = false;
  // The municipality is chosen (R_NFSEPREFQUELMARINDA); otherwise the step ends at once.
  bool R_NFSEPREFQUELMARINDA = false;
  // The main panel P_NFE is shown: the splitter turns "&" into blanks.
  bool trocarEComercial = true;
  // Automatic emission took the file: nobody is there to confirm a send again.
  bool automatico = false;

  std::filesystem::path L_TXTCAMINHO;  // the queued RPS
  std::filesystem::path E_PATHTXT;     // the watch folder

  std::string E_NETCODE;
  std::string E_NETRAZAO;
  std::string E_NFSeTOKEN;
  // The computer's clock as the form shows the emission's time, and the moment of the step
  // ("dd/mm/yyyy hh:nn:ss") for the record of a send left without an answer.
  std::string hora;
  std::string momento;

  // The NFS-e folder: the RPS sent without an answer are marked there.
  std::filesystem::path E_NFSePathCan;
  std::filesystem::path E_NFSePathGeraXML;
  std::filesystem::path E_NFSePathRPS;
  std::filesystem::path E_NFSePathPDF;
  std::filesystem::path E_NFSePathTXT;
  std::filesystem::path E_PATHLOGOPREF;
  std::filesystem::path E_PATHLOGONFSE;
  std::string E_PATHCAMPDF;
  bool C_SPDF = false;

  bool C_PREVIEWNFSe = false;
  int S_NUMCOPIASNFSe = 0;
  bool C_EMAILNFSe = false;

  // The provider: its host (no default), its service namespace, the municipality's site the
  // form names, the time-outs and the certificates trusted besides the system's.
  std::string hostProvedor;
  std::string namespaceServico;
  std::string enderecoPrefeitura;
  TrocaNFSe::Tempos tempos;
  std::string pastaCa;

  // The operator's mail account and the recipients of the accepted NFS-e.
  ContaEmailUsuario conta;
  std::string E_EMAILCONT;
  std::string E_EMAILBKP;
  bool C_CONTPDF = false;
  std::string E_EMAILNOME;
  std::string E_ID;
  std::string E_EMAILFONE;
};

}  // namespace jox
