#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "component/messages/TInfEvento.h"
#include "component/messages/TRetInfEvento.h"
#include "model/OwnedList.h"
#include "model/TGerador.h"
#include "model/TSignature.h"

namespace jox {

// Raised for an event type that has no request file name.
class EventoException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One event of the batch: the request, its signature and SEFAZ's answer to it.
struct TInfEventoCollectionItem {
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEvento RetInfEvento;
  bool operator==(const TInfEventoCollectionItem&) const = default;
};

using TInfEventoCollection = OwnedList<TInfEventoCollectionItem>;

// The batch of events of NF-e (envEvento) that the caller fills: written for sending with one
// signature template per event, read back from stored events or from INI text.
class TEventoNFe {
 public:
  TGerador Gerador;
  std::int64_t idLote = 0;  // up to 15 digits
  std::string Versao;       // event layout version: versao, verEvento and detEvento's version
  TInfEventoCollection Evento;

  // True when no alert was raised; the alert list is not emptied first.
  bool GerarXML();
  // The name of the saved request; EventoException for a type without one.
  std::string ObterNomeArquivo(TkdwTpEvento tpEvento) const;

  // Appends the event of a stored event or processed event; true when it was read.
  bool LerXML(const std::filesystem::path& CaminhoArquivo);
  bool LerXMLFromString(const std::string& AXML);
  // Replaces the events by those of INI text (or of the INI file it names); with CCe every
  // event is a correction letter. Throws EventoException when AIniString is neither.
  bool LerFromIni(const std::string& AIniString, bool CCe = false);

 private:
  void GerarEvento(TInfEventoCollectionItem& item);
  void GerarAutor(const TInfEvento& inf);
  void GerarDetEvento(const TInfEvento& inf);
  void GerarDestEPEC(const TInfEvento& inf);
  void GerarDocumentoDest(const TDestinatario& dest);
};

}  // namespace jox
