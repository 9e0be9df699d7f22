// The re-issue check before every signing: which documents of the month's folder carry the
// document's model, series and number. A month's folder of 4,000 filed documents (2,000 NF-e with
// their protocols), one more document filed before every look, as the road does: looked up in the
// index the notices keep, and, as the limit it replaces, by listing the folder. A fixed count of
// looks: every look files a new document, and this disk pays for each file deleted afterwards.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/pipeline/IndiceArquivadas.h"

namespace {

namespace fs = std::filesystem;
using jox::IndiceArquivadas;

// 44 digits: cUF, AAMM, CNPJ, model 55, series 1, the number, issue type and code, check digit.
std::string Nome(int numero, const char* sufixo = "-nfe.xml") {
  char chave[64];
  std::snprintf(chave, sizeof chave, "352405112223330001815500100%07d1%08d0%s", numero,
                numero * 7 % 100000000, sufixo);
  return chave;
}

std::string Numero(int numero) {
  char n[16];
  std::snprintf(n, sizeof n, "55001%09d", numero);
  return n;
}

class MesArquivado {
 public:
  explicit MesArquivado(int documentos)
      : pasta_(fs::temp_directory_path() / ("jox-bench-reemissao-" + std::to_string(::getpid()))) {
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
    for (proximo_ = 1; proximo_ <= documentos / 2; ++proximo_) {
      std::ofstream(pasta_ / Nome(proximo_)) << "x";
      std::ofstream(pasta_ / Nome(proximo_, "-prot.xml")) << "x";
    }
  }
  ~MesArquivado() { fs::remove_all(pasta_); }
  const fs::path& pasta() const { return pasta_; }
  // The next document filed; its number.
  int Arquivar() {
    std::ofstream(pasta_ / Nome(proximo_)) << "x";
    return proximo_++;
  }

 private:
  fs::path pasta_;
  int proximo_ = 1;
};

void BM_ReemissaoPeloIndice(benchmark::State& state) {
  MesArquivado mes(static_cast<int>(state.range(0)));
  IndiceArquivadas indice;
  std::size_t achados = indice.Candidatos(mes.pasta(), Numero(1)).size();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string numero = Numero(mes.Arquivar());
    state.ResumeTiming();
    achados += indice.Candidatos(mes.pasta(), numero).size();
  }
  if (achados != static_cast<std::size_t>(state.iterations()) + 1)
    state.SkipWithError("a filed document was not found");
  state.counters["listagens"] = indice.listagens();
}
BENCHMARK(BM_ReemissaoPeloIndice)->Arg(4000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The limit it replaces: the folder listed at every look, the names compared as they come.
void BM_ReemissaoPorListagem(benchmark::State& state) {
  MesArquivado mes(static_cast<int>(state.range(0)));
  std::size_t achados = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string procurado = Nome(mes.Arquivar());
    state.ResumeTiming();
    DIR* const dir = ::opendir(mes.pasta().c_str());
    while (const dirent* e = ::readdir(dir)) achados += procurado == e->d_name;
    ::closedir(dir);
  }
  if (achados != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("a filed document was not found");
}
BENCHMARK(BM_ReemissaoPorListagem)->Arg(4000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
