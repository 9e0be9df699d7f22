/*
 * Composes and sends the mail of one document. The message panel's text decides first: when its
 * fifth line names an RPS, that name picks the staged file and the subject, and otherwise the key
 * of the current document does. The picked files are added in both cases, and EnvioEmailTela
 * carries the finished message while the listener keeps the window up to date.
 */
#include "mail/EmailDocumento.h"

#include "model/TNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"

namespace jox {

namespace fs = std::filesystem;

std::string EmailDocumento::LinhaRps(std::string_view mErros) {
  const std::vector<std::string> linhas = SplitTextLines(mErros);
  if (linhas.size() > 4 && linhas[4].find("RPS") != std::string::npos) return linhas[4];
  return {};
}

std::vector<fs::path> EmailDocumento::Anexos(const fs::path& pastaEmail, std::string_view chave,
                                             std::string_view rps,
                                             const std::vector<fs::path>& escolhidos) {
  std::vector<fs::path> anexos;
  const std::string nomeRps = Trim(rps);
  // Every entry of the name goes on: the sending takes regular files only and names the rest
  // (a link, a folder) in the log.
  for (const fs::directory_entry& e : EntradasOrdenadas(pastaEmail)) {
    const std::string nome = e.path().filename().string();
    if (nome.size() <= 10) continue;
    // A named RPS replaces the key as the test. The check for an empty key matters because
    // find("") matches at position 0 of any string, which would attach every long-named file of
    // the folder.
    const bool doDocumento = nomeRps.empty()
                                 ? !chave.empty() && nome.find(chave) != std::string::npos
                                 : SameText(nome, nomeRps);
    if (doDocumento) anexos.push_back(e.path());
  }
  anexos.insert(anexos.end(), escolhidos.begin(), escolhidos.end());
  return anexos;
}

std::string EmailDocumento::ContagemAnexos(std::size_t n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

bool EmailDocumento::enviar(const ContextoEmailDocumento& ctx, const TNFe* nfe) {
  if (Trim(ctx.destinatarios).empty()) {
    ouvinte_.mensagem("Digite o email do Cliente!");
    return false;
  }
  const std::string enderecos = LowerCase(ctx.destinatarios);
  ouvinte_.enderecos(enderecos);
  ouvinte_.limparProgresso();
  ouvinte_.botaoEnviar(false);
  ouvinte_.processarMensagens();
  ouvinte_.marcar(1);

  std::string chave;
  std::string numero;
  std::string tipo;
  // Without a document the key stays empty, so unless an RPS is named only the picked files are
  // attached.
  if (nfe) {
    // The ID holds the key behind a prefix; "NFe35..." becomes "35...", the form found in the file
    // names.
    chave = ReplaceAll(LowerCase(nfe->infNFe.ID), "nfe", "");
    numero = std::to_string(nfe->Ide.nNF);
    tipo = nfe->Ide.modelo == 55 ? "N.F.e." : "N.F.C.e.";
  }
  const std::string rps = LinhaRps(ctx.relatorio);
  MensagemEmail m;
  if (rps.empty()) {
    m.assunto = "Envio do XML e PDF ref. " + tipo + " Nº: " + numero + ".";
  } else {
    tipo = "R.P.S.";
    numero = rps;
    m.assunto = "Envio do PDF ref. R.P.S. Nº: " + rps + ".";
  }
  ouvinte_.documentoAtual(chave, numero, tipo);

  m.destinatarios = enderecos;
  m.regra = RegraDestinatarios::Divisao;
  m.anexos = Anexos(ctx.pastaEmail, chave, rps, ctx.anexosEscolhidos);
  m.corpo = ctx.corpo;
  const ResultadoEnvioEmail r = EnvioEmailTela(cliente_, ouvinte_).enviar(ctx.conta, std::move(m));
  // A port that is no number stops here; the address field's focus shows the button again.
  if (r.interrompido) return false;
  // Reached after a failed sending as well: the button and the closing message come back, and the
  // return value tells the two apart.
  ouvinte_.botaoEnviar(true);
  ouvinte_.processarMensagens();
  ouvinte_.mensagem("Processo concluído.");
  return !r.falha;
}

}  // namespace jox
