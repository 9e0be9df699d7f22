// The chain's document is its own, and so is everything it reads between its steps: whatever the
// operator opens while a document goes through the chain (the SINTEGRA page, the record editor
// with its audit, its save and preview and its "Fim", an RPS's preview, a finder, the mail
// screens and their "Anexar", a reprint, the month viewer and its timer, a correction letter of
// the located document), between its steps, inside the loops of its own (its step's pump, its
// preview, its box) and during a start's finishing, the chain sends, files, takes out of the
// watch folder, prints and mails its own document once, to its own recipients, and the
// operator's document and files stay the operator's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"
#include "support/MailInspector.h"
#include "support/SimuladorEventos.h"
#include "support/TestSockets.h"
#include "tests/fixtures/FormularioDeTeste.h"
#include "tests/fixtures/app/EmissaoComEmailFixture.h"
#include "txt/Auditor.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kContador[] = "contador@contabil.com.br";
constexpr char kBackup[] = "backup@empresa.com.br";
// The operator's document, filed before, and the chain's.
constexpr int kDoOperador = 805;
constexpr int kDaCadeia = 809;
// The ERP's next file, dropped while the chain works: its name sorts before the chain's, so the
// operator's screens that take the watch folder's first file take it.
constexpr int kDaPasta = 800;
// The recipient's CNPJ of nfe_5itens.txt (its E02 record).
constexpr char kCnpjDestinatario[] = "11444777000161";
constexpr char kImportando[] = " Importando as informações do arquivo !!! ";
constexpr char kDisponibilidade[] = "https://www.nfe.fazenda.gov.br/portal/disponibilidade.aspx";

std::string Cliente(int numero) { return "cliente" + std::to_string(numero) + "@loja.com.br"; }

// The road with the company's mail (one copy printed per document) and SEFAZ's protocol query, so
// the finders find what the chain filed, and her event service for the correction letter.
class DocumentoDaCadeia : public EmissaoComEmailFixture {
 protected:
  DocumentoDaCadeia() {
    sim.AddSefazService("/evento", RecepcaoEvento4({{135, "Evento registrado e vinculado a NF-e"}}));
    ServirConsulta(lote.Consulta4());
    Configurar();
  }

  // The settings as each start brings them back: the company's NFS-e municipality chosen with
  // the folder of its requests, and the watch folder's list on the window.
  void Configurar() {
    ConfigurarEmail();
    estado().setValue(C::S_NUMCOPIAS, 1);
    estado().setChecked(C::R_NFSEPREFQUELMARINDA);
    fs::create_directories(Pasta("NFSe/GERAXML"));
    estado().setText(C::E_NFSePathGeraXML, Pasta("NFSe/GERAXML").string());
    estado().setText(C::VETXT, entrada().string());
    estado().setText(C::E_SINTEGRACONS, "http://www.sintegra.gov.br/");
    estado().setText(C::E_SEFAZDISP1, kDisponibilidade);
  }

  // What the chain reads back from the window between its steps: its step lamps (a step acts
  // when its lamp is 40 wide), the duplicate's mark (its document is not sent again), the start
  // panel (hidden while the chain works, so no second document starts) and the automatic mode's
  // switch (hidden while the chain works: the mode says whether its failures wait for a click).
  std::vector<int> PainelDaCadeia() {
    std::vector<int> painel;
    for (C lampada : {C::OK_ASS, C::OK_XML, C::OK_VALIDOU, C::OK_TXRX, C::OK_TX, C::OK_DANFE,
                      C::OK_EMAIL})
      painel.push_back(estado().width(lampada));
    painel.push_back(estado().visible(C::P_DUPLICOK));
    painel.push_back(estado().visible(C::P_PROCNFE));
    painel.push_back(estado().visible(C::B_AUT));
    return painel;
  }

  // The ERP's next file dropped into the watch folder while the chain works.
  void SoltarDaPasta() { SoltarPara(kDaPasta, Cliente(kDaPasta)); }
  static std::string NomeDaPasta() { return "0000" + std::to_string(kDaPasta) + ".txt"; }
  // An RPS of the NFS-e dropped the same way; its name sorts first.
  void SoltarRps() {
    fs::copy_file(TestDataDir() / "nfse" / "rps_000123.txt", entrada() / "0000799_RPS.txt");
  }
  // An NFC-e (number 77) the ERP drops, first in the watch folder.
  void SoltarNFCe() {
    fs::copy_file(TestDataDir() / "txt" / "nfce_cartao.txt", entrada() / "0000798.txt");
  }

