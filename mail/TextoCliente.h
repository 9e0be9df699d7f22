#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox {

class TNFe;

// Who signs the customer's mails: the sender's name, address and phone of the settings.
struct Remetente {
  std::string nome;      // the sender's name
  std::string endereco;  // the sender's address
  std::string fone;      // the sender's phone
};

// The word the customer's mails use for the document's kind: "N.F.e." for model 55, "N.F.C.e."
// for any other.
std::string TipoDocumento(int modelo);

// The rules of a sale's mail for the kind of document `k` ("N.F.e." or several joined by "/"):
// when it is sent, what to check, the time limits, then the confidentiality notice.
std::vector<std::string> RegrasDaNota(const std::string& k);

// The lines every customer mail of a document ends with, from the DANFE's mirror on: the
// national portal where the document can be checked, the rules and notices, and the sender.
std::vector<std::string> AvisosAoCliente(const std::string& tipo, const Remetente& r);

// The customer's text of the mail that sends the located document again: its number, date and
// key, the names of its files, then the notices. After the XML and the DANFE it lists the mail
// folder's other files of this document (their names hold its key): those travel with them.
std::vector<std::string> CorpoReenvio(const TNFe& nfe, const std::filesystem::path& pastaEmail, const Remetente& r);

// The lines joined by carriage returns, the mail texts' line break.
std::string JuntarLinhas(const std::vector<std::string>& linhas);

}  // namespace jox
