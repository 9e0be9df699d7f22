/*
 * Works out, and mostly creates, the folders for NF-e documents, inutilizações, events and
 * downloads. Each public method picks a base folder and a literal level name and leaves the levels
 * for CNPJ, IE and date to GetPath or NomeDaPasta. Event folders then pass through NivelEvento,
 * which may add one more level for the event type. Download folders start from PastaDownload,
 * which settles the base and the optional folder per name.
 */
#include "component/config/TArquivosConfNFe.h"

#include "component/config/IDonoConfiguracoes.h"
#include "component/config/TConfiguracoes.h"
#include "component/detail/Pastas.h"

namespace jox {

// Model 0 asks the owner for its configured name and falls back to "NFe" when there is no owner.
// An unlisted model gives an empty string, not an error: 65 gives "NFCe", 57 gives "".
std::string TArquivosConfNFe::NomeModelo(int Modelo) const {
  switch (Modelo) {
    case 0:
      return owner_.Owner() ? owner_.Owner()->GetNomeModeloDFe() : "NFe";
    case 55:
      return "NFe";
    case 65:
      return "NFCe";
    default:
      return "";
  }
}

std::filesystem::path TArquivosConfNFe::GetPathNFe(TDateTime Data, const std::string& CNPJ,
                                                   const std::string& IE, int Modelo) {
  std::filesystem::path pasta = NomePathNFe(Data, CNPJ, IE, Modelo);
  // Makes missing parent folders too and accepts a folder that is already there. A failure throws,
  // so a path that is returned exists.
  std::filesystem::create_directories(pasta);
  return pasta;
}

std::filesystem::path TArquivosConfNFe::NomePathNFe(TDateTime Data, const std::string& CNPJ,
                                                    const std::string& IE, int Modelo) {
  const std::string modelo = NomeModelo(Modelo);
  return NomeDaPasta(PathNFe, modelo, CNPJ, IE, Data, modelo);
}

std::filesystem::path TArquivosConfNFe::GetPathInu(const std::string& CNPJ, const std::string& IE) {
  // No date is handed over here, unlike for events and downloads, so GetPath applies its own
  // default.
  return GetPath(PathInu, "Inu", CNPJ, IE);
}

std::filesystem::path TArquivosConfNFe::GetPathEvento(TkdwTpEvento tipoEvento,
                                                      const std::string& CNPJ,
                                                      const std::string& IE, TDateTime Data) {
  return NivelEvento(GetPath(PathEvento, "Evento", CNPJ, IE, Data), tipoEvento);
}

std::filesystem::path TArquivosConfNFe::GetPathDownload(const std::string& xNome,
                                                        const std::string& CNPJ,
                                                        const std::string& IE, TDateTime Data) {
  return GetPath(PastaDownload(xNome), "Down", CNPJ, IE, Data);
}

std::filesystem::path TArquivosConfNFe::GetPathDownloadEvento(TkdwTpEvento tipoEvento,
                                                              const std::string& xNome,
                                                              const std::string& CNPJ,
                                                              const std::string& IE,
                                                              TDateTime Data) {
  // Uses the same download base as GetPathDownload but the literal "Evento" instead of "Down", and
  // then the level of the event type.
  return NivelEvento(GetPath(PastaDownload(xNome), "Evento", CNPJ, IE, Data), tipoEvento);
}

std::filesystem::path TArquivosConfNFe::PastaDownload(const std::string& xNome) {
  // The fallback is written into the option itself, so after the first call with an empty
  // PathDownload the folder stays fixed even if PathSalvar later gives another one.
  if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
  if (!DownloadDFe.SepararPorNome || xNome.empty()) return DownloadDFe.PathDownload;
  // Only ASCII letters and digits, so a name never makes an unusable folder name.
  std::string nome;
  // Accented letters, blanks and punctuation are dropped, not replaced: "Pão & Cia. 2" becomes
  // "PoCia2". Names that differ only in such characters therefore share one folder.
  for (char c : xNome)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) nome += c;
  std::string pasta = detail::ComSeparadorFinal(DownloadDFe.PathDownload.string());
  pasta += nome;
  return pasta;
}

std::filesystem::path TArquivosConfNFe::NivelEvento(const std::filesystem::path& pasta,
                                                    TkdwTpEvento tipoEvento) {
  // The event type gets its own level only when literal levels are switched on; otherwise the
  // folder goes back unchanged and nothing is created here.
  if (!AdicionarLiteral) return pasta;
  std::string dir = pasta.string();
  detail::AdicionarNivel(dir, TpEventoToNome(tipoEvento));
  // The level was added to the text only after GetPath had returned, so it has to be created here.
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace jox