  // The operator's document issued whole, its mails sent; the server forgets them.
  void EmitirDoOperador() {
    SoltarPara(kDoOperador, Cliente(kDoOperador));
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    chaveOperador_ = ChaveDoNumero(kDoOperador);
    ASSERT_EQ(chaveOperador_.size(), 44u);
    ASSERT_EQ(smtp_->Messages().size(), 3u);
    impressora.jobs.clear();
    portas.dialogs.mensagens.clear();
  }

  // The finder of the search screen locates the operator's document by its number.
  void Localizar() {
    estado().setText(C::C_ANOACHA, "2024");
    estado().setValue(C::S_ACHANFE, kDoOperador);
    programa->localizacao.Image95Click();
  }

  // Whether the server took, since its `desde`-th message, one to that address naming the
  // operator's document.
  bool EnviadoPeloOperador(const std::string& para, std::size_t desde) {
    const std::vector<SmtpReceived> recebidas = smtp_->Messages();
    for (std::size_t i = desde; i < recebidas.size(); ++i)
      if (recebidas[i].rcptTo == std::vector<std::string>{para} &&
          recebidas[i].data.find(chaveOperador_) != std::string::npos)
        return true;
    return false;
  }

  // Whether a preview whose PDF is named with that text reached the printer.
  bool Previsto(const std::string& nome) {
    return std::any_of(impressora.jobs.begin(), impressora.jobs.end(), [&](const auto& j) {
      return j.preview && j.previewJob.pdfName.find(nome) != std::string::npos;
    });
  }

  // Whether a preview of the NF-e of that number, as its DANFE writes it, reached the printer.
  bool PrevistoComNumero(int numero) {
    const std::string n = std::to_string(numero);
    const std::string escrito = std::string(9 - n.size(), '0') + n;
    return std::any_of(impressora.jobs.begin(), impressora.jobs.end(), [&](const auto& j) {
      return j.preview && FormularioDeTeste::Texto(j).find(escrito) != std::string::npos;
    });
  }

