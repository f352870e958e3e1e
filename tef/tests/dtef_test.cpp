// The D-TEF driver against a fake client library of ours.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "fakes.h"
#include "tef/RUDaTEFDCliDTEF.h"
#include "platform/testing/caminhos.h"

using namespace tef;
using namespace tef_teste;

namespace {

// A log of the last transaction with the given text at 1-based positions.
std::string logCom(std::initializer_list<std::pair<int, std::string>> campos) {
  // Starts from blanks and overwrites in place, so every other position keeps its column.
  // Positions count from 1: the text for 11 begins at index 10. A text has to end within the 230
  // columns, or the string grows.
  std::string l(230, ' ');
  for (const auto& [p, t] : campos) l.replace(static_cast<std::size_t>(p - 1), t.size(), t);
  return l;
}

struct DTef {
  const std::string pastaLib = testing_support::CaminhoBuild("tef/tests/fakelib");
  void* h = ::dlopen((pastaLib + "/" + TRUDaTEFDCliDTEF::kNomeBiblioteca).c_str(), RTLD_NOW);
  void (*define)(const char*, const char*, const char*, const char*, const char*, int) = nullptr;
  const char* (*registro)() = nullptr;
  std::filesystem::path pasta = PastaTemporaria("dtef");
  FakeAplicacao app;
  TRUDaTEFD c;
  TRUDaTEFDCliDTEF& d = dynamic_cast<TRUDaTEFDCliDTEF&>(c.Driver(TRUDaTEFDTipo::gpCliDTEF));
  int tipoCartao = 2;
  DTef() {
    // These two belong to the fake alone; the driver loads its functions from the same library
    // through its own path.
    define = reinterpret_cast<decltype(define)>(::dlsym(h, "FakeDTEF_Define"));
    registro = reinterpret_cast<decltype(registro)>(::dlsym(h, "FakeDTEF_Registro"));
    app.Liga(c);
    // No real pauses: sleeping does nothing, and the final message has no minimum time on screen.
    c.Dormir = [](int) {};
    c.EsperaMinimaMensagemFinal = 0;
    c.SetPathBackup((pasta / "backup").string());
    d.PathDLL = pastaLib;
    // Joining an empty name leaves a closing separator, so the driver receives a folder and not a
    // file name.
    d.SetArqResp((pasta / "").string());
    d.NumeroTerminal = "001";
    d.OnExibeMenu = [](const std::string&, const std::vector<std::string>&, int& item, bool&) { item = 4; };
    // Reads the member at the moment of the call, so a test can change the card type between two
    // sales. Type 2 leads to a debit sale.
    d.OnObtemInformacao = [this](int& item) { item = tipoCartao; };
    c.Identificacao.SetNomeAplicacao("Vorlen");
  }
  ~DTef() {
    c.DesInicializar(TRUDaTEFDTipo::gpCliDTEF);
    if (h) ::dlclose(h);
  }
};

}  // namespace

TEST(TEFCliDTEF, LinhasDaResposta) {
  // The date at 14 is day, month, year and the time follows at 22, so 15122026 and 101112 have to
  // become 20261215101112 in field 105.
  const std::string log = logCom({{11, "CDB"}, {14, "15122026"}, {22, "101112"}, {60, "77"}, {112, "PC"},
                                  {167, "AUT123"}, {215, "000000000500"}});
  const std::string ext = logCom({{51, "000000000150"}, {75, "0001"}, {120, "11222333000181"}});
  // The line with the D-TEF NSU closes the first copy, and whatever follows it belongs to the
  // second.
  auto l = TRUDaTEFDCliDTEF::LinhasResposta("654321", {"VIA 1", "NSU D-TEF 99", "VIA 2"}, log, ext);
  auto tem = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
  EXPECT_TRUE(tem("134-000 = 654321"));
  EXPECT_TRUE(tem("100-000 = 0103"));
  EXPECT_TRUE(tem("101-000 = Cartão de Débito"));
  EXPECT_TRUE(tem("105-000 = 20261215101112"));
  EXPECT_TRUE(tem("121-000 = VIA 1\\x0D\\x0ANSU D-TEF 99"));
  EXPECT_TRUE(tem("122-000 = VIA 2"));
  // Amounts lose their leading zeros: 000000000500 is written as 500.
  EXPECT_TRUE(tem("130-000 = 500"));
  EXPECT_TRUE(tem("131-000 = 77"));
  EXPECT_TRUE(tem("133-000 = AUT123"));
  EXPECT_TRUE(tem("135-000 = 150"));
  EXPECT_TRUE(tem("140-000 = 11222333000181"));
  // Without the NSU line everything is the first copy.
  auto s = TRUDaTEFDCliDTEF::LinhasResposta("1", {"A", "B"}, log, ext);
  // The field for the second copy is still written, only empty.
  EXPECT_NE(std::find(s.begin(), s.end(), "122-000 = "), s.end());
}

