#include "manifestation/ListaManifestacoes.h"

#include <exception>

#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "stored/IFormularioDocumento.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

std::string Legenda(std::string_view codigo) {
  const TipoManifestacao* t = TipoPorCodigo(codigo);
  return t ? std::string(t->legenda) : std::string();
}

// A month or year typed on the chooser names a folder only when it is digits: no other text
// may lead the path out of the download folder.
bool SoDigitos(const std::string& s) {
  return !s.empty() && IsDigitsOnlyText(s);
}

}  // namespace

void ListaManifestacoes::abrirPorMes(const ContextoManifestacao& ctx) {
  e_.B_MANIFXML = false;
  e_.B_BUSCARMANIF = true;
  e_.B_CONTMANIF = true;
  e_.P_PESQMANIF = true;
  e_.P_MANIFMESANO = true;
  e_.G_MANIF = false;
  e_.C_MANIFMES = ctx.E_MESNET;
  e_.C_MANIFANO = ctx.E_ANONET;
}

bool ListaManifestacoes::abrirPorArquivo(const ContextoManifestacao& ctx, const fs::path& arquivo) {
  e_.B_MANIFXML = true;
  e_.B_BUSCARMANIF = false;
  e_.B_CONTMANIF = false;
  TNotasFiscais& notas = zelt_.NotasFiscais();
  notas.Clear();
  try {
    notas.LoadFromFile(arquivo, false);
  } catch (const std::exception& ex) {
    ouvinte_.mensagem(ex.what());
    return false;
  }
  if (notas.Count() == 0 || OnlyNumbers(notas.Items(0).NFe().infNFe.ID).size() != 44) {
    ouvinte_.mensagem("O arquivo escolhido não contém uma N.F.e. para manifestar.");
    return false;
  }
  const TNFe& nfe = notas.Items(0).NFe();
  e_.E_MANIFNUM = std::to_string(nfe.Ide.nNF);
  e_.E_MANIFEMISS = FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi);
  e_.E_MANIFNAT = nfe.Ide.natOp;
  e_.E_MANIFREM = nfe.Emit.xNome;
  e_.E_MANIFTPROD = ControleManifestacoes::CompletarValor(
      ControleManifestacoes::ValorCurto(nfe.Total.ICMSTot.vProd));
  e_.E_MANIFTNFE = ControleManifestacoes::CompletarValor(
      ControleManifestacoes::ValorCurto(nfe.Total.ICMSTot.vNF));
  e_.P_PESQMANIF = true;
  e_.P_MANIFMESANO = true;
  e_.G_MANIF = true;
  e_.C_MANIFMES = ctx.E_MESNET;
  e_.C_MANIFANO = ctx.E_ANONET;
  return true;
}

void ListaManifestacoes::limparTela() {
  e_.MemoLM.clear();
  aplicarRegraJustificativa();
  e_.M_CNPJ.clear();
  e_.M_CHAVE.clear();
  e_.M_EMISSAO.clear();
  e_.M_NOME.clear();
  e_.M_NNF.clear();
  e_.M_VNF.clear();
  e_.M_NPROT.clear();
  for (SlotManifestacaoTela& s : e_.envios) s = {};
  copiarResumo();
}

bool ListaManifestacoes::CARREGAMANIFMES(const ContextoManifestacao& ctx) {
  limparTela();
  e_.L_MANIFPOS = "0 de 0";
  e_.L_MANIFPOS_visivel = false;
  e_.S_MANIFMAX = 0;
  e_.S_MANIF = 0;

  const std::string mes = Trim(e_.C_MANIFMES);
  const std::string ano = Trim(e_.C_MANIFANO);
  bool ok = true;
  if (mes.empty()) {
    ouvinte_.mensagem("Defina o mês.");
    ok = false;
  }
  if (ano.empty()) {
    ouvinte_.mensagem("Defina o ano.");
    ok = false;
  }
  std::error_code ec;
  const fs::path pasta = ctx.pastaTrabalho / "Downloads" / ("P" + ano + "_" + mes);
  if (!SoDigitos(mes) || !SoDigitos(ano) || !fs::is_directory(pasta, ec)) {
    ouvinte_.mensagem("Este mês e ano nao existe.");
    ok = false;
  }
  if (!ok) return false;

  // An unreadable file must not open as an empty list: closing would write it over the file.
  ControleManifestacoes lida;
  try {
    lida.carregar(pasta / ControleManifestacoes::kNomeArquivo);
  } catch (const std::exception& ex) {
    ouvinte_.mensagem(ex.what());
    return false;
  }
  e_.P_MANIFMESANO = false;
  e_.PastaControleMes = pasta;
  tabela_ = std::move(lida);
  e_.S_MANIFMAX = tabela_.contagemLinhas();
  return true;
}

void ListaManifestacoes::manifestarMes(const ContextoManifestacao& ctx) {
  if (!CARREGAMANIFMES(ctx)) return;
  e_.S_MANIF = 0;
  proxima();
  mostrarPosicao(true);
}

