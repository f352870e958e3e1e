// Supplier NF-e on the private server, with loopback authorities playing the state and the
// national environment: a received note is read and its signature and protocol checked
// (a table of forged and foreign variants); products registered or associated from its
// items; the recipient's manifestation recorded; the download by key; the purchase
// screen's imports by file and by key, the save with the note's bytes and duplicates; the
// stored XML, its DANFE and its exports.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <optional>

#include "access/Logado.h"
#include "finance/compras/ArquivoNFeCompra.h"
#include "finance/compras/FCompra.h"
#include "finance/compras/FImportaArquivoXML.h"
#include "finance/compras/FNFeManifestar.h"
#include "finance/compras/FPed.h"
#include "finance/compras/NFeCompra.h"
#include "finance/compras/ProdutoNFe.h"
#include "finance/compras/ServicosNFeCompra.h"
#include "finance/compras/TelasCompras.h"
#include "finance/compras/tests/NotaFornecedor.h"
#include "lib/text_helpers.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/util/Criptografia.h"
#include "platform/testing/testing.h"
#include "platform/ui/screens.h"
#include "sales/fiscal/tests/ChamadasAutoridade.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using compras::Decimal;
using namespace compras_teste;
// parsePlain's result is dereferenced without a check, so pass only literals it can parse, with a
// point as decimal separator ("52.50"). Amounts read from the screens carry a comma and are
// compared as text instead.
Decimal d(const char* s) { return *Decimal::parsePlain(s); }

// Stands for a barcode that is usually given to one registered product, so that a note's line
// carrying it is located. kGtinB differs from it so that a second product or an unrelated note can
// stand beside it.
const char* kGtinA = "7891000000014";
const char* kGtinB = "7891000000021";
// Fourteen digits on purpose: the tests expect it shown and registered without its first digit, as
// 7891000000042, which is neither of the other two codes and so collides with no product made from
// them.
const char* kGtin14 = "17891000000042";

// Makes a variant of a note by replacing the first occurrence of `de` only. When `de` is absent
// the test fails and the text comes back unchanged; without that check a forgery that altered
// nothing would be the valid note under another name. The text is taken by value, so the caller's
// note stays as it was.
std::string Trocar(std::string x, const std::string& de, const std::string& para) {
  const auto p = x.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) x.replace(p, de.size(), para);
  return x;
}

// Shared ground of the tests: the seeded company, buyer, payment type and settings, the
// authorities in `a`, a temporary folder for the files and the list of printed notes. A test
// usually builds a Nota, has Autoriza turn it into signed XML with its protocol, and feeds that to
// the functions or to a screen.
class NFeCompraTeste : public BaseDocumento {
 protected:
  // The base set-up runs before the first insert through c(). Later tests lean on the literal keys
  // given here: buyer 2 and payment type 5 are looked up by these numbers in the screens' combo
  // boxes, so changing one means changing the tests too.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (1, 'ANA')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    // The CNPJ is stored with its punctuation while the notes carry bare digits. The recipient
    // check has to match the two forms, and LeEmpresaNFe is expected to give the digits alone,
    // kCnpjEmpresa, and 35 as the state's code.
    c().execute("INSERT INTO tempresa (Controle, CNPJ, CodigoMunicipio, Estado, RegimeTributario) VALUES (1, "
                "'44.556.677/0001-86', '3550308', 'SP', '03 - REGIME NORMAL')");
    c().execute("INSERT INTO tnfe (Ambiente) VALUES ('HOMOLOGACAO')");
    c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D')");
    // The two 30s fix the due dates expected further down: a purchase dated 10/03/2025 in two
    // instalments falls due on 09/04/2025 and 09/05/2025, and one dated 01/03/2026 on 31/03 and
    // 30/04.
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
                "(5, 'BOLETO', 'BOLETO', NULL, 30, 30, 'NAO')");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
    // Starts with the recipient check in force. ImportFromAFileRefusals switches it to "NAO" and
    // back within the test to show both behaviours.
    setConfig("ObrigConferiArmazenaXML", "SIM");
    setConfig("CorrigiDadosBasicoCadastroProdutoArquivoXML", "NAO");
  }
  // The logged role and user set in SetUp are put back to 0, so that no test leaves its login
  // behind for the next.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Registers a product at cost 8,00 and price 12,00 with 10 in stock, then gives it the barcode
  // in a second step, and returns its key. Stock checks start from that 10: after a purchase of 5
  // the product must hold 15.
  std::int64_t comBarras(const std::string& nome, const std::string& cb) {
    const auto p = produto(nome, "8.00", "12.00", "10");
    c().execute("UPDATE tproduto SET CodigoBarras = :pCB WHERE Controle = :pC", {{"pCB", cb}, {"pC", p}});
    return p;
  }
  // One item of 5 at 20,00 whose duplicates, 60,00 and 40,00, add up to the note.
  Nota inteira(int nNF) {
    Nota n;
    n.nNF = nNF;
    n.itens = {{kGtinA, "5", 20.0}};
    n.duplicatas = {{{2025, 4, 10}, "60.00"}, {{2025, 5, 10}, "40.00"}};
    return n;
  }
  // The lines are meant to disagree with the rest of the note. The two of the same barcode make 2
  // x 10,00 + 3 x 11,00 - 0,50 = 52,50, the one without barcode brings 57,50, and the duplicates
  // add up to 100,00. A caller that needs the note's total to match its lines sets vNF itself.
  Nota duasLinhas() {
    Nota n;
    n.itens = {{kGtinA, "2", 10.0}, {kGtinA, "3", 11.0, "0.50"}, {"SEM GTIN", "1", 5.0}};
    n.duplicatas = {{{2025, 4, 10}, "60.00"}, {{2025, 5, 10}, "40.00"}};
    return n;
  }
  // Writes into the test's temporary folder and returns the path. Two notes under the same name
  // share one file, so a test that needs both at once must give different names.
  std::string arquivo(const std::string& xml, const char* nome = "nota.xml") {
    const auto p = (dir_ / nome).string();
    testing_support::writeFile(p, xml);
    return p;
  }
  // Configures the fiscal component from the environment in `a`. The screens receive it through
  // preparaNFe and the tests that call the functions directly run it themselves, before the first
  // request.
  void prepara(fiscal::TRUDaNFe& n) { fiscal_teste::AmbienteNFe::Configurar(n, a.inst.dir.path()); }
  // The note's file chosen in the screen's dialog and imported, the products screen shown
  // to nobody; `semLocalizar` answers the question about items not located, when asked.
  void importa(TF_Compra* t, const std::string& caminho, std::optional<ui::Answer> semLocalizar = std::nullopt) {
    // The path is captured by value because the lambda stays in the screen after this method has
    // returned and the caller's string may be gone. The boxes are cleared before the click, so
    // that what the test reads afterwards comes from this import and not from an earlier step.
    t->escolheArquivo = [caminho](const std::string&, const std::string&, const std::string&, bool) { return caminho; };
    t->mostraDialogo = [](QDialog&) {};
    s_.clear();
    if (semLocalizar) s_.queueAnswer(*semLocalizar);
    t->BotaoInserirXMLClick();
  }
  // The screen deletes itself when closed, so a test ends with t->close() and must not touch the
  // pointer afterwards. Today is fixed at 01/03/2026, a year after the notes' own dates, which
  // makes a date taken from the wrong source show up. Printing is replaced by recording the note's
  // number.
  TF_Compra* tela() {
    auto* t = new TF_Compra(c());
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->hoje = [] { return rtl::Date{2026, 3, 1}; };
    t->agora = [] { return rtl::DateTime{{2026, 3, 1}, {9, 0, 0, 0}}; };
    t->preparaNFe = [this](fiscal::TRUDaNFe& n) { prepara(n); };
    t->imprimeDANFE = [this](const fiscal::TNFe& n) { impressas_.push_back(n.Ide.nNF); };
    t->show();
    return t;
  }
  std::string fornecedorDaTela(TF_Compra* t) { return t->DbFornecedor->currentText().toStdString(); }

  fiscal_teste::AmbienteNFe a;
  testing_support::TempDir dir_;
  // Numbers of the notes sent to the printer, in order. A note printed twice appears twice, which
  // is how the purchase screen's test tells a second print from the first.
  std::vector<int> impressas_;
};

// ---- reading ----

