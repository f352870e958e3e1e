// The fiscal status window: shown with the step's text when a component's status
// changes, hidden on idle and reused for the next call; a status changed on the thread
// that runs the call reaches the window on the interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <thread>

#ifdef emit
#undef emit  // the service-invoice model has a field of that name
#endif
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/FStatus.h"
#include "nfse/RUDaNFSeX.h"

namespace {

// Empty both when no window has been created yet and when its label is blank, so the tests can
// compare text without a null check.
std::string texto() { return frmStatus() ? frmStatus()->lblStatus->text().toStdString() : std::string(); }
// False for a window that was never created as well as for a hidden one; line up a null check on
// frmStatus() where the difference matters.
bool visivel() { return frmStatus() && frmStatus()->isVisible(); }

TEST(FrmStatus, NFeStatusesShowTheirStepAndIdleHidesTheWindowWhichIsReused) {
  QMainWindow principal;
  principal.setGeometry(100, 100, 900, 600);
  principal.show();
  fiscal::TRUDaNFe nfe;
  lib::MostraStatusNFe(nfe);

  struct Caso {
    fiscal::TStatusRUDaNFe status;
    const char* texto;
  };
  const Caso casos[] = {
      {fiscal::stNFeStatusServico, "Verificando Status do servico..."},
      {fiscal::stNFeRecepcao, "Enviando dados da NFe..."},
      {fiscal::stNFeRetRecepcao, "Recebendo dados da NFe..."},
      {fiscal::stNFeConsulta, "Consultando NFe..."},
      {fiscal::stNFeCancelamento, "Enviando cancelamento de NFe..."},
      {fiscal::stNFeInutilizacao, "Enviando pedido de Inutilização..."},
      {fiscal::stNFeRecibo, "Consultando Recibo de Lote..."},
      {fiscal::stNFeCadastro, "Consultando Cadastro..."},
      {fiscal::stNFeEmail, "Enviando Email..."},
      {fiscal::stNFeCCe, "Enviando Carta de Correção..."},
      {fiscal::stNFeEvento, "Enviando Evento..."},
  };
  TfrmStatus* primeira = nullptr;
  for (const auto& k : casos) {
    // The expectations follow without processing events, so a status set on this thread must have
    // updated the window by the time SetStatus returns.
    nfe.SetStatus(k.status);
    ASSERT_NE(frmStatus(), nullptr) << k.texto;
    EXPECT_TRUE(visivel()) << k.texto;
    EXPECT_EQ(texto(), k.texto);
    // The first case records the pointer; each later case must find the same object, which shows
    // that idle hides the window instead of replacing it.
    if (!primeira) primeira = frmStatus();
    EXPECT_EQ(frmStatus(), primeira) << "one window for every call";
    nfe.SetStatus(fiscal::stIdle);
    EXPECT_FALSE(visivel()) << k.texto;
  }
  // The window is hidden by now, but it still exists and keeps its flags, texts and geometry, so
  // they can be read here.
  auto* w = frmStatus();
  EXPECT_EQ(w->objectName(), "frmStatus");
  EXPECT_EQ(w->size(), QSize(481, 45));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w->lbl1->text(), "Status do componente RUDaNFe");
  EXPECT_EQ(w->geometry().center(), principal.frameGeometry().center()) << "centred on the main window";

  // The later statuses leave the window as it was.
  nfe.SetStatus(fiscal::stNFeConsulta);
  // The window enters this loop showing the stNFeConsulta text. Each of these statuses must
  // neither hide it nor change that text, so one expected string serves them all.
  for (auto s : {fiscal::stConsNFeDest, fiscal::stDownloadNFe, fiscal::stAdmCSCNFCe, fiscal::stDistDFeInt,
                 fiscal::stEnvioWebService}) {
    nfe.SetStatus(s);
    EXPECT_TRUE(visivel()) << int(s);
    EXPECT_EQ(texto(), "Consultando NFe...") << int(s);
  }
  nfe.SetStatus(fiscal::stIdle);
  EXPECT_FALSE(visivel());
}

TEST(FrmStatus, NFSeStatusesShowTheirStepAndTheOthersChangeNothing) {
  nfse::TRUDaNFSeX n;
  lib::MostraStatusNFSe(n);
  struct Caso {
    nfse::TStatusRUDaNFSe status;
    const char* texto;  // null: the window stays as it was
  };
  const Caso casos[] = {
      {nfse::stNFSeRecepcao, "Enviando dados da NFSe..."},
      {nfse::stNFSeAguardaProcesso, nullptr},
      {nfse::stNFSeConsulta, "Consultando..."},
      {nfse::stNFSeSubstituicao, nullptr},
      {nfse::stNFSeConsultaSituacao, "Consultando a Situação..."},
      {nfse::stNFSeAbrirSessao, nullptr},
      {nfse::stNFSeCancelamento, "Enviando cancelamento de NFSe..."},
      {nfse::stNFSeEnvioWebService, nullptr},
      {nfse::stNFSeEmail, "Enviando Email..."},
  };
  std::string antes;
  // Idle is not set between cases, so a null entry is checked against the text left by the one
  // before: stNFSeAguardaProcesso must still show "Enviando dados da NFSe...". The first entry
  // needs a text of its own, because antes starts empty.
  for (const auto& k : casos) {
    n.SetStatus(k.status);
    EXPECT_TRUE(visivel()) << int(k.status);
    EXPECT_EQ(texto(), k.texto ? std::string(k.texto) : antes) << int(k.status);
    antes = texto();
  }
  n.SetStatus(nfse::stNFSeIdle);
  EXPECT_FALSE(visivel());
}

TEST(FrmStatus, AStatusChangedOnTheCallsThreadReachesTheWindowOnTheInterfaceThread) {
  fiscal::TRUDaNFe nfe;
  lib::MostraStatusNFe(nfe);
  // The window is shared by the whole process, so it is hidden first; otherwise one left visible
  // earlier could satisfy the check below.
  nfe.SetStatus(fiscal::stIdle);
  std::thread([&] { nfe.SetStatus(fiscal::stNFeRecepcao); }).join();
  // The join guarantees that SetStatus has returned; this call then delivers what was posted to
  // the interface thread, which is the one running the test.
  QApplication::processEvents();
  EXPECT_TRUE(visivel());
  EXPECT_EQ(texto(), "Enviando dados da NFe...");
  std::thread([&] { nfe.SetStatus(fiscal::stIdle); }).join();
  QApplication::processEvents();
  EXPECT_FALSE(visivel());
}

}  // namespace
