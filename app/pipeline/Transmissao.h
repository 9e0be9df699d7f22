#pragma once

#include <string>

#include "app/core/AppContext.h"
#include "app/core/LimpezaPastas.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/CapturaTela.h"
#include "app/pipeline/ContingenciaOffline.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/EnvioMarcado.h"
#include "app/pipeline/EtapasEmissao.h"
#include "app/pipeline/JulgamentoSefaz.h"
#include "app/pipeline/PreExecucao.h"
#include "app/pipeline/SituacaoSefaz.h"

namespace jox {

class TNFeRetRecepcao;

// The transmission step of the chain (T_VALIDOU): the EPEC event for an EPEC issue, otherwise the
// document itself, and the judgement of SEFAZ's answer (denial, duplicity, the time of an NFC-e,
// the ends of the pre-run, rejection, authorisation). It also turns automatic emission off
// after a failed send and after every answer a branch of the judgement took.
class Transmissao {
 public:
  Transmissao(AppContext& ctx, LimpezaPastas& limpeza, CadeiaEmissao& cadeia,
              PreExecucao& preExecucao, DocumentoAutorizado& autorizado, CapturaTela& captura,
              EtapasEmissao& etapas, ContingenciaOffline& offline, SituacaoSefaz& sefaz,
              EnvioMarcado& envio)
      : ctx_(ctx),
        limpeza_(limpeza),
        cadeia_(cadeia),
        preExecucao_(preExecucao),
        autorizado_(autorizado),
        captura_(captura),
        etapas_(etapas),
        offline_(offline),
        sefaz_(sefaz),
        envio_(envio) {}

  void T_VALIDOUTimer();

  // The answer of the last send as the judgement reads it.
  static RespostaSefaz Resposta(const TNFeRetRecepcao& retorno);

  // The subject and the body ("\r" between lines) of the mail that carries SEFAZ's message to
  // the issuer to the maker's support.
  static constexpr char kAssuntoMensagemSefaz[] =
      "Mensagem da SEFAZ para o Emissor da N.F.e./N.F.C.e.";
  static std::string CorpoMensagemSefaz(const AppState& estado, int cMsg, const std::string& xMsg);

  // What the operator reads when an exchange fails before SEFAZ judged the document: this line,
  // then the cause (SEFAZ's code and reason for a refused batch, the transport's own text
  // otherwise), and after a failure that may have come once the request reached SEFAZ, the
  // notice that it may hold the document.
  static constexpr char kFalhaTransmissao[] = "A transmissão para a SEFAZ falhou:";
  static constexpr char kPodeTerRecebido[] =
      "A SEFAZ pode já ter recebido este documento.\rEnviá-lo de novo é seguro: se ela já o "
      "tiver, o procedimento\rde duplicidade o encontrará e arquivará.";
  static constexpr char kStatusFalha[] = " Status da NFE: Falha na Transmissão / Recebimento !!! ";
  // The cause when SEFAZ answered nothing for the document.
  static constexpr char kSemResposta[] = "A SEFAZ não retornou resposta para o documento enviado.";

  // The name of the file that keeps every SEFAZ message to the issuer, in the working folder.
  static constexpr char kArquivoMensagens[] = "MensagensSEFAZ.txt";

 private:
  void enviarEpec();
  void enviarNormal();
  void mensagemAoEmissor(const RespostaSefaz& r);
  // The failed exchange told with its cause.
  void falhaNaTroca(const std::string& textoFalha);
  // Takes the network time again; true when a source answered and the document is issued anew.
  void ressincronizarHora();
  void fimPreExecucao(int cStat);
  void denegada(const RespostaSefaz& r);
  void rejeitada(const Julgamento& j);
  // The document of the current send, for the once-per-document rules.
  std::string identidadeDocumento() const;

  AppContext& ctx_;
  LimpezaPastas& limpeza_;
  CadeiaEmissao& cadeia_;
  PreExecucao& preExecucao_;
  DocumentoAutorizado& autorizado_;
  CapturaTela& captura_;
  EtapasEmissao& etapas_;
  ContingenciaOffline& offline_;
  SituacaoSefaz& sefaz_;
  EnvioMarcado& envio_;
  // The document whose time was already taken again after a 704: a second 704 is a rejection.
  std::string horaRessincronizadaDe_;
};

}  // namespace jox
