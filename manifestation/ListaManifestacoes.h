#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "manifestation/ControleManifestacoes.h"

namespace jox {

class TZeltNFe;
class IFormularioDocumento;

// The values the manifestation screen reads.
struct ContextoManifestacao {
  std::filesystem::path pastaTrabalho;  // the folder tree's root: Downloads, Evento, VEEvento
  std::string mesRede;                  // the network month (two digits) and year (four)
  std::string anoRede;
  std::string cnpjEmpresa;       // the company's CNPJ, the author of requests and events
  std::string serieCertificado;  // the certificate's serial number and PIN
  std::string pinCertificado;
  std::string ultimoNsu;     // the last NSU received from the distribution
  std::string dataHoraRede;  // the network clock "dd/mm/yyyy hh:mm:ss"
  std::string DataRede;  // its date and time texts
  std::string HoraRede;
  std::filesystem::path pastaEvento;  // the current month's event folder
  // No document is in process.
  bool semDocumentoEmProcesso = true;
  // Told of a state file of the program's own (the manifestation's mark) set aside: where it is
  // now, and why.
  std::function<void(const std::filesystem::path& afastado, const std::string& motivo)> aoAfastar;
};

// What the manifestation logic shows and asks of the window; the screen implements it, the
// tests record it. Every other visible value is in ListaManifestacoes::estado(), which the
// screen redraws after each call.
class IOuvinteManifestacao {
 public:
  virtual ~IOuvinteManifestacao() = default;
  // A modal message box ("\r" breaks its lines).
  virtual void mensagem(std::string_view texto) = 0;
  // ChaveAtual: the key of the chosen XML.
  virtual void chaveAtual(const std::string& chave) = 0;
  // E_NSU := the distribution's last NSU (the window writes config.jox when it writes it).
  virtual void nsuRecebido(const std::string& ultNSU) = 0;
  // L_INTERROG shown: the component's document list was emptied.
  virtual void mostrarInterrogacao() = 0;
  // The proof found: its XML text into M_ERROS, its PDF (in the event folder) in the viewer
  // panel P_AVBOL's WebBrowser5, with Label209, L_WEB5 and Q_WEB5 hidden and B_PASTAVEE shown.
  virtual void mostrarComprovante(const std::string& texto, const std::filesystem::path& pdf) = 0;
};

// One sending slot as shown: what was sent and what SEFAZ answered.
struct SlotManifestacaoTela {
  std::string tipo;             // the caption of the kind
  std::string dataHora;         // when it was sent
  std::string justificativa;    // the justification sent
  std::string cStat;            // the answer's code
  std::string xMotivo;          // the answer's text
  std::string dataHoraRetorno;  // when the event was registered
  std::string evento;           // the event's description
  std::string protocolo;        // the event's protocol

  bool operator==(const SlotManifestacaoTela&) const = default;
};

// The manifestation screen as values.
struct EstadoManifestacao {
  bool telaVisivel = false;           // the screen is open
  bool escolhaVisivel = false;        // the month chooser, over the list
  bool grupoXmlVisivel = false;       // the chosen XML's group on the chooser
  bool manifestarXmlVisivel = false;  // the chooser's button for the chosen XML
  bool buscarMesVisivel = false;      // its buttons for the month
  bool continuarMesVisivel = false;
  std::string mes;  // the month and year chosen
  std::string ano;

  // The chosen XML: number, issue date, nature, issuer, products' and document's totals.
  std::string xmlNumero, xmlEmissao, xmlNatureza, xmlRemetente, xmlTotalProdutos, xmlTotalNFe;

  int linhaAtual = 0;              // the current line: 4k while NF-e k is shown
  int linhas = 0;                  // the lines held
  std::string posicao = "0 de 0";  // the position text
  bool posicaoVisivel = false;     // also: the list is open

  // The NF-e shown: key, issuer's CNPJ, issue date, issuer's name, number, value, protocol.
  std::string chave, cnpjEmitente, emissao, nomeEmitente, numero, valor, protocolo;
  std::array<SlotManifestacaoTela, 4> envios;  // the four sending slots
  std::array<std::string, 4> resumoEnvios;     // the summary rows "1ª)" to "4ª)"

  int tipoEscolhido = 0;      // the kind chosen, 1 to 4; 0 none
  std::string justificativa;  // the justification being typed
  std::string letrasRestantes = "Restam 255 letras disponíveis.";
  bool prepararHabilitado = false;  // ">>>"
  bool enviarHabilitado = false;    // "Sim, tenho certeza que desejo enviar a manifestação !"

  std::string nomeProcurado;  // the search texts: issuer's name and key
  std::string chaveProcurada;

  std::vector<std::string> retornoSefaz;  // SEFAZ's return, shown on its tab
  // The tab "Retorno SEFAZ" brought to the front: set when a send shows its return, cleared
  // when the next send starts.
  bool retornoSefazNaFrente = false;

