#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "manifestation/ControleManifestacoes.h"

namespace jox {

class TZeltNFe;
class IFormularioDocumento;

// The window's values the manifestation screen reads, named by the controls that hold them.
struct ContextoManifestacao {
  std::filesystem::path pastaTrabalho;  // the folder tree's root: Downloads, Evento, VEEvento
  std::string E_MESNET;                 // the network month (two digits) and year (four)
  std::string E_ANONET;
  std::string E_NETCODE;  // the company's CNPJ, the author of requests and events
  std::string E_CERTNUM;
  std::string E_CERTSENHA;
  std::string E_NSU;     // the last NSU received from the distribution
  std::string L_HORA;    // the network clock "dd/mm/yyyy hh:mm:ss"
  std::string DataRede;  // its date and time texts
  std::string HoraRede;
  std::filesystem::path E_PATHEVENTO;  // the current month's event folder
  // P_PROCNFE is visible while no document is in process.
  bool P_PROCNFE = true;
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

// The controls of one sending slot n (ME<n>_MANIF ... MR<n>_PROT).
struct SlotManifestacaoTela {
  std::string MANIF;         // ME<n>_MANIF: the caption of the kind
  std::string DTHR;          // ME<n>_DTHR
  std::string JUST;          // ME<n>_JUST
  std::string CSTAT;         // MR<n>_CSTAT
  std::string MOTIVO;        // MR<n>_MOTIVO
  std::string DTHR_RETORNO;  // MR<n>_DTHR
  std::string EVENTO;        // MR<n>_EVENTO
  std::string PROT;          // MR<n>_PROT

  bool operator==(const SlotManifestacaoTela&) const = default;
};

// The screen P_PESQMANIF as values.
struct EstadoManifestacao {
  bool P_PESQMANIF = false;
  bool P_MANIFMESANO = false;  // the month chooser, over the list
  bool G_MANIF = false;        // the chosen XML's group on the chooser
  bool B_MANIFXML = false;
  bool B_BUSCARMANIF = false;
  bool B_CONTMANIF = false;
  std::string C_MANIFMES;
  std::string C_MANIFANO;

  // The chosen XML (G_MANIF).
  std::string E_MANIFNUM, E_MANIFEMISS, E_MANIFNAT, E_MANIFREM, E_MANIFTPROD, E_MANIFTNFE;

  int S_MANIF = 0;     // the current line: 4k while NF-e k is shown
  int S_MANIFMAX = 0;  // the lines held
  std::string L_MANIFPOS = "0 de 0";
  bool L_MANIFPOS_visivel = false;  // also: the list is open

  std::string M_CHAVE, M_CNPJ, M_EMISSAO, M_NOME, M_NNF, M_VNF, M_NPROT;
  std::array<SlotManifestacaoTela, 4> envios;  // ME1_/MR1_ .. ME4_/MR4_
  std::array<std::string, 4> E_VEMANIF;        // the summary rows "1ª)" to "4ª)"

  int RB_M = 0;  // the kind chosen, 1 to 4; 0 none
  std::string MemoLM;
  std::string L_MEMOLM = "Restam 255 letras disponíveis.";
  bool B_PREPMANIF2 = false;  // ">>>"
  bool B_MANIF2 = false;      // "Sim, tenho certeza que desejo enviar a manifestação !"

  std::string E_PROCNOME;
  std::string E_PROCXV;

  std::vector<std::string> M_MANIFRETSEFAZ;
  // The tab "Retorno SEFAZ" brought to the front: set when a send shows its return, cleared
  // when the next send starts.
  bool TABMANIFRETSEFAZ_frente = false;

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
  void definirMes(std::string mes) { e_.C_MANIFMES = std::move(mes); }
  void definirAno(std::string ano) { e_.C_MANIFANO = std::move(ano); }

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
  int nfeAtual() const { return e_.S_MANIF / 4; }
  void acrescentar(const CabecalhoManifestacao& nfe);
  // Writes CONTROLE.TXT of the month; false after a message when it could not be written.
  bool gravarControle();
  // Fields 9 to 16 of slot `slot` of the NF-e shown, in the table, the file and the display.
  bool registrarEnvio(int slot, const RegistroManifestacao& envio);
  // The lines held after the table changed; the position is shown.
  void ajustarMaximo();
  void mostrarPosicao(bool visivel);
  void definirRetorno(std::vector<std::string> linhas);
  // The start of a send: the send button off until ">>>" again, and no return brought to the
  // front until this send's own.
  void desabilitarEnvio() {
    e_.B_MANIF2 = false;
    e_.TABMANIFRETSEFAZ_frente = false;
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
