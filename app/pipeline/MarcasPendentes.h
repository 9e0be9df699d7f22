#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/AjustesDocumento.h"
#include "app/core/Controle.h"
#include "app/pipeline/LugaresDoPrograma.h"
#include "owed/RegistrosDevidos.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"

namespace jox {

// A document SEFAZ may hold whose chain had not ended: its access key, the step the chain goes on
// from (the send T_VALIDOU, when the document went and no answer of SEFAZ was kept; the filing
// T_TXRX, once her verdict is kept, with the protocol; the printed form T_TX, the mail T_DANFE or
// the end T_EMAIL), the filed document (the work folder's one until it is filed), and what those
// steps read of the import.
struct MarcaPendente {
  std::string chave;
  Temporizador passo = Temporizador::T_TX;
  std::filesystem::path documento;
  std::string emails;  // the customer's addresses (EmailDestinatario)
  std::string numero;  // nNF (NumeroNFAtual)
  // How many starts took it up and were cut before they finished it (a failure told is no cut):
  // past a few, a start tells it and leaves it owed instead of crashing on it again.
  int retomada = 0;
  // The input as it waited in the watch folder when the mark was written, and its archived copy:
  // the input leaves the folder only after the printed form, so a start that finds it there
  // takes it out (empty: the document had no input, or its mark is of an earlier version).
  std::filesystem::path entrada;
  std::filesystem::path copiaEntrada;
  // The messages of the delivery mail (0 the customer's, 1 the accountant's, 2 the backup's) the
  // server already accepted, in order: a mail step cut after one of them sends only the others.
  std::vector<std::size_t> mensagensEnviadas;
  // The printed form failed with nobody there to be told in a box: the rest of the chain went on,
  // and the end leaves the mark at the printed form, which the next start makes again without
  // mailing again.
  bool impressaoPendente = false;
  // SEFAZ's protocol of the document (protNFe, as she sent it), kept from her answer until the
  // document is filed with it.
  std::string protocolo;
  // The delivery mail did not reach every recipient (the server refused or was out of reach, or
  // the operator chose to send it later): the end keeps the mark, and the next start sends the
  // messages `mensagensEnviadas` does not hold.
  bool emailPendente = false;
  // When its document's first mark was written (nanoseconds of the system clock), the order a
  // start finishes marks in; 0 for a mark of an earlier version, which its file's time orders.
  std::int64_t criada = 0;
  // The settings its document entered the chain with (AjustesDocumento::valores), which its owed
  // work goes on with: its recipients, its folders, its forms. Empty for a mark of an earlier
  // version, whose owed work takes the settings as they are then.
  AjustesDocumento::Valores ajustes = {};
  bool operator==(const MarcaPendente&) const = default;
};

// The pending marks of one folder of the program's own (never the watch folder): one file per
// key, written whole or not at all and replaced by the records' one rule
// (owed/RegistrosDevidos.h), so a crash leaves the previous mark or the new one. A mark written
// at the printed form's step is named after its key (`<key>.pendente`); at any other step it is
// named `<key>.<step>.pendente`, and the name's step is the mark's. Its text is a record
// of owed work (owed/RegistroDevido.h), every value kept byte for byte whatever a name holds (a
// line break, Latin-1 bytes); a mark of an earlier form is read as it was written.
//
// A mark read back is outside input (a crash or an edit may have touched it): one that cannot be
// read or holds a number its writer never gives (CRIADA, NUMERO, RETOMADA, ENVIADAS out of their
// range), or, with the program's places given, names a path outside the place its role allows, is
// set aside into `Invalidas/` beside the marks, told once through `aoAfastar`, and nothing is
// read, written or deleted through it; so is anything else in the folder that is no mark.
class MarcasPendentes {
 public:
  // Told of each key whose mark was just read, written, moved on or removed through this object:
  // whoever shows what a mark owes looks at it again. A mark moved on another thread (by an
  // object without it) is seen at the next read.
  using AoVer = std::function<void(const std::string& chave)>;

  // With `sincronizador`, what needs no waiting for (a step's rename) is synced on its threads.
  explicit MarcasPendentes(std::filesystem::path pasta,
                           std::optional<LugaresDoPrograma> lugares = std::nullopt,
                           LugaresDoPrograma::Aviso aoAfastar = {},
                           FileSyncer* sincronizador = nullptr, AoVer aoVer = {})
      : pasta_(std::move(pasta)),
        lugares_(std::move(lugares)),
        aoAfastar_(std::move(aoAfastar)),
        sincronizador_(sincronizador),
        aoVer_(std::move(aoVer)) {}

