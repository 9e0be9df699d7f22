#include "support/app/PortasGravadas.h"

#include <fstream>

namespace jox::test {

bool PortasGravadas::Dialogs::pergunta(std::string_view texto) {
  perguntas.emplace_back(texto);
  if (respostas.empty()) return false;
  const bool r = respostas.front();
  respostas.pop_front();
  return r;
}

std::optional<std::filesystem::path> PortasGravadas::Dialogs::escolherPasta(
    const std::filesystem::path&) {
  if (pastas.empty()) return std::nullopt;
  auto r = pastas.front();
  pastas.pop_front();
  return r;
}

std::optional<unsigned> PortasGravadas::Dialogs::escolherCor(unsigned) {
  if (cores.empty()) return std::nullopt;
  auto r = cores.front();
  cores.pop_front();
  return r;
}

std::optional<std::filesystem::path> PortasGravadas::Dialogs::escolherArquivo(
    const std::filesystem::path&, std::string_view) {
  if (arquivos.empty()) return std::nullopt;
  auto r = arquivos.front();
  arquivos.pop_front();
  return r;
}

std::vector<std::filesystem::path> PortasGravadas::Dialogs::escolherArquivos(const std::filesystem::path&,
                                                                           std::string_view) {
  if (listasDeArquivos.empty()) return {};
  auto r = listasDeArquivos.front();
  listasDeArquivos.pop_front();
  return r;
}

std::optional<std::string> PortasGravadas::Dialogs::pedirSenha(std::string_view texto) {
  pedidosDeSenha.emplace_back(texto);
  if (senhas.empty()) return std::nullopt;
  auto r = senhas.front();
  senhas.pop_front();
  return r;
}

bool PortasGravadas::Captura::capturar(const std::filesystem::path& arquivoBmp) {
  arquivos.push_back(arquivoBmp);
  std::ofstream(arquivoBmp, std::ios::binary) << "BM";
  return true;
}

bool PortasGravadas::Processos::iniciar(const std::filesystem::path& programa,
                                        const std::vector<std::string>& argumentos,
                                        const std::filesystem::path& pasta) {
  if (falhar) return false;
  iniciados.push_back({programa, argumentos, pasta});
  return true;
}

bool PortasGravadas::Enderecos::abrirEndereco(std::string_view url) {
  if (!UrlAbrivel(url)) return false;
  enderecos.emplace_back(url);
  return true;
}

bool PortasGravadas::Enderecos::abrirArquivo(const std::filesystem::path& arquivo) {
  arquivos.push_back(arquivo);
  return true;
}

bool PortasGravadas::Enderecos::abrirPdf(const std::filesystem::path& arquivo) {
  if (!PdfAbrivel(arquivo)) return false;
  pdfs.push_back(arquivo);
  return true;
}

void PortasGravadas::Janela::definirGeometria(int l, int t, int w, int h) {
  left = l;
  top = t;
  largura = w;
  altura = h;
}

void PortasGravadas::Janela::definirAlpha(int a) {
  alphaAtual = a;
  alphas.push_back(a);
}

bool PortasGravadas::Janela::focar(Controle c) {
  if (!focoPossivel) return false;
  focos.push_back(c);
  return true;
}

}  // namespace jox::test
