#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/core/Despacho.h"

namespace jox {

class CadeiaEmissao;

// The recovery of a duplicate (Image55Click, the button "N.F.e." of "Duplicidade: "): SEFAZ
// answered 204 because it already holds the document, authorised by an earlier send whose
// answer never came back. Among the files earlier sends left in the work folder it finds the
// signed document SEFAZ holds (an authorised copy; else a stored document, then any copy, whose
// digest equals the digest of SEFAZ's protocol; else the one the operator picks), proves it by
// that digest, files SEFAZ's protocol and runs the rest of the chain from T_ASS with validation
// and sending skipped (P_DUPLICOK). Without the proof nothing is filed.
class RecuperacaoDuplicidade {
 public:
  RecuperacaoDuplicidade(AppContext& ctx, CadeiaEmissao& cadeia)
      : Image55Click(ctx.despacho, Dono::Cadeia, "Image55", [this] { recuperar(); }),
        ctx_(ctx),
        cadeia_(cadeia) {}

  // The document it finds goes on through the chain: the chain's own handler.
  Tratador Image55Click;
  // The number of the first queued TXT, the searches in their order, then the proof. A failed
  // protocol query of the first search or after the operator's pick escapes as the component's
  // exception, for the window's default error box.
  void recuperar();

  // Every digit of the input file's name, in order, with "0" in front up to 9 of them.
  static std::string DigitosNumero(std::string_view nomeArquivo);
  // A work-folder file that may hold that number: a name longer than 30 characters whose
  // characters 26 to 34 (where an access key holds the document number) are those digits.
  static bool NomeDoNumero(std::string_view nome, std::string_view digitos);

 private:
  enum class Busca { Autorizado, Armazenado, Qualquer };

  bool buscarAutorizado(const std::filesystem::path& pasta, const std::string& digitos);
  bool buscarPorDigest(const std::filesystem::path& pasta, const std::string& digitos, Busca busca);
  bool escolherManualmente(const std::filesystem::path& pasta);
  // Loads `arquivo` as the one document of the component, with the company's certificate.
  void carregar(const std::filesystem::path& arquivo);
  // The work folder's key + "-nfe.xml" becomes a copy of `arquivo` (copied, then renamed over
  // it); nothing when it is that file.
  void copiarComoDocumento(const std::filesystem::path& arquivo, const std::string& chave);
  // The protocol query of the loaded document; raises as the component raises.
  void consultar();
  // P_PREVIA filled one step each 500 ms: the pause between two queries.
  void aguardar();
  // The report, and the proof that starts the chain again; false without it.
  bool provar();

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
};

}  // namespace jox
