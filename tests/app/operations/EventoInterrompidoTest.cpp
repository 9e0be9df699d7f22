// The operations that SEFAZ registers (the event panel's cancellation, correction letter and
// inutilização, the manifestation screen's manifestation) run by the program as a process of its
// own, against a SEFAZ that keeps what she registered: killed after each call that changes the
// file system, or refused each write with a full disk or a file-size limit, then started again
// (and the operation asked again when its proof is still missing). Whatever the cut, SEFAZ
// registers the request once and its proof is filed once with her first protocol, printed once,
// mailed once to each recipient where the kind mails, a manifestation recorded once in its
// month's list, and nothing of it is left owed.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "support/Modulo11DeTeste.h"
#include "support/ProcessoFilho.h"
#include "support/SimuladorRegistroSefaz.h"
#include "support/app/SaidaDoFilho.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/app/OperacoesFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// What a kind of request owes once SEFAZ registered it: the event of a stored NF-e its proof,
// print and mails; the inutilização its proof and print; the manifestation its proof, print and
// the slot in its month's list.
enum class Tipo { EventoDoDocumento, Inutilizacao, Manifestacao };

// What the sweeps run, and how its proof is judged.
struct Operacao {
  const char* nome;
  const char* modo;    // of the program run as a process
  Tipo tipo;
  const char* codigo;  // the event's six digits; none for an inutilização
  const char* schema;  // of its proof
};
const Operacao kOperacoes[] = {
    {"Cancelamento", "cancelar", Tipo::EventoDoDocumento, "110111", "procEventoCancNFe_v1.00.xsd"},
    {"CartaCorrecao", "corrigir", Tipo::EventoDoDocumento, "110110", "procCCeNFe_v1.00.xsd"},
    {"Inutilizacao", "inutilizar", Tipo::Inutilizacao, "", "procInutNFe_v4.00.xsd"},
    // Ciência da operação, the recipient's manifestation.
    {"Manifestacao", "manifestar", Tipo::Manifestacao, "210210", "procConfRecebtoNFe_v1.00.xsd"},
};
constexpr int kNumOperacoes = static_cast<int>(std::size(kOperacoes));

// The national environment's event reception, where every manifestation goes.
constexpr char kEventoNacional[] = "/an/evento";

// The fields of a line of a month's CONTROLE.TXT (each one ends in "|").
std::vector<std::string> CamposDoControle(const std::string& linha) {
  std::vector<std::string> campos;
  std::size_t de = 0;
  for (std::size_t fim; (fim = linha.find('|', de)) != std::string::npos; de = fim + 1)
    campos.push_back(linha.substr(de, fim - de));
  return campos;
}

// The recipients of an event's mails: the customer (the document's), the accountant, the backup.
const std::vector<std::string> kDestinatarios = {"compras@destino.com.br",
                                                 "contador@contabil.com.br",
                                                 "backup@empresa.com.br"};

// The points of a sweep are dealt to kPartes tests that run side by side, part k taking every
// kPartes-th point from the (k+1)-th.
constexpr int kPartes = 4;

