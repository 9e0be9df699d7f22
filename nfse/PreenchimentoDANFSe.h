#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "reports/CamposDANFSe.h"
#include "txt/LineSplitter.h"

namespace jox {

struct RespostaNFSe;

// How the NFS-e step fills the DANFSe: the preparation before the RPS is read, the field of each
// RPS key, and the provider's answer.
class PreenchimentoDANFSe {
 public:
  static constexpr char kAguardando[] = "Aguardando o envio ...";

  // The company as the window holds it: the form prints these, not the RPS's own values.
  struct Empresa {
    std::string cnpj;   // the company's CNPJ
    std::string razao;  // the company's name
    // The computer's clock when the emission date is read, as the form shows it (hh:mm:ss).
    std::string hora;
  };

  // The municipality's name, every other field and both memos empty, the verification fields
  // waiting; a logo file that exists replaces the picture, a missing one leaves the picture as
  // it was.
  static void Preparar(CamposDANFSe& c, const std::filesystem::path& logoPrefeitura,
                       const std::filesystem::path& logoNFSe, const std::string& enderecoPrefeitura);
  // The field of one RPS key (field 1 in upper case).
  static void Chave(CamposDANFSe& c, std::string_view chave, const CamposLinha& campos, const Empresa& empresa);
  // The verification fields from the provider's answer.
  static void Resposta(CamposDANFSe& c, const RespostaNFSe& resposta);
  // The verification fields as a preview shows them.
  static void Aguardando(CamposDANFSe& c);

  // An amount of the RPS ("." before the decimals) in the project's money format ("1.234,56");
  // a text that is no number keeps its characters with "," for ".".
  static std::string Valor(std::string_view v);
};

}  // namespace jox