TEST_F(NFeCompraTeste, ANoteReadIsTheSignedOneWithItsProtocolAndEveryForgeryIsRefused) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  const NotaAutorizada outra = Autoriza(a, Nota{.nNF = 4321, .itens = {{kGtinB, "1", 9.0}}});
  // Runs from the protocol to the end of the file, closing tag included. Joined to the first note
  // cut at the same point it gives a well-formed file whose signature still holds, so that only
  // comparing the protocol's key with the note's can refuse it.
  const std::string protOutra = outra.xml.substr(outra.xml.find("<protNFe"));
  struct Caso {
    const char* nome;
    std::string xml;
    bool lida;
    // Left empty, it is found at position 0 of whatever message comes, so the case demands a
    // refusal without fixing its wording. The external entity case relies on this.
    const char* motivo = "";  // part of the refusal
  };
  // The accepted variants put their additions outside the signed infNFe element: a comment before
  // it, a byte order mark, a CDATA section after the protocol. Their decoy number 999 must not be
  // read in place of 1234. The altered total and recipient lie within the signed part, so the
  // digest no longer matches.
  const Caso casos[] = {
      {"como autorizada", n.xml, true},
      {"comentário com nNF", Trocar(n.xml, "<infNFe", "<!-- <ide><nNF>999</nNF></ide> --><infNFe"), true},
      {"BOM", "\xEF\xBB\xBF" + n.xml, true},
      {"CDATA com nNF", Trocar(n.xml, "</nfeProc>", "<![CDATA[<nNF>999</nNF>]]></nfeProc>"), true},
      {"DTD com entidade externa",
       Trocar(n.xml, "<nfeProc", "<!DOCTYPE nfeProc [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><nfeProc"), false},
      {"valor alterado", Trocar(n.xml, "<vNF>100.00</vNF>", "<vNF>10.00</vNF>"), false, "assinatura"},
      {"outro destinatário", Trocar(n.xml, kCnpjEmpresa, "99888777000166"), false, "assinatura"},
      {"sem protocolo", n.xml.substr(0, n.xml.find("<protNFe")) + "</nfeProc>", false, "protocolo"},
      {"protocolo de outra nota", n.xml.substr(0, n.xml.find("<protNFe")) + protOutra, false, "outra chave"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.lida) {
      try {
        // A refusal arrives as an exception. If the call returns instead, ADD_FAILURE records the
        // failure without leaving the loop, so the remaining variants are still tried.
        compras::LeNFeRecebida(c.xml);
        ADD_FAILURE() << "lida";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
      }
      continue;
    }
    const auto r = compras::LeNFeRecebida(c.xml);
    EXPECT_EQ(r.nfe.Ide.nNF, 1234);
    EXPECT_EQ(r.nfe.Total.ICMSTot.vNF, d("100.00"));
    EXPECT_EQ(r.chave(), n.chave);
    EXPECT_EQ(r.bytes, c.xml);  // kept byte for byte
    // The purchase header is derived from the note: the number is padded to nine digits, 1234
    // becoming 000001234, and the two duplicates give two instalments.
    const auto cab = compras::CabecalhoDaNFe(r.nfe);
    EXPECT_EQ(cab.numFiscal, "000001234");
    EXPECT_EQ(cab.parcelas, 2);
    EXPECT_EQ(cab.obs, "PEDIDO 77");
  }
}

// Works on plain functions, with no signed note or authority. An accepted value gives an empty
// text and a refused one the message for the user, which is how the other refusal functions in
// these tests answer as well.
TEST_F(NFeCompraTeste, RecipientAndKeyChecks) {
  fiscal::TNFe n;
  n.Dest.CNPJCPF = kCnpjEmpresa;
  EXPECT_EQ(compras::RecusaDestinatarioCompra(n, "44.556.677/0001-86"), "");
  n.Dest.CNPJCPF = "99888777000166";
  EXPECT_NE(compras::RecusaDestinatarioCompra(n, "44.556.677/0001-86").find("CNPJ neste XML 99888777000166."),
            std::string::npos);
  n.Dest.CNPJCPF = "";
  EXPECT_NE(compras::RecusaDestinatarioCompra(n, ""), "");  // no recipient is never the company
  // The last key of the table drops one digit and adds a letter, so it still has 44 characters:
  // the length check lets it through and the digits check has to refuse it. The two before it, of
  // 43 and 45 digits, fail on length alone.
  const std::string k44(44, '1');
  for (const auto& [chave, recusa] : std::vector<std::pair<std::string, std::string>>{
           {k44, ""},
           {k44.substr(1), "A Chave deve conter 44 numeros."},
           {k44 + "1", "A Chave deve conter 44 numeros."},
           {k44.substr(1) + "A", "A Chave deve conter somente numeros."}})
    EXPECT_EQ(compras::RecusaChave(chave), recusa) << chave;
  // A thirteen-digit code is shown as it is and a fourteen-digit one loses its first digit,
  // 17891000000042 becoming 7891000000042. The text "SEM GTIN" passes through, while the
  // eight-digit code and an empty one give nothing.
  for (const auto& [cean, mostrado] : std::vector<std::pair<std::string, std::string>>{
           {kGtinA, kGtinA}, {"SEM GTIN", "SEM GTIN"}, {kGtin14, "7891000000042"}, {"78910004", ""}, {"", ""}})
    EXPECT_EQ(compras::CodigoBarrasExibido(cean), mostrado) << cean;
}

// ---- products of the note ----

TEST_F(NFeCompraTeste, ProductsRegisteredFromItemsTakeTheItemsValuesAndNeverAnotherProductsBarcode) {
  // Each item differs where the registration has to decide something: barcode of 13 digits, of 14,
  // the text for none, and empty; units to be shortened, UNIDAD to UNI and PECA to PC; and codes
  // 5405 and 6403, which give ST "SIM", against 5102, which gives "NAO". The first costs 10,00 -
  // 1,50 = 8,50.
  const auto n = compras::LeNFeRecebida(Autoriza(a, Nota{.itens = {{kGtinA, "1", 10.0, "1.50", "5405", "UNIDAD"},
                                                                   {kGtin14, "2", 3.0, "0", "5102", "PECA"},
                                                                   {"SEM GTIN", "1", 4.0, "0", "5102", "KG"},
                                                                   {"", "1", 4.0, "0", "6403", "UN", "SEM CODIGO"}}})
                                               .xml)
                     .nfe;
  // The options are read once and the same object serves the whole test. Further down the regime
  // and the supplier's code are changed in it and not in the database, so later calls see the
  // altered values.
  auto o = compras::LeOpcoesProdutoNFe(c());
  EXPECT_EQ(o.regime, "03 - REGIME NORMAL");
  struct Esperado {
    std::string barras;  // "NULL" for none
    const char *unidade, *st, *custo;
  };
  const Esperado esperados[] = {{kGtinA, "UNI", "SIM", "8.50"},
                                {"7891000000042", "PC", "NAO", "3.00"},
                                {"SEM GTIN", "KG", "NAO", "4.00"},
                                // a product without barcode is written "SEM GTIN" in a 4.00 note
                                {"SEM GTIN", "UN", "SIM", "4.00"}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto r = compras::CadastraProdutoNFe(c(), n.Det[i], compras::ValoresDoItem(n.Det[i]), o);
    ASSERT_EQ(r.recusa, "");
    // IFNULL turns a missing barcode into the word NULL, which keeps it apart from the stored text
    // "SEM GTIN". A newly registered product is sold at cost, with Venda equal to Custo and Lucro
    // zero, and has no supplier's code while that option is off.
    const auto p = c().query("SELECT IFNULL(CodigoBarras, 'NULL') AS CB, Unidade, ST, Custo, Lucro, Venda, Qtd, "
                             "CSTpiscofins, TipoItemSped, Origem, NCM, CodigoFornecedor FROM tproduto WHERE Controle = "
                             ":pC",
                             {{"pC", r.controle}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]["CB"].asString(), esperados[i].barras);
    EXPECT_EQ(p[0]["Unidade"].asString(), esperados[i].unidade);
    EXPECT_EQ(p[0]["ST"].asString(), esperados[i].st);
    EXPECT_EQ(p[0]["Custo"].asDecimal(), d(esperados[i].custo));
    EXPECT_EQ(p[0]["Venda"].asDecimal(), d(esperados[i].custo));
    EXPECT_EQ(p[0]["Lucro"].asDecimal(), Decimal{});
    EXPECT_EQ(p[0]["CSTpiscofins"].asString(), "04");
    EXPECT_EQ(p[0]["TipoItemSped"].asString(), "00 - MERCADORIA PARA REVENDA");
    EXPECT_EQ(p[0]["NCM"].asString(), "73181500");
    EXPECT_TRUE(p[0]["CodigoFornecedor"].isNull());
  }
  // The same name again, or the same barcode under another name, is refused.
  EXPECT_EQ(compras::CadastraProdutoNFe(c(), n.Det[0], compras::ValoresDoItem(n.Det[0]), o).recusa,
            "Já existe um Produto cadastrado exatamente com este nome.");
  // The name is changed so that the duplicate-name refusal, seen just before, does not answer
  // first; what is left to refuse is the barcode already held by the first product.
  auto outroNome = compras::ValoresDoItem(n.Det[0]);
  outroNome.produto = "OUTRO NOME";
  EXPECT_NE(compras::CadastraProdutoNFe(c(), n.Det[0], outroNome, o).recusa.find("ja pertence ao produto"),
            std::string::npos);
  // A second "SEM GTIN" product is allowed; it is no barcode.
  auto semGtin = compras::ValoresDoItem(n.Det[2]);
  semGtin.produto = "OUTRO SEM GTIN";
  EXPECT_EQ(compras::CadastraProdutoNFe(c(), n.Det[2], semGtin, o).recusa, "");
  // Simples Nacional and the supplier's code.
  o.regime = "01 - SIMPLES NACIONAL";
  o.codigoFornecedor = true;
  // The item's own name is already registered, so a new one is needed to get past that check. The
  // barcode is then emptied in a copy of the item, because a note read from XML brings "SEM GTIN"
  // there. An empty one must be stored as NULL, and not as an empty text.
  auto v = compras::ValoresDoItem(n.Det[1]);
  v.produto = "SEM BARRAS 2";
  fiscal::TDetCollectionItem item = n.Det[1];
  item.Prod.cEAN = "";
  const auto r = compras::CadastraProdutoNFe(c(), item, v, o);
  EXPECT_EQ(campo("SELECT CSTpiscofins FROM tproduto WHERE Controle = :pC", {{"pC", r.controle}}), "49");
  EXPECT_EQ(campo("SELECT CodigoFornecedor FROM tproduto WHERE Controle = :pC", {{"pC", r.controle}}), "P2");
  EXPECT_EQ(campo("SELECT IFNULL(CodigoBarras, 'NULL') FROM tproduto WHERE Controle = :pC", {{"pC", r.controle}}),
            "NULL");

  // Association: the barcode, taxes and values go into the chosen product; durability
  // empty becomes 0; another product's barcode is refused.
  const auto velho = produto("PNEU VELHO", "7.00", "9.00", "3");
  auto va = compras::ValoresDoItem(n.Det[0]);
  va.produto = "PNEU VELHO";
  // The first item's barcode still belongs to the product registered from it above, so the
  // association is refused. Clearing that product's barcode on the next line is what lets the same
  // call succeed.
  EXPECT_NE(compras::AssociaProdutoNFe(c(), n.Det[0], velho, va, o).recusa.find("ja pertence"), std::string::npos);
  c().execute("UPDATE tproduto SET CodigoBarras = NULL WHERE CodigoBarras = :pCB", {{"pCB", std::string(kGtinA)}});
  ASSERT_EQ(compras::AssociaProdutoNFe(c(), n.Det[0], velho, va, o).recusa, "");
  EXPECT_EQ(campo("SELECT CodigoBarras FROM tproduto WHERE Controle = :pC", {{"pC", velho}}), kGtinA);
  EXPECT_EQ(campo("SELECT ST FROM tproduto WHERE Controle = :pC", {{"pC", velho}}), "SIM");
  EXPECT_EQ(campo("SELECT Durabilidade FROM tproduto WHERE Controle = :pC", {{"pC", velho}}), "0");
  EXPECT_EQ(campo("SELECT Qtd FROM tproduto WHERE Controle = :pC", {{"pC", velho}}), "3");
}

