#include "app/ui/VigiaPastaQt.h"

#include <QSocketNotifier>
#include <exception>
#include <filesystem>

#include "app/core/AppCore.h"
#include "app/pipeline/Emissao.h"

namespace jox {

VigiaPastaQt::VigiaPastaQt(AppCore& core, Emissao& emissao, std::unique_ptr<IFolderWatch> vigia,
                           QObject* pai)
    : QObject(pai), core_(core), emissao_(emissao), vigia_(std::move(vigia)) {
  ouvinte_ = core_.estado.listen([this](Controle c, Prop p) {
    if (c == Controle::E_PATHTXT && p == Prop::Text) vigiar();
  });
  // A folder that was not there when it was set is tried again as the poller starts.
  ouvinteTemporizador_ = core_.estado.listenTimers([this](Temporizador t, bool ligado) {
    if (t == Temporizador::T_1A1 && ligado && !aviso_) {
      pasta_.clear();
      vigiar();
    }
  });
  vigiar();
}

VigiaPastaQt::~VigiaPastaQt() {
  core_.estado.forget(ouvinte_);
  core_.estado.forget(ouvinteTemporizador_);
}

void VigiaPastaQt::vigiar() {
  const std::string pasta = core_.estado.text(Controle::E_PATHTXT);
  if (pasta == pasta_) return;
  pasta_ = pasta;
  delete aviso_;
  aviso_ = nullptr;
  emissao_.cadeia.esquecerPasta();
  std::error_code ec;
  if (pasta.empty() || !std::filesystem::is_directory(pasta, ec)) return;
  try {
    vigia_->Watch(pasta);
  } catch (const std::exception& erro) {
    // Not a failure the operator must act on: the poller still looks at the folder. Told once
    // for a folder, not at every start of the poller.
    if (pasta == semAviso_) return;
    semAviso_ = pasta;
    core_.portas.log.linha("Pasta dos TXT sem aviso de mudanças (" + std::string(erro.what()) +
                           "); os arquivos são procurados a cada volta do temporizador.");
    return;
  }
  if (vigia_->Descriptor() < 0) return;
  aviso_ = new QSocketNotifier(vigia_->Descriptor(), QSocketNotifier::Read, this);
  connect(aviso_, &QSocketNotifier::activated, this, &VigiaPastaQt::ler);
}

void VigiaPastaQt::ler() {
  // The folder's notices come with nobody there to close a box: a failure is told as a periodic
  // step's, and the poller still looks at the folder.
  core_.despacho.executar(
      Dono::Operador,
      [this] {
        const std::vector<FolderEvent> eventos = vigia_->Read();
        if (!eventos.empty()) emissao_.cadeia.notificarPasta(eventos);
      },
      "pasta dos TXT", Agenda::Periodica);
}

}  // namespace jox
