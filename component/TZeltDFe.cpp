/*
 * Creates the configuration and the SSL object on first use, resolves web service addresses,
 * versions and schema files, and writes documents to disk. LerServicoDeParams looks a service up
 * in the parameter text, follows redirections between sections and lets the schema folder settle
 * the message version. Gravar and GravarTroca share the choice of folder and the preparation of
 * the text, and differ in how they write and how they report a failure. The parameter text, the
 * schema list with its search results and the last written name are cached in the object.
 */
#include "component/TZeltDFe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "component/detail/MensagemComum.h"
#include "component/detail/Pastas.h"
#include "model/EZeltDFeException.h"
#include "model/TextUtils.h"
#include "platform/FileWriting.h"

namespace jox {

namespace {

// Versions compare in hundredths, the precision of every key and file name, so that a
// number read from "3.10" always equals the requested 3.1.
long long Centesimos(double versao) {
  // Rounded rather than cut, as 3.10 * 100 may land a hair beside 310 in binary.
  return std::llround(versao * 100);
}

std::string Aspas(const std::string& texto) {
  return "\"" + texto + "\"";
}

// Keeps only the text outside tags: "<p>Oi</p>" gives "Oi". A '<' that is never closed drops
// everything after it, and entities stay as written.
std::string SemMarcacao(const std::string& texto) {
  std::string resultado;
  bool dentro = false;
  for (char c : texto) {
    if (c == '<') dentro = true;
    if (!dentro) resultado += c;
    if (c == '>') dentro = false;
  }
  return resultado;
}

std::string TextoDasLinhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\r\n";
  return texto;
}

}  // namespace

TZeltDFe::TZeltDFe() = default;

TZeltDFe::~TZeltDFe() {
  ssl_.reset();
  listaDeSchemas_.clear();
  configuracoes_.reset();
  iniParams_.Clear();
}

void TZeltDFe::Criar() {
  // An existing configuration marks the work as done. The settings below are copied to the SSL
  // object this once, so a later change in the configuration is not carried over by this method.
  if (configuracoes_) return;
  configuracoes_ = CriarConfiguracoes();
  ssl_ = std::make_unique<TDFeSSL>();
  TConfiguracoes& c = *configuracoes_;
  ssl_->SetArquivoPFX(c.Certificados().ArquivoPFX());
  ssl_->SetDadosPFX(c.Certificados().DadosPFX());
  ssl_->NameSpaceURI = GetNameSpaceURI();
  ssl_->SetNumeroSerie(c.Certificados().NumeroSerie());
  ssl_->SetSenha(c.Certificados().Senha());
  ssl_->ProxyHost = c.WebServices().ProxyHost();
  ssl_->ProxyPass = c.WebServices().ProxyPass();
  ssl_->ProxyPort = c.WebServices().ProxyPort();
  ssl_->ProxyUser = c.WebServices().ProxyUser();
  ssl_->TimeOut = c.WebServices().TimeOut();
  ssl_->TimeOutPorThread = c.WebServices().TimeOutPorThread();
  ssl_->TamanhoMaximoResposta = c.WebServices().TamanhoMaximoResposta();
  ssl_->SSLType = c.WebServices().SSLType();
  ssl_->SetSSLCryptLib(c.Geral().SSLCryptLib());
  ssl_->SetSSLHttpLib(c.Geral().SSLHttpLib());
  ssl_->SetSSLXmlSignLib(c.Geral().SSLXmlSignLib());
}

TDFeSSL& TZeltDFe::SSL() {
  Criar();
  return *ssl_;
}

TConfiguracoes& TZeltDFe::Configuracoes() {
  Criar();
  return *configuracoes_;
}

std::unique_ptr<TConfiguracoes> TZeltDFe::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoes>(this);
}

void TZeltDFe::SetMAIL(TZeltMail* value) {
  // The old component stops being watched before the new one is stored. Null only detaches.
  if (mailComponente_) RemoveFreeNotification(*mailComponente_);
  mail_ = value;
  mailComponente_ = value;
  if (value) FreeNotification(*value);
}

