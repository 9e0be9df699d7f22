/*
 * Builds the folder tree under the path in E_CAMINHOEXE, writes each working path into its control
 * and then copies some of those paths to the document component. The month's name comes from the
 * network year and month controls, so these must be filled before DTHRVEPASTAS runs. Paths are
 * stored whether or not the folder could be made; a failure only shows a message. Parents are made
 * before their children, since criar makes a single level.
 */
#include "app/core/ArvorePastas.h"

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;
namespace fs = std::filesystem;

// The two spellings of the message, each folder with its own: the operator's text is behaviour,
// compared whole, accent or none.
constexpr std::string_view kSemAcento = "Não criado o sub-diretorio: ";
constexpr std::string_view kComAcento = "Não criado o sub-diretório: ";

// A folder that is missing or cannot be opened counts as empty; the error code keeps the
// iterator's constructor from throwing.
bool TemEntradas(const fs::path& pasta) {
  std::error_code ec;
  fs::directory_iterator it(pasta, ec);
  return !ec && it != fs::directory_iterator();
}

}  // namespace

std::string ArvorePastas::pastaDoMes() const {
  const std::string& mes = ctx_.estado.text(C::E_MESNET);
  if (mes == "00") return "";
  // Year "2024" and month "05" give "P2024_05".
  return "P" + ctx_.estado.text(C::E_ANONET) + "_" + mes;
}

fs::path ArvorePastas::PastaEmailEmissao(const AppState& estado) {
  return fs::path(estado.text(C::E_CAMINHOEXE)) / kEmailEmissao;
}

bool ArvorePastas::nfseHabilitada() const {
  return ctx_.estado.checked(C::R_NFSEPREFQUELMARINDA);
}

bool ArvorePastas::criar(const fs::path& pasta, std::string_view mensagem, bool soMensagem) {
  std::error_code ec;
  if (!fs::is_directory(pasta, ec)) fs::create_directory(pasta, ec);  // one level: the parent must exist
  // Success is judged by what exists now, not by the creation's result: a folder made meanwhile by
  // another process passes, while a plain file of that name fails.
  if (fs::is_directory(pasta, ec)) return true;
  ctx_.portas.dialogs.mensagem(soMensagem ? std::string(mensagem)
                                          : std::string(mensagem) + pasta.string());
  return false;
}

