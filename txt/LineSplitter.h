#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

// The fields of one split line, numbered 1 to 100 as every reader of the ERP's files, the
// configuration and the bulletin counts them.
class CamposLinha {
 public:
  static constexpr int kMaxCampos = 100;

  // A position outside 1..100 reads as empty, so a reader never runs past the fields.
  const std::string& operator[](int k) const;
  void definir(int k, std::string valor);
  void limpar();
  // The prepared line cut at "|" into fields 1..100, each trimmed, over the fields held before
  // (their buffers kept: a reader splits one line after another); past the hundredth is dropped.
  void dividir(std::string_view linhaPreparada);

  bool operator==(const CamposLinha& outro) const { return campos_ == outro.campos_; }

 private:
  std::array<std::string, kMaxCampos> campos_;
  // The fields past this one are empty: a split clears only what the line before it filled.
  std::size_t usados_ = 0;
};

// The characters of a line a reader takes: 4096 for the configuration, the bulletin and the other
// files of the program; 8192 for the ERP's TXT, where every line the schema allows fits (an
// infCpl of 5000 characters among them) and the importer refuses a longer one.
inline constexpr std::size_t kMaxCaracteresLinha = 4096;
inline constexpr std::size_t kMaxCaracteresLinhaTxt = 8192;

// The line as it is cut: its first `maximo` characters, "<jox>" (as written, lower case) turned
// into "|", and every "&" into a blank when trocarEComercial is set (a TXT read while the main
// panel is shown must not carry "&" into the XML; the configuration and the bulletin keep theirs).
std::string PrepararLinha(std::string_view linha, bool trocarEComercial,
                          std::size_t maximo = kMaxCaracteresLinha);
// The same into `destino`, whose buffer a reader keeps from one line to the next.
void PrepararLinha(std::string& destino, std::string_view linha, bool trocarEComercial,
                   std::size_t maximo = kMaxCaracteresLinha);

// Cuts the prepared line at "|" into fields 1..100, each trimmed; what lies past the hundredth
// field is dropped.
CamposLinha DividirLinha(std::string_view linha, bool trocarEComercial,
                         std::size_t maximo = kMaxCaracteresLinha);

// The work buffer the readers load a whole file into, with its line cursor: moving the cursor to
// another line splits that line; setting the line it already holds does nothing, so a reader that
// starts at line 0 first moves the cursor to -1.
class BufferLinhas {
 public:
  // Asked at each split whether "&" becomes a blank (the owner answers whether the main panel is
  // shown).
  explicit BufferLinhas(std::function<bool()> trocarEComercial = {},
                        std::size_t maximo = kMaxCaracteresLinha);

  void carregar(std::vector<std::string> linhas);
  void carregarTexto(std::string_view texto);

  int contagem() const { return static_cast<int>(linhas_.size()); }
  const std::string& linha(int n) const;
  std::vector<std::string>& linhas() { return linhas_; }
  const std::vector<std::string>& linhas() const { return linhas_; }

  int cursor() const { return cursor_; }
  // Returns true when the value changed and the line was split.
  bool definirCursor(int n);

  const CamposLinha& campos() const { return campos_; }
  // Whether a split now turns "&" into a blank.
  bool trocaEComercial() const { return trocarEComercial_ && trocarEComercial_(); }
  const std::string& linhaPreparada() const { return linhaPreparada_; }
  // The characters of a line a split takes.
  std::size_t maximo() const { return maximo_; }

  // The readers' walk: the cursor to -1, then to 0, 1, ... while below the line count; f sees the
  // line number and its fields and returns false to stop.
  void percorrer(const std::function<bool(int, const CamposLinha&)>& f);

 private:
  std::function<bool()> trocarEComercial_;
  std::size_t maximo_;
  std::vector<std::string> linhas_;
  int cursor_ = 0;
  CamposLinha campos_;
  std::string linhaPreparada_;
};

}  // namespace jox