TEST_F(NFeCompraTeste, ProductsScreenListsItemsAndItsButtonsFollowTheRow) {
  // Gives the second item a product to be found by its barcode. The screen then opens with one row
  // of each kind: not located, located, and without barcode.
  comBarras("PNEU LOCALIZADO", kGtinB);
  const auto n =
      compras::LeNFeRecebida(
          Autoriza(a, Nota{.itens = {{kGtinA, "1", 10.0, "1.50"}, {kGtinB, "2", 5.0}, {"SEM GTIN", "1", 4.0}}}).xml)
          .nfe;
  TF_ImportaArquivoXML t(c(), n);
  t.show();
  QApplication::processEvents();
  ASSERT_EQ(t.ListView1->rowCount(), 3);
  // Row and column count from 0, while the item number shown in column 0 counts from 001. For the
  // first row the amounts read 10,00 less 1,50 gives 8,50 in columns 4, 6 and 7.
  const auto texto = [&](int l, int col) { return t.ListView1->item(l, col)->text().toStdString(); };
  EXPECT_EQ(texto(0, 0), "001");
  EXPECT_EQ(texto(0, 4), "10,00");
  EXPECT_EQ(texto(0, 6), "1,50");
  EXPECT_EQ(texto(0, 7), "8,50");
  EXPECT_EQ(texto(0, 8), "Não localizado");
  EXPECT_EQ(texto(1, 8), "Localizado  -->");
  EXPECT_EQ(texto(1, 10), "PNEU LOCALIZADO");
  EXPECT_EQ(texto(2, 2), "SEM GTIN");
  // Registering and associating are offered just for a row that has a barcode and no product yet.
  // The second row already has its product, and the third has no barcode to be located by, so both
  // buttons are off there.
  for (auto [linha, habilitados] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}}) {
    t.ListView1->selectRow(linha);
    EXPECT_EQ(t.BotaoCadastrar->isEnabled(), habilitados) << linha;
    EXPECT_EQ(t.BotaoAssociar->isEnabled(), habilitados) << linha;
  }
  // Registering the first row locates it.
  t.ListView1->selectRow(0);
  // The answer is queued before the click because the question comes up inside the call; queued
  // afterwards it would be too late. The same holds for the other queued answers and inputs in
  // these tests.
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoCadastrarClick();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(texto(0, 8), "Localizado  -->");
  EXPECT_EQ(campo("SELECT Custo FROM tproduto WHERE CodigoBarras = :pCB", {{"pCB", std::string(kGtinA)}}), "8.50");
  // "SEM GTIN" only through the pop-up entry.
  t.ListView1->selectRow(2);
  s_.queueAnswer(ui::Answer::Yes);
  t.PopupMenuCadSemCodBarrasClick();
  EXPECT_EQ(campo("SELECT CodigoBarras FROM tproduto WHERE Produto = 'PARAFUSO SEXTAVADO 3'"), "SEM GTIN");
  t.close();
}

// ---- manifestation ----

TEST_F(NFeCompraTeste, ManifestationIsSentToTheNationalEnvironmentAndRecordedOnce) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  // Makes the key known to the national environment. A key not announced this way is answered with
  // 136, which the end of this test uses.
  a.an.Autorizar(n.chave);
  const auto empresa = compras::LeEmpresaNFe(c());
  EXPECT_EQ(empresa.cnpj, kCnpjEmpresa);
  EXPECT_EQ(empresa.cUF, 35);
  const auto agora = rtl::DateTime{{2026, 3, 1}, {9, 0, 0, 0}};
  // TipoPorTexto gives a pointer that is null for an unknown text, hence the ASSERT before either
  // is dereferenced.
  const auto* ciencia = compras::TipoPorTexto("Manifesto de Ciencia");
  const auto* confirma = compras::TipoPorTexto("Manifesto de Confirmacao");
  ASSERT_TRUE(ciencia && confirma);

  fiscal::TRUDaNFe nfe;
  prepara(nfe);
  auto r = compras::Manifesta(c(), nfe, empresa, {n.chave, "", ciencia, agora});
  EXPECT_TRUE(r.aceito && r.gravado) << r.mensagem;
  // The event is read from the component after sending. Its body is 91, the national environment,
  // and not the state's 35, and 210210 is the code for awareness of the operation.
  const auto& e = nfe.EventoNFe.Evento.at(0).InfEvento;
  EXPECT_EQ(e.cOrgao(), 91);
  EXPECT_EQ(e.TipoEvento(), "210210");
  EXPECT_EQ(e.CNPJ, kCnpjEmpresa);
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 1);
  for (const auto& x : a.an.Erros()) ADD_FAILURE() << x;  // the request passed envConfRecebto
  const auto linha = c().query("SELECT Manifestacao, DocFiscal, NumFiscal, Data, NSU, ArquivoFiscal FROM "
                               "tnfemanifestacao WHERE Chave = :pC",
                               {{"pC", n.chave}});
  ASSERT_EQ(linha.size(), 1u);
  EXPECT_EQ(linha[0]["Manifestacao"].asString(), "Manifesto de Ciencia");
  EXPECT_EQ(linha[0]["NumFiscal"].asString(), "000001234");
  EXPECT_EQ(linha[0]["DocFiscal"].asString(), "NF-E");
  // The NSU is unknown while a note has merely been manifested. The download by key fills it in
  // later, as the tests of that path check.
  EXPECT_TRUE(linha[0]["NSU"].isNull());
  EXPECT_NE(linha[0]["ArquivoFiscal"].asString().find("<cStat>135</cStat>"), std::string::npos);

  // After awareness one conclusive kind may follow; then nothing more.
  EXPECT_EQ(compras::RecusaManifestacao(c(), n.chave, *ciencia), "Esta chave de NF-e ja foi manifestada anteriormente.");
  EXPECT_EQ(compras::RecusaManifestacao(c(), n.chave, *confirma), "");
  r = compras::Manifesta(c(), nfe, empresa, {n.chave, "", confirma, agora});
  EXPECT_TRUE(r.gravado) << r.mensagem;
  for (const auto& t : compras::TiposManifestacao())
    EXPECT_EQ(compras::RecusaManifestacao(c(), n.chave, t), "Esta chave de NF-e ja foi manifestada anteriormente.");

  // The authority already holding the event answers 573, accepted and stored; an event
  // of a note it does not know (136: a well-formed key of another issuer) is shown in full
  // and not stored.
  c().execute("DELETE FROM tnfemanifestacao");
  // The local rows have just been deleted while the authority still holds the event, as when an
  // earlier answer was lost. The 573 it gives must restore the record; otherwise the note could
  // not be marked as manifested here again.
  r = compras::Manifesta(c(), nfe, empresa, {n.chave, "", confirma, agora});
  EXPECT_TRUE(r.gravado) << r.mensagem;
  EXPECT_NE(campo("SELECT ArquivoFiscal FROM tnfemanifestacao").find("<cStat>573</cStat>"), std::string::npos);
  // Built by the key generator so that length and check digit are right. The refusal then comes
  // from the authority not knowing the note, and not from a malformed key.
  const std::string desconhecida = fiscal::GerarChaveAcesso(35, rtl::DateTime{{2025, 3, 1}, {}}, "11444777000161", 1,
                                                            55, 1, 12345678, 55);
  r = compras::Manifesta(c(), nfe, empresa, {desconhecida, "", ciencia, agora});
  EXPECT_FALSE(r.aceito);
  // rfind with position 0 can match nowhere but at the start, so this tests that the message
  // begins with "Id: ". The fields of the answer are parted by carriage returns, which the
  // searches below include to match a whole field.
  EXPECT_EQ(r.mensagem.rfind("Id: ", 0), 0u);
  EXPECT_NE(r.mensagem.find("\rcStat: 136\r"), std::string::npos) << r.mensagem;
  EXPECT_NE(r.mensagem.find("\rnProt: "), std::string::npos);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfemanifestacao WHERE Chave = :pC", {{"pC", desconhecida}}), "0");
}