void TZeltDFe::SetIntegrador(TZeltIntegrador* value) {
  if (integradorComponente_) RemoveFreeNotification(*integradorComponente_);
  integrador_ = value;
  integradorComponente_ = value;
  if (value) FreeNotification(*value);
}

void TZeltDFe::Notification(TZeltComponent& removed) {
  // By address: the removed object is half destroyed and has lost its class.
  if (&removed == mailComponente_) {
    mail_ = nullptr;
    mailComponente_ = nullptr;
  } else if (&removed == integradorComponente_) {
    integrador_ = nullptr;
    integradorComponente_ = nullptr;
  }
}

void TZeltDFe::CarregarIniParams(bool SomenteSeNaoCarregado) {
  // With false the lines held in Params are parsed again; LerParams is called only when there are
  // none.
  if (SomenteSeNaoCarregado && iniParamsCarregado_) return;
  TWebServicesConf& ws = Configuracoes().WebServices();
  if (ws.Params().empty()) ws.LerParams();
  std::string texto;
  for (const std::string& linha : ws.Params()) texto += linha + "\n";
  iniParams_.SetText(texto);
  iniParamsCarregado_ = true;
}

std::string TZeltDFe::NomeSchemaDoServico(const std::string& NomeServico) {
  (void)NomeServico;
  // Empty means no schema: LerServicoDeParams then skips the schema lookup.
  return "";
}

// With "_v" as separator, "consStatServ_v4.00.xsd" gives "4.00". A name without the separator, or
// with nothing after it, gives an empty text.
std::string TZeltDFe::VersaoDoArquivoSchema(const std::string& NomeArquivo) {
  const std::size_t p = NomeArquivo.find(SeparadorVersaoSchema);
  if (p == std::string::npos) return "";
  const std::size_t inicio = p + SeparadorVersaoSchema.size();
  std::size_t fim = NomeArquivo.find(".xsd", inicio);
  // Without ".xsd" the name's last character is left out, as the file names always end so.
  if (fim == std::string::npos) fim = NomeArquivo.empty() ? 0 : NomeArquivo.size() - 1;
  return fim > inicio ? NomeArquivo.substr(inicio, fim - inicio) : "";
}

std::string TZeltDFe::DuasCasas(double Versao) {
  // Far beyond any layout version, and well inside what a 64-bit count of hundredths holds,
  // so the arithmetic below never overflows.
  constexpr double kLimite = 1e15;
  // The finite test also catches NaN, which the size comparison alone would let through.
  if (!std::isfinite(Versao) || std::fabs(Versao) >= kLimite) {
    char numero[32];
    std::snprintf(numero, sizeof numero, "%g", Versao);
    throw EZeltDFeException("Versão inválida: " + std::string(numero));
  }
  // 3.1 becomes 310, then "3", "." and the digits 1 and 0: "3.10". The sign is taken off first, as
  // the remainders of a negative number would carry it into the digits.
  const long long c = Centesimos(Versao);
  const long long a = c < 0 ? -c : c;
  std::string texto =
      std::to_string(a / 100) + "." + std::to_string(a / 10 % 10) + std::to_string(a % 10);
  return c < 0 ? "-" + texto : texto;
}

std::string TZeltDFe::VersaoParaTexto(double Versao) {
  return Versao > 0 ? DuasCasas(Versao) : "";
}

double TZeltDFe::TextoParaVersao(const std::string& Texto) {
  double valor = 0;
  return TryStrToFloat(Texto, valor) ? valor : 0;
}

