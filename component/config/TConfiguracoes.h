#pragma once

#include <memory>

#include "component/config/TArquivosConf.h"
#include "component/config/TCertificadosConf.h"
#include "component/config/TGeralConf.h"
#include "component/config/TRespTecConf.h"
#include "component/config/TWebServicesConf.h"

namespace jox {

class IDonoConfiguracoes;

// The settings tree of the document component. Certificate, proxy, time-out and back-end
// settings are forwarded at once to the owner's certificate object; without an owner they
// are only stored.
class TConfiguracoes {
 public:
  explicit TConfiguracoes(IDonoConfiguracoes* owner = nullptr);
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  IDonoConfiguracoes* Owner() const { return owner_; }

  TGeralConf& Geral() { return *geral_; }
  TWebServicesConf& WebServices() { return *webServices_; }
  TCertificadosConf& Certificados() { return *certificados_; }
  TArquivosConf& Arquivos() { return *arquivos_; }
  TRespTecConf& RespTec() { return *respTec_; }

 protected:
  // A descendant that holds richer general or file options hands in how to make them; the
  // sub-configurations are made in the order Geral, WebServices, Certificados, Arquivos,
  // RespTec.
  using CriarGeral = std::unique_ptr<TGeralConf> (*)(TConfiguracoes& owner);
  using CriarArquivos = std::unique_ptr<TArquivosConf> (*)(TConfiguracoes& owner);
  TConfiguracoes(IDonoConfiguracoes* owner, CriarGeral criarGeral, CriarArquivos criarArquivos);

 private:
  IDonoConfiguracoes* owner_;
  std::unique_ptr<TGeralConf> geral_;
  std::unique_ptr<TWebServicesConf> webServices_;
  std::unique_ptr<TCertificadosConf> certificados_;
  std::unique_ptr<TArquivosConf> arquivos_;
  std::unique_ptr<TRespTecConf> respTec_;
};

}  // namespace jox
