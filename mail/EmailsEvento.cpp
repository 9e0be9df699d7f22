/*
 * Composes the three mails that tell of an accepted correction letter or cancellation and sends
 * them through EnvioEmailOperador over one connection. EnviarEmailsEvento gathers the attachments
 * once, builds the messages with the text functions, blanks those already accepted and hands the
 * list to the operator procedure. A wrapper around the caller's notices watches the stages go by,
 * and its flag becomes the return value. A message's position in the list is its identity, both in
 * the record of accepted ones and for the hook that reports new ones.
 */
#include "mail/EmailsEvento.h"

#include <algorithm>

#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// Passes every stage on and keeps whether the connection stood.
class AvisosComConexao : public IAvisosEmail {
 public:
  explicit AvisosComConexao(IAvisosEmail& avisos) : avisos_(avisos) {}
  void caixa(std::string_view texto) override { avisos_.caixa(texto); }
  void marcarFalha() override { avisos_.marcarFalha(); }
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override {
    avisos_.painelErro(linha1, linha2, motivo);
  }
  void log(std::string_view linha) override { avisos_.log(linha); }
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override {
    // Taken from the stage because the sending's failure flag can stand for a failed connection or
    // a failed message alike.
    if (etapa == EtapaEnvioEmail::Conectado) conectado = true;
    avisos_.etapa(etapa, mensagem);
  }
  bool conectado = false;

 private:
  IAvisosEmail& avisos_;
};

// A cancellation of kind "N.F.e." and number 12 gives "Cancelamento da N.F.e. Nº: 12."; a
// correction letter ignores tipoDocumento.
std::string Referencia(const EmailEvento& e) {
  return e.cancelamento ? "Cancelamento da " + e.tipoDocumento + " Nº: " + e.numero + "."
                        : "Carta de Correção da NFE Nº: " + e.numero + ".";
}

}  // namespace

std::string AssuntoEmailEvento(const EmailEvento& e) {
  return std::string("Envio do XML e PDF ref. ") + (e.cancelamento ? "ao " : "") + Referencia(e);
}

std::string AssuntoBackupEmailEvento(const EmailEvento& e) {
  return std::string("Envio do XML ref. ") + (e.cancelamento ? "ao " : "à ") + Referencia(e);
}

std::string CorpoEmailEvento(const EmailEvento& e) {
  return "Em anexo os arquivos: \r\r" + e.chave + "-nfe.xml\r\r" + e.chave + "-nfe.pdf\r\r" +
         "e seus respectivos arquivos de eventos.\r\r" +
         (e.cancelamento ? "Referente ao " : "Referente à ") + Referencia(e) + "\r\r\r" +
         (e.cancelamento ? "Justificativa: " : "Motivo: ") + e.justificativa + "\r\r\r" +
         "IMPORTANTE:\r"
         "Pedimos a gentileza de conferir se todas as informações contidas nesta Nota Fiscal e seus "
         "eventos.\r"
         "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.\r\r"
         "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter "
         "confidencial,\r"
         "não podendo ser retransmitido sem autorização do remetente.\r\r"
         "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, "
         "divulgação,\r"
         "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, "
         "por favor,\r"
         "desconsidere-a e em seguida apague-a.\r\r"
         "Informamos que esta é uma mensagem gerada pelo emissor próprio de NFe/NFCe/NFSe ( joxPlau "
         "),\r"
         "por favor acuse seu recebimento.\r\r"
         "Agradecemos a preferência, e nos colocamos à disposição.\r\r\r" +
         e.nome + "\r" + e.conta + "\r" + e.fone + "\r\r\r\r";
}

std::string ClienteEmailEvento(const std::string& enderecos) {
  return ReplaceAll(LowerCase(Trim(enderecos)), ",", ";");
}

std::vector<fs::path> AnexosEmailEvento(const fs::path& pasta, const std::string& chave) {
  std::vector<fs::path> anexos;
  // An empty key is found in any name, so without this return other documents' files would be
  // attached.
  if (chave.empty()) return anexos;
  for (const fs::directory_entry& entrada : EntradasOrdenadas(pasta)) {
    const std::string nome = entrada.path().filename().string();
    // A full 44-digit key already implies the length; the limit matters for a short one, as "123"
    // in "123.xml", 7 characters long. A folder whose name matches passes here and is dropped by
    // EnvioEmailOperador.
    if (Utf8Length(nome) > 10 && nome.find(chave) != std::string::npos) anexos.push_back(entrada.path());
  }
  return anexos;
}

bool EnviarEmailsEvento(IMailSender& cliente, IAvisosEmail& avisos, const ContaEmailUsuario& conta,
                        const EmailEvento& e) {
  const std::vector<fs::path> anexos = AnexosEmailEvento(e.pastaEmail, e.chave);
  const auto mensagem = [&](std::string destinatarios, std::string assunto, const char* falha) {
    MensagemEmail m;
    m.destinatarios = std::move(destinatarios);
    m.regra = RegraDestinatarios::Lista;
    m.assunto = std::move(assunto);
    m.anexos = anexos;
    m.corpo = CorpoEmailEvento(e);
    m.relatoFalha = RelatoFalhaEmail::Caixa(falha);
    return m;
  };
  // The order fixes the indexes 0, 1 and 2 that enviadas and aoEnviar use; changing it would make
  // a stored index mean another message.
  std::vector<MensagemEmail> mensagens = {
      mensagem(ClienteEmailEvento(e.cliente), AssuntoEmailEvento(e), kEventoClienteFalhou),
      mensagem(e.contador, AssuntoEmailEvento(e), kEventoContadorFalhou),
      mensagem(e.backup, AssuntoBackupEmailEvento(e), kEventoBackupFalhou)};
  // A first sending connects even when no address is filled in; a resumed one needs a message
  // left. With enviadas {0, 2} and a blank accountant, nothing is left and no connection is made.
  bool resta = e.enviadas.empty();
  for (std::size_t i = 0; i < mensagens.size(); ++i) {
    const bool enviada = std::find(e.enviadas.begin(), e.enviadas.end(), i) != e.enviadas.end();
    // Blanked, not erased, so the later messages keep their indexes.
    if (enviada) mensagens[i].destinatarios.clear();
    resta = resta || !Trim(mensagens[i].destinatarios).empty();
    if (e.aoEnviar)
      mensagens[i].depoisDeEnviar = [&e, i](bool aceita) {
        if (aceita) e.aoEnviar(i);
      };
  }
  if (!resta) return true;
  AvisosComConexao vistos(avisos);
  EnvioEmailOperador envio(cliente, vistos);
  envio.enviar(conta, RelatoFalhaEmail::Caixa(kPainelConexaoFalhou), mensagens);
  // The connection is already closed here, since enviar closes it on its way out. Messages that
  // failed had their own boxes, so the closing one is shown for them too.
  if (vistos.conectado) avisos.caixa(kEventoFimEmail);
  return vistos.conectado;
}

}  // namespace jox