// Returns the schema file for the wanted version, or for the nearest lower one, and puts the
// version found into Versao. Version 0 asks for the file without a version in its name. An empty
// path, not a zero version, is the sign that nothing was found.
std::filesystem::path TZeltDFe::LocalizarArquivoSchema(const std::string& NomeSchema,
                                                       double& Versao) {
  // Versao keeps its value here, unlike a search that finds nothing, which sets it to 0.
  if (NomeSchema.empty()) return {};

  const std::filesystem::path& pasta = Configuracoes().Arquivos().PathSchemas();
  // The file list and the remembered searches belong to one folder; a change of folder drops both.
  if (pasta.native() != pathSchemas_.native()) {
    listaDeSchemas_.clear();
    schemasAchados_.clear();
    pathSchemas_ = pasta;
  }
  // Once filled, the list is not read again for the same folder, so a file added later is not
  // seen.
  if (listaDeSchemas_.empty()) {
    // An error from the directory ends the loop without raising; if no schema was listed by then,
    // the exception below reports it.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(pathSchemas_, ec), fim; !ec && it != fim;
         it.increment(ec)) {
      const std::string nome = it->path().filename().string();
      if (EndsWith(LowerCase(nome), ".xsd")) listaDeSchemas_.push_back(nome);
    }
    if (listaDeSchemas_.empty())
      throw EZeltDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" +
                              pasta.string());
    // Directory order is unspecified. Sorting without regard to case, with the exact text to break
    // ties, makes the same file win each time.
    std::sort(listaDeSchemas_.begin(), listaDeSchemas_.end(),
              [](const std::string& a, const std::string& b) {
                const std::string ua = UpperCase(a), ub = UpperCase(b);
                return ua != ub ? ua < ub : a < b;
              });
  }

  // Misses are remembered too, with an empty path. The separator is part of the key because a
  // change to it changes the file names sought.
  for (const SchemaAchado& s : schemasAchados_)
    if (s.nome == NomeSchema && s.versao == Versao && s.separador == SeparadorVersaoSchema) {
      Versao = s.versaoAchada;
      return s.arquivo;
    }
  SchemaAchado busca{NomeSchema, Versao, SeparadorVersaoSchema, {}, 0};

  const std::string desejado =
      Versao == 0 ? NomeSchema + ".xsd"
                  : NomeSchema + SeparadorVersaoSchema + VersaoParaTexto(Versao) + ".xsd";
  std::string achado;
  double versaoAchada = 0;
  for (const std::string& nome : listaDeSchemas_) {
    if (SameText(nome, desejado)) {
      achado = nome;
      versaoAchada = Versao;
      break;
    }
  }
  // No exact name: with files for 2.00, 3.10 and 5.00, asking for 4.00 gives 3.10. Comparing
  // strictly above the best so far keeps the first name among equal versions, and a name with no
  // readable version counts as 0 and is left out.
  if (achado.empty() && Versao > 0) {
    const std::string prefixo = LowerCase(NomeSchema + SeparadorVersaoSchema);
    for (const std::string& nome : listaDeSchemas_) {
      if (!StartsWith(LowerCase(nome), prefixo)) continue;
      const double v = TextoParaVersao(VersaoDoArquivoSchema(nome));
      if (Centesimos(v) > 0 && Centesimos(v) > Centesimos(versaoAchada) &&
          Centesimos(v) <= Centesimos(Versao)) {
        achado = nome;
        versaoAchada = v;
      }
    }
  }
  Versao = versaoAchada;
  busca.versaoAchada = versaoAchada;
  // Joined as plain text, so the folder has to end with a separator.
  if (!achado.empty()) busca.arquivo = pasta.string() + achado;
  schemasAchados_.push_back(busca);
  return busca.arquivo;
}