void ListaManifestacoes::manifestarArquivo(const ContextoManifestacao& ctx) {
  if (!CARREGAMANIFMES(ctx)) return;
  e_.S_MANIF = 0;
  TNotasFiscais& notas = zelt_.NotasFiscais();
  if (notas.Count() == 0) {
    ouvinte_.mensagem("O arquivo escolhido não contém uma N.F.e. para manifestar.");
    return;
  }
  const TNFe& nfe = notas.Items(0).NFe();
  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  ouvinte_.chaveAtual(chave);
  while (e_.S_MANIF < e_.S_MANIFMAX) {
    proxima();
    if (e_.M_CHAVE == chave) {
      ouvinte_.mensagem("Foi encontrada esta N.F.e. nas manifestações, verifique ...");
      mostrarPosicao(true);
      return;
    }
  }
  CabecalhoManifestacao c;
  c.chave = chave;
  c.cnpj = nfe.Emit.CNPJCPF;
  c.emissao = FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi);
  c.nome = nfe.Emit.xNome;
  c.numero = std::to_string(nfe.Ide.nNF);
  c.valor = ControleManifestacoes::ValorCurto(nfe.Total.ICMSTot.vNF);
  const int antes = tabela_.contagemLinhas();
  acrescentar(c);
  gravarControle();
  e_.S_MANIF = antes;
  proxima();
  mostrarPosicao(true);
}

void ListaManifestacoes::fecharLista() {
  e_.P_PESQMANIF = false;
  // Nothing was loaded: there is no month file to write.
  if (e_.PastaControleMes.empty()) return;
  gravarControle();
}

void ListaManifestacoes::fecharEscolha() {
  e_.P_PESQMANIF = false;
}

void ListaManifestacoes::mostrarSlot(int n, const ControleManifestacoes::Linha& l) {
  SlotManifestacaoTela& s = e_.envios[static_cast<std::size_t>(n - 1)];
  s.MANIF = Legenda(l[8]);
  s.DTHR = l[9];
  s.JUST = l[10];
  s.CSTAT = l[11];
  s.MOTIVO = l[12];
  s.DTHR_RETORNO = l[13];
  s.EVENTO = l[14];
  s.PROT = l[15];
  e_.E_VEMANIF[static_cast<std::size_t>(n - 1)] = s.MANIF;
}

void ListaManifestacoes::mostrarLinhaAtual() {
  const ControleManifestacoes::Linha& l = tabela_.linha(e_.S_MANIF);
  if (l[1] == "1") {
    e_.M_CNPJ = l[2];
    e_.M_CHAVE = l[0];
    e_.M_EMISSAO = l[3];
    e_.M_NOME = l[4];
    e_.M_NNF = l[5];
    e_.M_VNF = ControleManifestacoes::CompletarValor(l[6]);
    e_.M_NPROT = l[7];
    for (std::size_t n = 0; n < 4; ++n) {
      e_.envios[n].MANIF.clear();
      e_.E_VEMANIF[n].clear();
    }
    mostrarSlot(1, l);
  } else if (l[1] == "2" || l[1] == "3" || l[1] == "4") {
    mostrarSlot(l[1][0] - '0', l);
  }
}

void ListaManifestacoes::definirLinha(int v) {
  e_.S_MANIF = v;
  mostrarLinhaAtual();
}

void ListaManifestacoes::resetar() {
  e_.RB_M = 0;
  e_.MemoLM.clear();
  aplicarRegraJustificativa();
  e_.B_PREPMANIF2 = false;
  e_.B_MANIF2 = false;
}

void ListaManifestacoes::copiarResumo() {
  for (std::size_t n = 0; n < 4; ++n) e_.E_VEMANIF[n] = e_.envios[n].MANIF;
}

void ListaManifestacoes::escreverPosicao() {
  e_.L_MANIFPOS = std::to_string(e_.S_MANIF / 4) + " de " + std::to_string(e_.S_MANIFMAX / 4);
}

void ListaManifestacoes::proxima() {
  if (e_.S_MANIF + 4 > e_.S_MANIFMAX) {
    if (e_.L_MANIFPOS_visivel) ouvinte_.mensagem(kFimDoArquivo);
    return;
  }
  resetar();
  for (int i = 0; i < 4; ++i) definirLinha(e_.S_MANIF + 1);
  copiarResumo();
  escreverPosicao();
}

void ListaManifestacoes::anterior() {
  if (e_.S_MANIF >= 8) {
    resetar();
    definirLinha(e_.S_MANIF - 8);
    for (int i = 0; i < 4; ++i) definirLinha(e_.S_MANIF + 1);
    copiarResumo();
    escreverPosicao();
    return;
  }
  if (e_.S_MANIFMAX == 4) {
    resetar();
    definirLinha(0);
    for (int i = 0; i < 4; ++i) definirLinha(e_.S_MANIF + 1);
    copiarResumo();
    escreverPosicao();
  }
  if (e_.L_MANIFPOS_visivel) ouvinte_.mensagem(kFimDoArquivo);
}