TEST_F(NFeCompraTeste, ManifestationScreenChecksItsFieldsBeforeAsking) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  a.an.Autorizar(n.chave);
  TF_NFeManifestar t(c());
  t.preparaNFe = [this](fiscal::TRUDaNFe& x) { prepara(x); };
  t.show();
  EXPECT_FALSE(t.EditJustificativa->isEnabled());
  // Index 3 is the operation not carried out, the kind that needs a justification. Setting the
  // index from code is followed by the click handler, which enables the field.
  t.cbManifestacao->setCurrentIndex(3);
  t.cbManifestacaoClick();
  EXPECT_TRUE(t.EditJustificativa->isEnabled());
  t.EditChave->setText(QString::fromStdString(n.chave));
  t.EditJustificativa->setText("CARGA RECUSADA");  // 14 characters
  t.BotaoManifestarClick();
  EXPECT_EQ(s_.lastText(), "Voce deve preencher a justificativa, minimo de 15 caracteres.");
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 0);
  // Passing through a kind that takes no justification must clear the text already typed, so that
  // it cannot be sent along with a kind it does not belong to.
  t.cbManifestacao->setCurrentIndex(1);
  t.cbManifestacaoClick();
  EXPECT_EQ(t.EditJustificativa->text(), "");
  t.cbManifestacao->setCurrentIndex(3);
  t.cbManifestacaoClick();
  t.EditJustificativa->setText("CARGA NAO ENTREGUE");
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoManifestarClick();
  EXPECT_TRUE(t.manifestado) << s_.lastText();
  EXPECT_EQ(campo("SELECT Justificativa FROM tnfemanifestacao"), "CARGA NAO ENTREGUE");
  EXPECT_EQ(campo("SELECT Manifestacao FROM tnfemanifestacao"), "Manifesto de Operacao nao Realizada");
  // Manifested already: refused locally, before the confirmation.
  s_.clear();
  // No answer is queued this time. Exactly one box, and that one the refusal, shows that the
  // screen checked the table before asking for confirmation, and the request count stays at 1.
  t.BotaoManifestarClick();
  EXPECT_EQ(s_.lastText(), "Esta chave de NF-e ja foi manifestada anteriormente.");
  EXPECT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 1);
  // F4 is swallowed with its box.
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  // sendEvent delivers the key at once, so the box can be checked on the next line without running
  // the event loop.
  QApplication::sendEvent(&t, &f4);
  EXPECT_EQ(s_.lastText(), "Tecla bloqueada.");
}

TEST_F(NFeCompraTeste, TheMainMenusManifestationEntryOpensTheScreen) {
  compras::registraTelasCompras(c());
  // Created by name through the registry, as the menu would do it. Without a parent nobody else
  // owns the widget, so the test deletes it.
  QWidget* w = ui::createScreen("TF_NFeManifestar", nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(qobject_cast<TF_NFeManifestar*>(w), nullptr);
  delete w;
}

// ---- import into a purchase ----

TEST_F(NFeCompraTeste, ImportFromAFileFillsThePurchaseAndItsSaveKeepsTheNotesBytesAndDuplicates) {
  const auto pneu = comBarras("PNEU 175/70", kGtinA);
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  setConfig("CompraImportaXMLParcelasContaPagarAuto", "SIM");
  setConfig("DefiniTipoPgtCompraImportaXMLParcelas", "5");
  auto* t = tela();
  const std::string caminho = arquivo(n.xml);
  t->escolheArquivo = [&](const std::string&, const std::string&, const std::string&, bool) { return caminho; };
  int telasProdutos = 0;
  // Returning at once stands for a user who closes the products screen without registering or
  // associating anything. The item without barcode therefore stays out, and the warning counts 1
  // item not located.
  t->mostraDialogo = [&](QDialog& d) {
    if (d.objectName() == "F_ImportaArquivoXML") ++telasProdutos;
  };
  s_.queueAnswer(ui::Answer::Yes);  // keep the located items only
  t->BotaoInserirXMLClick();
  ASSERT_EQ(t->Estado(), "Inserindo") << s_.lastText();
  EXPECT_EQ(telasProdutos, 1);  // the "SEM GTIN" item is never located
  EXPECT_NE(s_.lastText().find("Total de itens não localizados no cadastro de produtos: 1"), std::string::npos);
  // The issuer became a supplier and is selected.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tforn WHERE CpfCnpj = :pD", {{"pD", std::string(kCnpjFornecedor)}}), "1");
  EXPECT_EQ(fornecedorDaTela(t), "AUTO PECAS TESTE LTDA");
  EXPECT_EQ(t->EditDocFiscal->currentText(), "NF-E");
  EXPECT_EQ(t->EditNumFiscal->text(), "000001234");
  // The purchase takes the note's issue date and not the screen's today, which is 01/03/2026. Due
  // dates counted from the purchase's date start from here.
  EXPECT_EQ(t->EditData->date(), QDate(2025, 3, 10));
  EXPECT_EQ(t->DbTipoPagamento->currentData().toLongLong(), 5);
  EXPECT_EQ(t->EditParcela->value(), 2);
  EXPECT_EQ(t->MemoIC->toPlainText(), "PEDIDO 77");
  // Two lines of the same barcode, 2 at 10,00 and 3 at 11,00 less 0,50, are one item of 5
  // at their weighted cost with the note's total.
  ASSERT_EQ(t->Itens.size(), 1u);
  EXPECT_EQ(t->Itens[0].item.produto, pneu);
  EXPECT_EQ(t->Itens[0].item.valores.qtd, d("5"));
  // The weighted cost leaves the discount out: (2 x 10,00 + 3 x 11,00) / 5 = 10,60. The 0,50 is
  // kept apart and comes off the total, 53,00 - 0,50 = 52,50.
  EXPECT_EQ(t->Itens[0].item.valores.custo, d("10.60"));
  EXPECT_EQ(t->Itens[0].item.valores.desconto, d("0.50"));
  EXPECT_EQ(t->Itens[0].item.valores.total, d("52.50"));

  // The buyer is the one field the note and the settings do not supply, so it is chosen by hand
  // before saving. The payment type came from the setting.
  t->DbComprador->setCurrentIndex(t->DbComprador->findData(QVariant::fromValue<qlonglong>(2)));
  s_.queueAnswer(ui::Answer::Yes);  // the note's duplicates, though they are not the purchase's total
  t->BotaoSalvar->click();
  ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
  const auto x = c().query("SELECT ArquivoFiscal, NumFiscal, Data FROM tarquivofiscalcom");
  ASSERT_EQ(x.size(), 1u);
  const std::string guardado = x[0]["ArquivoFiscal"].asString();
  // Comparing the digests first gives a short line on failure, ahead of the full text comparison.
  // The file must be stored unchanged, because re-encoding or reformatting could break its
  // signature when it is read back.
  EXPECT_EQ(fiscal::SHA256(guardado), fiscal::SHA256(n.xml));
  EXPECT_EQ(guardado, n.xml);
  EXPECT_EQ(x[0]["Data"].asDate(), (rtl::Date{2025, 3, 10}));
  EXPECT_NO_THROW(compras::LeNFeRecebida(guardado));  // still verifies when read back
  // The payables follow the note's duplicates, 60,00 and 40,00, even though the purchase itself
  // comes to 52,50, because the question at saving was answered with Yes.
  const auto p = c().query("SELECT Valor, Vencimento FROM tcontasp ORDER BY NumParcela");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]["Valor"].asDecimal(), d("60"));
  EXPECT_EQ(p[0]["Vencimento"].asDate(), (rtl::Date{2025, 4, 10}));
  EXPECT_EQ(p[1]["Valor"].asDecimal(), d("40"));
  t->close();
}

