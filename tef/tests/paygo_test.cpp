// PayGo code names, the acquirer network table and the PayGo file-exchange driver.
#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/RUDaTEFPayGoCodigos.h"
#include "tef/RUDaTEFPayGoRedes.h"

using namespace tef;
using namespace tef_teste;

// Checks the code-to-name functions, both for known codes and for what unknown ones fall back to,
// and the currency conversions in both directions.
TEST(TEFPayGoCodigos, Nomes) {
  EXPECT_EQ(PWINFOToStr(0), "PWINFO_RET");
  EXPECT_EQ(PWINFOToStr(66), "PWINFO_RESULTMSG");
  EXPECT_EQ(PWINFOToStr(32533), "PWINFO_PPINFO");
  EXPECT_EQ(PWINFOToStr(49040), "PWINFO_UNIQUEID");
  // An unknown code becomes the family prefix and its number, so a log line still shows which code
  // came; the sign is kept, as in PWRET_-1 below.
  EXPECT_EQ(PWINFOToStr(9999), "PWINFO_9999");
  EXPECT_EQ(PWRETToStr(-2494), "PWRET_INVCALL");
  // This function also names codes of a second family, with the prefix PWOFF_ instead of PWRET_.
  EXPECT_EQ(PWRETToStr(-2448), "PWOFF_OFFMAXTABERR");
  EXPECT_EQ(PWRETToStr(-1), "PWRET_-1");
  EXPECT_EQ(PWRETToStr(-400), "PWRET_PPS_TIMEOUT2");
  EXPECT_EQ(PWOPERToStr(32), "PWOPER_ADMIN");
  EXPECT_EQ(PWOPERToStr(254), "PWOPER_MAINTENANCE");
  EXPECT_EQ(PWDATToStr(20), "PWDAT_DSPQRCODE");
  EXPECT_EQ(PWVALToStr(6), "PWVAL_DuplaDigitacao");
  EXPECT_EQ(PWTYPToStr(7), "PWTYP_AlfaNumEsp");
  EXPECT_EQ(PWDPINToStr(14), "PWDPIN_REDIGITE_O_CNPJ");
  EXPECT_EQ(PWCNFToStr(0x43131), "PWCNF_REV_ABORT");
  EXPECT_EQ(PWCNFToStr(5), "PWCNF_5");
  EXPECT_EQ(PWINFOComNome().size(), 159u);
  EXPECT_EQ(MoedaParaISO(0), 986);
  // A value outside the short currency codes passes through unchanged.
  EXPECT_EQ(MoedaParaISO(7), 7);
  EXPECT_EQ(ISOParaMoeda(978), 2);
  // 0x1FF is 511 and matches no currency; the result 0xFF is its low byte.
  EXPECT_EQ(ISOParaMoeda(0x1FF), 0xFF);
}

// The file does not exist, so the table falls back to its built-in rows, and lookup by name
// ignores case and outer spaces.
TEST(TEFPayGoRedes, TabelaEmbutida) {
  TRUDaTEFPayGoTabelaRedes t("/nao/existe/RedesPayGo.txt");
  auto cielo = t.FindPGWeb("  cielo ");
  ASSERT_NE(cielo, nullptr);
  EXPECT_EQ(cielo->Codigo, 44);
  EXPECT_EQ(cielo->CodSATCFe, 12);
  EXPECT_EQ(t.Count(), 86);
  EXPECT_EQ(t.FindPGWeb("ALELO")->Codigo, 95);
  EXPECT_EQ(t.FindPGWeb("SENFF")->Codigo, 105);
  EXPECT_EQ(t.Find(0)->NomeTrad, "VISANET");
  EXPECT_EQ(t.Find(44)->NomeTrad, "VISANET");
  // 999 is the fiscal code of a network that has none of its own; the file test below gets the
  // same value from a blank column.
  EXPECT_EQ(t.Find(18)->CodSATCFe, 999);
  EXPECT_EQ(t.Find(200), nullptr);
}

// A table file replaces the built-in rows instead of adding to them, and is read at the first
// lookup, not when its name is set.
TEST(TEFPayGoRedes, ArquivoSubstituiEmbutida) {
  auto pasta = PastaTemporaria("redes");
  const std::string arq = (pasta / "RedesPayGo.txt").string();
  // Only 200 and 202 survive: the first line is a comment, A01 is not a number and 201 has too few
  // fields. 202 shows that four fields are enough.
  GravarBytes(arq, "#200|COMENTARIO|X|001|1\r\n200|  NOVA  |WEBNOVA||\r\nA01|X|Y|1|2\r\n201|A|B\r\n202|C|D|7\r\n",
              false);
  TRUDaTEFPayGoTabelaRedes t("/nao/existe");
  // The setter rejects a missing file, while the constructor above accepts one.
  EXPECT_THROW(t.SetFileName((pasta / "outro.txt").string()), ERUDaTEFErro);
  t.SetFileName(arq);
  // Still zero here; the Find below triggers the load, and Count then gives 2.
  ASSERT_EQ(t.Count(), 0);
  auto r = t.Find(200);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(r->NomeTrad, "NOVA");
  EXPECT_EQ(r->CodSATCFe, 999);
  EXPECT_EQ(r->CNPJ, "");
  EXPECT_EQ(t.Find(202)->CodSATCFe, 7);
  EXPECT_EQ(t.Find(44), nullptr);
}

