#include "app/core/ConfigJox.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/core/AparenciaJanela.h"
#include "app/core/Fabricante.h"
#include "app/core/Reinicio.h"
#include "app/core/TravaPastaTrabalho.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "txt/LineSplitter.h"

namespace jox {

namespace {

using C = Controle;

// How a line's values map to its controls.
enum class Forma : std::uint8_t {
  Texto,         // f2 is the control's text
  Marca,         // f2 "S" checks the box (or the radio button); written "S"/"N"
  Numero,        // f2 is the spin edit's value
  Escolha,       // f2 is the code of the radio button to check; none checked: no line
  FormaEmissao,  // as Escolha, and a value that is not a number checks normal emission
  Par,           // f2 equal to the first button's code checks it, anything else the second
  Campos,        // f2, f3, ... each into its control by the control's kind
  Cnpj,          // the company's number and state
  Empresa,       // the company's name, into both name edits
  HVerao,        // the summer-time date, and the flag written from the "yes" button
  Vtt,           // the fade speed
  CnpjContato,   // a contact CNPJ in its mask
  LarguraCodigo, // the DANFE's code column: 0, or the nearest width the forms can draw
  SoEscrita,     // written, never read
  Definido       // f2 is the control's text; a hidden edit never set writes nothing
};

constexpr std::string_view kChaveHVerao = "HVERAO";

struct LinhaConfig {
  std::string_view chave;
  Forma forma;
  std::array<Controle, 5> c{};
  int n = 1;
};

constexpr LinhaConfig kLinhas[] = {
    {"CONEXÃO", Forma::Texto, {C::E_CONEXAO}},
    {"CNPJ", Forma::Cnpj, {C::E_NETCODE, C::E_NETUF}, 2},
    {"RAZAO", Forma::Texto, {C::E_NETRAZAO}},
    {"EMPRESA", Forma::Empresa, {C::E_CONFIGNOME, C::E_NETNOME}},
    {"CONTATO", Forma::Texto, {C::E_CONFIGCONTATO}},
    {"FONES", Forma::Texto, {C::E_CONFIGFONES}},
    {"PATHTXT", Forma::Texto, {C::E_PATHTXT}},
    {"ESPERATXT", Forma::Numero, {C::S_ESPERATXT}},
    {"PATHPDF", Forma::Texto, {C::E_PATHPDF}},
    {"PATHSXML", Forma::Marca, {C::C_SXML}},
    {"PATHSPDF", Forma::Marca, {C::C_SPDF}},
    {"PATHCONSCAD", Forma::Texto, {C::E_PATHCONSCAD}},
    {"PATHBOLBAN1", Forma::Texto, {C::E_PATHBOLBAN1}},
    {"PATHBOLBAN2", Forma::Texto, {C::E_PATHBOLBAN2}},
    {"PATHBOLBAN3", Forma::Texto, {C::E_PATHBOLBAN3}},
    {"PATHBOLBAN4", Forma::Texto, {C::E_PATHBOLBAN4}},
    {"PATHBOLBAN5", Forma::Texto, {C::E_PATHBOLBAN5}},
    // The month's TXT folder is rebuilt at every start.
    {"GRVTXT", Forma::SoEscrita, {C::E_GRVTXT}},
    {"VERSAODLL", Forma::Texto, {C::E_VERSAODLL}},
    {kChaveHVerao, Forma::HVerao, {C::E_HVERAODT, C::E_HVERAO, C::R_HVERAOSIM}},
    {"SUPORTE",
     Forma::Campos,
     {C::E_NOMESUPV, C::C_SUPADM, C::E_NOMESUP1, C::E_NOMESUPV2, C::E_NOMESUP2},
     5},
    {"AVLEGAL", Forma::Campos, {C::E_AVLCOD, C::S_AVLQTD}, 2},
    {"NSU", Forma::Texto, {C::E_NSU}},
    {"CNPJCONT1", Forma::CnpjContato, {C::E_CNPJCONT1}},
    {"CNPJCONT2", Forma::CnpjContato, {C::E_CNPJCONT2}},
    {"CNPJCONT3", Forma::CnpjContato, {C::E_CNPJCONT3}},
    {"CAPICOM", Forma::Texto, {C::E_CAPICOM}},
    {"CERTNUM", Forma::Texto, {C::E_CERTNUM}},
    {"CERTSENHA", Forma::Texto, {C::E_CERTSENHA}},
    {"FORMADEEMISSAO", Forma::FormaEmissao, {C::R_NORMAL}},
    {"AMBPROD", Forma::Par, {C::R_AMBPROD, C::R_AMBHOMO}},
    {"NAVEGADOR", Forma::Escolha, {C::R_SKYPEIE}},
    {"SKYPESALA", Forma::Texto, {C::E_SKYPESALA}},
    {"DANFEPREVIEW", Forma::Marca, {C::C_PREVIEW}},
    {"DANFECOPIAS", Forma::Numero, {C::S_NUMCOPIAS}},
    {"DANFENOMEIMP", Forma::Texto, {C::E_NOMEIMP}},
    {"DANFELARGCOD", Forma::LarguraCodigo, {C::S_DANFELARGCOD}},
    {"DANFEDECIMAIS", Forma::Numero, {C::S_DANFEDECIMAIS}},
    {"DANFEINFADPROD", Forma::Escolha, {C::R_DANFEINFADPRODSEP}},
    {"DANFEDETITEM", Forma::Marca, {C::C_DANFEDETITEM}},
    {"DANFEFANTA", Forma::Marca, {C::C_DANFEFANTA}},
    {"DANFEFORMATO", Forma::Par, {C::R_DANFERETRATO, C::R_DANFEPAISAGEM}},
    {"DANFEMOSTRAEAN", Forma::Marca, {C::C_DANFEEAN}},
    {"DANFECORALTERNA", Forma::Texto, {C::E_CORALTERNA}},
    {"DANFEDETZEBRADO", Forma::Marca, {C::C_DANFEDETZEBRADO}},
    {"DANFEFONTE", Forma::Numero, {C::S_DANFEFONTE}},
    {"DANFECPREVIEW", Forma::Marca, {C::C_PREVIEWC}},
    {"DANFECFANTA", Forma::Marca, {C::C_DANFECFANTA}},
    {"DANFEC2LINHAS", Forma::Marca, {C::C_DANFEC2LINHAS}},
    {"DANFECEAN", Forma::Marca, {C::C_DANFECEAN}},
    {"DANFECNOMEIMP", Forma::Texto, {C::E_NOMEIMPCONS}},
    {"DANFECCOPIAS", Forma::Numero, {C::S_NUMCOPIASC}},
    {"DANFECLARGESQ", Forma::Numero, {C::S_DANFECLARGESQ}},
    {"DANFECLARGDIR", Forma::Numero, {C::S_DANFECLARGDIR}},
    {"DANFECLARGBOBINA", Forma::Numero, {C::S_DANFECLARGBOBINA}},
    {"DANFECLOGOLAT", Forma::Marca, {C::C_DANFECLOGOLAT}},
    {"DANFECQRLAT", Forma::Marca, {C::C_DANFECQRLAT}},
    {"DANFSEPREVIEW", Forma::Marca, {C::C_PREVIEWNFSe}},
    {"DANFSEEMAIL", Forma::Marca, {C::C_EMAILNFSe}},
    {"DANFSECOPIAS", Forma::Numero, {C::S_NUMCOPIASNFSe}},
    {"NFSEPREFADEFINIR", Forma::Marca, {C::R_NFSEPREFADEFINIR}},
    {"NFSEPREFQUELMARINDA", Forma::Marca, {C::R_NFSEPREFQUELMARINDA}},
    {"VTT", Forma::Vtt, {C::S_VTT}},
    {"1EMAILCONTABIL", Forma::Texto, {C::E_1EMAILCONTABIL}},
    {"2EMAILCONTABIL", Forma::Texto, {C::E_2EMAILCONTABIL}},
    {"3EMAILCONTABIL", Forma::Texto, {C::E_3EMAILCONTABIL}},
    {"4EMAILCONTABIL", Forma::Texto, {C::E_4EMAILCONTABIL}},
    {"EMAILHOST", Forma::Texto, {C::E_HOST}},
    {"EMAILAUT", Forma::Marca, {C::C_MAILAUT}},
    {"EMAILSENHA", Forma::Texto, {C::E_SENHA}},
    {"EMAILPORTA", Forma::Texto, {C::E_PORTA}},
    {"EMAILSSL", Forma::Escolha, {C::R_SSL1}},
    {"EMAILID", Forma::Texto, {C::E_ID}},
    {"EMAILNOME", Forma::Texto, {C::E_EMAILNOME}},
    {"EMAILFONE", Forma::Texto, {C::E_EMAILFONE}},
    {"EMAILCONT", Forma::Texto, {C::E_EMAILCONT}},
    {"EMAILCONTPDF", Forma::Marca, {C::C_CONTPDF}},
    {"EMAILBKP", Forma::Texto, {C::E_EMAILBKP}},
    {"SITENFE", Forma::Texto, {C::E_SITENFE}},
    {"SITENFSE", Forma::Texto, {C::E_SITENFSE}},
    {"NFSEHOST", Forma::Texto, {C::E_NFSEHOST}},
    {"NFSENAMESPACE", Forma::Texto, {C::E_NFSENAMESPACE}},
    {"NFSECONEXAO", Forma::Numero, {C::S_NFSECONEXAO}},
    {"NFSETEMPO", Forma::Numero, {C::S_NFSETEMPO}},
    // The company's NFC-e security codes as the settings page or the bulletin gave them, read
    // after the environment so that the pair of the environment in use reaches the component.
    {"IDCSCP", Forma::Definido, {C::E_IDCSCP}},
    {"CSCP", Forma::Definido, {C::E_CSCP}},
    {"IDCSCH", Forma::Definido, {C::E_IDCSCH}},
    {"CSCH", Forma::Definido, {C::E_CSCH}},
};
static_assert(std::size(kLinhas) == 88);

// The keys whose values are secrets: passwords and the NFC-e security codes.
constexpr std::string_view kChavesSecretas[] = {"CERTSENHA", "EMAILSENHA", "CSCP", "CSCH"};

constexpr int kVttMinimo = 1, kVttMaximo = 20;

std::optional<int> Inteiro(std::string_view texto) {
  return ParseInteger<int>(texto);
}

std::string SimNao(bool v) { return v ? "S" : "N"; }

// The radio button of c's group whose code is `codigo`.
std::optional<Controle> BotaoDoCodigo(Controle c, std::string_view codigo) {
  const auto grupo = Definicao(c).grupo;
  const auto tabela = TabelaControles();
  for (std::size_t i = 0; i < tabela.size(); ++i)
    if (tabela[i].tipo == TipoControle::Opcao && tabela[i].grupo == grupo &&
        tabela[i].codigo == codigo)
      return static_cast<Controle>(i);
  return std::nullopt;
}

// A control's own name is no value: an older file that holds one reads it as empty.
std::string SemNome(Controle c, const std::string& valor) {
  return valor == NomeControle(c) ? std::string() : valor;
}

void LerCampo(AppState& estado, Controle c, const std::string& valor) {
  switch (Definicao(c).tipo) {
    case TipoControle::Marca:
    case TipoControle::Opcao:
      estado.setChecked(c, valor == "S");
      break;
    case TipoControle::Numero:
      // A value that is not a number leaves the spin edit as it was.
      if (const auto v = Inteiro(valor)) estado.setValue(c, *v);
      break;
    default:
      estado.setText(c, SemNome(c, valor));
  }
}

// The code page a file was read in, as its writer keeps it: plain ASCII reads as UTF-8 but is
// Windows-1252 too, the program's own default.
TextEncoding FormaLida(const TextFileContent& lido) {
  const bool ascii = std::all_of(lido.text.begin(), lido.text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return lido.encoding == TextEncoding::Utf8 && ascii ? TextEncoding::Windows1252 : lido.encoding;
}

// The code page that holds the text whole: the one it was in, or UTF-8 when Windows-1252 cannot.
TextEncoding FormaQueGuarda(TextEncoding lida, std::string_view texto) {
  return lida == TextEncoding::Windows1252 && !FitsWindows1252(texto) ? TextEncoding::Utf8 : lida;
}

// The keys of the lines Windows-1252 cannot hold, never their values. Only the writer's own lines
// can be such: a line read from a file of that code page always fits it again.
std::string ChavesForaDoWindows1252(const std::vector<std::string>& linhas) {
  std::string chaves;
  for (const std::string& linha : linhas)
    if (!FitsWindows1252(linha))
      chaves += (chaves.empty() ? "" : ", ") + linha.substr(0, linha.find('|'));
  return chaves;
}

std::string EscreverCampo(const AppState& estado, Controle c) {
  switch (Definicao(c).tipo) {
    case TipoControle::Marca:
    case TipoControle::Opcao:
      return SimNao(estado.checked(c));
    case TipoControle::Numero:
      return std::to_string(estado.value(c));
    default:
      // A hidden edit never set holds its own name, which is no setting of the operator's.
      return estado.shownText(c);
  }
}

}  // namespace

std::filesystem::path ConfigJox::arquivo() const {
  return std::filesystem::path(ctx_.estado.text(C::E_CAMINHOEXE)) / kNomeArquivo;
}

bool ConfigJox::existe() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(arquivo(), ec);
}

void ConfigJox::ler() {
  const TextFileContent lido = ReadTextFile(arquivo());
  codificacao_ = FormaLida(lido);
  lerTexto(lido.text);
}

void ConfigJox::lerTexto(std::string_view texto) {
  // The fade speed of a file without VTT (or below 1): a step of 0 would never end a fade.
  ctx_.run.VelocidadeTransicao = kVttMinimo;
  ctx_.estado.setValue(C::S_VTT, 3 * kVttMinimo);
  ctx_.memo.carregarTexto(texto);
  ctx_.estado.setChecked(C::R_DANFEINFADPRODSEP);
  ctx_.memo.percorrer([this](int, const CamposLinha& campos) {
    lerLinha(campos);
    return true;
  });
}

void ConfigJox::lerLinha(const CamposLinha& f) {
  auto& estado = ctx_.estado;
  // Every key is compared; a key repeated in the file takes its later line.
  for (const LinhaConfig& l : kLinhas) {
    if (f[1] != l.chave) continue;
    switch (l.forma) {
      case Forma::Texto:
      case Forma::Marca:
      case Forma::Numero:
      case Forma::Definido:
        LerCampo(estado, l.c[0], f[2]);
        break;
      case Forma::Campos:
        for (int k = 0; k < l.n; ++k) LerCampo(estado, l.c[k], f[2 + k]);
        break;
      case Forma::Escolha:
        if (const auto b = BotaoDoCodigo(l.c[0], f[2])) estado.setChecked(*b);
        break;
      case Forma::FormaEmissao:
        if (f[2].empty()) break;
        if (const auto n = Inteiro(f[2])) {
          for (const auto& d : TabelaControles())
            if (d.grupo == Definicao(l.c[0]).grupo && Inteiro(d.codigo) == n)
              estado.setChecked(*ControlePorNome(d.nome));
        } else {
          estado.setChecked(C::R_NORMAL);
        }
        break;
      case Forma::Par:
        estado.setChecked(f[2] == Definicao(l.c[0]).codigo ? l.c[0] : l.c[1]);
        break;
      case Forma::Cnpj: {
        estado.setText(C::E_NETCODE, f[2]);
        estado.setText(C::E_CPFCNPJ, ReplaceAll(ReplaceAll(ReplaceAll(f[2], ".", ""), "/", ""), "-", ""));
        if (!Trim(f[3]).empty()) estado.setText(C::E_NETUF, f[3]);
        if (!f[2].empty() && OnlyNumbers(f[2]) == kCnpjFabricante) {
          estado.setChecked(C::R_PRIMARIOT2);
          estado.setVisible(C::G_SERVIDOR);
        }
        break;
      }
      case Forma::Empresa: {
        const std::string nome = SemNome(C::E_NETNOME, SemNome(C::E_CONFIGNOME, f[2]));
        estado.setText(C::E_NETNOME, nome);
        estado.setText(C::E_CONFIGNOME, nome);
        break;
      }
      case Forma::HVerao:
        estado.setText(C::E_HVERAODT, SemNome(C::E_HVERAODT, f[2]));
        estado.setText(C::E_HVERAO, f[3]);
        break;
      case Forma::Vtt: {
        int v = Inteiro(f[2]).value_or(kVttMinimo);
        v = std::clamp(v, kVttMinimo, kVttMaximo);
        ctx_.run.VelocidadeTransicao = v;
        estado.setValue(C::S_VTT, 3 * v);
        break;
      }
      case Forma::LarguraCodigo:
        // The file may have been edited by hand: a width the forms cannot draw is read as the
        // nearest they can (0 keeps the form's own). Not a number leaves the box as it was.
        if (const auto v = Inteiro(f[2]))
          estado.setValue(l.c[0], *v <= 0 ? 0
                                          : std::clamp(*v, TZeltNFeDANFeRL::kLarguraCodProdMinima,
                                                       TZeltNFeDANFeRL::kLarguraCodProdMaxima));
        break;
      case Forma::CnpjContato:
        // The splitter trims the blanks of the empty mask; the masked edit shows it whole (its
        // value when the window is created).
        estado.setText(l.c[0], OnlyNumbers(f[2]).empty() ? std::string(Definicao(l.c[0]).texto) : f[2]);
        break;
      case Forma::SoEscrita:
        break;
    }
  }
}

std::vector<std::string> ConfigJox::linhas() const {
  const auto& estado = ctx_.estado;
  std::vector<std::string> saida;
  saida.reserve(std::size(kLinhas));
  for (const LinhaConfig& l : kLinhas) {
    std::string linha(l.chave);
    const auto valor = [&linha](std::string_view v) {
      linha += '|';
      linha += v;
    };
    switch (l.forma) {
      case Forma::Texto:
      case Forma::Marca:
      case Forma::Numero:
      case Forma::LarguraCodigo:
      case Forma::CnpjContato:
      case Forma::SoEscrita:
        valor(EscreverCampo(estado, l.c[0]));
        break;
      case Forma::Definido:
        valor(estado.shownText(l.c[0]));
        break;
      case Forma::Campos:
      case Forma::Cnpj:
        for (int k = 0; k < l.n; ++k) valor(EscreverCampo(estado, l.c[k]));
        break;
      case Forma::Empresa:
        valor(estado.shownText(C::E_CONFIGNOME));
        break;
      case Forma::HVerao:
        valor(estado.shownText(C::E_HVERAODT));
        valor(SimNao(estado.checked(C::R_HVERAOSIM)));
        break;
      case Forma::Escolha:
      case Forma::FormaEmissao: {
        const auto marcado = estado.checkedInGroup(l.c[0]);
        if (!marcado) continue;  // nothing checked: the line is left out
        valor(Definicao(*marcado).codigo);
        break;
      }
      case Forma::Par:
        valor(estado.checked(l.c[0]) ? Definicao(l.c[0]).codigo : Definicao(l.c[1]).codigo);
        break;
      case Forma::Vtt:
        valor(std::to_string(std::clamp(ctx_.run.VelocidadeTransicao, kVttMinimo, kVttMaximo)));
        break;
    }
    saida.push_back(std::move(linha));
  }
  return saida;
}

std::string ConfigJox::texto() const { return JoinLinesCrLf(linhas()); }

std::string ConfigJox::textoSemSegredos() const {
  auto l = linhas();
  for (auto& linha : l)
    for (std::string_view chave : kChavesSecretas)
      if (linha.size() > chave.size() && linha.compare(0, chave.size(), chave) == 0 &&
          linha[chave.size()] == '|')
        linha.resize(chave.size() + 1);
  return JoinLinesCrLf(l);
}

TextEncoding ConfigJox::codificacaoPara(std::string_view texto) const {
  return FormaQueGuarda(codificacao_, texto);
}

void ConfigJox::gravarLinhas(const std::vector<std::string>& linhas, TextEncoding lida) {
  const std::string texto = JoinLinesCrLf(linhas);
  const TextEncoding forma = FormaQueGuarda(lida, texto);
  WriteTextFileAtomic(arquivo(), texto, forma,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  codificacao_ = forma;
  if (forma == lida) return;
  // Whoever reads the file as Windows-1252 (another tool, a person) learns why it changed.
  ctx_.portas.log.linha("O arquivo " + arquivo().string() +
                        " passa a ser gravado em UTF-8, pois o Windows-1252 não representa "
                        "caracteres de " +
                        ChavesForaDoWindows1252(linhas) + ".");
}

bool ConfigJox::GrvConfig() {
  auto& estado = ctx_.estado;
  if (!estado.visible(C::P_OBRIGADO)) aparencia_.esmaecer();
  // After a write the fade step is the configured speed itself.
  const int vtt = std::clamp(ctx_.run.VelocidadeTransicao, kVttMinimo, kVttMaximo);
  estado.setValue(C::S_VTT, vtt);
  const auto linhasConfig = linhas();
  ctx_.memo.carregar(linhasConfig);

  const bool primeiraVez = estado.visible(C::P_NOVO);
  const std::string codigo = Trim(estado.text(C::E_NETCODE));
  const bool gravar = primeiraVez ? !estado.text(C::E_NETCODE).empty()
                                  : !codigo.empty() && codigo[0] >= '0' && codigo[0] <= '9';
  if (!gravar) {
    // Leaving silently would lose every change of this session while the exit looks normal.
    const std::string aviso =
        "As configurações não foram gravadas: o C.N.P.J. (ou C.P.F.) da empresa deve começar por "
        "um número. O arquivo anterior foi mantido.";
    ctx_.portas.log.linha(aviso);
    ctx_.portas.dialogs.mensagem(aviso);
    return false;
  }
  // Another program may run in whatever now stands under the folder's name.
  if (!ctx_.trava.naPasta()) {
    ctx_.portas.log.linha("As configurações não foram gravadas em " + arquivo().string() +
                          ": a pasta de trabalho foi movida ou substituída enquanto o aplicativo "
                          "trabalhava.");
    return false;
  }
  try {
    gravarLinhas(linhasConfig, codificacao_);
  } catch (const EFile& e) {
    const std::string aviso =
        std::string("As configurações não foram gravadas em ") + arquivo().string() + ": " + e.what();
    ctx_.portas.log.linha(aviso);
    ctx_.portas.dialogs.mensagem(aviso);
    return false;
  }
  if (primeiraVez) Reinicio(ctx_).iniciarNovaInstancia();
  return true;
}

bool ConfigJox::gravarHorarioVerao() {
  const auto& estado = ctx_.estado;
  const std::string linha = std::string(kChaveHVerao) + "|" + estado.shownText(C::E_HVERAODT) +
                            "|" + SimNao(estado.text(C::E_HVERAO) == "S");
  const auto falhou = [this](std::string_view motivo) {
    ctx_.portas.log.linha("O horário de verão não foi gravado em " + arquivo().string() + ": " +
                          std::string(motivo));
    return false;
  };
  if (!existe()) return falhou("o arquivo não existe");
  try {
    const TextFileContent lido = ReadTextFile(arquivo());
    std::vector<std::string> linhasArquivo = SplitTextLines(lido.text);
    bool trocada = false;
    // Every line of the key: the reader takes the last.
    for (std::string& l : linhasArquivo) {
      if (DividirLinha(l, false)[1] != kChaveHVerao) continue;
      l = linha;
      trocada = true;
    }
    if (!trocada) linhasArquivo.push_back(linha);
    // In the code page the file on disk is in: a file read as UTF-8 stays so.
    gravarLinhas(linhasArquivo, FormaLida(lido));
  } catch (const EFile& e) {
    return falhou(e.what());
  }
  return true;
}

void ConfigJox::gravarPrimeiraConfiguracao() {
  auto& estado = ctx_.estado;
  estado.setText(C::E_NETCODE, estado.text(C::E_NOVOCNPJ));
  estado.setText(C::E_NETUF, estado.text(C::C_NOVAUF));
  estado.setChecked(C::R_AMBHOMO);
  estado.setChecked(C::R_NORMAL);
  estado.setText(C::E_CONEXAO, "0");
  std::string pasta = estado.text(C::E_CAMINHOEXE);
  while (pasta.size() > 1 && pasta.back() == '/') pasta.pop_back();
  estado.setText(C::E_PATHTXT, pasta);
  ctx_.run.VelocidadeTransicao = 3;
  GrvConfig();
  ctx_.portas.janela.fechar();
}

}  // namespace jox