  // The operator's screens, each as the operator drives it, and what it did of its own; the
  // number of the NF-e the operator's screens hold right after it (none: it loads no NF-e). The
  // screens that take the watch folder's first file come first; the last ones leave the
  // operator's own document in the operator's screens.
  struct Tela {
    const char* nome;
    std::function<void(DocumentoDaCadeia&)> abrir;
    std::function<bool(DocumentoDaCadeia&, std::size_t desde)> fez;
    std::optional<int> doOperador = kDoOperador;
  };
  static std::vector<Tela> Telas() {
    return {
        // Its import sets the component's model for an NFC-e, whatever the chain sends (its EPEC
        // too: below); the ERP takes its file back once looked at.
        {"pré-visualização de NFC-e",
         [](DocumentoDaCadeia& t) {
           t.SoltarNFCe();
           t.programa->ferramentasDocumento.Imag_previewClick();
           fs::remove(t.entrada() / "0000798.txt");
         },
         [](DocumentoDaCadeia& t, std::size_t) {
           return std::any_of(t.impressora.jobs.begin(), t.impressora.jobs.end(),
                              [](const auto& j) {
                                return j.preview && j.previewJob.caption == "DANFC-e";
                              });
         },
         77},
        {"SINTEGRA",
         [](DocumentoDaCadeia& t) {
           t.SoltarDaPasta();
           t.portas.clipboard.conteudo.clear();
           t.programa->links.L_SINTEGRAClick();
         },
         [](DocumentoDaCadeia& t, std::size_t) {
           return t.portas.clipboard.conteudo == kCnpjDestinatario;
         },
         kDaPasta},
        {"editor: abrir, auditar, gravar e pré-visualizar, Fim",
         [](DocumentoDaCadeia& t) {
           t.SoltarDaPasta();
           t.programa->editor.Image33Click();
           t.programa->auditor.Image103Click();
           t.programa->editor.Image99Click();
           t.programa->editor.TabSheet12Show();
         },
         [](DocumentoDaCadeia& t, std::size_t) {
           return !t.estado().visible(C::P_REESCREVER) &&
                  std::count(t.mensagens().begin(), t.mensagens().end(),
                             ResultadoAuditoria::kNadaEncontrado) == 1 &&
                  t.PrevistoComNumero(kDaPasta);
         },
         // The preview's document: the file it saved.
         kDaPasta},
        {"Destinatário",
         [](DocumentoDaCadeia& t) {
           t.SoltarDaPasta();
           t.programa->consultaDestinatario.Image115Click();
         },
         // Its query reads the file into the working text before it asks SEFAZ, whose
         // registry service this company has none of.
         [](DocumentoDaCadeia& t, std::size_t) {
           return t.programa->core.txt.caminho() == t.entrada() / NomeDaPasta() &&
                  std::any_of(t.mensagens().begin(), t.mensagens().end(), [](const std::string& m) {
                    return m.find("NfeConsultaCadastro") != std::string::npos;
                  });
         },
         std::nullopt},
        {"pré-visualização do RPS",
         [](DocumentoDaCadeia& t) {
           t.SoltarRps();
           t.programa->ferramentasDocumento.Imag_previewClick();
         },
         [](DocumentoDaCadeia& t, std::size_t) { return t.Previsto("RPS"); }, std::nullopt},
        {"localizador", [](DocumentoDaCadeia& t) { t.Localizar(); },
         [](DocumentoDaCadeia& t, std::size_t) {
           return !t.estado().visible(C::L_INTERROG) &&
                  t.estado().text(C::E_PATHREIMP).find(t.chaveOperador_) != std::string::npos;
         }},
        {"email do documento localizado",
         [](DocumentoDaCadeia& t) {
           t.Localizar();
           t.programa->ferramentasDocumento.Image48Click();
           t.estado().setText(C::E_2EMAIL, "operador@loja.com.br");
           t.programa->correio.email.Image50Click();
         },
         [](DocumentoDaCadeia& t, std::size_t desde) {
           return t.EnviadoPeloOperador("operador@loja.com.br", desde);
         }},
        {"vários XMLs: Anexar e enviar",
         [](DocumentoDaCadeia& t) {
           TelaVariosEmails& tela = t.programa->correio.variosEmails;
           tela.Image39Click();
           t.estado().setText(C::C_VANO, "2024");
           t.estado().setValue(C::S_VNFE, kDoOperador);
           tela.Image61Click();
           t.estado().setText(C::E_V2EMAIL, "varios@loja.com.br");
           tela.Image60Click();
         },
         [](DocumentoDaCadeia& t, std::size_t desde) {
           return t.EnviadoPeloOperador("varios@loja.com.br", desde);
         }},
        {"re-impressão do DANFE",
         [](DocumentoDaCadeia& t) {
           t.Localizar();
           t.programa->ferramentasDocumento.I_REIMPClick();
         },
         [](DocumentoDaCadeia& t, std::size_t) { return t.Previsto(t.chaveOperador_); }},
        {"visualizador do mês",
         [](DocumentoDaCadeia& t) {
           t.estado().setText(C::C_VEMES, "05");
           t.estado().setText(C::C_VEANO, "2024");
           // The operator looks for his own document among the month's.
           t.estado().setText(C::E_VE, t.chaveOperador_);
           t.programa->visualizadorMensal.BitBtn14Click();
           // Its timer's first tick, as the window's loop delivers it.
           t.programa->core.passo(T::T_VEPDF);
         },
         [](DocumentoDaCadeia& t, std::size_t) {
           const auto& pdfs = t.programa->visualizadorMensal.visualizador().pdfs();
           return pdfs.size() == 1 && !t.estado().timerOn(T::T_VEPDF);
         }},
        {"carta de correção do documento localizado",
         [](DocumentoDaCadeia& t) {
           t.Localizar();
           TelaEventos& eventos = t.programa->eventos;
           eventos.Image35Click();
           t.estado().setText(C::M_MOTIVO, "Endereco de entrega: Rua das Flores, 100 - fundos");
           t.programa->core.despacho.evento([&eventos] {
             eventos.B_PREPCANClick();
             eventos.B_CCClick();
           });
         },
         [](DocumentoDaCadeia& t, std::size_t desde) {
           return t.EnviadoPeloOperador(Cliente(kDoOperador), desde);
         }},
        {"disponibilidade da SEFAZ",
         [](DocumentoDaCadeia& t) { t.programa->links.L_CONSDISPClick(); },
         [](DocumentoDaCadeia& t, std::size_t) {
           const std::vector<std::string>& abertos = t.portas.enderecos.enderecos;
           return std::find(abertos.begin(), abertos.end(), kDisponibilidade) != abertos.end();
         },
         std::nullopt},
        {"duplo clique nas mensagens",
         [](DocumentoDaCadeia& t) {
           t.programa->emissao.cadeia.M_ERROSDblClick();
           t.mensagensFechadas_ = !t.estado().visible(C::M_ERROS);
         },
         [](DocumentoDaCadeia& t, std::size_t) { return t.mensagensFechadas_; }, std::nullopt},
    };
  }

  static bool DoOperador(const std::string& nome) {
    return nome.starts_with("0000800") || nome.starts_with("0000799");
  }
  // What the operator's screens left in the watch folder, as it was once they were done.
  std::map<std::string, std::string> DaPasta() {
    std::map<std::string, std::string> arquivos;
    for (const std::string& nome : Arquivos(entrada()))
      if (DoOperador(nome)) arquivos[nome] = ReadFile(entrada() / nome);
    return arquivos;
  }

