/*
 * Keeps the screen state e_ in step with the month's table tabela_. The chooser is opened by month
 * or by XML file, CARREGAMANIFMES loads the month, and the moves and searches then walk the table
 * four lines at a time, each line filling its part of the screen. Between moves linhaAtual rests
 * on the last line of the NF-e shown, a multiple of four, or on 0 before the first. Sending is
 * opened in stages, by escolherTipo or the justification and then prepararEnvio, and a move to
 * another NF-e closes it again.
 */
#include "manifestation/ListaManifestacoes.h"

#include <exception>

#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "stored/IFormularioDocumento.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// The screen slots hold the caption instead of the code; an empty or unknown code gives an empty
// caption, which is how a free slot looks.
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
  e_.manifestarXmlVisivel = false;
  e_.buscarMesVisivel = true;
  e_.continuarMesVisivel = true;
  e_.telaVisivel = true;
  e_.escolhaVisivel = true;
  e_.grupoXmlVisivel = false;
  e_.mes = ctx.mesRede;
  e_.ano = ctx.anoRede;
}

// The document stays loaded in the component after this returns, because manifestarArquivo takes
// the key and header from there. On failure the screen is not opened.
bool ListaManifestacoes::abrirPorArquivo(const ContextoManifestacao& ctx, const fs::path& arquivo) {
  e_.manifestarXmlVisivel = true;
  e_.buscarMesVisivel = false;
  e_.continuarMesVisivel = false;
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
  e_.xmlNumero = std::to_string(nfe.Ide.nNF);
  e_.xmlEmissao = FormatDateTime("dd/mm/yyyy", nfe.Ide.dEmi);
  e_.xmlNatureza = nfe.Ide.natOp;
  e_.xmlRemetente = nfe.Emit.xNome;
  // ValorCurto drops the closing zeros and CompletarValor restores the cents where one digit is
  // left: 1500,5000 becomes 1500,5 and then 1500,50.
  e_.xmlTotalProdutos = ControleManifestacoes::CompletarValor(
      ControleManifestacoes::ValorCurto(nfe.Total.ICMSTot.vProd));
  e_.xmlTotalNFe = ControleManifestacoes::CompletarValor(
      ControleManifestacoes::ValorCurto(nfe.Total.ICMSTot.vNF));
  e_.telaVisivel = true;
  e_.escolhaVisivel = true;
  e_.grupoXmlVisivel = true;
  e_.mes = ctx.mesRede;
  e_.ano = ctx.anoRede;
  return true;
}

void ListaManifestacoes::limparTela() {
  e_.justificativa.clear();
  aplicarRegraJustificativa();
  e_.cnpjEmitente.clear();
  e_.chave.clear();
  e_.emissao.clear();
  e_.nomeEmitente.clear();
  e_.numero.clear();
  e_.valor.clear();
  e_.protocolo.clear();
  for (SlotManifestacaoTela& s : e_.envios) s = {};
  // Runs after the slots are emptied, since the summary rows are copied from them.
  copiarResumo();
}

// Blanks the screen first, then checks the month and loads it. On false the former table and
// folder are still held, though the screen shows neither. An empty month or year also fails the
// digits test, so the operator gets both messages.
bool ListaManifestacoes::CARREGAMANIFMES(const ContextoManifestacao& ctx) {
  limparTela();
  e_.posicao = "0 de 0";
  e_.posicaoVisivel = false;
  e_.linhas = 0;
  e_.linhaAtual = 0;

  const std::string mes = Trim(e_.mes);
  const std::string ano = Trim(e_.ano);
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
  // The typed text is used as it stands: year 2024 and month 05 give P2024_05, while month 5 would
  // look for P2024_5.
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
  e_.escolhaVisivel = false;
  // Folder and table change together, so a later save writes the list back to the month it was
  // read from.
  e_.PastaControleMes = pasta;
  tabela_ = std::move(lida);
  e_.linhas = tabela_.contagemLinhas();
  return true;
}

void ListaManifestacoes::manifestarMes(const ContextoManifestacao& ctx) {
  if (!CARREGAMANIFMES(ctx)) return;
  e_.linhaAtual = 0;
  proxima();
  mostrarPosicao(true);
}

