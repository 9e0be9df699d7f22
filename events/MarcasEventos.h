#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CodeTable.h"
#include "owed/RegistrosDevidos.h"

namespace jox {

// The kind of request a mark records.
enum class TipoMarcaEvento { CartaCorrecao, Cancelamento, Epec, Manifestacao, Inutilizacao };
inline constexpr CodePair<TipoMarcaEvento> kTipoMarcaEvento[] = {
    {"CARTACORRECAO", TipoMarcaEvento::CartaCorrecao},
    {"CANCELAMENTO", TipoMarcaEvento::Cancelamento},
    {"EPEC", TipoMarcaEvento::Epec},
    {"MANIFESTACAO", TipoMarcaEvento::Manifestacao},
    {"INUTILIZACAO", TipoMarcaEvento::Inutilizacao}};

// An event or an inutilização the program sent, as its mark keeps it until all it owes is done:
// what was sent and what the later steps read, then SEFAZ's answer and each act done after it.
struct MarcaEvento {
  TipoMarcaEvento tipo = TipoMarcaEvento::Cancelamento;
  std::int64_t criada = 0;  // when it was first written (nanoseconds of the system clock)
  std::string id;      // the request's Id: "ID" and its digits
  std::string chave;   // an event's NF-e key; empty for an inutilização
  std::string cnpj;    // the author's CNPJ (or CPF), digits
  std::string versao;  // the version the processed proof is written at ("1.00", "4.00")
  std::string pedido;  // the request as it left, signed (envEvento, inutNFe)
  // The NF-e the event is about, as the operator located it: its printed forms and mails.
  std::string documento;
  std::string justificativa;  // as the operator sent it
  // An inutilização: the year as typed (four digits, from 2000), the series, the number and the
  // model, each as its Id names them.
  int ano = 0;
  int serie = 0;
  int numero = 0;
  int modelo = 0;
  // A manifestation: the month folder of Downloads whose CONTROLE.TXT lists the NF-e
  // ("P2024_05"), and the send's date and time as its slot shows them. Empty in a mark of an
  // earlier form, whose send recorded its slot itself.
  std::string mesLista;
  std::string dataEnvio;

  // Recorded as each comes, in this order.
  // SEFAZ's answer group that registers it (retEvento, retInutNFe), word for word.
  std::string resposta;
  // The processed event SEFAZ's protocol query gave, when her answer to the send was not kept:
  // it is the proof, and `resposta` its answer group.
  std::string registrado;
  bool provaArquivada = false;
  bool impresso = false;
  // A manifestation's slot written into its month's list, or found there already, or none to
  // write it into.
  bool listaRegistrada = false;
  // The event's mails the server accepted (0 the customer's, 1 the accountant's, 2 the backup's).
  std::vector<std::size_t> emailsEnviados;
  // Starts that took it up and were cut before they were through with it (a failure told is no
  // cut): past a few, a start tells it and leaves it owed instead of crashing on it again.
  int retomada = 0;

  bool operator==(const MarcaEvento&) const = default;
};

// The marks of one folder of the program's own (never the watch folder), one file per request,
// named by the digits of its Id. A mark is written whole under its name, and synced, before its
// request leaves; each step done after it (SEFAZ's answer, the proof filed, a manifestation's
// slot in its month's list, the print, each mail)
// is one line appended and synced before anything else is done, so a crash leaves the mark with
// or without that line, and a line cut short by the crash is not read. Its text is a record of
// owed work (owed/RegistroDevido.h), every value byte for byte; a mark of the earlier form is
// read as it was written, and written again in this form before a step is added to it.
//
// A mark read back is outside input: one that cannot be read, is not of the shape written, or
// names another request than its name says is moved into `Invalidas/` beside the marks and told
// once through `afastar` (where it is now, and why); nothing is done through it; so is anything
// else in the folder.
class MarcasEventos {
 public:
  using Afastar = RegistrosDevidos::Aviso;

  explicit MarcasEventos(std::filesystem::path pasta, Afastar afastar = {})
      : pasta_(std::move(pasta)), afastar_(std::move(afastar)) {}

  // A mark on the disk, open to record the steps that follow.
  class Aberta {
   public:
    Aberta(RegistrosDevidos::Aberto aberto, MarcaEvento marca)
        : aberto_(std::move(aberto)), marca_(std::move(marca)) {}

    const MarcaEvento& marca() const { return marca_; }
    const std::filesystem::path& arquivo() const { return aberto_.arquivo(); }

    // Each records its step, synced, before it returns; EFile when it cannot be (the mark on the
    // disk then stays as it was, and the step is owed again after a crash; `marca` holds it all
    // the same).
    void registrarResposta(const std::string& grupo);
    // A processed event of SEFAZ's, with its answer group.
    void registrarRegistrado(const std::string& procEvento, const std::string& grupo);
    void registrarProva();
    void registrarImpressao();
    void registrarLista();
    void registrarEmail(std::size_t mensagem);
    // A start takes it up (`comeco`), or is through with it, done or told: a crash in between
    // leaves a cut counted.
    void registrarRetomada(bool comeco);

   private:
    void acrescentar(std::string_view chave, std::string_view valor);

    RegistrosDevidos::Aberto aberto_;
    MarcaEvento marca_;
  };

  // The mark written whole (its folder made when missing) and synced, replacing one of the same
  // request; EFile when it cannot be written.
  Aberta abrir(const MarcaEvento& marca) const;
  // The request's mark, open to record what follows; none when there is none or it is set aside.
  // A line a crash cut short is dropped first.
  std::optional<Aberta> reabrir(const std::string& id) const;
  std::optional<MarcaEvento> ler(const std::string& id) const;
  // Every mark, the oldest first.
  std::vector<MarcaEvento> listar() const;
  // A mark that is not there is no failure.
  void remover(const std::string& id) const;

  const std::filesystem::path& pasta() const { return pasta_; }
  std::filesystem::path arquivo(const std::string& id) const;

  static constexpr char kPasta[] = "EventosPendentes";
  static constexpr char kExtensao[] = ".pendente";

  // The event's answer group of SEFAZ's answer (retEnvEvento) for an event: the retEvento whose
  // key, type and sequence are its own; empty when there is none.
  static std::string GrupoDoEvento(const std::string& resposta, const std::string& id);
  // The answer group of a processed event (its retEvento); empty when it has none.
  static std::string GrupoDoProcessado(const std::string& procEvento);
  // The processed event of that Id among those an answer holds (the protocol query's), as SEFAZ
  // wrote it; empty when there is none.
  static std::string ProcessadoDoEvento(const std::string& resposta, const std::string& id);
  // Whether an answer group registers its request as its kind is taken: 135 or 136 for a
  // correction letter, also 151 and 155 for a cancellation, 135, 136 or 155 for the other events,
  // 102 for an inutilização.
  static bool Registra(TipoMarcaEvento tipo, const std::string& grupo);

 private:
  // The mark of the file, the length of its whole lines and whether it is of the present form;
  // none, with the reason its kind refuses it (none when the reading set it aside itself).
  std::optional<MarcaEvento> lerArquivo(const std::filesystem::path& arquivo, std::string& motivo,
                                        std::size_t* inteiras, bool* formaAtual) const;
  // The same, a mark refused set aside and told.
  std::optional<MarcaEvento> lerValida(const std::filesystem::path& arquivo,
                                       std::size_t* inteiras = nullptr,
                                       bool* formaAtual = nullptr) const;
  RegistrosDevidos registros() const;

  std::filesystem::path pasta_;
  Afastar afastar_;
};

}  // namespace jox