  // What the chain did with its document of that number since the server's `desde`-th message:
  // sent and filed once, its input (`lido`: its bytes as dropped, empty when not known) filed
  // under its own name and out of the watch folder, printed once, mailed once to each of its own
  // recipients with its own files, its road ended.
  // A document issued in EPEC is filed without a batch send: its event goes instead.
  void ConferirCadeia(int numero, int enviosAntes, std::size_t desde, int envios = 1,
                      const std::string& lido = {}) {
    const std::string chave = ChaveDoNumero(numero);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(Envios() - enviosAntes, envios);
    EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")),
                HasSubstr("<nNF>" + std::to_string(numero) + "</nNF>"));
    EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
    const std::string nome = "0000" + std::to_string(numero) + ".txt";
    EXPECT_FALSE(fs::exists(entrada() / nome)) << "its input is still in the watch folder";
    if (!lido.empty()) {
      const fs::path arquivada = Pasta("TXT/P2024_05") / nome;
      EXPECT_TRUE(fs::exists(arquivada) && ReadFile(arquivada) == lido)
          << "its input is not filed with its own bytes";
    }

    int impressas = 0;
    for (const auto& j : impressora.jobs) impressas += !j.preview && j.job.title == chave;
    EXPECT_EQ(impressas, 1);

    // The chain's messages are those naming its number; none names the operator's document.
    const std::string referencia = " Nº: " + std::to_string(numero) + ".";
    std::vector<std::vector<std::string>> destinos;
    const std::vector<SmtpReceived> recebidas = smtp_->Messages();
    for (std::size_t i = desde; i < recebidas.size(); ++i) {
      const SmtpReceived& r = recebidas[i];
      const InspectedMail m = InspectMail(r.data, trabalho() / "inspecao");
      if (m.subject.find(referencia) == std::string::npos) {
        EXPECT_THAT(r.rcptTo, Not(testing::Contains(Cliente(numero)))) << m.subject;
        continue;
      }
      destinos.push_back(r.rcptTo);
      if (!chaveOperador_.empty()) {
        EXPECT_THAT(m.body, Not(HasSubstr(chaveOperador_))) << m.subject;
      }
      if (r.rcptTo == std::vector<std::string>{Cliente(numero)}) {
        EXPECT_THAT(m.body, HasSubstr("Nota Fiscal: " + std::to_string(numero) + "\n"));
        EXPECT_THAT(m.body, HasSubstr(chave));
      }
      ASSERT_FALSE(m.attachments.empty()) << m.subject;
      EXPECT_EQ(m.attachments[0].fileName, chave + "-nfe.xml");
      EXPECT_TRUE(ReadFile(m.attachments[0].savedAs) == ReadFile(Nfe() / (chave + "-nfe.xml")))
          << m.subject << ": its XML is not the filed document's";
      for (const InspectedAttachment& a : m.attachments)
        EXPECT_THAT(a.fileName, testing::StartsWith(chave)) << m.subject;
    }
    std::sort(destinos.begin(), destinos.end());
    EXPECT_THAT(destinos, ElementsAre(ElementsAre(kBackup), ElementsAre(Cliente(numero)),
                                      ElementsAre(kContador)));
  }

  // The operator's screens hold that document.
  void ConferirComponente(int numero) {
    TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
    ASSERT_EQ(notas.Count(), 1u);
    EXPECT_EQ(notas.Items(0).NFe().Ide.nNF, numero);
  }

  // Each screen opened in turn where the chain stands, as the operator drives it: none changes
  // what the chain reads back from the window, and each leaves its own document in the
  // operator's screens. The server's count of messages as each began.
  std::vector<std::size_t> AbrirTelas(const std::vector<Tela>& telas) {
    std::vector<std::size_t> desde;
    for (const Tela& tela : telas) {
      SCOPED_TRACE(tela.nome);
      desde.push_back(smtp_->Messages().size());
      const std::vector<int> painel = PainelDaCadeia();
      tela.abrir(*this);
      EXPECT_EQ(PainelDaCadeia(), painel) << "the operator's screen changed the chain's panel";
      if (tela.doOperador) ConferirComponente(*tela.doOperador);
    }
    return desde;
  }

  // Once the chain went on: each screen did its own work; the operator's screens kept their own
  // document, and the files the operator worked on in the watch folder are as the operator left
  // them (`daPasta`): none filed, none taken out.
  void ConferirOperador(const std::vector<Tela>& telas, const std::vector<std::size_t>& desde,
                        const std::map<std::string, std::string>& daPasta) {
    ASSERT_EQ(desde.size(), telas.size());
    for (std::size_t i = 0; i < telas.size(); ++i)
      EXPECT_TRUE(telas[i].fez(*this, desde[i]))
          << telas[i].nome << ": the operator's screen did not do its own work";
    ConferirComponente(kDoOperador);
    EXPECT_TRUE(DaPasta() == daPasta) << "the operator's file in the watch folder was touched";
    for (const std::string& arquivado : Arquivos(Pasta("TXT/P2024_05")))
      EXPECT_FALSE(DoOperador(arquivado)) << arquivado << " was filed";
  }

  std::string chaveOperador_;
  bool mensagensFechadas_ = false;
};

