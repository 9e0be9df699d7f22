#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "mail/EnvioEmailOperador.h"

namespace jox {

// The three mails of an accepted NFS-e: to the service taker, to the accountant and to the
// company's backup address, each with the DANFSe's PDF.
class EmailsNFSe {
 public:
  static constexpr char kTipoDocumento[] = "R.P.S.";

  struct Dados {
    std::string numero;           // the RPS number as the files name it
    std::string dataEmissao;      // as the form shows it
    std::string chave;            // the verification code in its groups
    std::string enderecoConsulta;  // where the form says the NFS-e is checked
    std::string emailTomador;     // TOMAEMAIL: the customer, by the split rule
    std::string emailContador;    // the accountant and the backup address
    std::string emailBackup;
    bool pdfAoContador = false;  // the accountant gets the PDF
    std::string assinaturaNome;  // the signature: name, address and phone
    std::string assinaturaEmail;
    std::string assinaturaFone;
    std::filesystem::path pdf;         // the DANFSe; left out when it does not exist
    std::filesystem::path requisicao;  // the stored request, for the accountant without the PDF
  };

  static std::string Assunto(const std::string& numero);
  // Customer, accountant and backup, in the order they are sent.
  static std::array<MensagemEmail, 3> Mensagens(const Dados& d);
};

}  // namespace jox
