#pragma once

#include <filesystem>
#include <string>

#include "model/DateTime.h"

namespace jox::test {

// A document of the archive as the program files it: the writer's NF-e or NFC-e (the base
// documents of the factory changed as asked) inside nfeProc with an authorisation protocol.
struct DocumentoArmazenado {
  int modelo = 55;
  int nNF = 1234;
  std::string destCNPJCPF = "45997418000153";
  std::string destNome = "LOJA DESTINO LTDA";
  std::string destEmail = "compras@destino.com.br";  // empty: the recipient gave none
  std::string vNF = "20.00";
  TDateTime dEmi = EncodeDateTime(2024, 5, 10, 10, 30, 0);
  std::string natOp = "VENDA DE MERCADORIA";
  // In homologation the writer puts the environment's notice in place of the recipient's name.
  bool producao = false;
  // Text put after the protocol, inside nfeProc (a stored event, as some archives hold).
  std::string depoisDoProtocolo;
};

struct ArquivoArmazenado {
  std::string chave;  // 44 digits
  std::string xml;    // the file's text
};

ArquivoArmazenado NFeProcArmazenado(const DocumentoArmazenado& d);

// Writes the document as <key>-nfe.xml in the folder (created when missing); gives its path.
std::filesystem::path ArquivarDocumento(const std::filesystem::path& pasta, const DocumentoArmazenado& d,
                                        std::string* chave = nullptr);

// The same with a protocol file beside it (<key>-prot.xml), which the tools that read the
// archive pass over.
std::filesystem::path ArquivarComProtocolo(const std::filesystem::path& pasta, const DocumentoArmazenado& d,
                                           std::string* chave = nullptr);

}  // namespace jox::test