// Where in the chain's road the operator opens the screen: between its steps, while its copy is
// drawn on the printer's thread, or handled by a loop of the chain's own (its step's pump, its
// DANFE's preview, its box after an EPEC's registration), as the window delivers an event there.
enum class Ponto { Envio, Arquivamento, Desenho, Email, DentroDoPasso, NaPrevia, NaCaixaDoEpec };

struct CasoPonto {
  const char* nome;
  Ponto ponto;
};
void PrintTo(const CasoPonto& c, std::ostream* os) { *os << c.nome; }

class DocumentoDaCadeiaPonto : public DocumentoDaCadeia,
                               public testing::WithParamInterface<CasoPonto> {};

TEST_P(DocumentoDaCadeiaPonto, EachScreenLeavesTheChainsDocumentItsOwn) {
  const Ponto ponto = GetParam().ponto;
  EmitirDoOperador();
  // One emission of the chain's: every screen opened where the point asks.
  const std::vector<Tela> telas = Telas();
  const std::size_t desdeCadeia = smtp_->Messages().size();
  const int enviosAntes = Envios();
  {
    bool aberta = false;
    std::vector<std::size_t> desde;
    std::map<std::string, std::string> daPasta;
    const std::function<void()> abrir = [&] {
      if (aberta) return;
      aberta = true;
      desde = AbrirTelas(telas);
      daPasta = DaPasta();
    };
    // The printer, held while the copy is drawn where the point asks for it; let go at once when
    // the operator's screen itself waits for it (a preview waits for the print in flight).
    std::mutex m;
    std::condition_variable mudou;
    bool desenhando = false;
    bool liberada = ponto != Ponto::Desenho;
    impressora.antes = [&](bool previa) {
      if (previa) {
        // The chain's preview of its document, whose loop hands the window's events over.
        if (ponto == Ponto::NaPrevia && !aberta) programa->core.despacho.evento(abrir);
        return;
      }
      std::unique_lock lock(m);
      desenhando = true;
      mudou.notify_all();
      mudou.wait(lock, [&] { return liberada; });
    };
    const auto liberar = [&] {
      std::lock_guard lock(m);
      liberada = true;
      mudou.notify_all();
    };
    formulariosReais->emSegundoPlano()->aoAguardar = liberar;

    if (ponto == Ponto::DentroDoPasso) {
      // The operator's click handled while the filing step lets the window handle its events.
      portas.waiter.aoBombear = [&] {
        if (estado().text(C::G_STATUS) ==
            " Status da NFE: Transferindo XML e PDF para as pastas ... ")
          abrir();
      };
    }

    if (ponto == Ponto::NaPrevia) estado().setChecked(C::C_PREVIEW, true);
    if (ponto == Ponto::NaCaixaDoEpec) {
      // The box the chain shows once SEFAZ registered the EPEC, before it files the document.
      portas.dialogs.aoMostrar = [&](std::string_view texto) {
        if (texto == "Verifique o retorno para continuar ...") abrir();
      };
      estado().setChecked(C::R_NORMAL, false);
      estado().setChecked(C::R_EPEC);
    }
    SoltarPara(kDaCadeia, Cliente(kDaCadeia));
    const std::string lido = ReadFile(entrada() / ("0000" + std::to_string(kDaCadeia) + ".txt"));
    programa->emissao.cadeia.I_EMITEClick();
    if (ponto == Ponto::NaCaixaDoEpec) {
      // The contingency's justification confirmed on the event panel.
      ASSERT_TRUE(estado().visible(C::P_OUTROS));
      estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
      estado().setVisible(C::P_OUTROS, false);
      programa->emissao.importacao.importarEntrada();
    }
    switch (ponto) {
      case Ponto::Envio:
        Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
        ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
        abrir();
        break;
      case Ponto::Arquivamento:
        Rodar([&] { return estado().timerOn(T::T_TXRX); });
        ASSERT_TRUE(estado().timerOn(T::T_TXRX));
        abrir();
        break;
      case Ponto::Desenho: {
        ASSERT_TRUE(RodarAteImprimir());
        {
          std::unique_lock lock(m);
          mudou.wait(lock, [&] { return desenhando; });
        }
        abrir();
        liberar();
        break;
      }
      case Ponto::Email:
        Rodar([&] { return estado().timerOn(T::T_DANFE); });
        ASSERT_TRUE(estado().timerOn(T::T_DANFE));
        abrir();
        break;
      case Ponto::DentroDoPasso:
      case Ponto::NaPrevia:
      case Ponto::NaCaixaDoEpec:
        break;
    }
    RodarCadeia();
    portas.waiter.aoBombear = nullptr;
    portas.dialogs.aoMostrar = nullptr;
    impressora.antes = nullptr;
    formulariosReais->emSegundoPlano()->aoAguardar = nullptr;
    estado().setChecked(C::C_PREVIEW, false);
    estado().setChecked(C::R_EPEC, false);
    estado().setChecked(C::R_NORMAL);
    ASSERT_TRUE(aberta);
    ConferirCadeia(kDaCadeia, enviosAntes, desdeCadeia, ponto == Ponto::NaCaixaDoEpec ? 0 : 1,
                   lido);
    ConferirOperador(telas, desde, daPasta);
  }
}