// Duplicates that are not the purchase's total are shown as such, and the user picks the
// note's duplicates or the purchase's own instalments; duplicates that add up are taken.
TEST_F(NFeCompraTeste, DuplicatesOffThePurchaseTotalAreTakenOnlyWhenChosen) {
  comBarras("PNEU 175/70", kGtinA);
  setConfig("CompraImportaXMLParcelasContaPagarAuto", "SIM");
  setConfig("DefiniTipoPgtCompraImportaXMLParcelas", "5");
  // Each case a note of its own number: the authority answers a key once.
  Nota parte1 = duasLinhas(), parte2 = duasLinhas();
  parte1.nNF = 1302;
  parte2.nNF = 1303;
  parte1.vNF = parte2.vNF = "57.50";  // what its lines add up to; the duplicates make 100,00
  const struct {
    const char* caso;
    Nota nota;
    std::optional<ui::Answer> resposta;  // none: nothing asked
    const char* parcelas;
  } casos[] = {
      {"they add up", inteira(1301), std::nullopt, "60.00|2025-04-10,40.00|2025-05-10"},
      {"off the total, the note's chosen", parte1, ui::Answer::Yes, "60.00|2025-04-10,40.00|2025-05-10"},
      // 52,50 in two of type 5: 30 days from the purchase's date (the note's, 10/03/2025), then 30.
      {"off the total, the purchase's chosen", parte2, ui::Answer::No, "26.25|2025-04-09,26.25|2025-05-09"},
  };
  for (const auto& k : casos) {
    const NotaAutorizada n = Autoriza(a, k.nota);
    auto* t = tela();
    importa(t, arquivo(n.xml), ui::Answer::Yes);  // keep the located items only
    ASSERT_EQ(t->Estado(), "Inserindo") << k.caso << ": " << s_.lastText();
    t->DbComprador->setCurrentIndex(t->DbComprador->findData(QVariant::fromValue<qlonglong>(2)));
    // Parts the boxes of the import from those of the save, since the check below must see only
    // what the save asked.
    s_.clear();
    if (k.resposta) s_.queueAnswer(*k.resposta);
    t->BotaoSalvar->click();
    ASSERT_EQ(t->Estado(), "Navegando") << k.caso << ": " << s_.lastText();
    // Compares two truth values: the warning has to appear when the case expects a question and
    // must not appear when the duplicates add up. Both amounts are in the text, so a wrong sum
    // would fail as well.
    EXPECT_EQ(s_.shownContaining("A soma das duplicatas da NF-e (100,00) não é igual ao Total da Nota (52,50)"),
              k.resposta.has_value())
        << k.caso;
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Valor, Vencimento) ORDER BY NumParcela) FROM tcontasp"),
              k.parcelas)
        << k.caso;
    t->close();
    // The checks read whole tables, so each case starts with no purchases, payables or stored
    // files. The product and the supplier stay and are found again by the next case.
    for (const char* tab : {"tcontasp", "tcaixa", "titemcompra", "tcompras", "tarquivofiscalcom"})
      c().execute(std::string("DELETE FROM ") + tab);
  }
}

// The same note imported a second time, with the setting that allows a supplier's fiscal
// number twice (what new databases are seeded with): refused before anything is begun,
// and stocked once.
TEST_F(NFeCompraTeste, TheSameNoteIsNotStockedTwice) {
  const auto pneu = comBarras("PNEU 175/70", kGtinA);
  // With this setting on, the check on supplier and fiscal number lets the second import through.
  // The refusal must then come from recognising the note itself, already entered as purchase
  // 000001.
  setConfig("PermiteCompraMesmoForDocNumFiscal", "SIM");
  const NotaAutorizada n = Autoriza(a, inteira(1401));
  const std::string caminho = arquivo(n.xml);
  for (int vez = 1; vez <= 2; ++vez) {
    auto* t = tela();
    // No answer is passed because the note's one item is located and nothing is asked.
    importa(t, caminho);
    if (vez == 1) {
      ASSERT_EQ(t->Estado(), "Inserindo") << s_.lastText();
      t->DbComprador->setCurrentIndex(t->DbComprador->findData(QVariant::fromValue<qlonglong>(2)));
      t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(5)));
      t->BotaoSalvar->click();
      ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
    } else {
      EXPECT_EQ(s_.lastText(), compras::RecusaNFeLancada("000001"));
      EXPECT_EQ(t->Estado(), "Navegando");
    }
    t->close();
  }
  // One row sums it up: one purchase, one stored file, 10 + 5 = 15 in stock and the note's key on
  // the purchase. The last subquery stands for a single value, so a second purchase would make the
  // query itself fail.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM tarquivofiscalcom), "
                  "(SELECT Qtd FROM tproduto WHERE Controle = :pC), (SELECT ChaveNFe FROM tcompras))",
                  {{"pC", pneu}}),
            "1|1|15|" + n.chave);
}

// What a purchase keeps of the note's lines: their own quantities and costs (one product's
// lines at their weighted cost), unit costs to four places, and the note's line totals.
TEST_F(NFeCompraTeste, ImportedLinesKeepTheirCostsAndTheNotesTotals) {
  const auto pneu = comBarras("PNEU 175/70", kGtinA);
  const struct {
    const char* caso;
    std::vector<ItemNota> itens;
    const char *item, *total, *custoMedio;
  } casos[] = {
      // (10 x 8,00 + 2 x 10,00 + 3 x 11,00) / 15 = 8,87, never 5 x 11,00 giving 9,00.
      {"two lines of one product", {{kGtinA, "2", 10.0}, {kGtinA, "3", 11.0, "0.50"}}, "5.000|10.6000|0.50|52.50",
       "52.50", "8.87"},
      // 3 x 5,12316 is 15,37 on the note; a cost rounded to 5,12 would make it 15,36. The
      // average: (80,00 + 3 x 5,1232) / 13 = 7,34.
      {"a cost beyond cents", {{kGtinA, "3", 5.12316}}, "3.000|5.1232|0.00|15.37", "15.37", "7.34"},
  };
  int nNF = 2000;
  for (const auto& k : casos) {
    // Stock and cost go back to 10 at 8,00 before each case. Saving moves both, and the average
    // expected in the table is worked out from this starting point.
    c().execute("UPDATE tproduto SET Qtd = 10, Custo = 8, Venda = 12 WHERE Controle = :pC", {{"pC", pneu}});
    Nota nota;
    nota.nNF = ++nNF;
    nota.itens = k.itens;
    // Sets the note's total to what its lines add up to, so the figure shown on the screen and the
    // one stored in the purchase can be checked against the same text. It is written 52.50 here
    // and turned into 52,50 for the label.
    nota.vNF = k.total;
    const NotaAutorizada n = Autoriza(a, nota);
    auto* t = tela();
    importa(t, arquivo(n.xml));
    ASSERT_EQ(t->Estado(), "Inserindo") << k.caso << ": " << s_.lastText();
    EXPECT_EQ(t->LabelTotalNota->text().toStdString(), Decimal::parsePlain(k.total)->display(2)) << k.caso;
    t->DbComprador->setCurrentIndex(t->DbComprador->findData(QVariant::fromValue<qlonglong>(2)));
    t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(5)));
    t->BotaoSalvar->click();
    ASSERT_EQ(t->Estado(), "Navegando") << k.caso << ": " << s_.lastText();
    // The text follows the columns' scales: quantity with three places, unit cost with four,
    // discount and total with two. A cost cut to cents would show here as 5.1200.
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Quantidade, PrecoCusto, VlrDesconto, Total)) FROM titemcompra"),
              k.item)
        << k.caso;
    EXPECT_EQ(campo("SELECT Total FROM tcompras"), k.total) << k.caso;
    EXPECT_EQ(campo("SELECT Custo FROM tproduto WHERE Controle = :pC", {{"pC", pneu}}), k.custoMedio) << k.caso;
    t->close();
    for (const char* tab : {"tcontasp", "tcaixa", "titemcompra", "tcompras", "tarquivofiscalcom"})
      c().execute(std::string("DELETE FROM ") + tab);
  }
}

