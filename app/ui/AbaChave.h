#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "txt/FerramentaChave.h"

class QLineEdit;
class QSpinBox;

namespace jox {

class AppCore;
class PortasTxt;

// The "Chave" tab (TabSheet18): rebuilds a document's access key from its number, so that the
// operator can look it up at SEFAZ.
class AbaChave : public QWidget {
 public:
  // What the tab reads of the window: the company's document digits (E_CPFCNPJ), its CNPJ as
  // shown (E_NETCODE), the state code of the component and whether P_CONFIG is shown.
  struct Fontes {
    std::function<std::string()> cpfCnpj;
    std::function<std::string()> netcode;
    std::function<int()> ufCodigo;
    std::function<bool()> painelVisivel;
  };

  AbaChave(Fontes fontes, IAreaTransferencia& areaTransferencia, IMensagensTxt& mensagens,
           QWidget* pai);
  // Over the window's state, component and ports.
  AbaChave(AppCore& core, QWidget* pai);
  ~AbaChave() override;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  AbaChave(AppCore& core, std::unique_ptr<PortasTxt> portas, QWidget* pai);
  void gerar(int modelo);

  std::unique_ptr<PortasTxt> portas_;
  Fontes fontes_;
  FerramentaChave ferramenta_;
  QSpinBox* mes_;
  QSpinBox* ano_;
  QSpinBox* tipo_;
  QSpinBox* serie_;
  QSpinBox* numero_;
  QLineEdit* chave_;
};

}  // namespace jox