void ListaManifestacoes::primeira() {
  definirLinha(0);
  proxima();
}

void ListaManifestacoes::ultima() {
  definirLinha(e_.S_MANIFMAX);
  anterior();
  proxima();
}

void ListaManifestacoes::definirNomeProcurado(std::string texto) {
  e_.E_PROCNOME = std::move(texto);
  if (!Trim(e_.E_PROCNOME).empty()) e_.S_MANIF = 0;
}

void ListaManifestacoes::definirChaveProcurada(std::string texto) {
  e_.E_PROCXV = std::move(texto);
  if (Trim(e_.E_PROCXV).empty()) return;
  e_.E_PROCXV = OnlyNumbers(e_.E_PROCXV);
  e_.S_MANIF = 0;
}

void ListaManifestacoes::procurarPorNome() {
  if (Trim(e_.E_PROCNOME).empty()) return;
  const std::string procurado = UpperCase(e_.E_PROCNOME);
  while (e_.S_MANIF < e_.S_MANIFMAX) {
    proxima();
    if (UpperCase(e_.M_NOME).find(procurado) != std::string::npos) return;
  }
  ouvinte_.mensagem("Este nome não foi localizado.");
}

void ListaManifestacoes::procurarPorChave() {
  if (Trim(e_.E_PROCXV).empty()) return;
  // A key pasted with its dots and blanks is compared on its digits, as leaving the box
  // leaves it.
  const std::string procurado = OnlyNumbers(e_.E_PROCXV);
  while (e_.S_MANIF < e_.S_MANIFMAX) {
    proxima();
    if (e_.M_CHAVE == procurado) return;
  }
  ouvinte_.mensagem("Esta chave não foi localizada.");
}

void ListaManifestacoes::escolherTipo(int tipo) {
  if (tipo < 1 || tipo > 4) return;
  e_.RB_M = tipo;
  if (tipo != 2) e_.B_PREPMANIF2 = true;
}

void ListaManifestacoes::aplicarRegraJustificativa() {
  const long long tamanho = static_cast<long long>(Utf8Length(e_.MemoLM));
  e_.L_MEMOLM = "Restam " + std::to_string(kLimiteJustificativa - tamanho) + " letras disponíveis.";
  e_.B_PREPMANIF2 = tamanho >= 15 && tamanho <= kLimiteJustificativa;
}

void ListaManifestacoes::definirJustificativa(std::string texto) {
  e_.MemoLM = std::move(texto);
  aplicarRegraJustificativa();
  if (Utf8Length(e_.MemoLM) > static_cast<std::size_t>(kLimiteJustificativa)) {
    ouvinte_.mensagem("O limite de 255 letras foi atingido !!!");
    e_.MemoLM = Utf8Left(e_.MemoLM, kLimiteJustificativa);
    aplicarRegraJustificativa();
  }
}

void ListaManifestacoes::prepararEnvio() {
  if (!e_.B_PREPMANIF2) return;
  if (e_.RB_M >= 1 && e_.RB_M <= 4) e_.B_MANIF2 = true;
}

void ListaManifestacoes::mostrarDanfe(IFormularioDocumento& formulario) {
  TNotasFiscais& notas = zelt_.NotasFiscais();
  if (notas.Count() == 0) return;
  ImpressaoDocumento i;
  i.modelo = notas.Items(0).NFe().Ide.modelo == 55 ? 55 : 65;
  i.previa = true;
  i.copias = 1;
  formulario.vincular(i);
  notas.Imprimir();
}

void ListaManifestacoes::acrescentar(const CabecalhoManifestacao& nfe) {
  tabela_.acrescentar(nfe);
  e_.S_MANIFMAX = tabela_.contagemLinhas();
}

bool ListaManifestacoes::gravarControle() {
  try {
    tabela_.gravar(e_.PastaControleMes / ControleManifestacoes::kNomeArquivo);
    return true;
  } catch (const std::exception& ex) {
    ouvinte_.mensagem(ex.what());
    return false;
  }
}

bool ListaManifestacoes::registrarEnvio(int slot, const RegistroManifestacao& envio) {
  const int nfe = nfeAtual();
  if (nfe < 1 || slot < 1 || slot > 4) return false;
  tabela_.registrar(nfe, slot, envio);
  mostrarSlot(slot, tabela_.linha(4 * nfe - 4 + slot));
  return gravarControle();
}

void ListaManifestacoes::ajustarMaximo() {
  e_.S_MANIFMAX = tabela_.contagemLinhas();
}

void ListaManifestacoes::mostrarPosicao(bool visivel) {
  escreverPosicao();
  e_.L_MANIFPOS_visivel = visivel;
}

void ListaManifestacoes::definirRetorno(std::vector<std::string> linhas) {
  e_.M_MANIFRETSEFAZ = std::move(linhas);
  e_.TABMANIFRETSEFAZ_frente = true;
  // A change of the return memo re-applies the justification's rule to ">>>".
  aplicarRegraJustificativa();
}

}  // namespace jox
