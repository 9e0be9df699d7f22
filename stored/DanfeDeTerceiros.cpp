/*
 * Previews the DANFE of one XML file, prints it again as a PDF into the mail folder and moves that
 * PDF beside the XML. The component holds the loaded document for both prints, and the form is
 * linked once before each of them.
 */
#include "stored/DanfeDeTerceiros.h"

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"
#include "stored/VarreduraArquivo.h"

namespace jox {

namespace fs = std::filesystem;

std::optional<std::string> DanfeDeTerceiros::gerarDanfe(
    const ContextoDanfeDeTerceiros& ctx, const fs::path& arquivo,
    const std::function<void(const std::string&)>& mensagem) {
  if (LowerCase(arquivo.filename().string()).find(".xml") == std::string::npos) {
    mensagem(kNaoXml);
    return std::nullopt;
  }
  TNotasFiscais& notas = zelt_.NotasFiscais();
  notas.Clear();
  notas.LoadFromFile(arquivo, false);
  auto& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
  const TNFe& nfe = notas.Items(0).NFe();

  const std::string texto = ReadFileBytes(arquivo);
  ImpressaoDocumento impressao;
  impressao.deTerceiros = true;
  impressao.modelo = 55;
  impressao.tipoImpressao = nfe.Ide.tpImp;
  // Written so by the authority in the event a processed file may carry.
  impressao.cancelada = texto.find("Cancelamento registrado</xEvento>") != std::string::npos;
  impressao.previa = true;
  impressao.copias = 1;
  impressao.pastaPDF = ctx.pastaEmail;
  // Made before the form is linked and alive until the method returns, so the marks are cleared
  // after both prints, even when one of them throws.
  MarcasLimpas marcas(formulario_);
  formulario_.vincular(impressao);
  notas.Imprimir();

  // Clearing comes after the preview and before the PDF is written, so it cannot take the new PDF.
  // Folders and names of five characters or fewer stay.
  for (const fs::directory_entry& e : EntradasOrdenadas(ctx.pastaEmail)) {
    std::error_code ec;
    if (!e.is_directory(ec) && Utf8Length(e.path().filename().string()) > 5)
      fs::remove(e.path(), ec);
  }
  impressao.previa = false;
  // Linked again because the preview flag has changed since the first call.
  formulario_.vincular(impressao);
  notas.ImprimirPDF();

  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  const fs::path pdf = ctx.pastaEmail / (chave + "-nfe.pdf");
  const fs::path destino = PdfDoXml(arquivo);
  std::error_code ec;
  // CopiaSegura never replaces a name already taken, so a PDF from an earlier run has to go first;
  // otherwise the result would be JaExistia and the new PDF would stay in the mail folder.
  fs::remove(destino, ec);
  std::string erro;
  // Moved only once its copy reads back whole; a folder that cannot take it keeps nothing.
  if (fs::exists(pdf, ec) &&
      CopiaSegura::Copiar(pdf, destino, erro) == CopiaSegura::Resultado::Copiado)
    fs::remove(pdf, ec);
  return chave;
}

}  // namespace jox