class EventoInterrompido : public OperacoesFixture,
                           public testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  EventoInterrompido() {
    sim.AddSefazService(kEvento, registro.Recepcao4());
    sim.AddSefazService(kConsulta, registro.Consulta4());
    sim.AddSefazService(kInutilizacao, registro.Inutilizacao4());
    sim.AddSefazService(kEventoNacional, registro.Recepcao4());
    const fs::path ini = trabalho() / "servicos.ini";
    WriteFile(ini,
              std::regex_replace(ReadFile(ini), std::regex("(\\[NFe_AN_P\\]\r\n)"),
                                 "$1RecepcaoEvento_4.00=" + sim.Url(kEventoNacional) + "\r\n"));
    // The marks' folder is there, as it is for every request after the first: each run makes
    // the same calls.
    fs::create_directories(trabalho() / MarcasEventos::kPasta);
  }

  const Operacao& operacao() const { return kOperacoes[std::get<0>(GetParam())]; }
  Tipo tipo() const { return operacao().tipo; }
  bool DaParte(std::size_t ponto) const {
    return static_cast<int>((ponto - 1) % kPartes) == std::get<1>(GetParam());
  }

  // The program's arguments: the test's folders, servers and recipients, and these. The test's
  // own program has ended by then: one program to the working folder.
  std::vector<std::string> Argumentos(std::vector<std::string> extras) {
    programa.reset();
    std::vector<std::string> args = {JOX_FILHO_EMISSAO,
                                     "--trabalho=" + trabalho().string(),
                                     "--certificados=" + (pki_->path() / "store").string(),
                                     "--serie=" + serie_,
                                     "--senha=" + cliente_.password,
                                     "--servicos=" + (trabalho() / "servicos.ini").string(),
                                     "--ca=" + servidor_.caPem.string(),
                                     "--smtp=" + std::to_string(smtp->Port()),
                                     std::string("--conta=") + kConta,
                                     std::string("--senha-smtp=") + kSenha,
                                     "--contador=" + kDestinatarios[1],
                                     "--backup=" + kDestinatarios[2],
                                     "--diario=" + (fora_.path() / "impressora.txt").string(),
                                     "--saida=" + (fora_.path() / "saida.txt").string()};
    args.insert(args.end(), extras.begin(), extras.end());
    return args;
  }
  // The program run to its end as the arguments say; what it logged and showed.
  std::vector<std::string> Concluir(const std::vector<std::string>& extras) {
    EXPECT_TRUE(ProcessoFilho::Concluir(Argumentos(extras)));
    return SplitTextLines(ReadFile(fora_.path() / "saida.txt"));
  }

  // A subject of its own for each run: a stored NF-e (number n) located as the finders leave it,
  // its XML and DANFE staged in the mail folder, the number n to void, or another company's NF-e
  // number n alone in May's list of manifestations. The operation's arguments, its Id, and what
  // the servers had before.
  struct Corte {
    std::string id;
    std::string chave;
    fs::path prova;
    std::vector<std::string> operacao;
    std::size_t mensagens = 0;
  };
  Corte Preparar(int numero) {
    fs::remove(fora_.path() / "impressora.txt");
    Corte c;
    c.mensagens = smtp->Messages().size();
    c.operacao = {std::string("--modo=") + operacao().modo};
    if (tipo() == Tipo::Manifestacao) {
      // An NF-e another company issued to this one, alone in May's list with its slots free.
      char numeroNFe[16];
      std::snprintf(numeroNFe, sizeof numeroNFe, "%09d", numero);
      // SP, May 2024, the issuer's CNPJ, model 55, series 001, the number, normal issue, cNF.
      const std::string digitos = std::string("35") + "2405" + "98765432000110" + "55" + "001" +
                                  numeroNFe + "1" + "00001234";
      c.chave = digitos + Modulo11DeTeste(digitos);
      std::string linhas = c.chave + "|1|98765432000110|09/05/2024 15:20:00|A & B COMERCIO|" +
                           numeroNFe + "|99,9||||||||||\r\n";
      for (const char* slot : {"2", "3", "4"})
        linhas += c.chave + "|" + slot + "|||||||||||||||\r\n";
      fs::create_directories(Controle().parent_path());
      WriteFile(Controle(), linhas);
      c.id = "ID" + std::string(operacao().codigo) + c.chave + "01";
      c.prova = Evento() / (c.id.substr(2) + "-procEventoNFe.xml");
      return c;
    }
    if (tipo() == Tipo::Inutilizacao) {
      char faixa[32];
      std::snprintf(faixa, sizeof faixa, "%09d%09d", numero, numero);
      // State 35, year 24, the company's CNPJ, model 55, series 001, the number twice.
      c.id = std::string("ID") + "35" + "24" + "11222333000181" + "55" + "001" + faixa;
      c.prova = Inutilizadas() / (c.id.substr(2) + "-procInutNFe.xml");
      c.operacao.push_back("--numero=" + std::to_string(numero));
      return c;
    }
    DocumentoArmazenado d;
    d.nNF = numero;
    d.producao = true;
    d.destEmail = kDestinatarios[0];
    const fs::path arquivo = ArquivarDocumento(Nfe(), d, &c.chave);
    fs::copy_file(arquivo, Email() / arquivo.filename(), fs::copy_options::overwrite_existing);
    WriteFile(Email() / (c.chave + "-nfe.pdf"), "%PDF-1.4 DANFE\n%%EOF\n");
    c.id = "ID" + std::string(operacao().codigo) + c.chave + "01";
    c.prova = Evento() / (c.id.substr(2) + "-procEventoNFe.xml");
    c.operacao.push_back("--documento=" + arquivo.string());
    return c;
  }

  // After a run cut short (killed, or a write refused): a start, and the operation asked again
  // when its proof is still missing. Whatever the cut, SEFAZ got the request once, its proof is
  // filed once with her protocol, printed once, mailed once to each recipient where the kind
  // mails (a manifestation recorded once in its month's list instead), and no mark, temporary
  // file or file set aside is left. What the runs said.
  std::vector<std::string> DepoisDoCorte(const Corte& c) {
    // Let the files the cut program wrote be older than the next start.
    ::usleep(50000);
    auto saida = Concluir({"--modo=partir"});
    if (!fs::exists(c.prova)) {
      const auto outra = Concluir(c.operacao);
      saida.insert(saida.end(), outra.begin(), outra.end());
    }
    EXPECT_EQ(registro.Pedidos(c.id), 1) << "SEFAZ asked again";
    const std::string protocolo = registro.Protocolo(c.id);
    EXPECT_EQ(protocolo.size(), 15u);
    EXPECT_THAT(ReadFile(c.prova), HasSubstr("<nProt>" + protocolo + "</nProt>"))
        << testing::PrintToString(saida);
    EXPECT_EQ(Xmllint(c.prova, operacao().schema), "");
    EXPECT_EQ(Impressoes(), 1) << testing::PrintToString(saida);
    if (tipo() == Tipo::Inutilizacao) {
      EXPECT_TRUE(fs::exists(Inutilizadas() / (c.id.substr(2) + "-procInutNFe.pdf")));
      EXPECT_EQ(smtp->Messages().size(), c.mensagens);
    } else if (tipo() == Tipo::Manifestacao) {
      EXPECT_TRUE(fs::exists(Evento() / (c.id.substr(2) + "-procEventoNFe.pdf")));
      EXPECT_EQ(smtp->Messages().size(), c.mensagens);
      SlotRegistrado(c, protocolo, saida);
    } else {
      EXPECT_TRUE(fs::exists(Evento() / (c.id.substr(2) + "-procEventoNFe.pdf")));
      EXPECT_THAT(MensagensDaChave(smtp->Messages(), c.mensagens, c.chave, kDestinatarios),
                  ElementsAre(1, 1, 1))
          << testing::PrintToString(saida);
    }
    EXPECT_THAT(Arquivos(trabalho() / MarcasEventos::kPasta), IsEmpty());
    EXPECT_THAT(Arquivos(trabalho() / MarcasEventos::kPasta / "Invalidas"), IsEmpty());
    EXPECT_THAT(TemporariosAbaixo(trabalho()), IsEmpty());
    return saida;
  }

  // The month's list holds the NF-e in its four lines, the ciência in the first slot with her
  // answer (135 and her protocol, in that slot alone) and the other slots free.
  void SlotRegistrado(const Corte& c, const std::string& protocolo,
                      const std::vector<std::string>& saida) {
    const std::string texto = ReadFile(Controle());
    std::vector<std::string> linhas;
    for (std::size_t de = 0, fim; (fim = texto.find("\r\n", de)) != std::string::npos; de = fim + 2)
      linhas.push_back(texto.substr(de, fim - de));
    ASSERT_EQ(linhas.size(), 4u) << texto;
    std::size_t vezes = 0;
    for (std::size_t p = texto.find(protocolo); p != std::string::npos;
         p = texto.find(protocolo, p + 1))
      ++vezes;
    EXPECT_EQ(vezes, 1u) << texto << testing::PrintToString(saida);
    for (std::size_t n = 0; n < 4; ++n) {
      SCOPED_TRACE("slot " + std::to_string(n + 1));
      const auto campos = CamposDoControle(linhas[n]);
      ASSERT_EQ(campos.size(), 16u) << linhas[n];
      EXPECT_EQ(campos[0], c.chave);
      EXPECT_EQ(campos[1], std::to_string(n + 1));
      if (n > 0) {
        for (std::size_t f = 8; f < 16; ++f) EXPECT_EQ(campos[f], "") << linhas[n];
        continue;
      }
      EXPECT_EQ(campos[8], "3");
      EXPECT_EQ(campos[11], "135");
      EXPECT_EQ(campos[12], "Evento registrado e vinculado a NF-e");
      EXPECT_EQ(campos[15], protocolo);
    }
  }
  std::filesystem::path Controle() const { return Pasta("Downloads/P2024_05") / "CONTROLE.TXT"; }

  // Print jobs and previews in the printer's journal.
  int Impressoes() {
    int n = 0;
    for (const std::string& l : LinhasSeHouver(fora_.path() / "impressora.txt"))
      n += l.rfind("IMPRIMIR|", 0) == 0 || l.rfind("PREVIA|", 0) == 0;
    return n;
  }

  SimuladorRegistroSefaz registro;
  TempDir fora_;
};

