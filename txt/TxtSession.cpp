#include "txt/TxtSession.h"

#include <string>
#include <vector>
#include <utility>

#include "model/TextUtils.h"
#include "platform/EFile.h"

namespace jox {

TxtSession::TxtSession(std::function<bool()> trocarEComercial)
    : memo_(std::move(trocarEComercial), kMaxCaracteresLinhaTxt) {}

TxtSession::Reserva::Reserva(TxtSession& sessao, std::filesystem::path arquivo)
    : sessao_(sessao), antes_(std::exchange(sessao.reservada_, std::move(arquivo))) {}

TxtSession::Reserva::~Reserva() { sessao_.reservada_ = std::move(antes_); }

std::string TxtSession::Aguarde(const std::filesystem::path& reservada) {
  return "Aguarde o fim da importação do arquivo " + reservada.filename().string() +
         " e tente de novo.";
}

void TxtSession::carregar(std::filesystem::path caminho) {
  // The import's own file again leaves its lines as they are on disk, which is what it reads.
  if (reservada_ && caminho != *reservada_) throw EFile(Aguarde(*reservada_));
  caminho_ = std::move(caminho);
  // The buffer is empty while the file is read (a failure leaves it so); its line strings are
  // kept aside and written over by the new lines.
  std::vector<std::string> linhas = std::move(memo_.linhas());
  memo_.carregar({});
  carregado_.reset();
  lido_.clear();
  FileStamp carimbo;
  std::string bytes = ReadRegularFileBytes(caminho_, kMaxBytes, &carimbo);
  TextFileContent conteudo = DecodeTextFile(bytes);
  carregado_ = carimbo;
  lido_ = std::move(bytes);
  codificacao_ = conteudo.encoding;
  SplitTextLines(conteudo.text, linhas);
  memo_.carregar(std::move(linhas));
}

bool TxtSession::mudou() const {
  return !carregado_ || StampOf(caminho_) != carregado_;
}

void TxtSession::gravar() const {
  if (guarda_)
    if (const auto recusa = guarda_(caminho_, carregado_)) throw EGravacaoRecusada(*recusa);
  if (codificacao_ == TextEncoding::Windows1252) {
    // A typed character the file's code page lacks would reach the ERP's file as "?"; the
    // operator corrects it in the editor instead.
    const auto& linhas = memo_.linhas();
    for (std::size_t n = 0; n < linhas.size(); ++n)
      if (!FitsWindows1252(linhas[n]))
        throw ETextFile("Não foi possível gravar o arquivo " + caminho_.string() + ": a linha " +
                        std::to_string(n) +
                        " tem um caractere que a codificação do arquivo (Windows-1252) não "
                        "comporta.");
  }
  WriteTextFileAtomic(caminho_, JoinLinesCrLf(memo_.linhas()), codificacao_);
}

bool TxtSession::definirCursorEditor(int n) {
  if (n < 2) n = 2;
  if (n == cursorEditor_) return false;
  cursorEditor_ = n;
  return true;
}

}  // namespace jox