// An order imported from the supplier's file keeps the file; converted with the setting
// on, its purchase's payables are the file's duplicates when they add up to the order's
// total, else the order's own plan (an order of part of the note's items).
TEST_F(NFeCompraTeste, AnOrderFromAFileConvertsWithTheStoredNotesDuplicatesThatAddUp) {
  comBarras("PNEU 175/70", kGtinA);
  setConfig("CompraImportaXMLParcelasContaPagarAuto", "SIM");
  setConfig("DefiniTipoPgtCompraImportaXMLParcelas", "5");
  setConfig("PedidoMostrarMsgAvisoConfirmacao", "SIM");
  // Two lines of one product and one without a bar code, adding up to their vNF.
  Nota parte = duasLinhas();
  // With the line lacking a barcode left out at import, the order comes to 52,50 of this 57,50.
  // The duplicates, at 100,00, match neither figure.
  parte.vNF = "57.50";
  const struct {
    const char* caso;
    Nota nota;
    const char* compra;
    const char* parcelas;
  } casos[] = {
      {"every item located", inteira(1235), "NF-E|000001235|100.00", "01|60.00|2025-04-10,02|40.00|2025-05-10"},
      // 52,50 of the note's 57,50: the plan of type 5, two from the conversion's day.
      {"one item left out", parte, "NF-E|000001234|52.50", "01|26.25|2026-03-31,02|26.25|2026-04-30"},
  };
  for (const auto& k : casos) {
    const NotaAutorizada n = Autoriza(a, k.nota);
    auto* t = new TF_Ped(c());
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->hoje = [] { return rtl::Date{2026, 3, 1}; };
    t->agora = [] { return rtl::DateTime{{2026, 3, 1}, {9, 0, 0, 0}}; };
    t->preparaNFe = [this](fiscal::TRUDaNFe& x) { prepara(x); };
    // Stands in for the question put before an order becomes a purchase, and agrees.
    t->ConfirmaGerarCompra = [] { return true; };
    t->show();
    importa(t, arquivo(n.xml, "pedido.xml"), ui::Answer::Yes);  // keep the located items only
    ASSERT_EQ(t->Estado(), "Inserindo") << k.caso << ": " << s_.lastText();
    EXPECT_EQ(t->EditParcela->value(), 2) << k.caso;
    t->DbComprador->setCurrentIndex(t->DbComprador->findData(QVariant::fromValue<qlonglong>(2)));
    t->BotaoSalvar->click();
    ASSERT_EQ(t->Estado(), "Navegando") << k.caso << ": " << s_.lastText();
    const std::string numFiscal = lib::CompletaZeros9(std::to_string(k.nota.nNF));
    // Saving the order stores the note's file under the order's own origin, PED, and creates no
    // payables yet. The payables appear at the conversion, which reads the duplicates back from
    // this stored file.
    EXPECT_EQ(campo("SELECT DocOrigem FROM tarquivofiscalcom WHERE NumFiscal = :pN", {{"pN", numFiscal}}), "PED")
        << k.caso;
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp"), "0") << k.caso;

    t->ComboBoxPeriodo->setCurrentIndex(2);  // every date: the order is of the note's day, in 2025
    ASSERT_EQ(t->DBGrid1->rowCount(), 1) << k.caso;
    t->DBGrid1->selectRow(0);
    // On the order screen this button turns the selected order into a purchase; on the purchase
    // screen the member of the same name stores or prints the note.
    t->BotaoArmzenarNFe->click();
    EXPECT_TRUE(s_.shownContaining("Parabens Pedido transformado em Compra com sucesso.")) << k.caso << ": "
                                                                                           << s_.lastText();
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocFiscal, NumFiscal, Total) FROM tcompras"), k.compra) << k.caso;
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', NumParcela, Valor, Vencimento) ORDER BY NumParcela) FROM "
                    "tcontasp"),
              k.parcelas)
        << k.caso;
    t->close();
    for (const char* tab : {"tcontasp", "tcaixa", "titemcompra", "tcompras", "titemped", "tped", "tarquivofiscalcom"})
      c().execute(std::string("DELETE FROM ") + tab);
  }
}

TEST_F(NFeCompraTeste, ImportFromAFileRefusals) {
  comBarras("PNEU 175/70", kGtinA);
  Nota outra;
  outra.itens = {{kGtinA, "1", 10.0}};
  // The note is authorised like any other, so its signature and protocol hold and the recipient is
  // the one thing left to refuse.
  outra.destinatario = "99888777000166";
  const std::string alheia = Autoriza(a, outra).xml;
  auto* t = tela();
  std::string caminho = arquivo(alheia);
  // The path is captured by reference, so assigning a new one to `caminho` further down changes
  // what the dialog returns without replacing the lambda.
  t->escolheArquivo = [&](const std::string&, const std::string&, const std::string&, bool) { return caminho; };
  t->BotaoInserirXMLClick();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_NE(s_.lastText().find("O CNPJ do destinatario constante neste XML não é igual ao de sua empresa."),
            std::string::npos);
  // A refused note must leave nothing behind, not even its issuer as a new supplier.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tforn"), "0");
  // With the setting "NAO" it is imported; the located item needs no products screen.
  setConfig("ObrigConferiArmazenaXML", "NAO");
  t->mostraDialogo = [](QDialog&) { ADD_FAILURE() << "products screen"; };
  t->BotaoInserirXMLClick();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(t->Itens.size(), 1u);
  // Cancelling returns the screen to browsing, from where the next import can start.
  t->BotaoCancelar->click();
  // An edited note is refused with the reason.
  caminho = arquivo(Trocar(alheia, "<vNF>100.00</vNF>", "<vNF>1.00</vNF>"), "editada.xml");
  t->BotaoInserirXMLClick();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(s_.lastText().rfind("Não foi possivel abrir o XML informado.", 0), 0u);
  // Answering No to the items warning abandons the new purchase.
  setConfig("ObrigConferiArmazenaXML", "SIM");
  Nota semGtin;
  semGtin.nNF = 1235;
  semGtin.itens = {{"SEM GTIN", "1", 10.0}};
  caminho = arquivo(Autoriza(a, semGtin).xml, "semgtin.xml");
  t->mostraDialogo = [](QDialog&) {};
  // The note's one item has no barcode and the products screen closes untouched, so the offer is
  // to go on with 0 items. Answering No must drop the purchase that was being entered.
  s_.queueAnswer(ui::Answer::No);
  t->BotaoInserirXMLClick();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_NE(s_.lastText().find("Deseja lancar somente os 0 itens"), std::string::npos);
  t->close();
}

TEST_F(NFeCompraTeste, ImportByKeyAsksForTheManifestationDownloadsOnceAndImports) {
  comBarras("PNEU 175/70", kGtinA);
  Nota nota;
  nota.itens = {{kGtinA, "4", 25.0}};
  const NotaAutorizada n = Autoriza(a, nota);
  a.an.Autorizar(n.chave);
  // What the distribution service will hand out: the NSU, the schema name that marks a full note
  // with its protocol, and the XML. This NSU must end up on the manifestation's row.
  a.an.Distribuir = {{"000000000000517", "procNFe_v4.00.xsd", n.xml}};
  auto* t = tela();
  // Refused keys change nothing.
  for (const std::string k : {n.chave.substr(1), n.chave + "1", n.chave.substr(1) + "X"}) {
    s_.queueInput(k);
    t->BotaoInserirChaveClick();
  }
  EXPECT_EQ(s_.boxes().size(), 3u);
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 0);
  // Not manifested: No ends with the warning.
  s_.queueInput(n.chave);
  s_.queueAnswer(ui::Answer::No);
  t->BotaoInserirChaveClick();
  EXPECT_EQ(s_.lastText(), "É Obrigatorio realizar a manifestação para baixar o XML.");
  // Yes opens the manifestation screen with the key; closed without manifesting, the
  // question comes again.
  int vezes = 0;
  // Plays the user in the manifestation screen. The first time it returns without doing anything;
  // the second time it queues the confirmation and sends the event, after which the caller can go
  // on to the download.
  t->mostraDialogo = [&](QDialog& dlg) {
    auto* m = qobject_cast<TF_NFeManifestar*>(&dlg);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->EditChave->text().toStdString(), n.chave);
    EXPECT_EQ(m->cbManifestacao->currentText(), "Manifesto de Confirmacao");
    if (++vezes == 1) return;
    s_.queueAnswer(ui::Answer::Yes);
    m->BotaoManifestarClick();
  };
  s_.queueInput(n.chave);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoInserirChaveClick();
  EXPECT_EQ(vezes, 2);
  ASSERT_EQ(t->Estado(), "Inserindo") << s_.lastText();
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 1);
  EXPECT_EQ(campo("SELECT NSU FROM tnfemanifestacao WHERE Chave = :pC", {{"pC", n.chave}}), "000000000000517");
  EXPECT_EQ(t->EditNumFiscal->text(), "000001234");
  ASSERT_EQ(t->Itens.size(), 1u);
  EXPECT_EQ(t->Itens[0].item.valores.qtd, d("4"));
  EXPECT_EQ(t->NFeCarregada->bytes, n.xml);
  // Cancelled and not saved, so the note is not yet entered as a purchase and can be imported a
  // second time below.
  t->BotaoCancelar->click();
  // The file is in the download folder now: no request, no question.
  s_.queueInput(n.chave);
  t->BotaoInserirChaveClick();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 1);
  t->BotaoCancelar->click();
  t->close();
}