// Finds a key such as NFESTATUSSERVICO_4.00 in the section and returns its value, with the version
// used in Versao. A missing section leaves Versao alone and Valor empty.
void TZeltDFe::LerDaSecao(const std::string& NomeSessao, const std::string& NomeServico,
                          double& Versao, std::string& Valor) {
  Valor.clear();
  const double pedida = Versao;
  CarregarIniParams(true);
  if (!iniParams_.SectionExists(NomeSessao)) return;

  const std::string prefixo = UpperCase(NomeServico) + "_";
  Valor = iniParams_.ReadString(NomeSessao, prefixo + DuasCasas(pedida));
  double achada = 0;
  if (!Valor.empty()) {
    achada = pedida;
  } else {
    // The highest version not above the requested one; the first key of equal versions.
    for (const auto& [chave, valor] : iniParams_.ReadSectionValues(NomeSessao)) {
      const std::string maiuscula = UpperCase(chave);
      if (!StartsWith(maiuscula, prefixo)) continue;
      double numero = 0;
      if (!TryStrToFloat(std::string_view(maiuscula).substr(prefixo.size()), numero)) numero = 0;
      // Asked for 3.50 with keys for 2.00, 3.10 and 4.00, this ends at 3.10. A suffix that is not
      // a number is 0 and never passes.
      if (Centesimos(numero) > Centesimos(achada) && Centesimos(numero) <= Centesimos(pedida)) {
        achada = numero;
        Valor = valor;
      }
    }
    // No numbered key fits, so the bare service name is tried, and the version returned is 0 for
    // no version.
    if (Centesimos(achada) <= 0) {
      achada = 0;
      Valor = iniParams_.ReadString(NomeSessao, NomeServico);
    }
  }
  Versao = achada;
}

void TZeltDFe::LerServicoChaveDeParams(const std::string& NomeSessao,
                                       const std::string& NomeServico, double& Versao,
                                       std::string& URL) {
  LerDaSecao(NomeSessao, NomeServico, Versao, URL);
}

void TZeltDFe::LerDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                           double& Versao, std::string& Servico) {
  LerDaSecao(NomeSessao, NomeServico, Versao, Servico);
}

void TZeltDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL, std::string& Servico,
                                  std::string& SoapAction) {
  if (ModeloDFe.empty()) throw EZeltDFeException("ModeloDFe não pode ser vazio");
  if (UF.empty()) throw EZeltDFeException("UF não pode ser vazia");

  // Gives names such as NFe_SP_H; H is the test environment, P any other.
  std::string secao = ModeloDFe + "_" + UF + "_" + (TipoAmbiente == taHomologacao ? "H" : "P");
  double versao = Versao;
  // The three reads share the working version, so each may change it.
  auto lerSecao = [&] {
    // When 3.50 is asked for and the address is found at 3.10, the two reads below look for 3.10.
    LerServicoChaveDeParams(secao, NomeServico, versao, URL);
    LerDeParams(iniParams_.ReadString(secao, "WSDL"), NomeServico, versao, Servico);
    LerDeParams(iniParams_.ReadString(secao, "SoapAction"), NomeServico, versao, SoapAction);
  };
  lerSecao();

  const std::string& recurso = Configuracoes().WebServices().ResourceName;
  std::vector<std::string> visitadas;
  // A section without the address may name another under Usar. Each name is noted, so a ring of
  // sections ends in an error rather than an endless loop; a missing section or an empty Usar ends
  // it with an error too.
  while (URL.empty()) {
    for (const std::string& v : visitadas)
      if (SameText(v, secao))
        throw EZeltDFeException("Redirecionamento circular detectado: Sessão " + Aspas(secao) +
                                " no arquivo " + Aspas(recurso));
    visitadas.push_back(secao);
    if (!iniParams_.SectionExists(secao))
      throw EZeltDFeException("Sessão " + Aspas(secao) + ", não encontrada no arquivo " +
                              Aspas(recurso));
    const std::string usar = iniParams_.ReadString(secao, "Usar");
    if (usar.empty())
      throw EZeltDFeException("URL para o serviço " + Aspas(NomeServico) +
                              " não encontrada na sessão " + Aspas(secao) + " no arquivo " +
                              Aspas(recurso));
    secao = usar;
    // Starts again from the caller's version, since the reads that found no address may have
    // lowered it, even to 0.
    versao = Versao;
    lerSecao();
  }

  // The message version is the one of the schema file that validates it.
  const std::string schema = NomeSchemaDoServico(NomeServico);
  if (!schema.empty()) {
    // Searched from the version asked for, not the one of the address: the address may be listed
    // under 3.10 while the message goes out as 4.00.
    double versaoSchema = Versao;
    LocalizarArquivoSchema(schema, versaoSchema);
    if (versaoSchema > 0) versao = versaoSchema;
  }
  // A 0 means the keys carried no version; the caller's then stands.
  if (versao > 0) Versao = versao;
}

void TZeltDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL) {
  std::string servico, soapAction;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soapAction);
}

// VersaoBase is a copy, so the version comes back only as the return value and the caller's
// variable is unchanged.
double TZeltDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase) {
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
  return VersaoBase;
}

std::string TZeltDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase) {
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, VersaoBase, url);
  return url;
}

// The folder in the name itself wins, then aPath, then the configured PathSalvar. A name that ends
// in a separator has no file part and raises.
std::string TZeltDFe::PastaDeGravacao(const std::filesystem::path& NomeArquivo,
                                      const std::filesystem::path& aPath) {
  if (NomeArquivo.filename().empty()) throw std::runtime_error("Nome de arquivo não informado");
  std::string pasta = NomeArquivo.parent_path().string();
  if (pasta.empty()) pasta = aPath.string();
  if (pasta.empty()) pasta = Configuracoes().Arquivos().PathSalvar().string();
  return detail::ComSeparadorFinal(Trim(pasta));
}

// The view returned points into ConteudoXML or into conteudo, so both have to live, unchanged,
// until the bytes are written.
std::string_view TZeltDFe::TextoDeGravacao(const std::string& ConteudoXML, std::string& conteudo) {
  // The usual document, without markers and declared UTF-8, is written as it is, uncopied.
  // Looked for from its '-', which a document holds a few times (its dates), where '<' opens
  // every tag.
  bool comMarcas = false;
  // The marker's first '-' is its second character, so the search starts at 1 and the comparison
  // one character back; p - 1 is never below 0.
  for (std::size_t p = ConteudoXML.find('-', 1); !comMarcas && p != std::string::npos;
       p = ConteudoXML.find('-', p + 1))
    comMarcas = ConteudoXML.compare(p - 1, 6, "<-><->") == 0;
  if (comMarcas) conteudo = ReplaceAll(ConteudoXML, "<-><->", "");
  const std::string& texto = comMarcas ? conteudo : ConteudoXML;
  // Text is UTF-8 throughout, so only the declaration is added where none is.
  if (DeclaresUtf8(texto)) return texto;
  // With markers the buffer is already filled; otherwise the copy is made only now, as the text
  // has to change.
  if (!comMarcas) conteudo = ConteudoXML;
  // A declaration of another encoding gives way, so the file never holds two.
  if (StartsWith(conteudo, "<?xml")) {
    const std::size_t fim = conteudo.find("?>");
    if (fim != std::string::npos) conteudo.erase(0, fim + 2);
  }
  conteudo = detail::kDeclaracaoUTF8 + conteudo;
  return conteudo;
}

bool TZeltDFe::Gravar(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                      const std::filesystem::path& aPath, bool ConteudoEhUTF8) {
  (void)ConteudoEhUTF8;
  try {
    const std::string pasta = PastaDeGravacao(NomeArquivo, aPath);
    std::string conteudo;
    const std::string_view bytes = TextoDeGravacao(ConteudoXML, conteudo);
    // The folder ends with a separator.
    const std::filesystem::path arquivo = pasta + NomeArquivo.filename().native();
    // Whole before it has its name: a crash or a full disk never leaves half a document under
    // its name, and a document rewritten (signed, then with its protocol) stays whole. Making it
    // durable is the filing's task, once per document.
    // The same bytes again (a document signed again) leave the file as it is. The name written
    // last is the one likely to come again with them: it alone is read before anything is
    // written.
    const auto gravar = [&] {
      if (arquivo.native() == ultimaGravacao_) {
        if (FileHasContent(arquivo, bytes)) return;
        WriteFileAtomic(arquivo, bytes, std::filesystem::perms::unknown, WriteSync::Deferred);
      } else {
        WriteFileAtomicIfChanged(arquivo, bytes, std::filesystem::perms::unknown,
                                 WriteSync::Deferred);
        // Reached only after the write succeeded, so a name that failed is not taken for the last
        // one written.
        ultimaGravacao_ = arquivo.native();
      }
    };
    // The folder is made when the write finds it missing, not looked for before every document:
    // a month's documents all go into one.
    try {
      gravar();
    } catch (const EFile&) {
      // The folder exists, so its absence was not the cause: the error goes on to the outer
      // handler instead of a second try.
      if (std::filesystem::is_directory(pasta)) throw;
      std::filesystem::create_directories(pasta);
      gravar();
    }
    return true;
  } catch (const std::exception& e) {
    // Raises unless the log handler marks the error as handled; false is returned only in that
    // case.
    GerarException("Erro ao salvar.", &e);
    return false;
  }
}

