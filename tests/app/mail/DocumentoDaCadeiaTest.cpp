// The chain's document is its own, and so is everything it reads between its steps: whatever the
// operator opens while a document goes through the chain (the SINTEGRA page, the record editor
// with its audit, its save and preview and its "Fim", an RPS's preview, a finder, the mail
// screens and their "Anexar", a reprint, the month viewer and its timer, a correction letter of
// the located document, the duplicate button, the record editor on the chain's own input, the
// finger of an earlier rejection after a look at another file), between its steps, inside the
// loops of its own (its step's pump, its preview, its box) and during a start's finishing, the
// chain sends, files, takes out of the watch folder, prints and mails its own document once, to
// its own recipients, and the operator's document and files stay the operator's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"
#include "support/MailInspector.h"
#include "support/SimuladorConsultas.h"
#include "txt/Auditor.h"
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
constexpr char kInutilizacao[] = "/ws/NFeInutilizacao4.asmx";

std::string Cliente(int numero) { return "cliente" + std::to_string(numero) + "@loja.com.br"; }

// The road with the company's mail (one copy printed per document) and SEFAZ's protocol query, so
// the finders find what the chain filed, and her event service for the correction letter.
class DocumentoDaCadeia : public EmissaoComEmailFixture {
 protected:
  DocumentoDaCadeia() {
    sim.AddSefazService("/evento", RecepcaoEvento4({{135, "Evento registrado e vinculado a NF-e"}}));
    // Her inutilização too, named in every section before the start that reads them.
    sim.AddSefazService(kInutilizacao, Inutilizacao4(false));
    const fs::path ini = trabalho() / "servicos.ini";
    WriteFile(ini, std::regex_replace(ReadFile(ini), std::regex("(\\[N[^\\]]*_SP_[PH]\\]\r\n)"),
                                      "$1NfeInutilizacao_4.00=" + sim.Url(kInutilizacao) + "\r\n"));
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

  // NF-e 801 started in EPEC, its chain waiting on the event panel for the justification; the
  // bytes the chain read.
  std::string EmitirEmEpec801() {
    estado().setChecked(C::R_NORMAL, false);
    estado().setChecked(C::R_EPEC);
    SoltarPara(801, Cliente(801));
    std::string lido = ReadFile(entrada() / "0000801.txt");
    programa->emissao.cadeia.I_EMITEClick();
    return lido;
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
    // What came before the chain's document, for the screen to work on (none: nothing).
    std::function<void(DocumentoDaCadeia&)> antes = {};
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
           t.lidoPeloDestinatario_ = t.programa->core.txt.caminho();
         },
         // Its query reads the file into the working text before it asks SEFAZ, whose
         // registry service this company has none of.
         [](DocumentoDaCadeia& t, std::size_t) {
           return t.lidoPeloDestinatario_ == t.entrada() / NomeDaPasta() &&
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
        {"busca: abrir e fechar a tela",
         [](DocumentoDaCadeia& t) {
           const std::string status = t.estado().text(C::G_STATUS);
           t.programa->pesquisaXml.Image20Click();
           t.statusMantido_ =
               t.estado().visible(C::P_PESQXML) && t.estado().text(C::G_STATUS) == status;
           t.programa->pesquisaXml.Image47Click();
         },
         [](DocumentoDaCadeia& t, std::size_t) { return t.statusMantido_; }, std::nullopt},
        {"duplicidade",
         [](DocumentoDaCadeia& t) {
           // The ERP's next file first in the watch folder; the click as the window delivers it.
           t.SoltarDaPasta();
           t.programa->core.despacho.evento([&t] { t.programa->duplicidade.Image55Click(); });
         },
         // Refused, told with the chain's document.
         [](DocumentoDaCadeia& t, std::size_t) {
           return std::count(t.mensagens().begin(), t.mensagens().end(),
                             "A N.F.e. nº " + std::to_string(kDaCadeia) +
                                 " está sendo emitida agora: aguarde o fim da emissão e tente de "
                                 "novo.") == 1;
         }},
        {"editor no TXT da cadeia",
         [](DocumentoDaCadeia& t) {
           // The operator opens "Corrigir o TXT" on the chain's own input (the other files of
           // the watch folder wait aside the while), types another GTIN for item 2, saves and
           // previews, and leaves with "Fim".
           const fs::path aparte = t.trabalho() / "aparte";
           fs::create_directories(aparte);
           std::vector<std::string> nomes;
           for (const std::string& nome : Arquivos(t.entrada()))
             if (nome != NomeDaCadeia()) {
               fs::rename(t.entrada() / nome, aparte / nome);
               nomes.push_back(nome);
             }
           t.programa->editor.Image33Click();
           for (const std::string& nome : nomes) fs::rename(aparte / nome, t.entrada() / nome);
           t.editorNaCadeia_ = t.estado().visible(C::P_REESCREVER);
           if (!t.editorNaCadeia_) return;
           const std::vector<std::string>& linhas = t.programa->core.txt.memo().linhas();
           for (int n = 0, i = 0; n < static_cast<int>(linhas.size()); ++n)
             if (linhas[static_cast<std::size_t>(n)].starts_with("I|") && ++i == 2)
               t.estado().setValue(C::S_REESCREVER, n);
           t.estado().setText(C::RE_TAB03, "7891000315507");
           t.programa->editor.sairCaixa(3);
           t.programa->editor.Image99Click();
           t.programa->editor.TabSheet12Show();
           t.programa->editor.fecharSemGravar();
         },
         // Refused both times, naming the chain's document, and nothing of it previewed; once
         // the chain's input is filed and gone, there is nothing of it to open.
         [](DocumentoDaCadeia& t, std::size_t) {
           const std::string recusa =
               "O arquivo " + NomeDaCadeia() + " não foi gravado: ele é a entrada da N.F.e. nº " +
               std::to_string(kDaCadeia) +
               ", que está sendo emitida com o texto lido na sua importação.";
           const auto vezes = [&t](const std::string& m) {
             return std::count(t.mensagens().begin(), t.mensagens().end(), m);
           };
           return !t.estado().visible(C::P_REESCREVER) &&
                  (t.editorNaCadeia_ ? vezes(recusa) == 2
                                     : vezes("Não há nenhum arquivo a ser corrigido.") == 1);
         },
         std::nullopt},
        {"localizador depois de olhar outro arquivo",
         // After the SINTEGRA page's look at the ERP's next file, the finger of the rejection
         // judged before the chain's document: the editor on the rejected document's own file,
         // a GTIN typed, "Fim".
         [](DocumentoDaCadeia& t) {
           t.programa->localizador.DEDOClick();
           t.localizadaNaRejeitada_ = t.estado().visible(C::P_REESCREVER) &&
                                      t.estado().text(C::L_TXTCAMINHO) ==
                                          (t.entrada() / NomeRejeitada()).string();
           if (!t.estado().visible(C::P_REESCREVER)) return;
           t.estado().setText(C::RE_TAB03, "SEM GTIN");
           t.programa->editor.sairCaixa(3);
           t.programa->editor.TabSheet12Show();
         },
         [](DocumentoDaCadeia& t, std::size_t) {
           return t.localizadaNaRejeitada_ && !t.estado().visible(C::P_REESCREVER) &&
                  Windows1252ToUtf8(ReadFile(t.entrada() / NomeRejeitada()))
                          .find("I|0002|SEM GTIN|PRODUTO 2|") != std::string::npos;
         },
         std::nullopt, [](DocumentoDaCadeia& t) { t.Rejeitar(); }},
    };
  }

