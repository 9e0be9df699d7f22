#pragma once

#include "app/core/AppContext.h"
#include "app/stored/FormularioDocumentoJanela.h"
#include "stored/LocalizacaoDocumento.h"

namespace jox {

// The search screen's finders of a document over the window's state: by the NF-e number
// (Image95), by the NFC-e number (Image108) and the reopening of an issued XML (Image46). The
// located document's path goes to E_PATHREIMP and E_NOMECONS, the report to the message panel.
class TelaLocalizacao : private IOuvinteLocalizacao {
 public:
  explicit TelaLocalizacao(AppContext& ctx);

  void Image95Click() { porNumero(55); }
  void Image108Click() { porNumero(65); }
  void Image46Click() { reabrir(); }

 private:
  ContextoLocalizacao contexto() const;
  // The document of the model whose number is in its box.
  void porNumero(int modelo);
  // The issued XML the operator chooses, reopened.
  void reabrir();

  void mensagem(std::string_view texto) override;
  void mesPesquisado(const std::string& mes) override;
  void focarNumero(int modelo) override;
  void localizado(const std::filesystem::path& arquivo) override;
  void relatorio(const std::vector<std::string>& linhas) override;

  AppContext& ctx_;
  FormularioDocumentoJanela formulario_;
  LocalizacaoDocumento localizacao_;
};

}  // namespace jox