  // The folder is made when missing; EFile when the mark cannot be written. A mark replaces the
  // key's other names only once it is on the disk itself. Durable: on the disk before the call
  // returns, the others gone after. A caller that syncs it with other files (what the mark
  // names, in one pass) passes Deferred, syncs `arquivo` and `pasta` itself and then calls
  // `substituir`; until then the older mark stays, and a start reads the newest. The file written.
  std::filesystem::path gravar(const MarcaPendente& marca,
                               WriteSync sync = WriteSync::Durable) const;
  // The key's mark at `passo`, its newest, is on the disk (synced by the caller): the key's other
  // names go.
  void substituir(const std::string& chave, Temporizador passo) const;
  // Moves the key's mark on to a later step by renaming it: the step's act (a print job
  // accepted, a mail sent) is recorded before anything else is done, and a crash leaves it
  // under its old name or its new one. The folder is synced at once, or, with a syncer, on its
  // threads (a power loss before that may bring back the step before, which repeats a step,
  // never skips one). No file is written, and a mark at the step before is renamed without being
  // looked for. A mark already at that step or past it, or none, is left alone; EFile when the
  // rename or the sync fails.
  void avancar(const std::string& chave, Temporizador passo) const;

  // A mark's next text made ready before an outward act, written whole and synced under a
  // temporary name beside the mark: once the act is done, `confirmar` records it with one rename,
  // so nothing but that rename lies between the act and its record. `descartar` drops it when the
  // act did not happen; a crash in between leaves a temporary file the next start removes.
  struct Preparada {
    std::string chave;
    std::filesystem::path temporario;
    std::filesystem::path destino;
  };
  // EFile when it cannot be written.
  Preparada preparar(const MarcaPendente& marca) const;
  // The prepared text under the mark's name, the folder synced, the key's other names gone;
  // EFile when the rename or the sync fails.
  void confirmar(const Preparada& preparada) const;
  void descartar(const Preparada& preparada) const;
  // None when there is no mark for the key or it cannot be read.
  std::optional<MarcaPendente> ler(const std::string& chave) const;
  // A mark that is not there is no failure.
  void remover(const std::string& chave) const;
  // Every mark, in the keys' order; files that are no mark are passed over.
  std::vector<MarcaPendente> listar() const;
  // The documents of the work folder that a mark may still need (a send that waits for SEFAZ's
  // answer, a filing left for the next start), with the copies of their inputs as read
  // (CopiaDaEntrada), known by the marks' names: a name at the send or
  // the filing keeps its key's document without being read, since keeping a file more than the
  // mark names costs nothing and whoever takes the mark up reads and checks it. A name without a
  // step (the printed form's, or any step in a mark of an earlier version) is read. Without the
  // program's places, what every mark names.
  std::vector<std::filesystem::path> documentosDeTrabalho() const;

  const std::filesystem::path& pasta() const { return pasta_; }
  // The input's bytes as its import read them, kept beside the key's signed document in the work
  // folder from its send to its filing: `<work folder>/.<key>.entrada`, hidden from whoever
  // looks there for a document by its name. A mark before the filing keeps it, as it keeps the
  // document.
  static std::filesystem::path CopiaDaEntrada(const std::filesystem::path& pastaTrabalho,
                                              const std::string& chave);
  // The name of a mark at the printed form's step, as the filing writes and syncs it.
  std::filesystem::path arquivo(const std::string& chave) const;
  // The name of a mark at that step.
  std::filesystem::path arquivo(const std::string& chave, Temporizador passo) const;
  static constexpr char kExtensao[] = ".pendente";

 private:
  // The mark in `arquivo`, or none (a file that is there is then set aside).
  std::optional<MarcaPendente> lerValida(const std::filesystem::path& arquivo) const;
  // The same, with what a look at `arquivo` (its link not followed) just gave.
  std::optional<MarcaPendente> lerValida(const std::filesystem::path& arquivo,
                                         const struct stat& st) const;
  // The key's mark at its newest step, and the file it was read from.
  struct Achada {
    std::filesystem::path arquivo;
    MarcaPendente marca;
  };
  std::optional<Achada> achar(const std::string& chave) const;
  // The marks' folder as the module of owed work reads and writes it.
  RegistrosDevidos registros() const;
  void visto(const std::string& chave) const {
    if (aoVer_) aoVer_(chave);
  }

  std::filesystem::path pasta_;
  std::optional<LugaresDoPrograma> lugares_;
  LugaresDoPrograma::Aviso aoAfastar_;
  FileSyncer* sincronizador_ = nullptr;
  AoVer aoVer_;
};

}  // namespace jox