  static std::string NomeDaCadeia() { return "0000" + std::to_string(kDaCadeia) + ".txt"; }
  // The document SEFAZ rejected before the chain's, on item 2's GTIN; its name sorts after the
  // chain's, so the chain's start takes its own.
  static constexpr int kRejeitada = 901;
  static std::string NomeRejeitada() { return "0000" + std::to_string(kRejeitada) + ".txt"; }
  void Rejeitar() {
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    for (std::string& l : linhas) {
      if (l.starts_with("B|")) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(kRejeitada) + "|");
      l = ReplaceAll(l, "|0002|SEM GTIN|", "|0002|7891000315507|");
    }
    SoltarLinhas(linhas, NomeRejeitada());
    lote.ProtocolosEmSequencia("", {{611, "Rejeição: Informado GTIN inválido [nItem:2]"}});
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    ASSERT_TRUE(estado().visible(C::P_FERRJOX));
    while (estado().timerOn(T::T_DEDO)) programa->core.passo(T::T_DEDO);
    portas.dialogs.mensagens.clear();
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
  // The search screen opened with the chain's status line as it was.
  bool statusMantido_ = false;
  fs::path lidoPeloDestinatario_;
  bool editorNaCadeia_ = false;
  bool localizadaNaRejeitada_ = false;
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
  for (const Tela& tela : telas)
    if (tela.antes) tela.antes(*this);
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
  const std::string lido801 = EmitirEmEpec801();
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
  // What came before the owed document does not survive the restart.
  std::vector<Tela> telas = Telas();
  std::erase_if(telas, [](const Tela& tela) { return static_cast<bool>(tela.antes); });
  const std::vector<std::size_t> desde = AbrirTelas(telas);
  const auto daPasta = DaPasta();
  RodarCadeia();
  ConferirCadeia(kDaCadeia, enviosAntes, desdeCadeia);
  ConferirOperador(telas, desde, daPasta);
}

