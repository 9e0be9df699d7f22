#include "app/pipeline/CadeiaEmissao.h"

// The emission chain (CadeiaEmissao.h) as the events of a document meet it: the document it
// holds, which an event waits for; the numbers queued in the watch folder, which an inutilização
// asks about; and the cancellation a document's print and mail read first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/DocumentSession.h"
#include "app/pipeline/PastaEntrada.h"
#include "component/TZeltNFe.h"
#include "events/CancelamentoRegistrado.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"
#include "txt/LayoutTxt.h"
#include "txt/LineSplitter.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// No queued document of the layout is bigger; a bigger file is read no further.
constexpr std::uintmax_t kMaxBytesNaFila = 16 * 1024 * 1024;

std::optional<int> NumeroDoTexto(std::string_view texto) {
  return ParseInteger<int>(Trim(texto), 0);
}

// The model, series and number of a queued file: a TXT's first B record (fields 6, 7 and 8), an
// NF-e XML's ide; none for an RPS, or a file that carries none or cannot be read.
struct NumeroNaFila {
  int modelo = 0;
  int serie = 0;
  int numero = 0;
};

std::optional<NumeroNaFila> LerNumeroNaFila(const fs::path& arquivo) {
  // The chain's own routes: an RPS is no NF-e.
  const PastaEntrada::Rota rota = PastaEntrada::RotaDe(arquivo);
  if (rota == PastaEntrada::Rota::Rps) return std::nullopt;
  const std::optional<std::string> bytes = TryReadRegularFileBytes(arquivo, kMaxBytesNaFila);
  if (!bytes) return std::nullopt;
  if (rota == PastaEntrada::Rota::Txt) {
    for (const std::string& linha : SplitTextLines(*bytes)) {
      const CamposLinha c = DividirLinha(linha, false, kMaxCaracteresLinhaTxt);
      if (LayoutTxt::NormalizarId(c[1]) != "B") continue;
      const auto modelo = NumeroDoTexto(c[6]), serie = NumeroDoTexto(c[7]),
                 numero = NumeroDoTexto(c[8]);
      if (!modelo || !serie || !numero) return std::nullopt;
      return NumeroNaFila{*modelo, *serie, *numero};
    }
    return std::nullopt;
  }
  const std::size_t inicio = bytes->find("<ide>");
  if (inicio == std::string::npos) return std::nullopt;
  const std::size_t fim = bytes->find("</ide>", inicio);
  const std::string_view ide = std::string_view(*bytes).substr(
      inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
  const auto valor = [&](const std::string& tag) -> std::optional<int> {
    const std::size_t a = ide.find("<" + tag + ">");
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = ide.find("</" + tag + ">", a);
    if (b == std::string_view::npos) return std::nullopt;
    return NumeroDoTexto(ide.substr(a + tag.size() + 2, b - a - tag.size() - 2));
  };
  const auto modelo = valor("mod"), serie = valor("serie"), numero = valor("nNF");
  if (!modelo || !serie || !numero) return std::nullopt;
  return NumeroNaFila{*modelo, *serie, *numero};
}

}  // namespace

std::optional<CadeiaEmissao::DocumentoEmEmissao> CadeiaEmissao::documentoEmEmissao() {
  if (!ocupada()) return std::nullopt;
  // The chain's own set, in place for the read only: the operator's screens hold theirs.
  const DocumentSession::Uso daCadeia(ctx_.documento);
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return std::nullopt;
  const TNFe& nfe = notas.Items(0).NFe();
  return DocumentoEmEmissao{nfe.Ide.modelo, nfe.Ide.serie, nfe.Ide.nNF, chaveDocumento()};
}

std::vector<fs::path> CadeiaEmissao::naPasta(int modelo, int serie, int numero) {
  std::vector<fs::path> arquivos;
  for (const fs::path& arquivo : PastaEntrada::Listar(ctx_.estado.text(C::E_PATHTXT))) {
    const std::optional<NumeroNaFila> n = LerNumeroNaFila(arquivo);
    if (n && n->modelo == modelo && n->serie == serie && n->numero == numero)
      arquivos.push_back(arquivo);
  }
  return arquivos;
}

bool CadeiaEmissao::cancelado(const std::string& chave) {
  const fs::path trabalho = ctx_.estado.text(C::E_CAMINHOEXE);
  return CancelamentoRegistrado(
      trabalho,
      MarcasEventos(trabalho / MarcasEventos::kPasta,
                    [this](const fs::path& afastado, const std::string& motivo) {
                      avisarAfastado(afastado, motivo);
                    }),
      chave);
}

bool CadeiaEmissao::emailDeCancelado(const std::string& chave) {
  if (!cancelado(chave)) return false;
  // Owed no more: the mark moves past the mail, with nothing of it left (a print it owes stays).
  const MarcasPendentes m = marcas();
  if (std::optional<MarcaPendente> marca = m.ler(chave)) {
    marca->emailPendente = false;
    if (marca->passo == T::T_DANFE) marca->passo = T::T_EMAIL;
    try {
      m.gravar(*marca);
    } catch (const EFile& erro) {
      // The old mark stays: the next start reads the cancellation again and drops the mail then.
      ctx_.portas.log.linha(erro.what());
    }
  }
  std::string documento = "O documento " + chave + " foi cancelado";
  if (TNotasFiscais& notas = ctx_.zelt.NotasFiscais(); notas.Count() > 0) {
    const TNFe& nfe = notas.Items(0).NFe();
    documento = std::string("A ") + (nfe.Ide.modelo == 65 ? "N.F.C.e." : "N.F.e.") + " nº " +
                std::to_string(nfe.Ide.nNF) + " (chave " + chave + ") foi cancelada";
  }
  canceladaSemEmail_ = chave;
  avisar(documento +
         ": o seu email de documento autorizado não é enviado ao cliente, ao contador e ao "
         "backup, e deixa de ficar pendente.");
  return true;
}

}  // namespace jox
