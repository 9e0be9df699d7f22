#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/pipeline/LugaresDoPrograma.h"

namespace jox {

// An NFC-e issued offline that waits for SEFAZ: its key, what names it to the operator, where its
// contingency copy was filed, and what the last exchange left of it.
struct NFCeOffline {
  std::string chave;
  std::string numero;   // nNF
  std::string emissao;  // dhEmi as the document writes it; the queue's order
  std::filesystem::path arquivado;  // the contingency copy in the month's NF-e folder
  // A send began and no answer of SEFAZ came since: SEFAZ may hold the document, so it is asked
  // about it before the document goes again.
  bool semResposta = false;
  // SEFAZ's refusal of it (code and reason); empty while none.
  int cStatRejeicao = 0;
  std::string motivoRejeicao;
  bool rejeitada() const { return !motivoRejeicao.empty(); }
  // A failure of this program's own kept it from going (its document could not be taken back):
  // never SEFAZ's refusal. Empty while none.
  std::string falha;
  // Refused or failed: it waits for the next start or the operator, not for the next sale.
  bool parada() const { return rejeitada() || !falha.empty(); }
  // When it joined the queue (nanoseconds of the system clock), the order a start finishes owed
  // work in; 0 for an entry of an earlier version.
  std::int64_t criada = 0;
  bool operator==(const NFCeOffline&) const = default;
};

// The queue of offline NFC-e in a folder of the program's own (never the watch folder): per key,
// the signed document exactly as it was printed ("<key>-nfe.xml", never signed again) and its
// state ("<key>.fila"). Every file is written whole or not at all, the document before its
// state, so an entry is there with its document or not at all. A state's text is a record of owed
// work (owed/RegistroDevido.h), every value byte for byte; a state of an earlier form is read as
// it was written.
//
// A state read back is outside input: one that cannot be read or holds a number its writer never
// gives (CRIADA below 0, NUMERO outside 1 to 999999999, the code of REJEICAO outside 0 to 999),
// whose document is missing or no plain file (a link), or, with the program's places given, whose
// filed copy is not the key's document in a month folder of the archive (itself no link), is set
// aside with its document into `Invalidas/`, told once through `aoAfastar`, and nothing is read,
// written or sent through it.
class FilaOffline {
 public:
  explicit FilaOffline(std::filesystem::path pasta,
                       std::optional<LugaresDoPrograma> lugares = std::nullopt,
                       LugaresDoPrograma::Aviso aoAfastar = {})
      : pasta_(std::move(pasta)), lugares_(std::move(lugares)), aoAfastar_(std::move(aoAfastar)) {}

  // The folder is made when missing; EFile when the entry cannot be written.
  void enfileirar(const NFCeOffline& nfce, std::string_view documento) const;
  // The state alone; EFile when it cannot be written, or holds a refusal whose code is none of
  // SEFAZ's three digits (the state it had stays).
  void gravar(const NFCeOffline& nfce) const;
  // None when the key has no entry or its state cannot be read.
  std::optional<NFCeOffline> ler(const std::string& chave) const;
  // The signed document of the entry; EFile when it cannot be read.
  std::string documento(const std::string& chave) const;
  // The state first, so that what a crash leaves is no entry; a missing entry is no failure.
  void remover(const std::string& chave) const;
  // Every entry, oldest issue first (then by key); files that are no entry are passed over.
  std::vector<NFCeOffline> listar() const;

  const std::filesystem::path& pasta() const { return pasta_; }
  static constexpr char kExtensao[] = ".fila";

 private:
  std::filesystem::path estado(const std::string& chave) const;
  std::filesystem::path xml(const std::string& chave) const;
  // The entry of a state file, or none (a state that is there is then set aside).
  std::optional<NFCeOffline> lerValida(const std::filesystem::path& arquivo) const;

  std::filesystem::path pasta_;
  std::optional<LugaresDoPrograma> lugares_;
  LugaresDoPrograma::Aviso aoAfastar_;
};

}  // namespace jox