TEST_F(NFeCompraTeste, DownloadByKeyAnswersOtherThan138AreShownAndNothingIsKept) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  fiscal::TRUDaNFe nfe;
  prepara(nfe);
  // The path is returned even when the download fails, which lets the test check that no file was
  // left there.
  const auto r = compras::BaixaNFePorChave(c(), nfe, compras::LeEmpresaNFe(c()), n.chave);  // nothing to hand out
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.mensagem.rfind("tpAmb: 2\rverAplic: AN-TESTE\rcStat: 137\rxMotivo: ", 0), 0u) << r.mensagem;
  EXPECT_FALSE(std::filesystem::exists(r.arquivo));
  // A summary alone is not the note.
  a.an.Distribuir = {{"000000000000001", "resNFe_v1.01.xsd", "<resNFe><chNFe>" + n.chave + "</chNFe></resNFe>"}};
  const auto s = compras::BaixaNFePorChave(c(), nfe, compras::LeEmpresaNFe(c()), n.chave);
  EXPECT_FALSE(s.ok);
  EXPECT_FALSE(std::filesystem::exists(s.arquivo));
}

TEST_F(NFeCompraTeste, AnAnswer656HoldsEveryDownloadOfTheCompanyForAnHour) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  a.an.Autorizar(n.chave);
  a.an.Distribuir = {{"000000000000517", "procNFe_v4.00.xsd", n.xml}};
  a.an.RecusaDistribuicao = 656;
  fiscal::TRUDaNFe nfe;
  prepara(nfe);
  const auto empresa = compras::LeEmpresaNFe(c());
  // Times of one fixed day, passed in as the current time so that the hour's wait is tested
  // without waiting. The hold starts at 10:00, so 10:59 is still inside it and 11:00 is outside.
  const auto as = [](int h, int m) { return rtl::DateTime{{2026, 4, 7}, {h, m, 0, 0}}; };
  const auto r = compras::BaixaNFePorChave(c(), nfe, empresa, n.chave, as(10, 0));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.mensagem.rfind("tpAmb: 2\rverAplic: AN-TESTE\rcStat: 656\rxMotivo: Rejeição: Consumo Indevido", 0), 0u)
      << r.mensagem;
  EXPECT_NE(r.mensagem.find("a partir de 07/04/2026 11:00"), std::string::npos) << r.mensagem;
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 1);

  // The authority would answer now, yet within the hour nothing is asked, for any key.
  a.an.RecusaDistribuicao = 0;
  // The second key is merely 44 equal digits. It needs no valid check digit, because the hold
  // belongs to the company and answers before the key is sent; the request count stays at 1.
  for (const std::string& k : {n.chave, std::string(44, '3')}) {
    const auto s = compras::BaixaNFePorChave(c(), nfe, empresa, k, as(10, 59));
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.mensagem.find("consumo indevido (656)"), std::string::npos) << s.mensagem;
    EXPECT_NE(s.mensagem.find("a partir de 07/04/2026 11:00"), std::string::npos) << s.mensagem;
    EXPECT_FALSE(std::filesystem::exists(s.arquivo));
  }
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 1);

  // Another company of the same installation is not held.
  compras::EmpresaNFe outra = empresa;
  outra.cnpj = "11222333000181";
  // The result is of no interest here: the note is not this company's. What matters is that the
  // request went out at 10:30, in the middle of the first company's hold, raising the count to 2.
  compras::BaixaNFePorChave(c(), nfe, outra, fiscal::GerarChaveAcesso(35, as(10, 30), outra.cnpj, 1, 9, 1, 12345678, 55),
                            as(10, 30));
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 2);

  // At the end of the hour the download is made.
  const auto t = compras::BaixaNFePorChave(c(), nfe, empresa, n.chave, as(11, 0));
  EXPECT_TRUE(t.ok) << t.mensagem;
  EXPECT_TRUE(t.baixado);
  EXPECT_EQ(testing_support::readFile(t.arquivo.string()), n.xml);
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 3);
}

// The manifestation's event and the download by key go to the national environment on a
// worker thread under the wait screen while the screen repaints; what it answered is
// written afterwards, and only an accepting answer writes anything.
TEST_F(NFeCompraTeste, TheNationalEnvironmentAnswersOffTheScreensThreadUnderTheWaitScreen) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  a.an.Autorizar(n.chave);
  const auto empresa = compras::LeEmpresaNFe(c());
  const auto agora = rtl::DateTime{{2026, 3, 1}, {9, 0, 0, 0}};
  const auto* ciencia = compras::TipoPorTexto("Manifesto de Ciencia");
  ASSERT_TRUE(ciencia);
  const std::string desconhecida = fiscal::GerarChaveAcesso(35, rtl::DateTime{{2025, 3, 1}, {}}, "11444777000161", 1,
                                                            55, 1, 12345678, 55);
  const char* kManifesta = "Realizando a manifestação no ambiente nacional da NF-e aguarde...";
  const char* kBaixa = "Consultando chave no ambiente nacional da NF-e aguarde...";
  fiscal::TRUDaNFe nfe;
  prepara(nfe);
  // Runs `chamada` as the screen does and checks the calls it made.
  const auto naTela = [&](fiscal::TStatusRUDaNFe servico, const char* espera, const std::function<void()>& chamada) {
    TelaQueRepinta tela;
    ui::ScopedService s{tela};
    std::vector<ChamadaAutoridade> chamadas;
    nfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::stIdle);
    chamada();
    // The observer refers to `tela` and `chamadas`, which end with this lambda, while `nfe` lives
    // on into the next call. Left in place, it would be called with dangling references.
    nfe.OnStatusChange = nullptr;
    ConfereChamadasForaDaTela(chamadas, {servico}, std::this_thread::get_id());
    EXPECT_EQ(tela.waitMessages(), std::vector<std::string>{espera});
    EXPECT_EQ(tela.openWaitScreens(), 0);
  };
  const auto manifestacoes = [&] { return campo("SELECT COUNT(*) FROM tnfemanifestacao"); };

  // No answer: the failure is told and nothing written.
  a.an.FalharProximas("NFeRecepcaoEvento4", fiscal_teste::Falha::Http500);
  compras::ResultadoManifestacao r;
  naTela(fiscal::stNFeEvento, kManifesta, [&] { r = compras::Manifesta(c(), nfe, empresa, {n.chave, "", ciencia, agora}); });
  // `enviado` tells the cases apart: false when no answer came, true with `aceito` false when the
  // authority answered with a refusal. In both the table must stay empty.
  EXPECT_FALSE(r.enviado);
  EXPECT_EQ(r.mensagem.rfind("Ação: Tentativa de realizar manifestação de NF-e.", 0), 0u) << r.mensagem;
  EXPECT_EQ(manifestacoes(), "0");
  // A refusal (136, a note it does not know) is answered and not written.
  naTela(fiscal::stNFeEvento, kManifesta,
         [&] { r = compras::Manifesta(c(), nfe, empresa, {desconhecida, "", ciencia, agora}); });
  EXPECT_TRUE(r.enviado);
  EXPECT_FALSE(r.aceito);
  EXPECT_NE(r.mensagem.find("\rcStat: 136\r"), std::string::npos) << r.mensagem;
  EXPECT_EQ(manifestacoes(), "0");
  // The accepted event is written once.
  naTela(fiscal::stNFeEvento, kManifesta, [&] { r = compras::Manifesta(c(), nfe, empresa, {n.chave, "", ciencia, agora}); });
  EXPECT_TRUE(r.aceito && r.gravado) << r.mensagem;
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Chave, Manifestacao, IFNULL(NSU, 'n')) FROM tnfemanifestacao"),
            n.chave + "|Manifesto de Ciencia|n");
  // The failed attempt, the refused event and the accepted one: three requests for one stored row.
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 3);

  // Nothing to hand out (137): nothing kept.
  compras::ResultadoDownload b;
  naTela(fiscal::stDistDFeInt, kBaixa, [&] { b = compras::BaixaNFePorChave(c(), nfe, empresa, n.chave, agora); });
  EXPECT_FALSE(b.ok);
  EXPECT_NE(b.mensagem.find("cStat: 137"), std::string::npos) << b.mensagem;
  EXPECT_FALSE(std::filesystem::exists(b.arquivo));
  // The authorised note: its file and its NSU on the manifestation.
  a.an.Distribuir = {{"000000000000517", "procNFe_v4.00.xsd", n.xml}};
  naTela(fiscal::stDistDFeInt, kBaixa, [&] { b = compras::BaixaNFePorChave(c(), nfe, empresa, n.chave, agora); });
  EXPECT_TRUE(b.ok && b.baixado) << b.mensagem;
  EXPECT_EQ(testing_support::readFile(b.arquivo.string()), n.xml);
  EXPECT_EQ(campo("SELECT NSU FROM tnfemanifestacao WHERE Chave = :pC", {{"pC", n.chave}}), "000000000000517");
  EXPECT_EQ(a.an.Contar("NFeDistribuicaoDFe"), 2);
}

