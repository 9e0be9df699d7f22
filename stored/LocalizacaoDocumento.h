#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "stored/IFormularioDocumento.h"

namespace jox {

class TNFeConsulta;
class TZeltNFe;
class TNFe;

// The search screen's values that a finder reads.
struct ContextoLocalizacao {
  std::filesystem::path pastaTrabalho;  // the folder tree's root (its Evento folders)
  std::filesystem::path pastaNFe;  // the current month's NF-e folder: its parent is the archive
  std::string anoBusca;            // the year, as typed
  std::string serieCertificado;    // the certificate's serial number and PIN
  std::string pinCertificado;
  std::filesystem::path pastaConsulta;  // the query folder
  std::filesystem::path pastaEmail;     // the mail folder
};

// What a finder shows and asks of the window; the screen implements it, the tests record it.
class IOuvinteLocalizacao {
 public:
  virtual ~IOuvinteLocalizacao() = default;
  virtual void mensagem(std::string_view texto) = 0;
  // C_MESACHA: the month being scanned.
  virtual void mesPesquisado(const std::string& mes) = 0;
  // The number box of the model (55 S_ACHANFE, 65 S_ACHANFCE) takes the focus.
  virtual void focarNumero(int modelo) = 0;
  // A document was located (E_PATHREIMP and E_NOMECONS): the search screen and the "?" hide.
  virtual void localizado(const std::filesystem::path& arquivo) = 0;
  // The message panel M_ERROS holds these lines and is shown.
  virtual void relatorio(const std::vector<std::string>& linhas) = 0;
};

// Finding an authorised document of the archive by its number, or reopening an issued XML: the
// document is queried at SEFAZ (the query folder's copy, so the archive keeps its bytes), the
// answer reported, and, for an NF-e or a reopened file, its DANFE PDF, its XML and its event
// files staged in the emptied mail folder for the single-document mail.
class LocalizacaoDocumento {
 public:
  enum class Relatorio { Reaberto, NFe, NFCe };

  LocalizacaoDocumento(TZeltNFe& zelt, IOuvinteLocalizacao& ouvinte,
                       IFormularioDocumento& formulario)
      : zelt_(zelt), ouvinte_(ouvinte), formulario_(formulario) {}

  // By the number in the box of the model (55 or 65), over the months of the year from December
  // down. False (after the not-found message) when nothing is found.
  bool PorNumero(const ContextoLocalizacao& ctx, int modelo, long long numero);
  // The issued file chosen to be reopened. False (after the refusal) for a name
  // without "-nfe.xml".
  bool Reabrir(const ContextoLocalizacao& ctx, const std::filesystem::path& arquivo);

  // The report of the document and of the query's answer.
  static std::vector<std::string> Linhas(Relatorio tipo, const TNFe& nfe,
                                         const TNFeConsulta& consulta);

 private:
  void consultar(const ContextoLocalizacao& ctx, const std::filesystem::path& arquivo,
                 Relatorio tipo);
  // The mail folder with the document's events, its DANFE PDF and its XML; gives the key.
  std::string prepararEmail(const ContextoLocalizacao& ctx, const std::filesystem::path& arquivo);

  TZeltNFe& zelt_;
  IOuvinteLocalizacao& ouvinte_;
  IFormularioDocumento& formulario_;
};

}  // namespace jox