// An event aimed at the chain's own document (a cancellation, a correction letter, an EPEC
// conciliation, an inutilização of its number) while that document is in the chain: refused with
// a text that names it, nothing sent to SEFAZ, and the chain sends, files, prints and mails its
// document as it would without them.
std::string EmEmissao(int numero) {
  return "A N.F.e. nº " + std::to_string(numero) +
         " está sendo emitida agora: aguarde o fim da emissão e tente de novo.";
}

class EventoNaCadeia : public DocumentoDaCadeia {
 protected:
  // The chain's document located as the operator locates it: by its number once it is filed,
  // else by reopening its XML in the chain's work folder.
  void LocalizarDaCadeia(int numero) {
    if (fs::exists(Nfe() / (Chave() + "-nfe.xml"))) {
      estado().setText(C::C_ANOACHA, "2024");
      estado().setValue(C::S_ACHANFE, numero);
      programa->localizacao.Image95Click();
    } else {
      portas.dialogs.arquivos.push_back(fs::path(estado().text(C::E_PATHGERAXML)) /
                                        (Chave() + "-nfe.xml"));
      programa->localizacao.Image46Click();
    }
  }

  // Each event as the operator drives it on the panel, aimed at the document of that number.
  struct Evento {
    const char* nome;
    std::function<void(EventoNaCadeia&, int numero)> tentar;
  };
  static void Confirmar(EventoNaCadeia& t, const std::string& motivo) {
    if (!t.estado().visible(C::P_OUTROS)) return;
    t.estado().setText(C::M_MOTIVO, motivo);
    TelaEventos& eventos = t.programa->eventos;
    t.programa->core.despacho.evento([&eventos] {
      eventos.B_PREPCANClick();
      eventos.B_CCClick();
    });
  }
  static std::vector<Evento> Eventos() {
    return {
        {"cancelamento",
         [](EventoNaCadeia& t, int) {
           t.programa->eventos.Image26Click();
           Confirmar(t, "Cliente desistiu da compra no balcao");
         }},
        {"carta de correção",
         [](EventoNaCadeia& t, int) {
           t.programa->eventos.Image35Click();
           Confirmar(t, "Endereco de entrega: Rua das Flores, 100 - fundos");
         }},
        {"conciliação",
         [](EventoNaCadeia& t, int) {
           t.programa->eventos.Image24Click();
           if (!t.estado().visible(C::P_OUTROS)) return;
           t.estado().setEnabled(C::B_CONC);
           TelaEventos& eventos = t.programa->eventos;
           t.programa->core.despacho.evento([&eventos] { eventos.B_CONCClick(); });
         }},
        {"inutilização",
         [](EventoNaCadeia& t, int numero) {
           t.programa->eventos.Image29Click();
           t.estado().setValue(C::S_AINU, 2024);
           t.estado().setValue(C::S_SERIEINU, 1);
           t.estado().setChecked(C::R_55INU);
           t.estado().setValue(C::S_NINU, numero);
           Confirmar(t, "Numero saltado por falha do sistema do ERP");
           // Refused, the panel waits as it was for another try.
           if (t.estado().visible(C::P_OUTROS)) t.programa->eventos.Image27Click();
         }},
    };
  }

  // Every event tried on the document of that number: each refused with its one box.
  void TentarEventos(int numero) {
    for (const Evento& e : Eventos()) {
      SCOPED_TRACE(e.nome);
      portas.dialogs.mensagens.clear();
      e.tentar(*this, numero);
      EXPECT_THAT(mensagens(), ElementsAre(EmEmissao(numero)));
      EXPECT_FALSE(estado().visible(C::P_OUTROS));
    }
  }

  // What SEFAZ received of events and inutilizações, the EPEC's national registration apart.
  int Pedidos(const std::string& servico) const {
    int n = 0;
    for (const SimRequest& r : sim.Requests()) n += r.target == servico;
    return n;
  }
};

enum class PontoEvento { Envio, Arquivamento, Desenho, Email, Fim, EpecValidacao };
struct CasoEvento {
  const char* nome;
  PontoEvento ponto;
};
void PrintTo(const CasoEvento& c, std::ostream* os) { *os << c.nome; }

class EventoNaCadeiaPonto : public EventoNaCadeia,
                            public testing::WithParamInterface<CasoEvento> {};