TEST(TEFCliDTEF, VendaPorDebitoConfirmada) {
  DTef s;
  ASSERT_NE(s.define, nullptr);
  const std::string log = logCom({{11, "CDB"}, {14, "15122026"}, {22, "101112"}, {167, "AUT123"}});
  // Gives the fake the response folder, the terminal, the receipt text, the two logs and last the
  // result code, 0 for success.
  s.define(s.d.ArqResp().c_str(), "001", "CUPOM CLIENTE\r\nNSU D-TEF 42\r\nCUPOM LOJA\r\n", log.c_str(),
           logCom({}).c_str(), 0);
  s.c.Inicializar(TRUDaTEFDTipo::gpCliDTEF);
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(12.34);
  ASSERT_TRUE(s.c.CRT(rtl::Decimal::fromDouble(12.34), "01", "77"));
  const std::string r = s.registro();
  EXPECT_NE(r.find("Identificacao Vorlen  11"), std::string::npos) << r;
  // The amount goes out in cents filled to twelve digits, 12.34 as 000000001234, and the document
  // number is filled to six.
  EXPECT_NE(r.find("Debito 000000001234 000077"), std::string::npos) << r;
  // Confirmed by card kind with the response's NSU, then finished.
  EXPECT_NE(r.find("ConfirmaCartaoDebito 654321\nFinalizaTransacao"), std::string::npos) << r;
  ASSERT_EQ(s.app.Vias.size(), 2u);
  EXPECT_EQ(s.app.Vias[0], (std::vector<std::string>{"CUPOM CLIENTE", "NSU D-TEF 42"}));
  EXPECT_EQ(s.app.Vias[1], (std::vector<std::string>{"CUPOM LOJA"}));
}

TEST(TEFCliDTEF, ErrosEMenu) {
  DTef s;
  s.define(s.d.ArqResp().c_str(), "001", "", "", "", 0);
  s.c.Inicializar(TRUDaTEFDTipo::gpCliDTEF);
  // Type 0 means that nothing was chosen. The sale has to stop before the library is asked for a
  // payment, which the record confirms below.
  s.tipoCartao = 0;
  s.app.Estado = 'V';
  s.app.SubTotal = rtl::Decimal::fromDouble(5);
  try {
    s.c.CRT(rtl::Decimal::fromDouble(5), "01");
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Tipo de cartão não informado");
  }
  EXPECT_EQ(std::string(s.registro()).find("Credito"), std::string::npos);
  // Option 4 of the menu: a prize redemption, nothing to read.
  EXPECT_TRUE(s.c.ADM());
  EXPECT_NE(std::string(s.registro()).find("ResgatePremio"), std::string::npos);
  // Now the library itself fails with code 7, and the valid card type set next lets the sale get
  // that far.
  s.define(s.d.ArqResp().c_str(), "001", "", "", "", 7);
  s.tipoCartao = 1;
  try {
    s.c.CRT(rtl::Decimal::fromDouble(5), "01");
    FAIL();
  } catch (const ERUDaTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Retorno DTEF -> 7");
  }
  EXPECT_THROW(s.d.AtivarGP(), ERUDaTEFDErro);
}
