#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace jox::test {

// The order in which a run of the program made its files durable, read from the record the
// emission's process keeps with --registrar ("REG|<thread>|<P: the program's own thread, T:
// another>|<event>|<inode>|<path>|<extra>" lines, in the order the calls returned), against the
// rules a power loss must not break. The disk is taken at its least: a file's bytes are on it
// only once a sync of the file began after its last write and ended; a name (made, renamed,
// removed) only once a sync of its folder began after the change and ended; a folder made in the
// run only once its own name is.
//
// A pending mark is believed when what it guards happens: the request leaves while it is a
// send's mark (T_VALIDOU), the input it names leaves the watch folder, or an older mark of its key
// goes. Then the mark and every file it names (its DOCUMENTO and COPIAENTRADA) must be on the
// disk; a mark that replaces another must be on the disk before that one goes. A mark moved on by
// a rename within its folder stays on the disk under its old name until the new one is.
class OrdemDeGravacao {
 public:
  // Lines that are not REG| lines are passed over.
  explicit OrdemDeGravacao(const std::vector<std::string>& linhas);

  // Each rule broken, once, in words naming the files (relative to `base` when under it).
  std::vector<std::string> Violacoes(const std::string& base = {}) const;
  // The times the program's own thread stood waiting for syncs: runs of its own syncs and of its
  // waits on a condition with no other event of that thread in between.
  int EsperasDoPrograma() const { return esperas_; }
  // Syncs begun, by any thread; files given a name for the first time (not renames).
  int Sincronizacoes() const { return sincronizacoes_; }
  int ArquivosNovos() const { return arquivosNovos_; }
  // Sends on a socket.
  int Envios() const { return envios_; }

 private:
  struct Evento {
    int thread = 0;
    bool programa = false;
    std::string tipo;
    unsigned long inode = 0;
    std::string caminho;
    std::string extra;
  };
  struct Nome {
    unsigned long inode = 0;
    long desde = 0;  // the event that gave or changed it
    // A mark renamed from a name of its key already on the disk: a start finds it under the one
    // or the other, and reads the older step at worst.
    bool deMarcaGravada = false;
  };
  // A mark named in the folder: its key, its step's order, and what it names.
  struct Marca {
    std::string chave;
    int ordem = 0;
    std::string caminho;
  };

  void aplicar(long seq, const Evento& e);
  bool duravel(const std::string& caminho) const;
  bool pastaDuravel(const std::string& pasta, long desde) const;
  std::vector<Marca> marcasDe(const std::string& chave) const;
  // The newest mark of each key present now.
  std::map<std::string, Marca> marcasAtuais() const;
  // The paths a mark's text names (DOCUMENTO, COPIAENTRADA, ENTRADA).
  std::map<std::string, std::string> valores(const Marca& m) const;
  // The mark and what it names on the disk; else the rule's words.
  void exigirMarca(const Marca& m, const std::string& quando);
  void violar(const std::string& texto);

  // The names the run gave or changed, as they stand; the names it took away.
  std::map<std::string, Nome> nomes_;
  std::set<std::string> apagados_;
  // By inode: the last write, and the beginning of the latest sync that ended.
  std::map<unsigned long, long> ultimaEscrita_;
  std::map<unsigned long, long> sincronizadoDesde_;
  std::map<std::string, long> pastaSincronizadaDesde_;
  std::map<std::string, long> pastasCriadas_;
  // Syncs under way: thread and inode to the event that began it.
  std::map<std::pair<int, unsigned long>, long> inicios_;
  // The bytes written into the marks' files, and the unnamed files being written.
  std::map<unsigned long, std::string> conteudos_;
  std::set<unsigned long> anonimos_;
  std::vector<std::string> violacoes_;
  std::set<std::string> jaDitas_;
  int esperas_ = 0;
  bool esperando_ = false;
  int sincronizacoes_ = 0;
  int arquivosNovos_ = 0;
  int envios_ = 0;
};

}  // namespace jox::test