std::string NomeDoCaso(const testing::TestParamInfo<std::tuple<int, int>>& i) {
  return std::string(kOperacoes[std::get<0>(i.param)].nome) + "_Parte" +
         std::to_string(std::get<1>(i.param));
}
INSTANTIATE_TEST_SUITE_P(Operacoes, EventoInterrompido,
                         testing::Combine(testing::Range(0, kNumOperacoes),
                                          testing::Range(0, kPartes)),
                         NomeDoCaso);

// SIGKILL once each call that changes the file system or syncs it has returned, one call at a
// time, from the confirmation to the end of the operation, then a start (and the operation again
// when its proof is still missing). SEFAZ never holds a request whose mark is not on the disk:
// killed before the mark, nothing went; from it on, the start finishes it from her answer the
// mark kept, or asks her about it. (The mark's step of an outward act, the preview and each
// message accepted, is recorded by the first call after it: a kill there is a kill after the
// record.)
TEST_P(EventoInterrompido, KilledAfterAnyFileSystemCallTheOperationEndsWhole) {
  if (FatorDeTempo() > 1)
    GTEST_SKIP() << "the kill at every call runs in the default flavour (some hundred runs of the "
                    "program); under a sanitizer the operations' own tests cover these paths";
  int numero = 500;
  Corte corte = Preparar(numero);
  std::vector<std::string> args = corte.operacao;
  args.push_back("--parar=contar");
  const std::vector<std::string> chamadas = ValoresComPrefixo(Concluir(args), "CHAMADA|");
  DepoisDoCorte(corte);
  ASSERT_GE(chamadas.size(), 8u) << testing::PrintToString(chamadas);

  for (std::size_t i = 1; i <= chamadas.size(); ++i) {
    if (!DaParte(i)) continue;
    SCOPED_TRACE("killed after " + std::to_string(i) + ": " + chamadas[i - 1]);
    corte = Preparar(++numero);
    args = corte.operacao;
    args.push_back("--parar=chamada:" + std::to_string(i));
    ASSERT_TRUE(ProcessoFilho::MatarAoAvisar(
        Argumentos(args), std::chrono::milliseconds(static_cast<int>(120000 * FatorDeTempo()))))
        << "the program did not reach the call";
    const bool marcado = !Arquivos(trabalho() / MarcasEventos::kPasta).empty();
    EXPECT_TRUE(registro.Pedidos(corte.id) == 0 || marcado || fs::exists(corte.prova))
        << "SEFAZ holds a request the program kept no mark of";
    DepoisDoCorte(corte);
  }
}

