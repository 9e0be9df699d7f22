#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/core/AppContext.h"
#include "app/stored/FormularioDocumentoJanela.h"
#include "manifestation/DistribuicaoManifestacoes.h"
#include "manifestation/EnvioManifestacao.h"
#include "manifestation/ListaManifestacoes.h"

namespace jox {

// The manifestation slots' controls follow one another in the control list, eight per slot:
// the control `n` places after `primeiro`.
constexpr Controle DeslocadoManifestacao(Controle primeiro, int n) {
  return static_cast<Controle>(static_cast<int>(primeiro) + n);
}
static_assert(DeslocadoManifestacao(Controle::ME1_MANIF, 24) == Controle::ME4_MANIF &&
              DeslocadoManifestacao(Controle::MR1_CSTAT, 28) == Controle::MR4_PROT &&
              DeslocadoManifestacao(Controle::ME1_JUST, 8) == Controle::ME2_JUST &&
              DeslocadoManifestacao(Controle::E_VEMANIF1, 3) == Controle::E_VEMANIF4 &&
              DeslocadoManifestacao(Controle::RB_M1, 3) == Controle::RB_M4);

// The recipient's manifestation screen P_PESQMANIF over the window's state: its two openers, the
// month chooser and its three loading buttons, the list of the month's NF-e with its stepping,
// searches and saving on close, the distribution of DF-e, the manifestation with its two-step
// confirmation, and the proofs of the summary rows shown on the viewer panel P_AVBOL. The list's
// logic keeps the screen as values; after every action they are copied into the controls, and
// the operator's edits of the chooser, the kinds and the justification go back to it.
class TelaManifestacao : private IOuvinteManifestacao {
 public:
  // Told of a state file of the program's own set aside (the manifestation's mark), as the
  // program tells every one: where it is now, and why.
  using AvisoAfastado =
      std::function<void(const std::filesystem::path& afastado, const std::string& motivo)>;
  TelaManifestacao(AppContext& ctx, AvisoAfastado aoAfastar);
  TelaManifestacao(const TelaManifestacao&) = delete;
  TelaManifestacao& operator=(const TelaManifestacao&) = delete;

  // The main panel's openers: the list, and one chosen XML.
  void Image40Click();
  void Image30Click();
  // The chooser's loading buttons.
  void B_CONTMANIFClick();
  void B_BUSCARMANIFClick();
  void B_MANIFXMLClick();
  // " Fechar esta tela: " of the chooser (unsaved) and of the list (saved).
  void Image43Click();
  void Image41Click();
  // "+ 1 >", "< -1", "|<<<", ">>>|".
  void Button8Click();
  void Button5Click();
  void Button7Click();
  void Button9Click();
  // The name and key searches and their edits.
  void BitBtn3Click();
  void BitBtn4Click();
  void E_PROCNOMEEnter();
  void E_PROCNOMEExit();
  void E_PROCXVEnter();
  void E_PROCXVExit();
  // ">>>" and "Sim, tenho certeza que desejo enviar a manifestação !".
  void B_PREPMANIF2Click();
  void B_MANIF2Click();
  // The proof of summary row 1 to 4 (Image83, Image112, Image114, Image113).
  void IMPMANIFEVE(int linha);
  // "Re-construir o DANFE no vídeo" of the chosen XML.
  void Image37Click();

  const ListaManifestacoes& lista() const { return lista_; }

 private:
  ContextoManifestacao contexto() const;
  // Runs one action of the list and shows what it left.
  template <class F>
  void agir(F&& acao);
  // The list's values into the controls; the change handlers this runs are not the operator's.
  void mostrar();

  void mensagem(std::string_view texto) override;
  void chaveAtual(const std::string& chave) override;
  void nsuRecebido(const std::string& ultNSU) override;
  void mostrarInterrogacao() override;
  void mostrarComprovante(const std::string& texto, const std::filesystem::path& pdf) override;

  AppContext& ctx_;
  AvisoAfastado aoAfastar_;
  FormularioDocumentoJanela formulario_;
  ListaManifestacoes lista_;
  DistribuicaoManifestacoes distribuicao_;
  EnvioManifestacao envio_;
  bool mostrando_ = false;
};

}  // namespace jox
