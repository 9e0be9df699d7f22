#pragma once

#include <filesystem>
#include <string>

#include "mail/ContaEmailUsuario.h"
#include "nfse/TrocaNFSe.h"

namespace jox {

// The settings and values one NFS-e step reads. The application fills it from the window before
// each step; the step never writes it.
struct ContextoNFSe {
  // Preview only: the form is shown and nothing is sent.
  bool previa = false;
  // The municipality is chosen; otherwise the step ends at once.
  bool municipioEscolhido = false;
  // The main panel is shown: the splitter turns "&" into blanks.
  bool trocarEComercial = true;
  // Automatic emission took the file: nobody is there to confirm a send again.
  bool automatico = false;

  std::filesystem::path arquivoRps;    // the queued RPS
  std::filesystem::path pastaEntrada;  // the watch folder

  std::string cnpjEmpresa;  // the company's CNPJ and name
  std::string razaoSocial;
  std::string tokenNFSe;  // the provider's access token
  // The computer's clock as the form shows the emission's time, and the moment of the step
  // ("dd/mm/yyyy hh:nn:ss") for the record of a send left without an answer.
  std::string hora;
  std::string momento;

  // The NFS-e folder: the RPS sent without an answer are marked there.
  std::filesystem::path pastaNFSe;
  std::filesystem::path pastaNFSeRequisicao;  // the request being sent
  std::filesystem::path pastaNFSeXml;         // the RPS sent and the provider's answers
  std::filesystem::path pastaNFSePdf;         // the DANFSe
  std::filesystem::path pastaNFSeTxt;         // the copies of the queued RPS
  std::filesystem::path logoPrefeitura;       // the logo files the form draws
  std::filesystem::path logoNFSe;
  std::string pastaCopiaPdf;  // the operator's folder for a copy of the DANFSe, when asked
  bool copiarPdf = false;

  bool previaDanfse = false;  // the DANFSe previewed, printed in so many copies
  int copiasDanfse = 0;
  bool enviarEmail = false;  // the mails of an accepted NFS-e are sent

  // The provider: its host (no default), its service namespace, the municipality's site the
  // form names, the time-outs and the certificates trusted besides the system's.
  std::string hostProvedor;
  std::string namespaceServico;
  std::string enderecoPrefeitura;
  TrocaNFSe::Tempos tempos;
  std::string pastaCa;

  // The operator's mail account and the recipients of the accepted NFS-e.
  ContaEmailUsuario conta;
  std::string emailContador;  // the accountant and the backup address
  std::string emailBackup;
  bool pdfAoContador = false;  // the accountant gets the PDF
  std::string assinaturaNome;  // the mails' signature: name, address and phone
  std::string assinaturaEmail;
  std::string assinaturaFone;
};

}  // namespace jox
