// The component: settings, driver selection, start-up checks and the printer wrappers.
#include <gtest/gtest.h>

#include "fakes.h"
#include "platform/os/paths.h"
#include "tef/RUDaTEFDBanese.h"
#include "tef/RUDaTEFDGerenciadores.h"
#include "tef/RUDaTEFDPayGoWeb.h"

using namespace tef;
using namespace tef_teste;

namespace {
// Checks the component around its drivers: initial values, settings the drivers inherit, start-up
// checks, printer wrappers, grouping of pending responses and the launch of a program. Each test
// builds its own component, attaches the fake application where events are needed and then
// replaces single handlers to force one outcome. The order matters, because attaching the
// application sets its handlers again. Expected failures go through a helper that returns the text
// of the exception, or a fixed phrase when nothing was thrown, so a missing error shows up as a
// wrong text.
std::string mensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nenhum erro)";
}
}  // namespace

TEST(TEFComponente, ValoresIniciaisESelecao) {
  TRUDaTEFD c;
  EXPECT_EQ(c.GPAtual(), TRUDaTEFDTipo::gpPayGo);
  EXPECT_EQ(c.NumVias(), 2);
  EXPECT_EQ(c.EsperaSTS(), 7);
  EXPECT_EQ(c.EsperaSleep(), 250);
  EXPECT_EQ(c.EsperaMinimaMensagemFinal, 5);
  EXPECT_TRUE(c.AutoFinalizarCupom());
  // Count and order are both fixed here, so adding or moving a driver means changing the list
  // below as well.
  ASSERT_EQ(c.Drivers().size(), 20u);
  std::vector<std::string> nomes;
  for (const auto& d : c.Drivers()) nomes.push_back(d->Name());
  EXPECT_EQ(nomes, (std::vector<std::string>{"PagGo", "PayGoWeb", "TEF_DIAL", "TEFAuttar", "TEF_Disc", "HiperTEF",
                                              "CliSiTef", "VeSPague", "TEF_GPU", "Banese", "GoodCard", "FwTEF",
                                              "CliDTEF", "PetroCard", "CrediShop", "TicketCar", "ConvCard", "Cappta",
                                              "CliSiTefModular", "TEF_Direcao"}));
  EXPECT_EQ(c.TEFBanese().Tipo(), TRUDaTEFDTipo::gpBanese);
  EXPECT_EQ(c.TEFPayGoWeb().Tipo(), TRUDaTEFDTipo::gpPayGoWeb);
  c.SetGPAtual(TRUDaTEFDTipo::gpTefDial);
  // Choosing none changes only the reported type. The driver chosen before stays in use, so TEF()
  // and the request path still answer for TEF_DIAL.
  c.SetGPAtual(TRUDaTEFDTipo::gpNenhum);
  EXPECT_EQ(c.GPAtual(), TRUDaTEFDTipo::gpNenhum);
  EXPECT_EQ(c.TEF().Name(), "TEF_DIAL");
  EXPECT_EQ(c.ArqReq(), "C:\\TEF_DIAL\\req\\intpos.001");
}