// A full disk (ENOSPC) or a file-size limit (EFBIG) at each write of the operation into the
// working folder, one write at a time, the program's own and those of the libraries it calls (the
// component's records and proofs, the printed forms' PDFs), then a start (and the operation again
// when its proof is still missing): the run that met it told the cause, and the operation ends
// whole. A write that fails after SEFAZ registered the request never turns it into a failure.
TEST_P(EventoInterrompido, AFullDiskAtAnyWriteIsToldAndLosesNothing) {
  if (FatorDeTempo() > 1)
    GTEST_SKIP() << "the fault at every write runs in the default flavour (some hundred runs of "
                    "the program); under a sanitizer the operations' own tests cover these paths";
  int numero = 700;
  Corte corte = Preparar(numero);
  std::vector<std::string> args = corte.operacao;
  args.push_back("--falhar=contar");
  const std::vector<std::string> escritas = ValoresComPrefixo(Concluir(args), "ESCRITA|");
  DepoisDoCorte(corte);
  ASSERT_GE(escritas.size(), 4u) << testing::PrintToString(escritas);

  for (std::size_t i = 1; i <= escritas.size(); ++i) {
    if (!DaParte(i)) continue;
    for (const char* erro : {"ENOSPC", "EFBIG"}) {
      SCOPED_TRACE(std::string(erro) + " at write " + std::to_string(i) + ": " + escritas[i - 1]);
      corte = Preparar(++numero);
      args = corte.operacao;
      args.push_back("--falhar=" + std::to_string(i) + ":" + erro);
      const auto saida = Concluir(args);
      ContouACausa(saida);
      EXPECT_THAT(saida, testing::Not(Contains(HasSubstr("Houve um erro"))));
      DepoisDoCorte(corte);
    }
  }
}

}  // namespace
}  // namespace jox::test