void ArvorePastas::DTHRVEPASTAS() {
  auto& estado = ctx_.estado;
  const fs::path w = estado.text(C::E_CAMINHOEXE);
  const std::string mes = pastaDoMes();
  // A folder and, when the month is known, its month subfolder; the variable ends on the
  // deepest one made.
  const auto comMes = [&](Controle variavel, const fs::path& base, std::string_view msgBase) {
    // With month P2024_05 the control for Evento first gets the path ending in Evento, then the
    // one ending in Evento/P2024_05. A rebuild within the same month goes through both values
    // again, so listeners are told twice.
    estado.setText(variavel, base.string());
    criar(base, msgBase);
    if (mes.empty()) return;
    const fs::path m = base / mes;
    estado.setText(variavel, m.string());
    criar(m, kComAcento);
  };

  estado.setText(C::E_PATH7Z, (w / "7z").string());
  criar(w / "7z", kSemAcento);
  criar(w / "VEEvento", kComAcento);
  comMes(C::E_PATHEVENTO, w / "Evento", kComAcento);
  comMes(C::E_PATHINU, w / "Inutilizadas", kSemAcento);
  comMes(C::E_PATHDOWN, w / "Downloads", kSemAcento);

  // The copy folder is built by appending to the setting, which ends with a separator.
  const std::string& copia = estado.text(C::E_PATHPDF);
  // With no copy setting or no known month the path is cleared, so last month's folder does not
  // linger in the control.
  if (Trim(copia).empty() || mes.empty()) {
    estado.setText(C::E_PATHCAMPDF, "");
  } else {
    // Plain concatenation: "/copias/" gives "/copias/P2024_05", whereas "/copias" would give
    // "/copiasP2024_05".
    estado.setText(C::E_PATHCAMPDF, copia + mes);
    criar(copia + mes, kComAcento);
  }

  criar(w / "HOMO", kComAcento);
  criar(w / "DOCMES", kComAcento);
  criar(w / "SUPORTE", kComAcento);
  criar(w / "SUPORTE2", kComAcento);
  criar(w / "CAPTURA", kComAcento);
  estado.setText(C::VECAPTURA, (w / "CAPTURA").string());
  // Only ever shows the indicator; finding the folder empty does not hide it here.
  if (TemEntradas(w / "CAPTURA")) estado.setVisible(C::CIRCULOCAPTURA);

  // During the homologation pre-run the work folder stays HOMO: a midnight rebuild must not
  // send the pre-run's documents to the production folder.
  criar(w / "GERAXML", kComAcento);
  if (!ctx_.run.PreExecucaoHomologacao) estado.setText(C::E_PATHGERAXML, (w / "GERAXML").string());
  estado.setText(C::E_PATHCONS, (w / "CONSULTA").string());
  criar(w / "CONSULTA", kComAcento);
  comMes(C::E_PATHNFE, w / "NFE", kComAcento);
  comMes(C::E_PATHSALVAR, w / "Salvar", kSemAcento);
  estado.setText(C::E_PATHSCHEMAS, (w / "Schemas").string());
  criar(w / "Schemas", kComAcento);
  estado.setText(C::E_PATHEMAIL, (w / "Email").string());
  // The message already names the folder, so the flag keeps the path from being appended.
  criar(w / "Email", "Não criado o sub-diretorio \\Email", true);
  criar(w / kEmailEmissao, kComAcento);
  estado.setText(C::E_GRVTXT, (w / "TXT").string());
  criar(w / "TXT", "Não criado o sub-diretório \\TXT", true);
  // TXT itself must exist by now, because its month subfolder is made one level deep.
  if (!mes.empty()) {
    estado.setText(C::E_GRVTXT, (w / "TXT" / mes).string());
    criar(w / "TXT" / mes, kComAcento);
  }

  // Handed over only after the controls hold their final values; earlier, the component would get
  // the base folders or the previous month's.
  auto& arquivos = ctx_.zelt.Configuracoes().Arquivos();
  arquivos.PathEvento = estado.text(C::E_PATHEVENTO);
  arquivos.PathInu = estado.text(C::E_PATHINU);
  // The component's NFe path is the GERAXML work folder, not the monthly E_PATHNFE; in the
  // homologation pre-run it is whatever that control already held.
  arquivos.PathNFe = estado.text(C::E_PATHGERAXML);
  arquivos.SetPathSalvar(estado.text(C::E_PATHSALVAR));
  arquivos.SetPathSchemas(estado.text(C::E_PATHSCHEMAS));
  arquivos.DownloadDFe.PathDownload = estado.text(C::E_PATHDOWN);

  // Without the NFS-e route its controls keep their previous text and none of its folders is made.
  if (!nfseHabilitada()) return;
  estado.setText(C::E_PATHLOGOPREF, (w / "LogoPref.jpg").string());
  estado.setText(C::E_PATHLOGONFSE, (w / "LogoNFSe.jpg").string());
  const fs::path nfse = w / "NFSe";
  // This control takes the NFSe root itself, which must be made before the subfolders below.
  estado.setText(C::E_NFSePathCan, nfse.string());
  criar(nfse, kComAcento);
  estado.setText(C::E_NFSePathGeraXML, (nfse / "GERAXML").string());
  criar(nfse / "GERAXML", kComAcento);
  comMes(C::E_NFSePathRPS, nfse / "RPS", kComAcento);
  comMes(C::E_NFSePathPDF, nfse / "PDF", kComAcento);
  comMes(C::E_NFSePathTXT, nfse / "TXT", kComAcento);
}

}  // namespace jox
