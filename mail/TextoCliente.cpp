/*
 * Builds the customer's mail text as a list of lines, with an empty string for each blank line.
 * CorpoReenvio writes the document's own part and appends AvisosAoCliente, which in turn takes in
 * RegrasDaNota and the confidentiality notice. JuntarLinhas makes one string of such a list.
 */
#include "mail/TextoCliente.h"

#include "mail/LinhasEmail.h"
#include "model/DateTime.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr char kPortalNacional[] = "https://www.nfe.fazenda.gov.br/portal";

}  // namespace

std::string TipoDocumento(int modelo) { return modelo == 55 ? "N.F.e." : "N.F.C.e."; }

std::vector<std::string> RegrasDaNota(const std::string& k) {
  std::vector<std::string> linhas = {
      "Informamos que dentro das regras da " + k +
          ", o envio desta mensagem ocorre no momento do faturamento do pedido em nossa expedição.",
      "",
      "IMPORTANTE:",
      "Pedimos a gentileza de conferir se todas as informações contidas nesta Nota Fiscal estão em "
      "conformidade com seu pedido de compra.",
      "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.",
      "",
      "O prazo para cancelamento de " + k + " determinado pela Secretaria da Fazenda, é de 24 horas.",
      "O prazo para devolução de mercadorias estabelecido pelo Código de Defesa do Consumidor é de até 7 dias.",
      "",
  };
  return Seguidas(std::move(linhas), AvisoConfidencial());
}

// The sender's three lines are added even when blank, so the number of lines does not depend on
// the settings.
std::vector<std::string> AvisosAoCliente(const std::string& k, const Remetente& r) {
  std::vector<std::string> linhas = {
      "Veja o espelho da mesma no arquivo PDF em anexo nesta mensagem.",
      "Ou se preferir, use a alternativa de acesso à " + k + " no site: " + kPortalNacional +
          ", opção \"Consultar NF-e Completa\".",
      "",
  };
  return Seguidas(Seguidas(std::move(linhas), RegrasDaNota(k)), {
      "Informamos que esta é uma mensagem automática gerada pelo emissor próprio de N.F.e/N.F.C.e. ( "
      "joxPlau ), e não necessita ser respondida.",
      "",
      "Agradecemos a preferência, e nos colocamos à disposição.",
      "",
      "",
      r.nome,
      r.endereco,
      r.fone,
      "",
      "",
      "",
  });
}

std::vector<std::string> CorpoReenvio(const TNFe& nfe, const fs::path& pastaEmail, const Remetente& r) {
  const std::string k = TipoDocumento(nfe.Ide.modelo);
  // The key is the ID without its prefix: "NFe35..." is lowered to "nfe35..." and becomes "35...".
  // Lowering first lets one replacement serve any casing.
  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  std::vector<std::string> l = {
      "Segue em anexo, os arquivos xml e pdf referente a " + k +
          ", assim como sua identificação e chave de acesso à mesma:",
      "",
      "Nota Fiscal: " + std::to_string(nfe.Ide.nNF),
      "Data de Emissão: " + FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi),
      "",
      "Chave de Acesso " + k + ": " + chave,
      "",
      "Em anexo os arquivos: ",
      "",
      chave + "-nfe.xml",
      "",
      chave + "-nfe.pdf",
      "",
  };
  // With key K, "K-boleto.pdf" is listed, while "K-nfe.pdf" is skipped as already named and a name
  // without K as another document's. The test for an empty key is needed because find("") matches
  // every name, which would list other documents' files.
  for (const fs::directory_entry& e : EntradasOrdenadas(pastaEmail)) {
    // With the error code is_directory does not throw; an entry it cannot query counts as no
    // folder and is judged by its name.
    std::error_code ec;
    const std::string nome = e.path().filename().string();
    // The document's XML and DANFE are named above; a file of another document is not sent.
    if (e.is_directory(ec) || Utf8Length(nome) <= 10 || LowerCase(nome).find("-nfe") != std::string::npos ||
        chave.empty() || nome.find(chave) == std::string::npos)
      continue;
    l.push_back(nome);
    l.push_back("");
  }
  for (std::string& linha : AvisosAoCliente(k, r)) l.push_back(std::move(linha));
  return l;
}

// The break goes between lines only: {"a", "", "b"} gives "a\r\rb", with none at the end, and an
// empty list gives an empty string.
std::string JuntarLinhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += '\r';
    texto += linhas[i];
  }
  return texto;
}

}  // namespace jox
