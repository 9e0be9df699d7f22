/*
 * Builds the texts, recipients and attachments of the three mails that follow an accepted NFS-e,
 * without sending anything. Mensagens fills a fixed array from one Dados value: the customer gets
 * a long explanatory body, while the accountant and the backup address share a short one that
 * names the attached file. Lines are separated by a bare carriage return throughout, and all three
 * mails carry the same subject.
 */
#include "nfse/EmailsNFSe.h"

#include <vector>

namespace jox {

namespace {

// The separator goes between lines, not after the last one, so an empty entry yields a blank line
// and an empty list yields an empty text.
std::string Linhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += '\r';
    texto += linhas[i];
  }
  return texto;
}

std::string CorpoCliente(const EmailsNFSe::Dados& d) {
  // Held as a std::string because two character literals cannot be joined with +.
  const std::string k = EmailsNFSe::kTipoDocumento;
  // Each comma ends one line of the mail; neighbouring literals without a comma merge into a
  // single line. The three empty entries at the end leave three carriage returns after the phone.
  return Linhas({
      "Segue em anexo, o arquivo PDF referente ao Recibo Provisório de Serviços (" + k +
          "), assim como sua identificação e chave de acesso à mesma:",
      "",
      "Nº do R.P.S.: " + d.numero,
      "Data de Emissão: " + d.dataEmissao,
      "Chave de Acesso " + d.chave,
      "",
      "Veja o espelho da mesma no arquivo PDF em anexo nesta mensagem.",
      "Ou se preferir, use a alternativa de acesso à " + k + " no site: " + d.enderecoConsulta,
      "",
      "Informamos que dentro das regras da " + k +
          ", o envio desta mensagem ocorre no momento do faturamento em nossa expedição.",
      "",
      "IMPORTANTE:",
      "Pedimos a gentileza de conferir se todas as informações contidas neste Recibo Provisório de "
      "Serviços "
      "estão em conformidade.",
      "Em caso de divergências ou dúvidas, favor retornar com a máxima brevidade possível.",
      "",
      "O prazo para cancelamento da Nota determinado pela Secretaria da Fazenda, é de 24 horas.",
      "",
      "Este email, incluindo seus anexos, pode conter informações privilegiadas e/ou de caráter "
      "confidencial,",
      "não podendo ser retransmitido sem autorização do remetente.",
      "",
      "Se você não é o destinatário ou pessoa autorizada a recebê-lo, informamos que o seu uso, "
      "divulgação,",
      "cópia ou arquivamento são proibidos. Portanto, se você recebeu esta mensagem por engano, "
      "por favor,",
      "desconsidere-a e em seguida apague-a.",
      "",
      "Informamos que esta é uma mensagem automática gerada pelo emissor próprio de N.F.S.e. ( "
      "joxPlau ), e "
      "não necessita ser respondida.",
      "",
      "Agradecemos a preferência, e nos colocamos à disposição.",
      "",
      "",
      d.assinaturaNome,
      d.assinaturaEmail,
      d.assinaturaFone,
      "",
      "",
      "",
  });
}

// "Em anexo o arquivo: ", an empty line, the file named, three empty lines and the sender.
std::string CorpoArquivo(const std::string& arquivo, const std::string& nome) {
  return "Em anexo o arquivo: \r\r" + arquivo + "\r\r\r\r" + nome;
}

}  // namespace

std::string EmailsNFSe::Assunto(const std::string& numero) {
  // For number 000123 this gives "Envio do PDF ref. R.P.S. Nº: 000123."
  return std::string("Envio do PDF ref. ") + kTipoDocumento + " Nº: " + numero + ".";
}

// All three messages are returned even when an address is empty, and the file's existence is not
// tested here; the caller must rely on the array positions to tell them apart.
std::array<MensagemEmail, 3> EmailsNFSe::Mensagens(const Dados& d) {
  std::array<MensagemEmail, 3> m;
  MensagemEmail& cliente = m[0];
  cliente.destinatarios = d.emailTomador;
  cliente.assunto = Assunto(d.numero);
  cliente.anexos = {d.pdf};
  cliente.corpo = CorpoCliente(d);

  MensagemEmail& contador = m[1];
  contador.destinatarios = d.emailContador;
  contador.assunto = Assunto(d.numero);
  if (d.pdfAoContador) {
    contador.anexos = {d.pdf};
    contador.corpo = CorpoArquivo(d.numero + ".pdf", d.assinaturaNome);
  } else {
    // The text names the XML: the request as stored (without the company's token) goes with it.
    contador.anexos = {d.requisicao};
    // The name in the text comes from the RPS number, not from the path of the attached request.
    contador.corpo = CorpoArquivo(d.numero + ".xml", d.assinaturaNome);
  }

  MensagemEmail& backup = m[2];
  backup.destinatarios = d.emailBackup;
  backup.assunto = Assunto(d.numero);
  backup.anexos = {d.pdf};
  backup.corpo = CorpoArquivo(d.numero + ".pdf", d.assinaturaNome);
  return m;
}

}  // namespace jox
