/*
 * Runs one mail sending from start to end: turns the account into SMTP settings, connects, sends
 * the messages in order and reports stages and failures to the caller's notices. The general
 * procedure is enviar; entregarTresMensagens sets the rules of a document's delivery on its three
 * messages and then calls it. Failures of the connection or of a message go through relatar, which
 * picks panel or box and keeps the first reason in the result. A failed message does not stop the
 * next ones, unless they ask to be skipped after it, while a refusal by a message's own check ends
 * the loop.
 */
#include "mail/EnvioEmailOperador.h"

#include <fstream>

#include "model/TextUtils.h"
#include "platform/ESmtp.h"

namespace jox {

namespace {

// An entry as the operator may see it in a message box: control characters as blanks.
std::string Visivel(std::string texto) {
  // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
  // negative, count as below 0x20 and be blanked.
  for (char& c : texto)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return texto;
}

// Whether the sender will be able to read the file when it sends the message.
bool Legivel(const std::filesystem::path& arquivo) {
  // Opening is the test, as a denied permission shows only then; the stream closes on return.
  std::ifstream f(arquivo, std::ios::binary);
  return f.good();
}

// The connection is closed at every end of a sending, an exception's included.
class Conexao {
 public:
  explicit Conexao(IMailSender& cliente) : cliente_(cliente) {}
  // Also runs after a failed Connect, so the client must accept a Disconnect with no connection.
  // An exception leaving it would end the program, since destructors are noexcept.
  ~Conexao() { cliente_.Disconnect(); }
  Conexao(const Conexao&) = delete;
  Conexao& operator=(const Conexao&) = delete;

