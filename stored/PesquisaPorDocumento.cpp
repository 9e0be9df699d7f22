/*
 * Finds a year's documents for one recipient and turns each match into a grid row. pesquisar
 * checks the typed numbers, sets the certificate, then walks the twelve month folders and hands
 * each candidate to examinar, which loads it into the component's single document list. During a
 * scan the last element of linhas_ is the blank row still to be filled: a match fills it and
 * appends another, and the end of the scan overwrites it with the closing text.
 */
#include "stored/PesquisaPorDocumento.h"

#include <exception>

#include "component/TZeltNFe.h"
#include "model/NumeroBR.h"
#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"
#include "stored/BuscaEventos.h"
#include "stored/ConferenciaDigitos.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// A scan is never started twice: the window handles clicks while it runs, and both would share
// the component's one document list.
class EmCurso {
 public:
  EmCurso(bool& flag, IOuvintePesquisa& ouvinte) : flag_(flag), ouvinte_(ouvinte) {
    flag_ = true;
    ouvinte_.pesquisaEmCurso(true);
  }
  // Runs however pesquisar ends, an exception included, so the flag and the screen's button cannot
  // stay stuck after a scan.
  ~EmCurso() {
    flag_ = false;
    ouvinte_.pesquisaEmCurso(false);
  }
  EmCurso(const EmCurso&) = delete;
  EmCurso& operator=(const EmCurso&) = delete;

 private:
  bool& flag_;
  IOuvintePesquisa& ouvinte_;
};

}  // namespace

std::string PesquisaPorDocumento::ValorColuna(const Decimal4& vNF) {
  return FormatarNumeroBR(vNF, ",0.00");
}

// An incomplete number stops the search at once, while a wrong check digit only clears that choice
// and moves on. With both chosen, a wrong CNPJ and a good CPF, the message appears and the search
// continues by CPF. With nothing chosen the result is false and no message is shown.
bool PesquisaPorDocumento::conferir(ContextoPesquisa& ctx) {
  struct Caixa {
    // A reference, so clearing it in the loop changes the caller's ContextoPesquisa.
    bool& escolhida;
    const std::string& texto;
    ConferenciaDigitos (*conferir)(std::string_view);
    const char* incompleto;
    const char* errado;
  };
  const Caixa caixas[] = {{ctx.porCnpj, ctx.cnpj, ConferirCNPJMascarado,
                           "Preencha todos os dígitos do C.N.P.J. antes de pesquisar !!!",
                           "Atenção: o dígito do C.G.C. não confere !!!"},
                          {ctx.porCpf, ctx.cpf, ConferirCPFMascarado,
                           "Preencha todos os dígitos do C.P.F. antes de pesquisar !!!",
                           "Atenção: o dígito do C.I.C. não confere !!!"}};
  for (const Caixa& c : caixas) {
    if (!c.escolhida) continue;
    switch (c.conferir(c.texto)) {
      case ConferenciaDigitos::Confere:
        break;
      case ConferenciaDigitos::Incompleto:
        ouvinte_.mensagem(c.incompleto);
        return false;
      case ConferenciaDigitos::NaoConfere:
        c.escolhida = false;
        ouvinte_.mensagem(c.errado);
        break;
    }
  }
  return ctx.porCnpj || ctx.porCpf;
}

void PesquisaPorDocumento::pesquisar(ContextoPesquisa& ctx) {
  if (emCurso_) return;
  ouvinte_.nomeEncontrado("");
  linhas_.assign(1, LinhaPesquisa{});
  ouvinte_.gradeAlterada(linhas_);
  if (!conferir(ctx)) return;

  auto& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);
  // The CNPJ wins when both choices are still set. The mask has to go because examinar compares
  // the whole string: "11.222.333/0001-81" becomes "11222333000181".
  const std::string chave = OnlyNumbers(ctx.porCnpj ? ctx.cnpj : ctx.cpf);

  // Taken only after the checks, so a refused search never disables the button.
  EmCurso guarda(emCurso_, ouvinte_);
  int posicao = 0;
  ouvinte_.progresso(posicao, kMaximoProgresso);
  for (int mes = 1; mes <= 12; ++mes) {
    const std::string mm = IntToZeroPadded(mes, 2);
    ouvinte_.mesPesquisado(mm);
    const fs::path pasta = ctx.pastaTrabalho / "NFE" / ("P" + ctx.anoBusca + "_" + mm);
    for (const fs::directory_entry& e : EntradasOrdenadas(pasta)) {
      if (!TemExtensao(e.path(), ".xml")) continue;
      // The number of files is not known beforehand, so the gauge goes round: 28, 29, 0, 1.
      if (++posicao >= kMaximoProgresso) posicao = 0;
      ouvinte_.progresso(posicao, kMaximoProgresso);
      // Clicks are handled here; a second pesquisar started from one returns at its first line
      // because emCurso_ is set.
      ouvinte_.processarMensagens();
      if (!NomeDeDocumento(e.path())) continue;
      examinar(e.path(), chave);
    }
  }
  LinhaPesquisa& fim = linhas_.back();
  // Blanked first because an exception in examinar, after its first cell was written, leaves text
  // in this pending row.
  fim = LinhaPesquisa{};
  fim[4] = "Fim da pesquisa.";
  ouvinte_.gradeAlterada(linhas_);
  ouvinte_.mensagem("Verifique o resultado da busca nos arquivos .XML !!!");
  ouvinte_.progresso(kMaximoProgresso, kMaximoProgresso);
}

void PesquisaPorDocumento::examinar(const fs::path& arquivo, const std::string& chave) {
  TNotasFiscais& notas = zelt_.NotasFiscais();
  try {
    notas.Clear();
    notas.LoadFromFile(arquivo, false);
    const TNFe& nfe = notas.Items(0).NFe();
    if (nfe.Dest.CNPJCPF != chave) return;
    ouvinte_.nomeEncontrado(nfe.Dest.xNome);
    LinhaPesquisa& linha = linhas_.back();
    linha[0] = FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi);
    // Model 55 puts its number in the NF-e column and model 65 in the NFC-e one; for another model
    // both stay blank.
    linha[1] = nfe.Ide.modelo == 55 ? std::to_string(nfe.Ide.nNF) : "";
    linha[2] = nfe.Ide.modelo == 65 ? std::to_string(nfe.Ide.nNF) : "";
    linha[3] = ValorColuna(nfe.Total.ICMSTot.vNF);
    linha[4] = nfe.Ide.natOp;
    // This may move the rows in memory, so linha must not be used after it.
    linhas_.emplace_back();
    ouvinte_.gradeAlterada(linhas_);
  } catch (const std::exception&) {
    // A file that is not a readable document is no sale: the scan goes on.
  }
}

}  // namespace jox