TEST(TEFComponente, Configuracoes) {
  TRUDaTEFD c;
  // Both limits are themselves accepted, and so is setting the value already held.
  for (int v : {10, 500, 500}) EXPECT_NO_THROW(c.SetEsperaSleep(v));
  EXPECT_EQ(mensagemDe([&] { c.SetEsperaSleep(9); }), "Valor mínimo de EsperaSleep deve ser: 10");
  EXPECT_EQ(mensagemDe([&] { c.SetEsperaSleep(501); }), "Valor máximo de EsperaSleep deve ser: 500");
  // A negative maximum is stored as zero, not refused.
  c.SetNumeroMaximoCartoes(-3);
  EXPECT_EQ(c.NumeroMaximoCartoes(), 0);
  // Surrounding blanks and the closing separator are removed.
  c.SetPathBackup("  /tmp/TEF/  ");
  EXPECT_EQ(c.PathBackup(), "/tmp/TEF");
  TRUDaTEFD d;
  // A component whose path was never set answers with a TEF folder below the program's own.
  EXPECT_EQ(d.PathBackup(), (os::programFolder() / "TEF").string());
  // Drivers still holding the component's value follow it.
  c.TEFDisc().SetNumVias(1);
  c.SetNumVias(3);
  EXPECT_EQ(c.TEFDial().NumVias(), 3);
  EXPECT_EQ(c.TEFDisc().NumVias(), 1);
  c.SetEsperaSTS(2);
  EXPECT_EQ(c.TEFDial().EsperaSTS, 2);
  c.SetArqLOG("/tmp/tef.log");
  EXPECT_EQ(c.TEFHiper().ArqLOG, "/tmp/tef.log");
  // Pending responses freeze the payment settings, except for the value already held.
  c.RespostasPendentes().Add(std::make_unique<TRUDaTEFDRespTXT>());
  EXPECT_NO_THROW(c.SetAutoFinalizarCupom(true));
  EXPECT_EQ(mensagemDe([&] { c.SetAutoFinalizarCupom(false); }),
            "Existem Respostas Pendentes. Não é possível alterar \"AutoFinalizarCupom\"");
  EXPECT_EQ(mensagemDe([&] { c.SetMultiplosCartoes(true); }),
            "Existem Respostas Pendentes. Não é possível alterar \"MultiplosCartoes\"");
}

TEST(TEFComponente, FileManagers) {
  TRUDaTEFD c;
  // This driver exchanges the same request file as TEF_DIAL and differs in the program it starts.
  EXPECT_EQ(c.TEFDirecao().ArqReq(), c.TEFDial().ArqReq());
  EXPECT_EQ(c.TEFDirecao().GPExeName(), "C:\\DPOS8\\Bin\\GPDirecao.exe");
  EXPECT_EQ(c.TEFGood().ArqSTS(), "C:\\good\\getstat.dat");
  EXPECT_EQ(c.TEFConvCard().ArqSTS(), "C:\\ger_convenio\\rx\\crtsol.ok");
  EXPECT_EQ(c.TEFFoxWin().ArqResp(), "C:\\FwTEF\\rsp\\intpos.001");
  // The first folder wins when it is given, then the second with its blanks trimmed, and with both
  // empty a fixed path is used.
  EXPECT_EQ(TRUDaTEFDAuttar::ProgramaPadrao("C:\\Program Files (x86)", "C:\\Program Files"),
            "C:\\Program Files (x86)\\Auttar\\IntegradorTEF-IP.exe");
  EXPECT_EQ(TRUDaTEFDAuttar::ProgramaPadrao("", " C:\\Program Files "),
            "C:\\Program Files\\Auttar\\IntegradorTEF-IP.exe");
  EXPECT_EQ(TRUDaTEFDAuttar::ProgramaPadrao("", ""), "C:\\Program Files (x86)\\Auttar\\IntegradorTEF-IP.exe");
#ifndef _WIN32
  // Outside Windows the drive letter is dropped and the separators are turned round, so the
  // configured Windows paths still lead to a usable file.
  EXPECT_EQ(CaminhoLocal("C:\\TEF_DIAL\\req\\intpos.001").string(), "/TEF_DIAL/req/intpos.001");
#endif
}

TEST(TEFComponente, InicializarExigeEventos) {
  TRUDaTEFD c;
  // With no handler at all, the error names this event first.
  EXPECT_EQ(mensagemDe([&] { c.Inicializar(TRUDaTEFDTipo::gpTefDial); }), "Evento \"OnExibeMsg\" não programado");
  FakeAplicacao app;
  app.Liga(c);
  // Only one handler is taken away, so the message proves that this very event is checked.
  c.OnComandaECFImprimeVia = nullptr;
  EXPECT_EQ(mensagemDe([&] { c.Inicializar(TRUDaTEFDTipo::gpTefDial); }),
            "Evento \"OnComandaECFImprimeVia\" não programado");
  // Attaching again restores the handler removed above; otherwise the next error would still be
  // about that one.
  app.Liga(c);
  c.OnAguardaResp = nullptr;
  EXPECT_EQ(mensagemDe([&] { c.Inicializar(TRUDaTEFDTipo::gpCliSiTef); }), "Evento \"OnAguardaResp\" não programado");
}