// Runs the driver against the file-exchange manager and checks which identification fields go out
// on an ADM but not on a CNF, then what is printed from the answer.
TEST(TEFPayGo, RequisicaoComIdentificacao) {
  auto pasta = PastaTemporaria("paygo");
  TRUDaTEFD c;
  FakeAplicacao app;
  app.Liga(c);
  c.SetPathBackup((pasta / "bkp").string());
  FakeGerenciador gp(pasta / "gp");
  gp.Configura(c.TEFPayGo());
  gp.Responder = [](const TRUDaTEFArquivo&) -> std::optional<std::string> {
    // 712 counts the three 713 lines of the full customer copy, and 710 = 0 says that no reduced
    // lines follow. The quotes around C1 must be gone when it is printed.
    return std::string(
        "009-000 = 0\r\n012-000 = 77\r\n028-000 = 1\r\n029-001 = X\r\n737-000 = 1\r\n710-000 = 0\r\n"
        "712-000 = 3\r\n713-001 = \"C1\"\r\n713-002 = C2\r\n713-003 = C3\r\n714-000 = 1\r\n715-001 = L1\r\n"
        "729-000 = 1\r\n731-000 = 2\r\n739-000 = 44\r\n740-000 = 4111110000001111\r\n");
  };
  // The manager thread reads Responder without a lock, so it has to be set before the thread
  // starts.
  gp.Iniciar();
  c.Identificacao.SetNomeAplicacao(" Vorlen ");
  c.Identificacao.SetSoftwareHouse("Casa");
  c.SetAutoEfetuarPagamento(false);
  c.ImprimirViaClienteReduzida = true;
  c.Inicializar(TRUDaTEFDTipo::gpPayGo);
  EXPECT_EQ(c.TEFPayGo().Name(), "PagGo");
  EXPECT_EQ(dynamic_cast<TRUDaTEFDPayGo&>(c.TEFPayGo()).Capacidades(), 159);
  c.CNF("R", "1", "F");
  ASSERT_TRUE(c.ADM());
  auto h = gp.Headers();
  // Headers and Requisicao index the same list, so a position found in one is valid in the other.
  auto cnf = gp.Requisicao(std::find(h.begin(), h.end(), "CNF") - h.begin());
  EXPECT_EQ(cnf.AchaLinha(725, 0), -1);
  EXPECT_EQ(cnf.AchaLinha(733, 0), -1);  // no automation data on a confirmation
  auto adm = gp.Requisicao(h.size() - 1);
  EXPECT_EQ(adm.LeInformacao(0, 0), "ADM");
  EXPECT_EQ(adm.LeInformacao(733, 0), "225");
  EXPECT_EQ(adm.LeInformacao(735, 0), "Vorlen");
  EXPECT_EQ(adm.LeInformacao(716, 0), "Casa");
  EXPECT_EQ(adm.LeInformacao(706, 0), "159");
  EXPECT_EQ(adm.LeInformacao(725, 0), "RUDaTEFDPayGo 1.0.2");
  // Only the customer copy (the full one, no reduced lines came) was printed, and no
  // confirmation was asked (729 = 1).
  ASSERT_EQ(app.Vias.size(), 1u);
  EXPECT_EQ(app.Vias[0], (std::vector<std::string>{"C1", "C2", "C3"}));
  // ADM is the last request the manager took, so no CNF followed it.
  EXPECT_EQ(h.back(), "ADM");
}

// Parses a response directly, with no driver or manager. Network 44 is turned into fiscal code 12
// and padded to "012", the last four digits come from the masked card number, and 708 = 500 is in
// cents, giving 5.00.
TEST(TEFPayGo, RespostaCamposFiscais) {
  TRUDaTEFDRespPayGo r;
  r.Conteudo.SetTexto("009-000 = 0\r\n012-000 = 99\r\n731-000 = 1\r\n732-000 = 3\r\n739-000 = 44\r\n"
                      "740-000 = 41111100001234\r\n748-000 = ADM X\r\n729-000 = 2\r\n708-000 = 500\r\n");
  r.ConteudoToProperty();
  EXPECT_TRUE(r.Credito);
  EXPECT_EQ(r.TipoOperacao, TRUDaTEFRespTipoOperacao::opParcelado);
  EXPECT_EQ(r.ParceladoPor, TRUDaTEFRespParceladoPor::parcLoja);
  EXPECT_EQ(r.NFCeSAT.CodCredenciadora, "012");
  EXPECT_EQ(r.NFCeSAT.UltimosQuatroDigitos, "1234");
  EXPECT_EQ(r.NFCeSAT.Bandeira, "ADM X");
  EXPECT_EQ(r.NFCeSAT.Autorizacao, "99");
  EXPECT_TRUE(r.Confirmar);
  EXPECT_EQ(r.Saque, rtl::Decimal::fromDouble(5));
  // The same object is parsed again, so the "0" must replace the "012" left by the first text.
  r.Conteudo.SetTexto("739-000 = 0\r\n");
  r.ConteudoToProperty();
  EXPECT_EQ(r.NFCeSAT.CodCredenciadora, "0");
}