INSTANTIATE_TEST_SUITE_P(Passos, DocumentoDaCadeiaPonto,
                         testing::Values(CasoPonto{"envio", Ponto::Envio},
                                         CasoPonto{"arquivamento", Ponto::Arquivamento},
                                         CasoPonto{"desenho", Ponto::Desenho},
                                         CasoPonto{"email", Ponto::Email},
                                         CasoPonto{"dentroDoPasso", Ponto::DentroDoPasso},
                                         CasoPonto{"naPrevia", Ponto::NaPrevia},
                                         CasoPonto{"naCaixaDoEpec", Ponto::NaCaixaDoEpec}),
                         [](const testing::TestParamInfo<CasoPonto>& i) {
                           return std::string(i.param.nome);
                         });

// The ERP drops its next file while the chain waits to send its document, and the operator looks
// the new file up on the SINTEGRA page: the chain files and takes out its own input, and the new
// file, left as it was, is the next one the operator sends.
TEST_F(DocumentoDaCadeia, TheOperatorsLookAtTheNextFileLeavesItToItsOwnEmission) {
  SoltarPara(801, Cliente(801));
  const std::string lido801 = ReadFile(entrada() / "0000801.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
  SoltarDaPasta();
  const std::string lido800 = ReadFile(entrada() / NomeDaPasta());
  programa->links.L_SINTEGRAClick();
  ASSERT_EQ(portas.clipboard.conteudo, kCnpjDestinatario);
  RodarCadeia();
  ConferirCadeia(801, 0, 0, 1, lido801);
  EXPECT_EQ(ReadFile(entrada() / NomeDaPasta()), lido800);

  const std::size_t desde = smtp_->Messages().size();
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  ConferirCadeia(kDaPasta, 1, desde, 1, lido800);
}

// The chain's import audits its file first and lets the window handle its events after it. The
// operator's clicks then on what reads the watch folder's next file into the working text (the
// SINTEGRA page's look, the recipient's lookup, the record editor) wait, told why, and the chain
// sends what its own file holds.
TEST_F(DocumentoDaCadeia, TheOperatorsLookDuringTheChainsImportWaitsForIt) {
  struct Caso {
    const char* nome;
    std::function<void()> clicar;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {"SINTEGRA", [this] { programa->links.L_SINTEGRAClick(); },
       {"Aguarde o fim da importação do arquivo 0000801.txt e tente de novo."}},
      {"Destinatário", [this] { programa->consultaDestinatario.Image115Click(); },
       {"Aguarde o fim da importação do arquivo 0000802.txt e tente de novo."}},
      {"Corrigir o TXT", [this] { programa->editor.Image33Click(); },
       {"Aguarde o fim da importação do arquivo 0000803.txt e tente de novo."}},
  };
  estado().setChecked(C::C_PREVIA);
  int numero = 801;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::size_t desde = smtp_->Messages().size();
    const int enviosAntes = Envios();
    SoltarPara(numero, Cliente(numero));
    const std::string nome = "0000" + std::to_string(numero) + ".txt";
    const std::string lido = ReadFile(entrada() / nome);
    // The ERP drops its next file, and the operator clicks, the second time the import lets the
    // window handle its events: its own file read and audited.
    int bombeadas = 0;
    portas.waiter.aoBombear = [&] {
      if (estado().text(C::G_STATUS) != kImportando || ++bombeadas != 2) return;
      SoltarDaPasta();
      c.clicar();
    };
    portas.dialogs.mensagens.clear();
    programa->emissao.cadeia.I_EMITEClick();
    portas.waiter.aoBombear = nullptr;
    ASSERT_EQ(bombeadas, 2);
    EXPECT_EQ(mensagens(), c.mensagens);
    RodarCadeia();
    ConferirCadeia(numero, enviosAntes, desde, 1, lido);
    EXPECT_TRUE(fs::exists(entrada() / NomeDaPasta()));
    fs::remove(entrada() / NomeDaPasta());
    ++numero;
  }
}