// Writes in place, not atomically as Gravar does. A write failure is logged and announced through
// OnRegistroNaoGravado and gives false instead of an exception, so the caller can go on without
// the record.
bool TZeltDFe::GravarTroca(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                           const std::filesystem::path& aPath) {
  try {
    const std::string pasta = PastaDeGravacao(NomeArquivo, aPath);
    std::string conteudo;
    const std::string_view bytes = TextoDeGravacao(ConteudoXML, conteudo);
    const std::filesystem::path arquivo = std::filesystem::path(pasta) / NomeArquivo.filename();
    // The folder is made once (the month's folder serves every exchange of the month), and
    // again only when it has gone since.
    if (pasta != pastaDeTrocas_) {
      std::filesystem::create_directories(pasta);
      pastaDeTrocas_ = pasta;
    }
    try {
      WriteFileInPlace(arquivo, bytes);
    } catch (const EFile&) {
      if (std::filesystem::is_directory(pasta)) throw;
      std::filesystem::create_directories(pasta);
      WriteFileInPlace(arquivo, bytes);
    }
    return true;
  } catch (const std::exception& e) {
    // Forgotten so that the next call makes the folder again instead of relying on it.
    pastaDeTrocas_.clear();
    const std::string texto = "Erro ao salvar.\r\n" + std::string(e.what());
    bool tratado = false;
    FazerLog("ERRO: " + texto, tratado);
    if (OnRegistroNaoGravado) OnRegistroNaoGravado(texto);
    return false;
  }
}

void TZeltDFe::FazerLog(const std::string& Msg, bool& Tratado) {
  // Set before the handler runs: without a handler or a message the error counts as not handled.
  Tratado = false;
  if (!Msg.empty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

void TZeltDFe::GerarException(const std::string& Msg, const std::exception* E) {
  std::string texto = Msg;
  if (E) texto += "\r\n" + std::string(E->what());
  bool tratado = false;
  FazerLog("ERRO: " + texto, tratado);
  if (!tratado) LancarExcecao(texto);
}

void TZeltDFe::LancarExcecao(const std::string& texto) const {
  // Raised from the failure being handled, when there is one (TZeltNFe::LancarExcecao).
  std::throw_with_nested(EZeltDFeException(texto));
}

void TZeltDFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>& sMensagem,
                           const std::vector<std::string>& sCC,
                           const std::vector<std::string>& Anexos, const std::string* StreamNFe,
                           const std::string& NomeArq, const std::vector<std::string>& sReplyTo) {
  if (!mail_) throw EZeltDFeException("Componente ZeltMail não associado");
  // Has to come before the first address, so that nothing of an earlier message goes out with this
  // one.
  mail_->Clear();
  mail_->AddAddress(sPara);
  mail_->SetSubject(sAssunto);
  if (!sMensagem.empty()) {
    const std::string corpo = TextoDasLinhas(sMensagem);
    mail_->SetBody(corpo);
    mail_->SetAltBody(SemMarcacao(corpo));
  }
  mail_->ClearAttachments();
  // Null means no document to attach; NomeArq is used only together with the stream.
  if (StreamNFe) mail_->AddAttachment(*StreamNFe, NomeArq);
  for (const std::string& anexo : Anexos) mail_->AddAttachmentFile(anexo);
  for (const std::string& cc : sCC) mail_->AddCC(cc);
  for (const std::string& replyTo : sReplyTo) mail_->AddReplyTo(replyTo);
  mail_->Send();
}

}  // namespace jox
