// Program entry: one copy per desktop, the start picture while the data module starts,
// then the main window.
#include <QProcess>
#include <QScreen>

#include "app/AplicacaoVorlen.h"
#include "app/Composicao.h"
#include "app/DmBase.h"
#include "app/FInicio.h"
#include "app/FPrincipal.h"
#include "app/FSenhaMySQL.h"
#include "app/FVorlenAberto.h"
#include "app/Logotipos.h"
#include "platform/os/single_instance.h"
#include "platform/ui/bloqueio_entrada.h"
#include "platform/ui/qt_service.h"
#include "platform/ui/screens.h"

namespace {

int executa(TAplicacaoVorlen& app) {
  ui::QtService service;
  ui::setService(&service);
  ui::ScopedQtInputBlocker bloqueio;

  os::SingleInstance guard;
  if (!guard.tryLock()) {
    RecusaSegundaCopia(guard);
    return 0;
  }

  // The second copy's request is taken from here on, while the start-up runs.
  TF_VorlenAberto sentinela(guard);

  // The start-up's own screens open and close before the message loop runs.
  app.setQuitOnLastWindowClosed(false);
  F_Inicio = new TF_Inicio;
  F_Inicio->show();
  F_Inicio->repaint();
  QApplication::processEvents();

  TF_Principal principal;
  TDm_Base dm;
  app::Componentes componentes;
  app::LigaDataModule(dm, componentes);
  const auto logotipos = app::LigaLogotiposImpressoes(dm.ZConnection1, dm.CaminhoPadraoVorlen);
  const auto impressoraExtrato = app::LigaImpressoraExtrato(dm);
  ui::registerScreen("TF_SenhaMySQL", [&dm](QWidget* parent) { return new TF_SenhaMySQL(dm, parent); });
  const bool segue = dm.DataModuleCreate();
  if (F_Inicio) {
    F_Inicio->hide();
    delete F_Inicio;
  }
  if (!segue) return 0;
  app.Conexao = &dm.ZConnection1;
  app::RegistraTelas(dm);
  app::LigaJanelaPrincipal(principal, dm, componentes);
  principal.DefineDados(app::DadosDaJanela(dm));

  app.setQuitOnLastWindowClosed(true);
  // Without a window manager "maximised" is not applied; start with the screen's size.
  if (QScreen* tela = QGuiApplication::primaryScreen()) principal.setGeometry(tela->availableGeometry());
  principal.showMaximized();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  TAplicacaoVorlen app(argc, argv);
  QApplication::setApplicationName("Vorlen");
  QApplication::setApplicationVersion(VORLEN_VERSION);
  const int r = executa(app);
  // After a server password change: the new copy starts once this one has let go of the
  // desktop's instance lock and of its database connection.
  if (ReiniciarPrograma) QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  return r;
}