TEST(TEFComponente, InicializarTodosJuntaOsErros) {
  auto pasta = PastaTemporaria("inicializar");
  TRUDaTEFD c;
  FakeAplicacao app;
  app.Liga(c);
  c.SetPathBackup((pasta / "bkp").string());
  // With automatic activation off, an inactive manager gives an error and its program is not
  // started.
  c.SetAutoAtivarGP(false);
  // Lowered from the initial 7, because neither manager will answer and each wait runs to its end.
  c.SetEsperaSTS(1);
  FakeGerenciador dial(pasta / "dial"), disc(pasta / "disc");
  dial.Configura(c.TEFDial());
  disc.Configura(c.TEFDisc());
  // Start-up without an argument goes through the enabled drivers only.
  c.TEFDial().Habilitado = true;
  c.TEFDisc().Habilitado = true;
  // The first failure does not stop the round: each driver adds one line ended by a line break,
  // and the joined text is raised at the end.
  EXPECT_EQ(mensagemDe([&] { c.Inicializar(); }),
            "O gerenciador padrão TEF_DIAL não está ativo !\r\nO gerenciador padrão TEF_Disc não está ativo !\r\n");
  EXPECT_FALSE(c.TEFDial().Inicializado());
  EXPECT_FALSE(c.TEFDisc().Inicializado());
  // The backup folder is created although no driver could be started.
  EXPECT_TRUE(std::filesystem::is_directory(pasta / "bkp"));
}

TEST(TEFComponente, EstadoEValoresDaImpressora) {
  TRUDaTEFD c;
  FakeAplicacao app;
  app.Liga(c);
  std::deque<std::string> respostas;
  c.OnInfoECF = [&](TRUDaTEFDInfoECF, std::string& r) {
    // The queue scripts successive answers; once it is empty the printer reports "L".
    r = respostas.empty() ? "L" : respostas.front();
    if (!respostas.empty()) respostas.pop_front();
  };
  // A lower-case answer is accepted and returned in upper case.
  respostas = {"l"};
  EXPECT_EQ(c.EstadoECF(), 'L');
  respostas = {"", "", "v"};  // empty answers are asked again
  EXPECT_EQ(c.EstadoECF(), 'V');
  respostas = {"X"};
  EXPECT_NE(mensagemDe([&] { c.EstadoECF(); }).find("deve ser:\r\n\"L\" = Livre"), std::string::npos);
  // With a comma present, the dot only separates thousands.
  respostas = {"1.234,56"};
  EXPECT_EQ(c.InfoECFAsDouble(TRUDaTEFDInfoECF::ineSubTotal, TRUDaTEFD::kSemPadrao), rtl::Decimal::fromDouble(1234.56));
  respostas = {"abc"};
  // kSemPadrao asks for an error when the answer is no number; a real default, as in the next
  // case, is returned in its place.
  EXPECT_EQ(mensagemDe([&] { c.InfoECFAsDouble(TRUDaTEFDInfoECF::ineSubTotal, TRUDaTEFD::kSemPadrao); }),
            "Erro na conversão do Valor Retornado de: OnInfoECF( ineSubTotal)");
  respostas = {"abc"};
  EXPECT_EQ(c.InfoECFAsDouble(TRUDaTEFDInfoECF::ineTotalAPagar, rtl::Decimal()), rtl::Decimal());
  // Without a comma the dot is the decimal separator. The amount lies exactly between 10.12 and
  // 10.13, and 2 is the even last digit.
  respostas = {"10.125"};  // halves go to the even cent
  EXPECT_EQ(c.InfoECFAsDouble(TRUDaTEFDInfoECF::ineTotalAPagar, rtl::Decimal()), rtl::Decimal::fromDouble(10.12));
  // A printer that never answers ends in an error instead of asking for ever.
  c.OnInfoECF = [](TRUDaTEFDInfoECF, std::string& r) { r.clear(); };
  EXPECT_THROW(c.EstadoECF(), ERUDaTEFDECF);
}

