#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/AppCore.h"
#include "app/core/Portas.h"
#include "app/duplicates/RecuperacaoDuplicidade.h"
#include "app/editor/AuditorTxt.h"
#include "app/editor/ConsultaDestinatario.h"
#include "app/editor/CpfCnpjTxt.h"
#include "app/editor/EditorTxt.h"
#include "app/editor/FerramentasTxt.h"
#include "app/editor/LocalizadorTxt.h"
#include "app/mail/EmailEntrega.h"
#include "app/mail/EmailSuporte.h"
#include "app/mail/FerramentasEmail.h"
#include "app/manifestation/TelaManifestacao.h"
#include "app/nfse/TelaNFSe.h"
#include "app/operations/TelaEventos.h"
#include "app/pipeline/Emissao.h"
#include "app/pipeline/GuardaPastaTrabalho.h"
#include "app/startup/ControladorPartida.h"
#include "app/startup/RedeDoSistema.h"
#include "app/stored/FerramentasDocumento.h"
#include "app/stored/LinksExternos.h"
#include "app/stored/TelaComprovantes.h"
#include "app/stored/TelaLocalizacao.h"
#include "app/stored/TelaPacoteMensal.h"
#include "app/stored/TelaPesquisaXml.h"
#include "app/stored/TelaReimpressao.h"
#include "app/stored/TelaVisualizadorMensal.h"
#include "app/support/BackupMensal.h"
#include "app/support/CanalSuporte.h"
#include "app/support/EmailTeste.h"
#include "app/updates/ControladorAtualizacao.h"
#include "platform/CoreDumps.h"
#include "platform/HttpClientCurl.h"
#include "platform/MailSenderCurl.h"

namespace jox {

// The running program: the window's core and one controller per part of the program, wired
// together. The screen builds its panels over it; tests build one over recording ports.
class Programa {
 public:
  // `pastaTrabalho`: the process's current folder at start (config.jox and the folder tree).
  // `rede`: the network the start-up reaches; the machine's own when none is given.
  Programa(Portas portas, const std::filesystem::path& pastaTrabalho,
           std::optional<AcessoRede> rede = std::nullopt);
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

 private:
  // First of all: the settings read at start hold the certificate's password and the NFC-e
  // security codes, and a key is opened later; no core dump holds them.
  struct SemDespejoDeMemoria {
    SemDespejoDeMemoria() { ForbidCoreDumps(); }
  } semDespejo_;
  RedeDoSistema redeDoSistema_;

 public:
  AppCore core;
  // The delivery mail's client, used by the delivery's own thread only (one document's sending
  // at a time); the support mail has its own, as one may be sent while a document waits on the
  // mail error panel, and so do the mail tools and the event panel: an operator's mail goes on
  // its own connection beside a delivery in flight.
  MailSenderCurl clienteEmailEntrega;
  MailSenderCurl clienteEmailSuporte;
  EmailEntrega emailEntrega;
  EmailSuporte emailSuporte;
  // The emission of documents: chain, transmission, filing and printed form.
  Emissao emissao{core};
  // Nothing goes by itself once the working folder was moved or replaced.
  GuardaPastaTrabalho guardaPasta{core, emissao};
  ControladorPartida partida;
  // A document SEFAZ already holds, found among the earlier sends and carried to the end.
  RecuperacaoDuplicidade duplicidade{core.ctx, emissao.cadeia};
  // The record editor on the queued TXT and the locator's finger that opens it on a field.
  EditorTxt editor;
  LocalizadorTxt localizador;
  TelaPesquisaXml pesquisaXml;
  TelaPacoteMensal pacoteMensal;
  // The two mail screens and the accountant's archive, whose progress is the package panel's grid.
  FerramentasEmail correio{core.ctx, pacoteMensal};
  // The auditor of the TXT, from the tools panel and before each import.
  AuditorTxt auditor{core.ctx, editor};
  // The event panel: correction letter, cancellation, inutilização, contingency issue and EPEC
  // conciliation, with the event mails on a client of their own.
  MailSenderCurl clienteEmailEventos;
  TelaEventos eventos{core.ctx, emissao, clienteEmailEventos};
  // Version check, program update, manual and schema update.
  ControladorAtualizacao atualizacao{core, partida};
  // The tools panel, the recipient's CNPJ/CPF panel and the recipient registry query.
  FerramentasTxt ferramentas{core.ctx, editor};
  CpfCnpjTxt cpfCnpj{core.ctx, editor};
  ConsultaDestinatario consultaDestinatario{core.ctx, editor};
  // The maker's channel: the support panel, the chat room and the manual; the settings page's
  // test mail with its own client; the monthly backup to a removable drive.
  CanalSuporte suporte{core.ctx, core.aparencia, emailSuporte};
  MailSenderCurl clienteEmailTeste;
  EmailTeste emailTeste{core.ctx, core.config, clienteEmailTeste};
  BackupMensal backup{core.ctx};
  // The search screen's finders of documents and proofs, reprint and month viewer; the main
  // panel's tools for the located document (also the port the pipeline and the editor reach
  // them by); the links.
  TelaLocalizacao localizacao{core.ctx};
  TelaComprovantes comprovantes{core.ctx};
  TelaReimpressao reimpressao{core.ctx, core.aparencia};
  TelaVisualizadorMensal visualizadorMensal{core};
  FerramentasDocumento ferramentasDocumento{core.ctx, emissao, editor};
  LinksExternos links{core.ctx, emissao};
  // The NFS-e route of a queued RPS, with its own connection to the provider and its own mail
  // client; also the search screen's finder of a stored DANFSe.
  HttpClientCurl clienteNFSe;
  MailSenderCurl clienteEmailNFSe;
  TelaNFSe nfse{core.ctx, emissao.cadeia, clienteNFSe, clienteEmailNFSe, partida.rede.config.pastaCa};

  // The recipient's manifestation: the month's list, the distribution of DF-e and the event.
  TelaManifestacao manifestacao{
      core.ctx, [this](const std::filesystem::path& afastado, const std::string& motivo) {
        emissao.cadeia.avisarAfastado(afastado, motivo);
      }};

  // The program's last act, once the window has closed and before the process ends.
  void aoFechar() { atualizacao.aoFechar(); }
  // Before it: the mail and the print still in flight get `prazo` between them (one mail
  // time-out), the mail then cut off. False when the printer still holds its print then: the
  // process ends without it (its mark keeps it owed for the next start), since nothing that
  // thread uses may go before it.
  bool terminarTrabalhos(std::chrono::milliseconds prazo = EntregaEmSegundoPlano::kPrazoAoFechar);
};

}  // namespace jox
