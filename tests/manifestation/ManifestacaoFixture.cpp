/*
 * Prepares a May 2024 work folder and a simulated SEFAZ for the manifestation tests, opens a list
 * from given text and reads back the requests received. The constructor sets the service addresses
 * and the context before a test body runs; AbrirLista then loads the month through them.
 */
#include "tests/manifestation/ManifestacaoFixture.h"

namespace jox::test {

namespace fs = std::filesystem;

ManifestacaoFixture::ManifestacaoFixture() {
  fs::create_directories(pastaMes);
  // The state's own reception is listed too: a manifestation must never reach it.
  WriteFile(dir / "servicos.ini",
            "[NFe_SP_H]\r\nRecepcaoEvento_4.00=" + sim.Url("/sp/evento") +
                "\r\n[NFe_AN_H]\r\nRecepcaoEvento_4.00=" + sim.Url(kCaminhoEvento) +
                "\r\nNFeDistribuicaoDFe_1.01=" + sim.Url(kCaminhoDistribuicao) + "\r\n");
  nfe.Configuracoes().Arquivos().DownloadDFe.PathDownload = dir / "Down";
  ctx.pastaTrabalho = dir.path();
  ctx.mesRede = "05";
  ctx.anoRede = "2024";
  ctx.cnpjEmpresa = "11.222.333/0001-81";
  ctx.pinCertificado = client.password;
  ctx.ultimoNsu = "000000000000005";
  // The same instant whole and in its two parts; change the three together.
  ctx.dataHoraRede = "10/05/2024 14:30:15";
  ctx.DataRede = "10/05/2024";
  ctx.HoraRede = "14:30:15";
  ctx.pastaEvento = pastaEvento;
}

void ManifestacaoFixture::AbrirLista(const std::string& conteudo) {
  WriteFile(controle, conteudo);
  lista.abrirPorMes(ctx);
  lista.manifestarMes(ctx);
}

std::string ManifestacaoFixture::Pedido(const std::string& caminho,
                                        const std::string& campo) const {
  std::string corpo;
  // Each match replaces the one before, so the last request to the path remains.
  for (const SimRequest& r : sim.Requests())
    if (r.target == caminho) corpo = r.body;
  const std::size_t a = corpo.find("<" + campo + ">");
  if (a == std::string::npos) return {};
  // The 2 stands for "<" and ">": with a five-letter field the value starts 7 characters after a.
  const std::size_t b = a + campo.size() + 2;
  return corpo.substr(b, corpo.find("</" + campo + ">", b) - b);
}

int ManifestacaoFixture::Pedidos(const std::string& caminho) const {
  int n = 0;
  for (const SimRequest& r : sim.Requests()) n += r.target == caminho ? 1 : 0;
  return n;
}

}  // namespace jox::test