TEST(TEFComponente, ComandosDaImpressora) {
  TRUDaTEFD c;
  FakeAplicacao app;
  app.Liga(c);
  // The handler never touches the result, which has to be told apart from a handler that answers 0
  // for failure.
  c.OnComandaECF = [](TRUDaTEFDOperacaoECF, TRUDaTEFDResp&, int&) {};
  EXPECT_EQ(mensagemDe([&] { c.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaCupom); }),
            "Operação [opeFechaCupom] não tratada em \"OnComandaECF\"");
  c.OnComandaECF = [](TRUDaTEFDOperacaoECF, TRUDaTEFDResp&, int& r) { r = 0; };
  EXPECT_EQ(mensagemDe([&] { c.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaCupom); }),
            "Erro ao executar Operação: [opeFechaCupom]");
  c.OnComandaECFPagamento = nullptr;
  EXPECT_EQ(mensagemDe([&] { c.ECFPagamento("01", rtl::Decimal::fromDouble(1)); }), "\"OnComandaECFPagamento\" não tratada");
  // Without a subtotal handler the receipt is subtotalled by the plain command.
  app.Liga(c);
  c.ECFSubtotaliza(rtl::Decimal::fromDouble(-1));
  EXPECT_EQ(app.ECF.back(), "opeSubTotalizaCupom");
  c.OnComandaECFSubtotaliza = [&](rtl::Decimal v, int& r) {
    app.ECF.push_back("Subtotaliza " + v.edit(2));
    // Reports success, after which the wrapper also prints the payments; that is why the subtotal
    // is looked for one place before the last command.
    r = 1;
  };
  c.ECFSubtotaliza(rtl::Decimal::fromDouble(-1));
  EXPECT_EQ(app.ECF.back(), "opeImprimePagamentos");
  EXPECT_EQ(app.ECF[app.ECF.size() - 2], "Subtotaliza -1,00");
}

TEST(TEFComponente, AgrupaRespostasPendentes) {
  TRUDaTEFD c;
  auto add = [&](const char* indice, int ordem, double valor) {
    auto r = std::make_unique<TRUDaTEFDRespTXT>();
    r->SetIndiceFPG_ECF(indice);
    r->SetOrdemPagamento(ordem);
    r->ValorTotal = rtl::Decimal::fromDouble(valor);
    c.RespostasPendentes().Add(std::move(r));
  };
  // Index 01 appears twice, and its values 10 and 7.5 add up to one group of 17.5. It has payment
  // order 2, so it comes last although it was added first.
  add("01", 2, 10);
  add("02", 1, 5);
  add("01", 2, 7.5);
  add("03", 1, 1);
  TRUDaTEFDArrayGrupoRespostasPendentes g;
  c.AgruparRespostasPendentes(g);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].IndiceFPG_ECF, "02");
  EXPECT_EQ(g[1].IndiceFPG_ECF, "03");  // equal orders keep their first appearance
  EXPECT_EQ(g[2].IndiceFPG_ECF, "01");
  EXPECT_EQ(g[2].Total, rtl::Decimal::fromDouble(17.5));
}

TEST(TEFComponente, ProgramaSemShell) {
  auto pasta = PastaTemporaria("programa");
  // A name with shell characters is a file name, never a command line.
  auto prog = pasta / "gp; touch injetado";
  // The script writes its first argument to a file beside itself, which shows both that it ran and
  // what it received.
  GravarBytes(prog.string(), "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/iniciado\"\n", false);
  std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
  // The argument holds a blank and has to arrive as one piece, not as "a" and "b".
  ASSERT_TRUE(IniciarPrograma(prog.string(), {"a b"}));
  // The program runs on its own after the launch, so its file is awaited for up to 200 rounds of
  // 10 ms, about two seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(pasta / "iniciado"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string conteudo;
  ASSERT_TRUE(LerBytes((pasta / "iniciado").string(), conteudo));
  EXPECT_EQ(conteudo, "a b\n");
  // Looks in the working directory and in the program's folder, since a shell command could have
  // run in either.
  EXPECT_FALSE(std::filesystem::exists("injetado"));
  EXPECT_FALSE(std::filesystem::exists(pasta / "injetado"));
}
