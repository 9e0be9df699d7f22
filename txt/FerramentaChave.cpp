/*
 * Joins the fields of a document into its access key and closes it with a modulo 11 check digit.
 * Gerar builds the key through MontarChave, which calls DigitoVerificador; these two keep no
 * state, and Gerar alone uses the clipboard and the message box given to the constructor.
 */
#include "txt/FerramentaChave.h"

#include "model/Modulo11.h"
#include "model/TextUtils.h"
#include "txt/CodigoNumerico.h"

namespace jox {

int FerramentaChave::SerieProposta(std::string_view cpfCnpj) {
  return cpfCnpj.size() == 11 ? 920 : 1;
}

std::string FerramentaChave::MontarChave(int ufCodigo, const CamposChave& campos,
                                         std::string_view cpfCnpj, std::string_view netcode,
                                         int modelo) {
  if (campos.numero <= 0) return {};
  std::string chave = std::to_string(ufCodigo);
  chave += std::to_string(campos.ano);
  chave += campos.mes < 10 ? "0" + std::to_string(campos.mes) : std::to_string(campos.mes);
  // An 11-digit CPF is filled to the 14 places of a CNPJ, so the model and what follows keep their
  // positions in the key.
  if (cpfCnpj.size() == 11) chave += "000";
  chave += cpfCnpj;
  chave += std::to_string(modelo);
  chave += PadLeft(std::to_string(campos.serie), 3, '0');
  chave += PadLeft(std::to_string(campos.numero), 9, '0');
  chave += std::to_string(campos.tipo);
  chave += GerarCodigoNumerico(netcode, campos.numero, modelo);
  return chave + std::to_string(DigitoVerificador(chave));
}

int FerramentaChave::DigitoVerificador(std::string_view digitos) {
  // The key's 43 places: one the text does not reach adds nothing.
  std::string chave(digitos.substr(0, 43));
  // The filling goes on the right, so each digit present keeps its place and its weight.
  chave.resize(43, '0');
  return DigitoModulo11(chave, kPesoMaiorChave);
}

std::string FerramentaChave::Gerar(int ufCodigo, const CamposChave& campos,
                                   std::string_view cpfCnpj, std::string_view netcode, int modelo,
                                   bool painelConfiguracaoVisivel) {
  const std::string chave = MontarChave(ufCodigo, campos, cpfCnpj, netcode, modelo);
  if (!chave.empty() && painelConfiguracaoVisivel) {
    // Copied before the message, which tells the operator that the key is already there.
    areaTransferencia_.copiarTexto(chave);
    mensagens_.mensagem(kMensagemCopiada);
  }
  return chave;
}

}  // namespace jox