void ListaManifestacoes::manifestarArquivo(const ContextoManifestacao& ctx) {
  if (!CARREGAMANIFMES(ctx)) return;
  e_.linhaAtual = 0;
  TNotasFiscais& notas = zelt_.NotasFiscais();
  if (notas.Count() == 0) {
    ouvinte_.mensagem("O arquivo escolhido não contém uma N.F.e. para manifestar.");
    return;
  }
  const TNFe& nfe = notas.Items(0).NFe();
  // The Id is "NFe" followed by the key; the prefix has to go before the key is compared with
  // field 1 of the list.
  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  ouvinte_.chaveAtual(chave);
  // This ends because linhas is a multiple of four: proxima moves by whole groups and would stand
  // still on an incomplete one.
  while (e_.linhaAtual < e_.linhas) {
    proxima();
    if (e_.chave == chave) {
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
  e_.linhaAtual = antes;
  proxima();
  mostrarPosicao(true);
}

void ListaManifestacoes::fecharLista() {
  e_.telaVisivel = false;
  // Nothing was loaded: there is no month file to write.
  if (e_.PastaControleMes.empty()) return;
  gravarControle();
}

void ListaManifestacoes::fecharEscolha() {
  e_.telaVisivel = false;
}

void ListaManifestacoes::mostrarSlot(int n, const ControleManifestacoes::Linha& l) {
  SlotManifestacaoTela& s = e_.envios[static_cast<std::size_t>(n - 1)];
  s.tipo = Legenda(l[8]);
  s.dataHora = l[9];
  s.justificativa = l[10];
  s.cStat = l[11];
  s.xMotivo = l[12];
  s.dataHoraRetorno = l[13];
  s.evento = l[14];
  s.protocolo = l[15];
  e_.resumoEnvios[static_cast<std::size_t>(n - 1)] = s.tipo;
}

void ListaManifestacoes::mostrarLinhaAtual() {
  const ControleManifestacoes::Linha& l = tabela_.linha(e_.linhaAtual);
  if (l[1] == "1") {
    e_.cnpjEmitente = l[2];
    e_.chave = l[0];
    e_.emissao = l[3];
    e_.nomeEmitente = l[4];
    e_.numero = l[5];
    e_.valor = ControleManifestacoes::CompletarValor(l[6]);
    e_.protocolo = l[7];
    for (std::size_t n = 0; n < 4; ++n) {
      e_.envios[n].tipo.clear();
      e_.resumoEnvios[n].clear();
    }
    mostrarSlot(1, l);
  } else if (l[1] == "2" || l[1] == "3" || l[1] == "4") {
    mostrarSlot(l[1][0] - '0', l);
  }
}

void ListaManifestacoes::definirLinha(int v) {
  e_.linhaAtual = v;
  mostrarLinhaAtual();
}

// Drops the kind, the justification and both permissions, so that a choice made for one NF-e is
// not carried to the next one shown.
void ListaManifestacoes::resetar() {
  e_.tipoEscolhido = 0;
  e_.justificativa.clear();
  aplicarRegraJustificativa();
  e_.prepararHabilitado = false;
  e_.enviarHabilitado = false;
}

void ListaManifestacoes::copiarResumo() {
  for (std::size_t n = 0; n < 4; ++n) e_.resumoEnvios[n] = e_.envios[n].tipo;
}

void ListaManifestacoes::escreverPosicao() {
  e_.posicao = std::to_string(e_.linhaAtual / 4) + " de " + std::to_string(e_.linhas / 4);
}

void ListaManifestacoes::proxima() {
  if (e_.linhaAtual + 4 > e_.linhas) {
    if (e_.posicaoVisivel) ouvinte_.mensagem(kFimDoArquivo);
    return;
  }
  resetar();
  for (int i = 0; i < 4; ++i) definirLinha(e_.linhaAtual + 1);
  copiarResumo();
  escreverPosicao();
}

void ListaManifestacoes::anterior() {
  if (e_.linhaAtual >= 8) {
    resetar();
    definirLinha(e_.linhaAtual - 8);
    for (int i = 0; i < 4; ++i) definirLinha(e_.linhaAtual + 1);
    copiarResumo();
    escreverPosicao();
    return;
  }
  // A list with a single NF-e has nothing before it, so that one is shown again, and the message
  // below still follows.
  if (e_.linhas == 4) {
    resetar();
    definirLinha(0);
    for (int i = 0; i < 4; ++i) definirLinha(e_.linhaAtual + 1);
    copiarResumo();
    escreverPosicao();
  }
  if (e_.posicaoVisivel) ouvinte_.mensagem(kFimDoArquivo);
}

void ListaManifestacoes::primeira() {
  definirLinha(0);
  proxima();
}

// Going to the last line alone would fill only slot 4; the step back and forward makes all four
// lines of the last NF-e be read.
void ListaManifestacoes::ultima() {
  definirLinha(e_.linhas);
  anterior();
  proxima();
}

void ListaManifestacoes::definirNomeProcurado(std::string texto) {
  e_.nomeProcurado = std::move(texto);
  // Only the position goes back, without redrawing, so the next search starts at the first NF-e.
  if (!Trim(e_.nomeProcurado).empty()) e_.linhaAtual = 0;
}

void ListaManifestacoes::definirChaveProcurada(std::string texto) {
  e_.chaveProcurada = std::move(texto);
  if (Trim(e_.chaveProcurada).empty()) return;
  e_.chaveProcurada = OnlyNumbers(e_.chaveProcurada);
  e_.linhaAtual = 0;
}

// The search goes on from the current position, so calling it again with the same text finds the
// next match. When none is left, the last NF-e stays on the screen.
void ListaManifestacoes::procurarPorNome() {
  if (Trim(e_.nomeProcurado).empty()) return;
  const std::string procurado = UpperCase(e_.nomeProcurado);
  while (e_.linhaAtual < e_.linhas) {
    proxima();
    if (UpperCase(e_.nomeEmitente).find(procurado) != std::string::npos) return;
  }
  ouvinte_.mensagem("Este nome não foi localizado.");
}

void ListaManifestacoes::procurarPorChave() {
  if (Trim(e_.chaveProcurada).empty()) return;
  // A key pasted with its dots and blanks is compared on its digits, as leaving the box
  // leaves it.
  const std::string procurado = OnlyNumbers(e_.chaveProcurada);
  while (e_.linhaAtual < e_.linhas) {
    proxima();
    // The whole key has to match; a part of it finds nothing.
    if (e_.chave == procurado) return;
  }
  ouvinte_.mensagem("Esta chave não foi localizada.");
}

void ListaManifestacoes::escolherTipo(int tipo) {
  if (tipo < 1 || tipo > 4) return;
  e_.tipoEscolhido = tipo;
  // Kind 2 is the one that sends a justification, so choosing it does not in itself allow the
  // preparation.
  if (tipo != 2) e_.prepararHabilitado = true;
}

// Counts characters, not bytes, and allows from 15 up to the limit. The kind is not looked at, so
// for kinds 1, 3 and 4 the later of this call and escolherTipo decides prepararHabilitado.
void ListaManifestacoes::aplicarRegraJustificativa() {
  const long long tamanho = static_cast<long long>(Utf8Length(e_.justificativa));
  e_.letrasRestantes =
      "Restam " + std::to_string(kLimiteJustificativa - tamanho) + " letras disponíveis.";
  e_.prepararHabilitado = tamanho >= 15 && tamanho <= kLimiteJustificativa;
}

void ListaManifestacoes::definirJustificativa(std::string texto) {
  e_.justificativa = std::move(texto);
  aplicarRegraJustificativa();
  if (Utf8Length(e_.justificativa) > static_cast<std::size_t>(kLimiteJustificativa)) {
    ouvinte_.mensagem("O limite de 255 letras foi atingido !!!");
    // The cut changes the length, so the rule runs again: with 260 letters the first pass counts
    // -5 left and forbids, the second counts 0 and allows.
    e_.justificativa = Utf8Left(e_.justificativa, kLimiteJustificativa);
    aplicarRegraJustificativa();
  }
}

// EnvioManifestacao::enviar does nothing while enviarHabilitado is false, so this step has to come
// before it, and again after each move to another NF-e.
void ListaManifestacoes::prepararEnvio() {
  if (!e_.prepararHabilitado) return;
  if (e_.tipoEscolhido >= 1 && e_.tipoEscolhido <= 4) e_.enviarHabilitado = true;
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
  // proxima and the searches stop at linhas, so without this the new NF-e could not be reached.
  e_.linhas = tabela_.contagemLinhas();
}

// Turns a failed write into a message and false; buscarNovas relies on that result to hold back
// the NSU.
bool ListaManifestacoes::gravarControle() {
  try {
    tabela_.gravar(e_.PastaControleMes / ControleManifestacoes::kNomeArquivo);
    return true;
  } catch (const std::exception& ex) {
    ouvinte_.mensagem(ex.what());
    return false;
  }
}

// The table and, if this NF-e is the one shown, the screen change before the write. Unlike
// gravarControle, a failed write passes its exception to the caller, with the slot already filled
// in memory.
void ListaManifestacoes::registrarSlot(int nfe, int slot, const RegistroManifestacao& envio) {
  if (nfe < 1 || nfe > tabela_.contagemNFe() || slot < 1 || slot > 4) return;
  tabela_.registrar(nfe, slot, envio);
  if (nfe == nfeAtual()) mostrarSlot(slot, tabela_.linha(4 * nfe - 4 + slot));
  tabela_.gravar(e_.PastaControleMes / ControleManifestacoes::kNomeArquivo);
}

void ListaManifestacoes::ajustarMaximo() {
  e_.linhas = tabela_.contagemLinhas();
}

void ListaManifestacoes::mostrarPosicao(bool visivel) {
  escreverPosicao();
  e_.posicaoVisivel = visivel;
}

void ListaManifestacoes::definirRetorno(std::vector<std::string> linhas) {
  e_.retornoSefaz = std::move(linhas);
  e_.retornoSefazNaFrente = true;
  // A change of the return memo re-applies the justification's rule to ">>>".
  aplicarRegraJustificativa();
}

}  // namespace jox