// An emission in EPEC waits for its justification on the event panel; meanwhile the operator
// looks at a file the ERP wrote wrong on the SINTEGRA page, whose import fails and leaves the
// preview flag checked. The justification confirmed, the chain's import is its own emission, not
// a preview.
TEST_F(DocumentoDaCadeia, TheChainsImportAfterTheOperatorsFailedLookIsItsEmission) {
  estado().setChecked(C::R_NORMAL, false);
  estado().setChecked(C::R_EPEC);
  SoltarPara(801, Cliente(801));
  const std::string lido801 = ReadFile(entrada() / "0000801.txt");
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(estado().visible(C::P_OUTROS));

  // Two documents in one file: refused before anything is imported.
  SoltarLinhas({"NOTAFISCAL|1|", "A|4.00|NFe|", "B|35|00000000|VENDA", "B|35|00000001|VENDA"},
               NomeDaPasta());
  programa->links.L_SINTEGRAClick();
  ASSERT_TRUE(estado().checked(C::C_GXML));

  estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
  estado().setVisible(C::P_OUTROS, false);
  programa->emissao.importacao.importarEntrada();
  RodarCadeia();
  ConferirCadeia(801, 0, 0, 0, lido801);
  EXPECT_TRUE(fs::exists(entrada() / NomeDaPasta()));
}

// A start that finishes the chain's document, owed from a day without a printer and with the mail
// server refusing: whatever the operator opens between its steps, the start prints and mails
// that document, and only it.
TEST_F(DocumentoDaCadeia, EachScreenDuringAStartLeavesTheOwedDocumentItsOwn) {
  EmitirDoOperador();
  // No printer and a mail port that is no number, in automatic mode: all of it owed.
  impressora.falha = "Nenhuma impressora instalada.";
  estado().setText(C::E_PORTA, "58 7");
  programa->emissao.cadeia.B_AUTClick();
  SoltarPara(kDaCadeia, Cliente(kDaCadeia));
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  programa->emissao.cadeia.B_AUTClick();
  const std::string chave = ChaveDoNumero(kDaCadeia);
  ASSERT_EQ(chave.size(), 44u);
  ASSERT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(testing::StartsWith(chave)));
  const int enviosAntes = Envios() - 1;

  Reiniciar();
  Configurar();
  impressora.falha.clear();
  impressora.jobs.clear();
  const std::size_t desdeCadeia = smtp_->Messages().size();
  portas.dialogs.mensagens.clear();
  programa->emissao.aoAbrirPainel();
  Rodar([&] { return estado().timerOn(T::T_TX) || estado().timerOn(T::T_DANFE); });
  const std::vector<Tela> telas = Telas();
  const std::vector<std::size_t> desde = AbrirTelas(telas);
  const auto daPasta = DaPasta();
  RodarCadeia();
  ConferirCadeia(kDaCadeia, enviosAntes, desdeCadeia);
  ConferirOperador(telas, desde, daPasta);
}

// An operator's preview of an NFC-e while the chain's NF-e waits to send its EPEC: the preview's
// import sets the component's model for its NFC-e, and the chain's EPEC goes as its own NF-e's
// all the same.
TEST_F(DocumentoDaCadeia, AnNFCePreviewBeforeAnNFesEPECLeavesItsSendItsOwn) {
  estado().setChecked(C::R_NORMAL, false);
  estado().setChecked(C::R_EPEC);
  SoltarPara(801, Cliente(801));
  const std::string lido801 = ReadFile(entrada() / "0000801.txt");
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(estado().visible(C::P_OUTROS));
  estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
  estado().setVisible(C::P_OUTROS, false);
  programa->emissao.importacao.importarEntrada();
  Rodar([&] { return estado().timerOn(T::T_XML); });
  ASSERT_TRUE(estado().timerOn(T::T_XML));

  SoltarNFCe();
  programa->ferramentasDocumento.Imag_previewClick();
  ASSERT_TRUE(std::any_of(impressora.jobs.begin(), impressora.jobs.end(), [](const auto& j) {
    return j.preview && j.previewJob.caption == "DANFC-e";
  })) << "the NFC-e was not previewed";

  RodarCadeia();
  ConferirCadeia(801, 0, 0, 0, lido801);
  EXPECT_TRUE(fs::exists(entrada() / "0000798.txt"));
}