// ---- stored XML ----

TEST_F(NFeCompraTeste, StoringByHandChecksTheNoteAgainstThePurchase) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  const auto nota = compras::LeNFeRecebida(n.xml);
  // Agrees with the note in supplier, number and total, with the CNPJ punctuated and the total
  // written without decimals to show that neither form matters. Each case below spoils one field
  // of a copy, so the refusal can come from that field alone.
  compras::CompraDoArquivo k{"COM", "000010", "NF-E", "000001234", d("100"), "11.222.333/0001-81"};
  struct Caso {
    const char* nome;
    void (*muda)(compras::CompraDoArquivo&);
    const char* recusa;
  };
  const Caso casos[] = {
      {"outro fornecedor", [](compras::CompraDoArquivo& x) { x.cpfCnpjFornecedor = "99888777000166"; },
       "O CNPJ do emitente constante neste XML não é igual ao do fornecedor.\r\rCNPJ neste XML 11222333000181."},
      {"um centavo a mais", [](compras::CompraDoArquivo& x) { x.total = d("100.01"); },
       "O Valor total constante neste XML não é igual ao desta compra.\r\rValor total neste XML 100.00."},
      {"outro número", [](compras::CompraDoArquivo& x) { x.numFiscal = "000001235"; },
       "O numero da nota fiscal constante neste XML não é igual ao desta compra.\r\rNumero da nota neste XML "
       "000001234."},
  };
  for (const Caso& cs : casos) {
    SCOPED_TRACE(cs.nome);
    auto x = k;
    cs.muda(x);
    EXPECT_NE(compras::ArmazenaXMLCompra(c(), x, nota, true, kCnpjEmpresa).find(cs.recusa), std::string::npos);
  }
  // The purchase matches this time and the company's own CNPJ is the one that differs, which gives
  // the recipient's refusal.
  EXPECT_NE(compras::ArmazenaXMLCompra(c(), k, nota, true, "99888777000166").find("de sua empresa"), std::string::npos);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcom"), "0");
  // Without the check another supplier's note is stored, under the note's own number.
  auto outro = k;
  outro.cpfCnpjFornecedor = "99888777000166";
  outro.numFiscal = "000000077";
  EXPECT_EQ(compras::ArmazenaXMLCompra(c(), outro, nota, false, kCnpjEmpresa), "");
  // The file was stored under 000001234, the number in the note, so a search with this purchase's
  // 000000077 finds nothing.
  EXPECT_FALSE(compras::TemXMLArmazenado(c(), outro));
  // 100 and 100.00 are one total.
  EXPECT_EQ(compras::ArmazenaXMLCompra(c(), k, nota, true, kCnpjEmpresa), "");
  EXPECT_EQ(compras::XMLArmazenado(c(), k), n.xml);
  // The test only reads: a row of fiscal number 0 is no stored XML and stays.
  c().execute("INSERT INTO tarquivofiscalcom (DocOrigem, NumOrigem, DocFiscal, NumFiscal) VALUES ('COM', '000011', "
              "'NF-E', '000000000')");
  EXPECT_FALSE(compras::TemXMLArmazenado(c(), {"COM", "000011", "NF-E", "000000000", {}, ""}));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcom WHERE NumOrigem = '000011'"), "1");
}

TEST_F(NFeCompraTeste, ExportsGiveTheStoredBytesAndTheDanfePdf) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  const auto nota = compras::LeNFeRecebida(n.xml);
  const auto xml = dir_ / "NF-E 000001234.xml";
  compras::ExportaXML(n.xml, xml);
  EXPECT_EQ(testing_support::readFile(xml), n.xml);
  // The extension is added when the chosen name lacks it, as in the first case, and left as typed
  // when it is there, in either case of letters. The path returned is that of the file really
  // written.
  for (const auto& [escolhido, final] : std::vector<std::pair<std::string, std::string>>{
           {"NF-E 000001234 com " + n.chave, "NF-E 000001234 com " + n.chave + ".pdf"}, {"danfe.pdf", "danfe.pdf"},
           {"DANFE.PDF", "DANFE.PDF"}}) {
    SCOPED_TRACE(escolhido);
    const auto f = compras::ExportaPDF(nota.nfe, dir_ / escolhido);
    EXPECT_EQ(f, dir_ / final);
    ASSERT_TRUE(std::filesystem::exists(f));
    const std::string txt = (dir_ / "danfe.txt").string();
    // Needs the pdftotext program on the machine, and a missing one fails the test. The paths are
    // quoted because the file names contain spaces. The note's number is printed with a thousands
    // point, so 1234 is searched for as 1.234.
    ASSERT_EQ(std::system(("pdftotext '" + f.string() + "' '" + txt + "'").c_str()), 0);
    const std::string texto = testing_support::readFile(txt);
    EXPECT_NE(texto.find("DANFE"), std::string::npos);
    EXPECT_NE(texto.find("1.234"), std::string::npos) << texto.substr(0, 400);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / (n.chave + "-nfe.pdf")));
  // A name that cannot be given (a folder stands there) is reported.
  std::filesystem::create_directories(dir_ / "pasta.pdf" / "dentro");
  EXPECT_THROW(compras::ExportaPDF(nota.nfe, dir_ / "pasta.pdf"), std::exception);
}

TEST_F(NFeCompraTeste, PurchaseScreenStoresPrintsAndExportsTheNote) {
  const NotaAutorizada n = Autoriza(a, duasLinhas());
  c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj) VALUES (3, 'AUTO PECAS', '11222333000181')");
  // A purchase entered without its file, agreeing with the note in supplier, number and total, so
  // that storing passes the checks.
  c().execute("INSERT INTO tcompras (Documento, Numero, DocFiscal, NumFiscal, Fornecedor, Data, TipoCompra, Parcela, "
              "Total) VALUES ('COM', '000010', 'NF-E', '000001234', 3, '2026-03-01', 5, 0, 100.00)");
  auto* t = tela();
  t->BotaoConsultar->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  EXPECT_EQ(t->BotaoArmzenarNFe->text(), "Armzenar XML");
  EXPECT_FALSE(t->NFEletronica->isEnabled());
  std::vector<std::string> dialogos;
  std::string resposta = arquivo(n.xml);
  t->escolheArquivo = [&](const std::string& titulo, const std::string&, const std::string& proposto, bool) {
    dialogos.push_back(titulo + "|" + proposto);
    return resposta;
  };
  // Another workstation altering it: neither store nor print.
  c().execute("UPDATE tcompras SET Edit = 'A'");
  // The mark in Edit has to stop the click before the file dialog opens, which the empty list of
  // dialogs shows. Once it is removed the same click stores the note and prints it.
  t->BotaoArmzenarNFeClick();
  EXPECT_EQ(s_.lastText(), "Esta compra esta sendo alterada por outro usuario.");
  EXPECT_TRUE(dialogos.empty());
  c().execute("UPDATE tcompras SET Edit = NULL");
  t->BotaoArmzenarNFeClick();
  EXPECT_EQ(impressas_, std::vector<int>{1234});
  EXPECT_EQ(campo("SELECT ArquivoFiscal FROM tarquivofiscalcom"), n.xml);
  // The row is selected again after storing. With a file stored the button prints in place of
  // storing, the export menu is enabled and the purchase can no longer be altered.
  t->DBGrid1->selectRow(0);
  EXPECT_EQ(t->BotaoArmzenarNFe->text(), "Imprimir &Danfe");
  EXPECT_TRUE(t->NFEletronica->isEnabled());
  EXPECT_FALSE(t->BotaoAlterar->isEnabled());
  t->BotaoArmzenarNFeClick();  // prints without asking for a file
  EXPECT_EQ(impressas_.size(), 2u);
  EXPECT_EQ(dialogos.size(), 1u);
  resposta = (dir_ / "saida.xml").string();
  t->FormatoXML1Click();
  EXPECT_EQ(dialogos.back(), "Exportar NF-Eletronica no formato XML|NF-E 000001234 com " + n.chave + ".xml");
  EXPECT_EQ(testing_support::readFile(resposta), n.xml);
  EXPECT_EQ(s_.lastText(), "Parabens arquivo XML da NF-Eletronica foi exportado com sucesso.");
  // The PDF name is proposed and answered without an extension, unlike the XML one, and the export
  // adds it: the file found is saida.pdf.
  resposta = (dir_ / "saida").string();
  t->FormatoPDF1Click();
  EXPECT_EQ(dialogos.back(), "Exportar NF-Eletronica no formato PDF|NF-E 000001234 com " + n.chave);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "saida.pdf"));
  t->close();
}

}  // namespace
