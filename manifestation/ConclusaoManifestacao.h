#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "events/MarcasEventos.h"
#include "manifestation/ControleManifestacoes.h"

namespace jox {

class TZeltNFe;
class IFormularioDocumento;
class ListaManifestacoes;

// Where a manifestation's finishing reads and writes.
struct LugaresManifestacao {
  std::filesystem::path pastaTrabalho;  // the folder tree's root, over Downloads/<month>/
  std::filesystem::path pastaEvento;    // the event folder its PDF goes to
};

// What a manifestation SEFAZ registered owes once her answer is kept in its mark, each step done
// once as the mark records it: the proof filed, the slot in the list of the month the mark names,
// the event's preview, then its PDF; the mark goes once all are done. Her registration stands
// whatever fails after it: a step that cannot be done is told with its cause and stays owed for
// the next send of the same manifestation or the next start, and the steps after it are still
// done.
class ConclusaoManifestacao {
 public:
  // A line for the operator: a message box on the screen, the log at a start.
  using Avisar = std::function<void(const std::string&)>;

  ConclusaoManifestacao(TZeltNFe& zelt, IFormularioDocumento& formulario, Avisar avisar)
      : zelt_(zelt), formulario_(formulario), avisar_(std::move(avisar)) {}

  // `lista`: the screen's list, through which the slot is recorded while it holds the mark's
  // month (closing it writes the whole list). `daMarca`: the printed form reads the event from
  // the mark (this run did not send it). True when nothing is left owed (the mark is gone).
  bool concluir(MarcasEventos::Aberta& aberta, const MarcasEventos& marcas,
                const LugaresManifestacao& lugares, ListaManifestacoes* lista, bool daMarca);

  // Where her answer goes in a month's list: the NF-e of the key (its first group) and its first
  // free slot. Never twice: a slot of the key that holds the kind with her protocol already is
  // the record (an empty protocol looks for none).
  struct Lugar {
    enum Situacao { Registrado, SemNFe, SemSlotLivre, Livre };
    Situacao situacao = SemNFe;
    int nfe = 0;   // from 1
    int slot = 0;  // 1 to 4
  };
  static Lugar LugarNaLista(const ControleManifestacoes& tabela, const std::string& chave,
                            const std::string& tipo, const std::string& protocolo);
  // The slot as the list records it: the kind (from the event's code), the send's date and the
  // justification the mark keeps, and her answer.
  static RegistroManifestacao Registro(const MarcaEvento& marca);
  // The manifestation as the operator's lines name it: "A manifestação da N.F.e. <key>".
  static std::string Nome(const MarcaEvento& marca);

 private:
  bool arquivarProva(MarcasEventos::Aberta& aberta);
  bool registrarNaLista(MarcasEventos::Aberta& aberta, const LugaresManifestacao& lugares,
                        ListaManifestacoes* lista, bool daMarca);
  bool imprimir(MarcasEventos::Aberta& aberta, const LugaresManifestacao& lugares, bool daMarca);

  TZeltNFe& zelt_;
  IFormularioDocumento& formulario_;
  Avisar avisar_;
};

}  // namespace jox