// The settings the page saves while a document is on its way (the environment, the recipients,
// the mail server, the watch folder, the forms' options, copies and printer) apply from the next
// document: the one on its way is sent, filed, printed and mailed with those it entered the
// chain with, at each of its points, and so it is by the start that finishes it after a crash
// there; the page says so. The document enters with the items' additional information not
// printed, chosen while nothing was on its way: its printed form leaves it out.
TEST_F(DocumentoDaCadeia, ASettingsSaveDuringADocumentAppliesFromTheNextOne) {
  const fs::path entrada2 = Pasta("entrada2");
  fs::create_directories(entrada2);
  const std::string portaSemServidor = std::to_string(FreeLocalPort());
  // The settings each document enters with.
  const auto ajustesDaEntrada = [&] {
    estado().setChecked(C::R_AMBPROD);
    estado().setText(C::E_EMAILCONT, kContador);
    estado().setText(C::E_EMAILBKP, kBackup);
    estado().setText(C::E_PORTA, std::to_string(smtp_->Port()));
    estado().setText(C::E_PATHTXT, entrada().string());
    estado().setChecked(C::R_DANFEINFADPRODNAO);
    estado().setValue(C::S_NUMCOPIAS, 1);
    estado().setText(C::E_NOMEIMP, "");
  };
  // What the page saves meanwhile, and what a start brings back after it.
  const auto ajustesNovos = [&] {
    estado().setChecked(C::R_AMBHOMO);
    estado().setText(C::E_EMAILCONT, "novo.contador@contabil.com.br");
    estado().setText(C::E_EMAILBKP, "novo.backup@empresa.com.br");
    estado().setText(C::E_PORTA, portaSemServidor);
    estado().setText(C::E_PATHTXT, entrada2.string());
    estado().setChecked(C::R_DANFEINFADPRODSEP);
    estado().setValue(C::S_NUMCOPIAS, 2);
    estado().setText(C::E_NOMEIMP, "Impressora do Estoque");
  };
  struct Caso {
    const char* nome;
    T ponto;
    bool reinicio;
  };
  const Caso casos[] = {
      {"envio", T::T_VALIDOU, false},
      {"arquivamento", T::T_TXRX, false},
      {"impressão", T::T_TX, false},
      {"email", T::T_DANFE, false},
      {"arquivamento e reinício", T::T_TXRX, true},
      {"impressão e reinício", T::T_TX, true},
      {"email e reinício", T::T_DANFE, true},
  };
  int numero = 810;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(Pasta("Pendentes/Invalidas"));
    ajustesDaEntrada();
    SoltarPara(numero, Cliente(numero));
    const std::string lido = ReadFile(entrada() / ("0000" + std::to_string(numero) + ".txt"));
    const std::size_t desde = smtp_->Messages().size();
    const int enviosAntes = Envios();
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(c.ponto); });
    ASSERT_TRUE(estado().timerOn(c.ponto));

    portas.dialogs.mensagens.clear();
    programa->core.configuracao.Image36Click();
    ajustesNovos();
    programa->core.configuracao.Image11Click();
    EXPECT_THAT(mensagens(),
                ElementsAre("Os ajustes alterados valem a partir da próxima N.F.e./N.F.C.e.; a "
                            "N.F.e. nº " +
                            std::to_string(numero) +
                            ", que está sendo emitida, termina com os ajustes com que começou."));
    if (c.reinicio) {
      // A crash there, and a start with the settings saved; the server a start's owed mail goes
      // through is the one the settings name then (how a mail that failed on it is mended).
      Reiniciar();
      Configurar();
      ajustesNovos();
      estado().setText(C::E_PORTA, std::to_string(smtp_->Port()));
      programa->emissao.aoAbrirPainel();
    }
    RodarCadeia();
    ConferirCadeia(numero, enviosAntes, desde, 1, lido);
    EXPECT_THAT(Arquivos(entrada2), IsEmpty());
    EXPECT_FALSE(fs::exists(Pasta("Pendentes/Invalidas")))
        << "a mark of the document was set aside";

    const std::string chave = ChaveDoNumero(numero);
    int impressas = 0;
    for (const auto& j : impressora.jobs) {
      if (j.preview || j.job.title != chave) continue;
      ++impressas;
      EXPECT_EQ(j.copies, 1);
      EXPECT_EQ(j.printer, "");
      EXPECT_THAT(FormularioDeTeste::Texto(j), Not(HasSubstr("ITEM 1 DO PEDIDO")));
    }
    EXPECT_EQ(impressas, 1);
    EXPECT_THAT(ReadFile(Nfe() / (chave + "-nfe.xml")), HasSubstr("<tpAmb>1</tpAmb>"));
    ++numero;
  }
}

}  // namespace
}  // namespace jox::test
