// Closing the receipt and printing the pending card receipts.
#include <gtest/gtest.h>

#include "fakes.h"

using namespace tef;
using namespace tef_teste;

namespace {

// Members are built in declaration order: pasta must exist before gp takes its path, and app is
// declared before c, so it outlives the component it is connected to.
struct Cupom {
  std::filesystem::path pasta = PastaTemporaria("pendentes");
  FakeGerenciador gp{pasta / "gp"};
  FakeAplicacao app;
  TRUDaTEFD c;
  Cupom() {
    app.Liga(c);
    c.SetPathBackup((pasta / "backup").string());
    c.EsperaMinimaMensagemFinal = 0;
    gp.Configura(c.TEFDial());
    gp.Iniciar();
    c.Inicializar(TRUDaTEFDTipo::gpTefDial);
  }
  // Builds a response from text and puts it straight into the pending list, so a test needs no
  // sale first. For ("CRT", "01", 30, "1") the lines read 000-000 = CRT and 012-000 = 1, with one
  // copy holding VIA 1.
  TRUDaTEFDResp& pendente(const char* header, const char* indice, double valor, const char* nsu) {
    auto r = std::make_unique<TRUDaTEFDRespTXT>();
    r->Conteudo.SetTexto(std::string("000-000 = ") + header + "\r\n012-000 = " + nsu +
                         "\r\n028-000 = 1\r\n029-001 = VIA " + nsu + "\r\n");
    r->ConteudoToProperty();
    r->TipoGP = TRUDaTEFDTipo::gpTefDial;
    // Set after ConteudoToProperty, since the text has no value line and the total has to come
    // from valor.
    r->ValorTotal = rtl::Decimal::fromDouble(valor);
    r->SetIndiceFPG_ECF(indice);
    // Taken before the move, because r is null afterwards; callers use the reference to set the
    // payment order.
    TRUDaTEFDResp& ref = *r;
    c.RespostasPendentes().Add(std::move(r));
    return ref;
  }
};

}  // namespace

TEST(TEFPendentes, DoisCartoesMesmoIndiceUmPagamento) {
  Cupom s;
  s.c.SetAutoFinalizarCupom(false);
  s.pendente("CRT", "01", 30, "1");
  s.pendente("CRT", "01", 20, "2");
  s.app.Estado = 'P';
  s.app.SubTotal = rtl::Decimal::fromDouble(50);
  s.c.FinalizarCupom();
  // 30 and 20 share index 01, so a single payment of 50,00 is registered and both responses get
  // order 1.
  EXPECT_EQ(std::count(s.app.ECF.begin(), s.app.ECF.end(), "Pagamento 01 50,00"), 1);
  EXPECT_EQ(s.c.RespostasPendentes()[0].OrdemPagamento(), 1);
  EXPECT_EQ(s.c.RespostasPendentes()[1].OrdemPagamento(), 1);
  EXPECT_EQ(s.app.ECF.back(), "opeFechaCupom");
}

TEST(TEFPendentes, ChequeEmGerencialDepoisDosVinculados) {
  Cupom s;
  s.c.CHQEmGerencial = true;
  // The cheque is first in the list but carries order 999, so the expected output shows it after
  // the card's linked receipt.
  s.pendente("CHQ", "02", 10, "9").SetOrdemPagamento(999);
  s.pendente("CRT", "01", 40, "1").SetOrdemPagamento(1);
  s.app.Estado = 'L';
  s.c.ImprimirTransacoesPendentes();
  // Two copies each; a line skip follows every copy but the last one of the last response
  // of the list (the card, listed after the cheque).
  std::vector<std::string> esperado = {"AbreVinculado  01 40,00", "ImprimeVia trVinculado 1", "opePulaLinhas",
                                       "ImprimeVia trVinculado 2", "opeFechaVinculado",        "opeAbreGerencial",
                                       "ImprimeVia trGerencial 1", "opePulaLinhas",            "ImprimeVia trGerencial 2",
                                       "opePulaLinhas",            "opeFechaGerencial"};
  EXPECT_EQ(s.app.ECF, esperado);
  auto h = s.gp.Headers();
  // One confirmation per response, even though they print in different kinds of report.
  EXPECT_EQ(std::count(h.begin(), h.end(), "CNF"), 2);
  EXPECT_TRUE(s.c.RespostasPendentes().empty());
}

TEST(TEFPendentes, NaoFiscalPassaPorTodasAsFases) {
  Cupom s;
  s.pendente("CRT", "01", 10, "1");
  // The printer answers N throughout; a failing subtotal is ignored on a non-fiscal receipt.
  s.app.Estado = 'N';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  int vezes = 0;
  s.c.OnInfoECF = [&](TRUDaTEFDInfoECF op, std::string& r) {
    // The first three state queries get a fixed N; from the fourth on the answer follows
    // s.app.Estado, which also starts as N.
    if (op == TRUDaTEFDInfoECF::ineEstadoECF) r = ++vezes > 3 ? std::string(1, s.app.Estado) : "N";
    if (op == TRUDaTEFDInfoECF::ineSubTotal) r = s.app.SubTotal.edit(2);
    if (op == TRUDaTEFDInfoECF::ineTotalAPagar) r = s.app.TotalPago.edit(2);
  };
  // Zero reports the subtotal command as failed, yet the payment and the closing must still
  // follow.
  s.c.OnComandaECFSubtotaliza = [](rtl::Decimal, int& r) { r = 0; };
  s.c.FinalizarCupom();
  EXPECT_NE(std::find(s.app.ECF.begin(), s.app.ECF.end(), "Pagamento 01 10,00"), s.app.ECF.end());
  EXPECT_EQ(s.app.ECF.back(), "opeFechaCupom");
}

TEST(TEFPendentes, SubtotalSemPagamentoNaoFechaCupom) {
  Cupom s;
  s.c.SetAutoEfetuarPagamento(true);
  // The response already carries payment order 1, while the printer reports a subtotal of 10 and
  // nothing paid. Closing on the order alone would be wrong, so opeFechaCupom must not appear.
  s.pendente("CRT", "01", 10, "1").SetOrdemPagamento(1);
  s.app.Estado = 'P';
  s.app.SubTotal = rtl::Decimal::fromDouble(10);
  s.app.TotalPago = rtl::Decimal();
  s.c.FinalizarCupom();
  EXPECT_EQ(std::find(s.app.ECF.begin(), s.app.ECF.end(), "opeFechaCupom"), s.app.ECF.end());
}