TEST_P(EventoNaCadeiaPonto, AnEventOnTheChainsDocumentWaitsForTheEndOfItsEmission) {
  const PontoEvento ponto = GetParam().ponto;
  const bool epec = ponto == PontoEvento::EpecValidacao;
  constexpr int kNumero = 801;
  SoltarPara(kNumero, Cliente(kNumero));
  const std::string lido = ReadFile(entrada() / "0000801.txt");
  std::optional<ImpressoraRetida> retida;
  if (ponto == PontoEvento::Desenho) retida.emplace(impressora);
  if (epec) {
    estado().setChecked(C::R_NORMAL, false);
    estado().setChecked(C::R_EPEC);
  }
  programa->emissao.cadeia.I_EMITEClick();
  if (epec) {
    ASSERT_TRUE(estado().visible(C::P_OUTROS));
    estado().setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
    estado().setVisible(C::P_OUTROS, false);
    programa->emissao.importacao.importarEntrada();
  }
  const auto ate = [&](T passo) {
    Rodar([&] { return estado().timerOn(passo); });
    ASSERT_TRUE(estado().timerOn(passo));
  };
  switch (ponto) {
    case PontoEvento::Envio:
      ate(T::T_VALIDOU);
      break;
    case PontoEvento::Arquivamento:
      ate(T::T_TXRX);
      break;
    case PontoEvento::Desenho:
      ASSERT_TRUE(RodarAteImprimir());
      retida->esperarDesenho();
      // Whatever waits for the printer on the window's thread lets the copy go first.
      formulariosReais->emSegundoPlano()->aoAguardar = [&] { retida->liberar(); };
      break;
    case PontoEvento::Email:
      ate(T::T_DANFE);
      break;
    case PontoEvento::Fim:
      ate(T::T_EMAIL);
      break;
    case PontoEvento::EpecValidacao:
      ate(T::T_XML);
      break;
  }
  LocalizarDaCadeia(kNumero);
  TentarEventos(kNumero);
  if (retida) retida->liberar();
  RodarCadeia();
  formulariosReais->emSegundoPlano()->aoAguardar = nullptr;
  EXPECT_EQ(Pedidos("/evento"), 0);
  EXPECT_EQ(Pedidos(kInutilizacao), 0);
  if (epec) {
    EXPECT_EQ(Pedidos("/an/epec"), 1);
  }
  ConferirCadeia(kNumero, 0, 0, epec ? 0 : 1, lido);
  // The locate's query left nothing in the chain's work folder.
  EXPECT_THAT(Arquivos(estado().text(C::E_PATHGERAXML)), IsEmpty());
  estado().setChecked(C::R_EPEC, false);
  estado().setChecked(C::R_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Passos, EventoNaCadeiaPonto,
                         testing::Values(CasoEvento{"envio", PontoEvento::Envio},
                                         CasoEvento{"arquivamento", PontoEvento::Arquivamento},
                                         CasoEvento{"desenho", PontoEvento::Desenho},
                                         CasoEvento{"email", PontoEvento::Email},
                                         CasoEvento{"fim", PontoEvento::Fim},
                                         CasoEvento{"epecValidacao", PontoEvento::EpecValidacao}),
                         [](const testing::TestParamInfo<CasoEvento>& i) {
                           return std::string(i.param.nome);
                         });

// The start finishes a document whose print and mail were owed: an event on it meanwhile waits
// for that end as during its emission.
TEST_F(EventoNaCadeia, AnEventOnTheDocumentAStartFinishesWaitsForItsEnd) {
  impressora.falha = "Nenhuma impressora instalada.";
  estado().setText(C::E_PORTA, "58 7");
  programa->emissao.cadeia.B_AUTClick();
  SoltarPara(kDaCadeia, Cliente(kDaCadeia));
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  programa->emissao.cadeia.B_AUTClick();
  ASSERT_EQ(ChaveDoNumero(kDaCadeia).size(), 44u);
  const int enviosAntes = Envios() - 1;

  Reiniciar();
  Configurar();
  impressora.falha.clear();
  impressora.jobs.clear();
  const std::size_t desde = smtp_->Messages().size();
  programa->emissao.aoAbrirPainel();
  Rodar([&] { return estado().timerOn(T::T_TX) || estado().timerOn(T::T_DANFE); });
  ASSERT_TRUE(programa->emissao.cadeia.ocupada());
  LocalizarDaCadeia(kDaCadeia);
  TentarEventos(kDaCadeia);
  RodarCadeia();
  EXPECT_EQ(Pedidos("/evento"), 0);
  EXPECT_EQ(Pedidos(kInutilizacao), 0);
  ConferirCadeia(kDaCadeia, enviosAntes, desde);
}

// An inutilização of a number the ERP queued in the watch folder goes only once the operator,
// asked naming that file, says so.
TEST_F(EventoNaCadeia, AnInutilizacaoOfAQueuedNumberAsksNamingItsFile) {
  SoltarPara(802, Cliente(802));
  const std::string pergunta =
      "O arquivo 0000802.txt da pasta de entrada traz a N.F.e. nº 802 da série 1, que ainda "
      "vai ser emitida.\rDeseja mesmo inutilizar o número 802?";
  for (const bool sim : {false, true}) {
    SCOPED_TRACE(sim ? "sim" : "não");
    portas.dialogs.perguntas.clear();
    portas.dialogs.respostas = {sim};
    Eventos().back().tentar(*this, 802);
    EXPECT_THAT(portas.dialogs.perguntas, ElementsAre(pergunta));
    EXPECT_EQ(Pedidos(kInutilizacao), sim ? 1 : 0);
  }
  EXPECT_TRUE(fs::exists(entrada() / "0000802.txt"));
}

// While the chain's copy is drawn on the printer's thread, the operator cancels his own document:
// the cancellation's preview waits for that copy in a box whose loop keeps the window answering,
// never on the window's thread itself. Given up, the box leaves what SEFAZ registered owed, told;
// the same cancellation sent again finishes from its mark once the copy is drawn, without going
// to SEFAZ again; the chain ends as without it.
TEST_F(EventoNaCadeia, AnEventsPrintWaitsForTheChainsCopyWithTheWindowAnswering) {
  EmitirDoOperador();
  const std::size_t desdeCadeia = smtp_->Messages().size();
  const int enviosAntes = Envios();
  std::optional<ImpressoraRetida> retida;
  retida.emplace(impressora);
  SoltarPara(kDaCadeia, Cliente(kDaCadeia));
  const std::string lido = ReadFile(entrada() / ("0000" + std::to_string(kDaCadeia) + ".txt"));
  programa->emissao.cadeia.I_EMITEClick();
  ASSERT_TRUE(RodarAteImprimir());
  retida->esperarDesenho();
  ImpressoraEmSegundoPlano* fundo = formulariosReais->emSegundoPlano();
  bool janelaParada = false;
  fundo->aoAguardar = [&] {
    janelaParada = true;
    retida->liberar();
  };
  // The first box the operator gives up while the copy is drawn; inside the second the window
  // answers, and the chain's copy ends meanwhile.
  int caixas = 0;
  portas.dialogs.aoAguardar = [&](std::string_view) {
    if (++caixas == 1) return;
    retida->liberar();
    fundo->esperar();
  };
  Localizar();
  Eventos().front().tentar(*this, kDoOperador);
  EXPECT_EQ(Pedidos("/evento"), 1);
  EXPECT_THAT(Arquivos(Pasta("EventosPendentes")), ElementsAre(testing::StartsWith("110111")));
  EXPECT_TRUE(std::any_of(mensagens().begin(), mensagens().end(), [](const std::string& m) {
    return m.find("o restante não pôde ser concluído: a impressão ficou para depois enquanto a "
                  "impressora imprimia o documento em emissão.") != std::string::npos;
  })) << testing::PrintToString(mensagens());

  Eventos().front().tentar(*this, kDoOperador);
  portas.dialogs.aoAguardar = nullptr;
  fundo->aoAguardar = nullptr;
  EXPECT_FALSE(janelaParada) << "the window's thread waited for the chain's copy";
  const std::string espera =
      "A impressora está imprimindo o documento em emissão: aguarde, o evento é impresso em "
      "seguida.";
  EXPECT_THAT(portas.dialogs.esperas, ElementsAre(espera, espera));
  EXPECT_EQ(Pedidos("/evento"), 1);
  EXPECT_THAT(Arquivos(Pasta("EventosPendentes")), IsEmpty());
  // The chain's copy first, then the cancellation's preview.
  ASSERT_GE(impressora.jobs.size(), 2u);
  EXPECT_FALSE(impressora.jobs.front().preview);
  EXPECT_TRUE(impressora.jobs.back().preview);
  RodarCadeia();
  ConferirCadeia(kDaCadeia, enviosAntes, desdeCadeia, 1, lido);
}

// A document whose print and mail a start owes, cancelled meanwhile by the operator: the start
// prints it marked cancelled and does not mail it as authorised; its mail is owed no more, and
// the panel, the log and the status line tell so.
struct CasoCancelada {
  const char* nome;
  int modelo;
  int numero;
  const char* marca;  // what the cancelled form prints
};
void PrintTo(const CasoCancelada& c, std::ostream* os) { *os << c.nome; }

class DocumentoCanceladoNaPartida : public EventoNaCadeia,
                                    public testing::WithParamInterface<CasoCancelada> {};

TEST_P(DocumentoCanceladoNaPartida, TheOwedPrintIsTheCancelledFormAndTheOwedMailIsDropped) {
  const CasoCancelada& c = GetParam();
  // One receipt printed for each NFC-e too.
  estado().setValue(C::S_NUMCOPIASC, 1);
  impressora.falha = "Nenhuma impressora instalada.";
  estado().setText(C::E_PORTA, "58 7");
  programa->emissao.cadeia.B_AUTClick();
  if (c.modelo == 55)
    SoltarPara(c.numero, Cliente(c.numero));
  else
    Soltar("nfce_cartao.txt", "0000077.txt");
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  programa->emissao.cadeia.B_AUTClick();
  const std::string chave = ChaveDoNumero(c.numero);
  ASSERT_EQ(chave.size(), 44u);
  ASSERT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(testing::StartsWith(chave)));

  // The printer and the mail server back, the operator cancels it.
  impressora.falha.clear();
  estado().setText(C::E_PORTA, std::to_string(smtp_->Port()));
  estado().setText(C::C_ANOACHA, "2024");
  if (c.modelo == 55) {
    estado().setValue(C::S_ACHANFE, c.numero);
    programa->localizacao.Image95Click();
  } else {
    estado().setValue(C::S_ACHANFCE, c.numero);
    programa->localizacao.Image108Click();
  }
  Eventos().front().tentar(*this, c.numero);
  ASSERT_EQ(Pedidos("/evento"), 1);
  ASSERT_TRUE(fs::exists(Pasta("Evento/P2024_05") / ("110111" + chave + "01-procEventoNFe.xml")));

  Reiniciar();
  Configurar();
  estado().setValue(C::S_NUMCOPIASC, 1);
  impressora.jobs.clear();
  portas.log.linhas.clear();
  const std::size_t desde = smtp_->Messages().size();
  programa->emissao.aoAbrirPainel();
  Rodar([&] { return estado().timerOn(T::T_TX) || estado().timerOn(T::T_DANFE); });
  RodarCadeia();

  std::vector<std::string> impressas;
  for (const auto& j : impressora.jobs)
    if (!j.preview && j.job.title.find(chave) != std::string::npos)
      impressas.push_back(FormularioDeTeste::Texto(j));
  ASSERT_EQ(impressas.size(), 1u);
  EXPECT_THAT(impressas[0], HasSubstr(c.marca));
  const std::string referencia = " Nº: " + std::to_string(c.numero) + ".";
  const std::vector<SmtpReceived> recebidas = smtp_->Messages();
  for (std::size_t i = desde; i < recebidas.size(); ++i)
    EXPECT_THAT(InspectMail(recebidas[i].data, trabalho() / "inspecao").subject,
                Not(HasSubstr(referencia)));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  EXPECT_EQ(estado().text(C::G_STATUS),
            " Status da NFE: Processo encerrado; documento cancelado, email não enviado !!! ");
  const std::string aviso = std::string(c.modelo == 55 ? "A N.F.e. nº " : "A N.F.C.e. nº ") +
                            std::to_string(c.numero) + " (chave " + chave +
                            ") foi cancelada: o seu email de documento autorizado não é "
                            "enviado ao cliente, ao contador e ao backup, e deixa de ficar "
                            "pendente.";
  EXPECT_TRUE(std::any_of(portas.log.linhas.begin(), portas.log.linhas.end(),
                          [&](const std::string& l) { return l.find(aviso) != std::string::npos; }))
      << testing::PrintToString(portas.log.linhas);
}