  std::filesystem::path PastaControleMes;  // the chosen month's download folder
};

// The manifestation screen's list: the month chooser and its three loading buttons, the
// month's CONTROLE.TXT in memory, one NF-e shown at a time with stepping and searches, the
// kind and justification of the next manifestation, and the chosen-XML route. Every change to
// the list is written to the month's file at once.
class ListaManifestacoes {
 public:
  static constexpr char kFimDoArquivo[] = "Fim do arquivo de Manifestações !";
  static constexpr int kLimiteJustificativa = 255;

  ListaManifestacoes(TZeltNFe& zelt, IOuvinteManifestacao& ouvinte)
      : zelt_(zelt), ouvinte_(ouvinte) {}

  const EstadoManifestacao& estado() const { return e_; }
  const ControleManifestacoes& tabela() const { return tabela_; }

  // "Pesquisar e realizar Manifestações": the chooser in list mode.
  void abrirPorMes(const ContextoManifestacao& ctx);
  // "Manifestação de arquivo XML", after the operator chose a file (a cancelled dialog calls
  // nothing): the file becomes the component's only document and the chooser opens with its
  // group. False, after a message, when the file holds no NF-e (the screen does not open).
  bool abrirPorArquivo(const ContextoManifestacao& ctx, const std::filesystem::path& arquivo);

  // The chooser's combos.
  void definirMes(std::string mes) { e_.mes = std::move(mes); }
  void definirAno(std::string ano) { e_.ano = std::move(ano); }

  // The month-opening steps: display cleared, checks with their messages, the month's file
  // loaded. False when a check failed (the chooser stays open) or the file could not be read.
  bool CARREGAMANIFMES(const ContextoManifestacao& ctx);
  // "Desejo Manifestar as N.F.e. do mês e ano selecionado".
  void manifestarMes(const ContextoManifestacao& ctx);
  // "Desejo Manifestar o XML selecionado": the chosen XML found in the list or appended.
  void manifestarArquivo(const ContextoManifestacao& ctx);
  // " Fechar esta tela: " of the list (saves) and of the chooser (does not).
  void fecharLista();
  void fecharEscolha();

  // The stepping over the NF-e of the list: "+ 1 >", "< -1", "|<<<" and ">>>|". A step past
  // either end tells kFimDoArquivo while the list is open.
  void proxima();
  void anterior();
  void primeira();
  void ultima();

  // The search boxes left: the text kept (a key on its digits); a text that is not blank makes
  // the next search start from the first NF-e.
  void definirNomeProcurado(std::string texto);
  void definirChaveProcurada(std::string texto);
  // The next NF-e whose issuer's name holds the text (any case), or whose key is the digits
  // typed; the search goes on from the NF-e shown.
  void procurarPorNome();
  void procurarPorChave();

  // A kind radio chosen (1 to 4); 1, 3 and 4 enable ">>>", 2 waits for the justification.
  void escolherTipo(int tipo);
  // The justification typed: the counter, the 255 limit and ">>>".
  void definirJustificativa(std::string texto);
  // ">>>": the send button enabled when a kind is chosen.
  void prepararEnvio();

  // "Re-construir o DANFE no vídeo": the chosen XML's DANFE (or receipt) in the preview.
  void mostrarDanfe(IFormularioDocumento& formulario);

  // For the distribution and the event.
  // The NF-e shown (from 1), 0 while none is.
  int nfeAtual() const { return e_.linhaAtual / 4; }
  void acrescentar(const CabecalhoManifestacao& nfe);
  // Writes CONTROLE.TXT of the month; false after a message when it could not be written.
  bool gravarControle();
  // Fields 9 to 16 of slot `slot` of NF-e `nfe` (from 1) in the table, and on the display while
  // that NF-e is shown; then the month's file written. EFile when it cannot be: the table and
  // the display keep the slot, which closing the list writes.
  void registrarSlot(int nfe, int slot, const RegistroManifestacao& envio);
  // The lines held after the table changed; the position is shown.
  void ajustarMaximo();
  void mostrarPosicao(bool visivel);
  void definirRetorno(std::vector<std::string> linhas);
  // The start of a send: the send button off until ">>>" again, and no return brought to the
  // front until this send's own.
  void desabilitarEnvio() {
    e_.enviarHabilitado = false;
    e_.retornoSefazNaFrente = false;
  }

 private:
  void limparTela();
  // The current line of the table on the display: an NF-e's header with its first slot, or
  // another slot.
  void mostrarLinhaAtual();
  void definirLinha(int v);
  void resetar();
  void copiarResumo();
  void escreverPosicao();
  void aplicarRegraJustificativa();
  void mostrarSlot(int n, const ControleManifestacoes::Linha& l);

  TZeltNFe& zelt_;
  IOuvinteManifestacao& ouvinte_;
  EstadoManifestacao e_;
  ControleManifestacoes tabela_;
};

}  // namespace jox