 private:
  IMailSender& cliente_;
};

}  // namespace

EnvioEmailOperador::EnvioEmailOperador(IMailSender& cliente, IAvisosEmail& avisos)
    : cliente_(cliente), avisos_(avisos) {}

// Sets the reason but not resultado.falha: whether a failure counts against the whole sending is
// the caller's decision.
void EnvioEmailOperador::relatar(const RelatoFalhaEmail& relato, const std::string& motivo,
                                 ResultadoEnvioEmail& resultado) {
  const std::string causa = Visivel(motivo);
  avisos_.log("Email: " + relato.linha1 + " " + causa);
  // The first reason stays: if the customer's message and then the backup's fail, motivo tells the
  // customer's.
  if (resultado.motivo.empty()) resultado.motivo = causa;
  if (relato.forma == RelatoFalhaEmail::Forma::Painel) {
    avisos_.marcarFalha();
    avisos_.painelErro(relato.linha1, relato.linha2, causa);
  } else {
    avisos_.caixa(relato.linha1 + "\r" + causa);
  }
}

ResultadoEnvioEmail EnvioEmailOperador::enviar(const ContaEmailUsuario& conta,
                                               const RelatoFalhaEmail& relatoConexao,
                                               const std::vector<MensagemEmail>& mensagens) {
  ResultadoEnvioEmail resultado;
  // Sized before anything can fail, so the result has one entry per message even on an early
  // return.
  resultado.mensagens.assign(mensagens.size(), ResultadoEnvioEmail::Mensagem::NaoComposta);
  avisos_.etapa(EtapaEnvioEmail::Inicio, 0);

  SmtpSettings configuracao;
  try {
    configuracao = ConexaoSmtpDoUsuario(conta);
  } catch (const ESmtp& e) {
    // A port that is no number stops the sending before it connects.
    avisos_.log(std::string("Email: ") + e.what());
    avisos_.caixa(e.what());
    resultado.falha = true;
    // Set on this path alone; a failed connection leaves it as it was.
    resultado.interrompido = true;
    resultado.motivo = e.what();
    return resultado;
  }
  avisos_.etapa(EtapaEnvioEmail::Configurado, 0);

  // Declared after the settings are built, so a bad port does not touch the client, and before
  // Connect, so a half-made connection is closed too.
  Conexao conexao(cliente_);
  try {
    cliente_.Connect(configuracao);
  } catch (const ESmtp& e) {
    avisos_.etapa(EtapaEnvioEmail::ConexaoFalhou, 0);
    relatar(relatoConexao, e.what(), resultado);
    resultado.falha = true;
    return resultado;
  }
  avisos_.etapa(EtapaEnvioEmail::Conectado, 0);
  avisos_.etapa(EtapaEnvioEmail::Autenticado, 0);

  const MailAddress remetente = RemetenteDoUsuario(conta);
  for (std::size_t i = 0; i < mensagens.size(); ++i) {
    const MensagemEmail& m = mensagens[i];
    // The "< i" limits the rule to messages already dealt with and keeps the index inside the
    // list. Only Falhou triggers it: if message 0 was passed over for lack of an address, a
    // message pointing at it still goes.
    const bool saltar = m.saltarSeFalhou && *m.saltarSeFalhou < i &&
                        resultado.mensagens[*m.saltarSeFalhou] == ResultadoEnvioEmail::Mensagem::Falhou;
    const DestinatariosEmail destinos =
        saltar ? DestinatariosEmail{} : DistribuirDestinatarios(m.destinatarios, m.regra);
    const bool comDestino = !destinos.to.empty() || !destinos.bcc.empty();
    // With refused addresses alone the message goes on, so that it is reported as failed instead
    // of passed over in silence.
    if (saltar || (!comDestino && destinos.recusados.empty())) {
      avisos_.etapa(EtapaEnvioEmail::MensagemTerminada, i);
      continue;
    }
    // Asked just before the message is composed. A reason ends the whole sending without a box:
    // this message and the later ones stay NaoComposta, and earlier results stand.
    if (const std::string causa = m.recusa ? m.recusa() : std::string(); !causa.empty()) {
      avisos_.log("Email: " + causa);
      resultado.falha = true;
      if (resultado.motivo.empty()) resultado.motivo = causa;
      break;
    }
    avisos_.etapa(EtapaEnvioEmail::MensagemIniciada, i);
    // An address that cannot be used fails the message: whoever it was meant for gets nothing.
    std::string falha;
    // With one good and one refused address the good one is still sent to and depoisDeEnviar gets
    // true, yet the message ends as Falhou because this text is not empty.
    for (const std::string& recusado : destinos.recusados)
      falha += (falha.empty() ? "" : " ") +
               ("O endereço de email \"" + Visivel(recusado) + "\" é inválido e não foi usado.");
    MailMessage email;
    // A message never goes without a file it attaches: one that is not there or cannot be read
    // fails it, named, and whoever it was meant for gets it when it is sent again.
    std::string semAnexo;
    if (comDestino) {
      for (const std::filesystem::path& anexo : m.anexos) {
        std::error_code ec;
        // symlink_status does not follow links, so a link falls to the last branch, where it is
        // logged and left out while the message still goes.
        const std::filesystem::file_type tipo = std::filesystem::symlink_status(anexo, ec).type();
        if (tipo == std::filesystem::file_type::regular && Legivel(anexo)) {
          email.attachments.push_back(anexo);
        } else if (tipo == std::filesystem::file_type::regular) {
          semAnexo += (semAnexo.empty() ? "" : " ") +
                      ("O anexo " + Visivel(anexo.string()) + " não pôde ser lido.");
        } else if (ec || tipo == std::filesystem::file_type::not_found) {
          semAnexo += (semAnexo.empty() ? "" : " ") +
                      ("O anexo " + Visivel(anexo.string()) + " não foi encontrado.");
        } else {
          // A link could carry any file of the machine; a folder or a device is no attachment.
          avisos_.log("Email: o anexo " + Visivel(anexo.string()) +
                      " não é um arquivo comum e não foi enviado.");
        }
      }
    }
    // Neither hook runs on this path, as nothing is handed to the client.
    if (!semAnexo.empty()) {
      falha = semAnexo + " A mensagem não foi enviada." + (falha.empty() ? "" : " " + falha);
    } else if (comDestino) {
      email.from = remetente;
      email.to = destinos.to;
      email.bcc = destinos.bcc;
      email.subject = m.assunto;
      avisos_.etapa(EtapaEnvioEmail::AnexosAdicionados, i);
      email.body = m.corpo;
      avisos_.etapa(EtapaEnvioEmail::CorpoDefinido, i);
      if (m.antesDeEnviar) m.antesDeEnviar();
      bool aceita = false;
      try {
        cliente_.Send(email);
        aceita = true;
      } catch (const ESmtp& e) {
        falha = falha.empty() ? std::string(e.what()) : std::string(e.what()) + " " + falha;
      }
      // Called for both outcomes, and outside the try so that an ESmtp raised by the hook is not
      // taken for a failed Send.
      if (m.depoisDeEnviar) m.depoisDeEnviar(aceita);
    }
    // An empty text here means Send accepted the message: without a recipient, the refused
    // addresses have already filled it.
    if (falha.empty()) {
      resultado.mensagens[i] = ResultadoEnvioEmail::Mensagem::Enviada;
    } else {
      resultado.mensagens[i] = ResultadoEnvioEmail::Mensagem::Falhou;
      // Without marcaFalha the failure is still reported and may fill motivo, but the sending can
      // end as Concluido.
      if (m.marcaFalha) resultado.falha = true;
      relatar(m.relatoFalha, falha, resultado);
    }
    avisos_.etapa(EtapaEnvioEmail::MensagemTerminada, i);
  }
  if (!resultado.falha) avisos_.etapa(EtapaEnvioEmail::Concluido, 0);
  return resultado;
}

ResultadoEnvioEmail EnvioEmailOperador::entregarTresMensagens(const ContaEmailUsuario& conta,
                                                              MensagemEmail cliente,
                                                              MensagemEmail contador,
                                                              MensagemEmail backup) {
  // Stops before any stage is told; the caller gets the failure mark and three NaoComposta
  // entries, with no box or panel.
  if (Trim(conta.usuario).empty()) {
    avisos_.log("Email: nenhuma conta de email configurada; nada foi enviado.");
    avisos_.marcarFalha();
    ResultadoEnvioEmail resultado;
    resultado.falha = true;
    resultado.mensagens.assign(3, ResultadoEnvioEmail::Mensagem::NaoComposta);
    return resultado;
  }
  // These fields are overwritten whatever the caller put in them; addresses, texts, attachments
  // and hooks pass through.
  cliente.regra = RegraDestinatarios::Divisao;
  cliente.relatoFalha = RelatoFalhaEmail::Painel(kPainelClienteFalhou, kPainelEnvioMotivos);
  cliente.marcaFalha = true;
  cliente.saltarSeFalhou.reset();
  contador.regra = RegraDestinatarios::Lista;
  contador.relatoFalha = RelatoFalhaEmail::Caixa(kContadorFalhou);
  contador.marcaFalha = false;
  // Index 0 is the customer's message in the list below, so if it fails, neither the accountant
  // nor the backup receives theirs.
  contador.saltarSeFalhou = 0;
  backup.regra = RegraDestinatarios::Lista;
  backup.relatoFalha = RelatoFalhaEmail::Caixa(kBackupFalhou);
  backup.marcaFalha = false;
  backup.saltarSeFalhou = 0;
  return enviar(conta, RelatoFalhaEmail::Painel(kPainelConexaoFalhou, kPainelConexaoMotivos),
                {std::move(cliente), std::move(contador), std::move(backup)});
}

}  // namespace jox