INSTANTIATE_TEST_SUITE_P(Modelos, DocumentoCanceladoNaPartida,
                         testing::Values(CasoCancelada{"nfe", 55, kDaCadeia, "NF-e CANCELADA"},
                                         CasoCancelada{"nfce", 65, 77, "NFC-e CANCELADA"}),
                         [](const testing::TestParamInfo<CasoCancelada>& i) {
                           return std::string(i.param.nome);
                         });

// An operator's preview of an NFC-e while the chain's NF-e waits to send its EPEC: the preview's
// import sets the component's model for its NFC-e, and the chain's EPEC goes as its own NF-e's
// all the same.
TEST_F(DocumentoDaCadeia, AnNFCePreviewBeforeAnNFesEPECLeavesItsSendItsOwn) {
  const std::string lido801 = EmitirEmEpec801();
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
  const std::string portaSemServidor = std::to_string(RefusingLocalPort());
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

// Every value the chain reads back between its steps, each writer of it that an operator's click
// reaches while a document is in the chain, and why that click cannot change the chain's
// document. Each writer is clicked while the chain's document waits for its send, its value read
// back as the chain reads it; the chain then sends, files, prints and mails its own document.
TEST_F(DocumentoDaCadeia, EachValueTheChainReadsBackStaysItsOwnWhateverTheOperatorWrites) {
  // The lambdas below reach the fixture's members as the test itself does.
  using Self = std::remove_reference_t<decltype(*this)>;
  // How the chain reads each value back.
  const std::map<std::string, std::function<std::string(Self&)>> lidoPelaCadeia = {
      // What it files, and removes from the watch folder only while the file still holds it.
      {"bytes da entrada",
       [](Self& t) {
         const auto& lida = t.programa->emissao.cadeia.entradaLida();
         return (lida ? lida->bytes : std::string("(nada guardado)")) + "|" +
                ReadFile(t.entrada() / NomeDaCadeia());
       }},
      // The document it signed from its records, which it sends and files.
      {"documento da cadeia",
       [](Self& t) {
         const DocumentSession::Uso daCadeia(t.programa->core.documento);
         TNotasFiscais& notas = t.programa->core.zelt.NotasFiscais();
         return notas.Count() == 1 ? notas.Items(0).XMLAssinado() : std::string("(nenhum)");
       }},
      {"configuração do componente",
       [](Self& t) {
         const DocumentSession::Uso daCadeia(t.programa->core.documento);
         TConfiguracoesNFe& c = t.programa->core.zelt.Configuracoes();
         return std::to_string(c.Geral().ModeloDF()) + "|" + std::to_string(c.Geral().VersaoDF) +
                "|" + std::to_string(c.Geral().FormaEmissao()) + "|" +
                std::to_string(c.WebServices().Ambiente) + "|" + c.Geral().IdCSC() + "|" +
                c.Geral().CSC();
       }},
      {"G_STATUS", [](Self& t) { return t.estado().text(C::G_STATUS); }},
      // Whether the finger shown points at the chain's own failure.
      {"P_FERRJOX",
       [](Self& t) {
         return std::string(t.programa->emissao.cadeia.dedoNoDocumento() ? "sim" : "não");
       }},
      // Its own input, whatever the label shows.
      {"L_TXTCAMINHO",
       [](Self& t) {
         const DocumentSession::Uso daCadeia(t.programa->core.documento);
         return t.programa->emissao.cadeia.entrada().string();
       }},
  };
  struct Escrita {
    // The value the chain reads back, the operator's click that writes it, and why that cannot
    // change the chain's document.
    const char* valor;
    const char* escritor;
    const char* porque;
    // What the chain reads to tell (a value it reads only inside the act that writes it, or one
    // that times its work, is told by the document itself).
    const char* lido;
    std::function<void(Self&)> clicar;
  };
  const auto editarPrimeiro = [](Self& t, bool fim) {
    t.programa->editor.Image33Click();
    if (!t.estado().visible(C::P_REESCREVER)) return;
    t.estado().setText(C::RE_TAB03, "NATUREZA EDITADA");
    t.programa->editor.sairCaixa(3);
    if (fim) t.programa->editor.TabSheet12Show();
    if (t.estado().visible(C::P_REESCREVER)) t.programa->editor.fecharSemGravar();
  };
  const auto configurar = [](Self& t, const std::function<void()>& mudar) {
    t.programa->core.configuracao.Image36Click();
    mudar();
    t.programa->core.configuracao.Image11Click();
  };
  const fs::path entrada2 = Pasta("entrada2");
  fs::create_directories(entrada2);
  const Escrita escritas[] = {
      {"bytes da entrada", "\"Corrigir o TXT\" no arquivo da cadeia, um campo mudado, \"Fim\"",
       "a cadeia envia e arquiva o texto que a sua importação leu; toda gravação de um TXT passa "
       "pela recusa da cadeia para a sua entrada",
       "bytes da entrada", [&](Self& t) { editarPrimeiro(t, true); }},
      {"texto de trabalho", "SINTEGRA, que lê o próximo arquivo do ERP",
       "a cadeia lê os registros do texto de trabalho só na sua importação, sob a sua reserva; "
       "depois trabalha com o documento que assinou",
       "documento da cadeia",
       [](Self& t) {
         t.SoltarDaPasta();
         t.programa->links.L_SINTEGRAClick();
       }},
      {"configuração do componente", "pré-visualização de uma NFC-e",
       "modelo, versão, tipo de emissão, ambiente e CSC estão no conjunto da cadeia, que troca de "
       "lugar com o do operador a cada ato",
       "configuração do componente",
       [](Self& t) {
         t.SoltarNFCe();
         t.programa->ferramentasDocumento.Imag_previewClick();
         fs::remove(t.entrada() / "0000798.txt");
       }},
      {"configuração do componente", "configurações: homologação e EPEC escolhidos",
       "a página muda o conjunto do operador; o documento na cadeia termina com o que trouxe ao "
       "entrar nela",
       "configuração do componente",
       [&](Self& t) {
         configurar(t, [&] {
           t.estado().setChecked(C::R_AMBHOMO);
           t.estado().setChecked(C::R_EPEC);
         });
       }},
      {"G_STATUS", "pré-visualização de um arquivo que falha",
       "a falha de um ato do operador é dita a ele, nomeando o arquivo; a linha de status é da "
       "cadeia",
       "G_STATUS",
       [](Self& t) {
         t.SoltarLinhas({"NOTAFISCAL|1|", "A|4.00|NFe|", "B|35|00000000|VENDA",
                         "B|35|00000001|VENDA"},
                        "0000797.txt");
         t.programa->links.L_SINTEGRAClick();
         fs::remove(t.entrada() / "0000797.txt");
       }},
      {"G_STATUS", "busca: abrir e fechar a tela",
       "a busca só reinicia o painel quando nenhum documento está na cadeia", "G_STATUS",
       [](Self& t) {
         t.programa->pesquisaXml.Image20Click();
         t.programa->pesquisaXml.Image47Click();
       }},
      {"G_STATUS", "duplo clique nas mensagens",
       "com um documento na cadeia, o duplo clique só fecha as mensagens", "G_STATUS",
       [](Self& t) { t.programa->emissao.cadeia.M_ERROSDblClick(); }},
      {"P_PREVIA", "\"Corrigir o TXT\" no próximo arquivo (o cursor move a barra)",
       "só a pausa da recuperação de duplicidade entre as suas consultas lê a barra, e a "
       "recuperação do operador é recusada enquanto outro documento está na cadeia; a barra marca "
       "o tempo da próxima consulta, nunca qual documento",
       "documento da cadeia", [&](Self& t) { editarPrimeiro(t, false); }},
      {"P_FERRJOX", "o dedo da rejeição anterior, clicado, e o editor fechado",
       "a cadeia só toma o dedo por seu quando ele aponta para a falha do seu próprio documento, "
       "guardada com a falha",
       "P_FERRJOX",
       [](Self& t) {
         t.programa->localizador.DEDOClick();
         if (t.estado().visible(C::P_REESCREVER)) t.programa->editor.fecharSemGravar();
       }},
      {"P_FERRJOX", "configurações: abrir e sair (esconde o dedo)",
       "a cadeia só toma o dedo por seu quando ele aponta para a falha do seu próprio documento",
       "P_FERRJOX", [&](Self& t) { configurar(t, [] {}); }},
      {"M_ERROS", "localizador por número, que escreve o seu relatório nas mensagens",
       "a cadeia lê o painel de mensagens só no ato que o escreve (o localizador logo depois do "
       "texto da falha, sem eventos no meio); o que lê de uma falha depois disso é guardado com ela",
       "documento da cadeia", [](Self& t) { t.Localizar(); }},
      {"L_TXTCAMINHO", "\"Corrigir o TXT\" no próximo arquivo (o rótulo nomeia o arquivo aberto)",
       "o rótulo só mostra; a entrada da cadeia é a sua, uma por dono", "L_TXTCAMINHO",
       [&](Self& t) { editarPrimeiro(t, false); }},
      {"L_TXTCAMINHO", "configurações: outra pasta dos TXT",
       "a pasta nova vale a partir do próximo documento; a entrada da cadeia é a sua",
       "L_TXTCAMINHO",
       [&](Self& t) {
         configurar(t, [&] { t.estado().setText(C::E_PATHTXT, entrada2.string()); });
       }},
  };

  EmitirDoOperador();
  Rejeitar();
  SoltarPara(kDaCadeia, Cliente(kDaCadeia));
  const std::string lido = ReadFile(entrada() / NomeDaCadeia());
  const std::size_t desde = smtp_->Messages().size();
  const int enviosAntes = Envios();
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
  // The finger an earlier document left up is not the chain's.
  ASSERT_TRUE(estado().visible(C::P_FERRJOX));
  EXPECT_FALSE(programa->emissao.cadeia.dedoNoDocumento());
  const std::vector<int> painel = PainelDaCadeia();
  for (const Escrita& e : escritas) {
    SCOPED_TRACE(std::string(e.valor) + " <- " + e.escritor);
    const auto& ler = lidoPelaCadeia.at(e.lido);
    const std::string antes = ler(*this);
    const std::string documento = lidoPelaCadeia.at("documento da cadeia")(*this);
    e.clicar(*this);
    EXPECT_EQ(ler(*this), antes) << e.porque;
    EXPECT_EQ(lidoPelaCadeia.at("documento da cadeia")(*this), documento) << e.porque;
    EXPECT_EQ(PainelDaCadeia(), painel) << e.porque;
  }
  configurar(*this, [&] {
    estado().setText(C::E_PATHTXT, entrada().string());
    estado().setChecked(C::R_NORMAL);
    estado().setChecked(C::R_AMBPROD);
  });
  RodarCadeia();
  ConferirCadeia(kDaCadeia, enviosAntes, desde, 1, lido);
}

}  // namespace
}  // namespace jox::test
