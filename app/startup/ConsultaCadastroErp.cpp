#include "app/startup/ConsultaCadastroErp.h"

#include <exception>

#include "component/TZeltNFe.h"
#include "component/services/TNFeConsultaCadastro.h"
#include "component/services/TWebServices.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

constexpr std::string_view kMarca = "joxtsequ";

std::string NomePedido(int n) { return "conscnpjcpf" + std::to_string(n) + ".jox"; }
std::string NomeResposta(int n) { return "retcnpjcpf" + std::to_string(n) + ".jox"; }

}  // namespace

PedidoConsultaErp LerPedidoConsultaErp(std::string_view linha) {
  PedidoConsultaErp p;
  p.marcado = linha.substr(0, kMarca.size()) == kMarca;
  if (!p.marcado) return p;
  const std::string_view resto = linha.substr(kMarca.size());
  const auto barra1 = resto.find('|');
  p.texto = std::string(resto.substr(0, barra1));
  p.numero = OnlyNumbers(p.texto);
  if (barra1 != std::string_view::npos) {
    const std::string_view depois = resto.substr(barra1 + 1);
    p.uf = std::string(depois.substr(0, depois.find('|')));
  }
  return p;
}

std::vector<std::string> LinhasRespostaConsultaErp(const TInfCadCollectionItem& c) {
  return {std::string(ConsultaCadastroErp::kSucesso),
          c.xNome,
          c.IE,
          c.xLgr,
          c.nro,
          c.xCpl,
          c.xBairro,
          std::to_string(c.cMun),
          c.xMun,
          c.UF,
          std::to_string(c.CEP)};
}

std::optional<std::filesystem::path> ConsultaCadastroErp::arquivo(std::string_view nome) const {
  const std::string pasta = ctx_.estado.text(C::E_PATHCONSCAD);
  std::error_code ec;
  if (Trim(pasta).empty() || !std::filesystem::is_directory(pasta, ec)) return std::nullopt;
  for (const auto& e : std::filesystem::directory_iterator(pasta, ec))
    if (SameText(e.path().filename().string(), nome) && e.is_regular_file(ec)) return e.path();
  return std::nullopt;
}

void ConsultaCadastroErp::limparArquivosAntigos() {
  for (int n = 1; n <= kVagas; ++n)
    for (const std::string& nome : {NomePedido(n), NomeResposta(n)}) {
      std::error_code ec;
      if (const auto a = arquivo(nome)) std::filesystem::remove(*a, ec);
    }
}

bool ConsultaCadastroErp::atender() {
  auto& estado = ctx_.estado;
  estado.setValue(C::S_CONSCNPJCPFUF, 0);
  std::optional<std::filesystem::path> pedido;
  int vaga = 1;
  for (; vaga <= kVagas && !pedido; ++vaga) pedido = arquivo(NomePedido(vaga));
  if (!pedido) return false;
  --vaga;
  estado.setValue(C::S_CONSCNPJCPFUF, vaga);

  // The request is taken once: deleted before it is served, so a failure never serves it twice.
  TextFileContent conteudo;
  std::string leitura;
  try {
    conteudo = ReadTextFile(*pedido);
  } catch (const EFile& e) {
    leitura = e.what();
  }
  std::error_code ec;
  std::filesystem::remove(*pedido, ec);
  const auto linhas = SplitTextLines(conteudo.text);
  const std::string primeira = linhas.empty() ? std::string() : linhas.front();
  estado.setText(C::E_CONSCNPJCPFCONEXAO, primeira);

  const PedidoConsultaErp p = LerPedidoConsultaErp(primeira);
  if (!leitura.empty()) ctx_.portas.log.linha("consulta do ERP: " + leitura);
  const std::vector<std::string> resposta =
      leitura.empty() ? responder(p) : std::vector<std::string>{std::string(kFalha)};

  // The ERP reads the answer in the encoding it wrote the request in; without a byte-order mark
  // that is the Windows code page.
  const TextEncoding codificacao =
      conteudo.encoding == TextEncoding::Utf8Bom ? TextEncoding::Utf8Bom : TextEncoding::Windows1252;
  const std::filesystem::path destino = pedido->parent_path() / NomeResposta(vaga);
  try {
    WriteTextFileAtomic(destino, JoinLinesCrLf(resposta), codificacao);
  } catch (const EFile& e) {
    // Served by the clock's tick: a box would stop the clock and pile up in an outage.
    ctx_.portas.log.linha(std::string("consulta do ERP: ") + e.what());
    return true;
  }
  if (resposta.size() > 1) piscarBotao();
  return true;
}

std::vector<std::string> ConsultaCadastroErp::responder(const PedidoConsultaErp& p) {
  const std::vector<std::string> falha{std::string(kFalha)};
  auto& estado = ctx_.estado;
  if (!p.marcado) return falha;
  estado.setText(C::E_CONSCNPJCPF, p.texto);
  estado.setText(C::E_CONSCNPJCPFUF, p.uf);
  // Neither a CPF nor a CNPJ: nothing is asked, so no earlier query's number is answered again.
  if (p.numero.size() != 11 && p.numero.size() != 14) return falha;

  auto& consulta = ctx_.zelt.WebServices().ConsultaCadastro();
  consulta.SetUF(p.uf);
  if (p.numero.size() == 14)
    consulta.SetCNPJ(p.numero);
  else
    consulta.SetCPF(p.numero);
  try {
    consulta.Executar();
  } catch (const std::exception& e) {
    // The ERP gets its failure line; why SEFAZ could not be asked goes to the log, never to a
    // box, which would stop the clock and pile up while SEFAZ is down.
    ctx_.portas.log.linha(std::string("consulta do ERP: ") + e.what());
    return falha;
  }
  const auto& cadastros = consulta.RetConsCad().InfCad;
  if (cadastros.Count() == 0 || Trim(cadastros.Items(0).xNome).empty()) return falha;
  return LinhasRespostaConsultaErp(cadastros.Items(0));
}

void ConsultaCadastroErp::piscarBotao() {
  auto& estado = ctx_.estado;
  auto& waiter = ctx_.portas.waiter;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) waiter.pausar(200);
    estado.setVisible(C::Image115, false);
    waiter.bombear();
    waiter.pausar(200);
    estado.setVisible(C::Image115, true);
    waiter.bombear();
  }
}

}  // namespace jox
