#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "component/messages/TRetDistDFeInt.h"
#include "component/services/TNFeWebService.h"

namespace jox {

// Asks the national environment for the documents and events addressed to a taxpayer
// (distDFeInt) and stores each one received under its key in the download folders.
class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(IDonoServicos& AOwner);

  std::string ClassName() const override { return "TDistribuicaoDFe"; }
  void Clear() override;

  int cUFAutor() const { return cUFAutor_; }
  void SetcUFAutor(int value) { cUFAutor_ = value; }
  const std::string& CNPJCPF() const { return cnpjcpf_; }
  void SetCNPJCPF(const std::string& value) { cnpjcpf_ = value; }
  const std::string& ultNSU() const { return ultNSU_; }
  void SetultNSU(const std::string& value) { ultNSU_ = value; }
  const std::string& NSU() const { return nsu_; }
  void SetNSU(const std::string& value) { nsu_ = value; }
  const std::string& chNFe() const { return chNFe_; }
  void SetchNFe(const std::string& value) { chNFe_ = value; }

  const std::string& NomeArq() const { return nomeArq_; }
  const std::vector<std::string>& ListaArqs() const { return listaArqs_; }
  TRetDistDFeInt& retDistDFeInt() const { return *retDistDFeInt_; }
  // Documents of the last answer that were not stored because the key or Id that names their
  // file is not what the layout allows; each line names the NSU and the value received.
  const std::vector<std::string>& Recusados() const { return recusados_; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLogServico() override;
  std::string TextoErroServico(const std::exception& E) override;

 private:
  // The file name of an item; empty (and the item reported) when the answer's data cannot
  // name a file.
  std::string NomeDoArquivo(const TdocZipCollectionItem& item);
  std::filesystem::path PastaDoItem(const TdocZipCollectionItem& item);
  void Recusar(const TdocZipCollectionItem& item, const std::string& campo,
               const std::string& valor);

  int cUFAutor_ = 0;
  std::string cnpjcpf_;
  std::string ultNSU_;
  std::string nsu_;
  std::string chNFe_;
  std::string nomeArq_;
  std::vector<std::string> listaArqs_;
  std::vector<std::string> recusados_;
  std::unique_ptr<TRetDistDFeInt> retDistDFeInt_;
};

}  // namespace jox
