// The numbered save of a quote, its alteration and deletion, on the private database.
#include <set>
#include <thread>

#include "BaseDocumento.h"
#include "lib/Bloqueio.h"
#include "sales/GravaDocumento.h"

using rtl::Decimal;

using namespace vendas;

namespace {
// Runs quotes through GravaOrcamento and ExcluiDocumento on a real database and reads the tables
// back with SQL. A test registers products and a customer, builds an input with orcamento, saves
// it and uses the returned number as the key of its queries. Numbers come from two places that the
// tests keep in step: the pool in tnumero, tried first, and the quotes already in torc. A save
// that fails and a deletion both leave the number in the pool for the next save. The last test
// prints a saved quote and checks the text of its pages.
class GravaOrcamentoTest : public BaseDocumento {};
}  // namespace

TEST_F(GravaOrcamentoTest, NumeroDoPoolPrimeiroDepoisOProximo) {
  const auto p = produto("OLEO", "10", "20", "5");
  const auto cli = cliente("ANA");
  auto o = orcamento(cli, {2026, 3, 1}, {{p, "20,00", "1", "0"}});
  EXPECT_EQ(GravaOrcamento(c(), o, false, agora_), "000001");  // no quote at all

  // Written straight into torc, so the table holds 000001 and 000041. The next save follows the
  // highest number and leaves the gap between them unfilled.
  c().execute("INSERT INTO torc (Documento, Numero) VALUES ('ORC', '000041')");
  o = orcamento(cli, {2026, 3, 1}, {{p, "20,00", "1", "0"}});
  EXPECT_EQ(GravaOrcamento(c(), o, false, agora_), "000042");

  // Two pooled numbers for ORC, the larger one first, so that drawing by insertion order would
  // give 000007. The NC row must be passed over although it is the lowest of the three.
  c().execute("INSERT INTO tnumero (Documento, Numero) VALUES ('ORC', '000007'), ('ORC', '000003'), ('NC', '000001')");
  o = orcamento(cli, {2026, 3, 1}, {{p, "20,00", "1", "0"}});
  EXPECT_EQ(GravaOrcamento(c(), o, false, agora_), "000003");
  // Drawing a number removes only its own row from the pool. If 000003 stayed, the next quote
  // would get it a second time.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Documento, Numero) ORDER BY Documento, Numero) FROM tnumero"),
            "NC000001,ORC000007");
}

TEST_F(GravaOrcamentoTest, CabecalhoEItensComoGravados) {
  const auto peca = produto("PASTILHA", "30", "60", "10", "00 - MERCADORIA", ", Durabilidade, Validade", ", 900, '2'");
  const auto servico = produto("MAO DE OBRA", "0", "80", "0", "09 - SERVICOS");
  const auto coringa = produto("PRODUTO CORINGA", "99", "50", "0");
  // From here the product counts as the joker one, whose cost is typed on the row.
  setConfig("ProdutoProdutoCoringa", std::to_string(coringa));
  const auto cli = cliente("ANA");
  const auto v = veiculo(cli, "ABC1D23", "10");
  auto o = orcamento(cli, {2026, 3, 1}, {{peca, "60,00", "2", "10,00"}, {servico, "80,00", "1", "0"}, {coringa, "50,00", "3", "0"}});
  // Replaces the 99 stored with the product: the row's cost becomes 3 x 10 = 30, not 297.
  o.itens[2].custoCoringa = *Decimal::parseDisplay("10");
  o.veiculo = v;
  o.placa = "ABC1D23";
  o.kmMediaDia = "10";
  o.km = "45000";
  o.valores.frete = *Decimal::parseDisplay("7");
  o.obs = "ok";  // two characters: not stored
  const std::string n = GravaOrcamento(c(), o, false, agora_);

  const db::Params k{{"pN", n}};
  // Valor is the sum before discount and freight, 120 + 80 + 150 = 350, so Total is 350 - 10 + 7 =
  // 347. The IFNULL matters because CONCAT_WS skips nulls: without it a null Obs would just vanish
  // from the text.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Valor, Desconto, TotalMO, TotalMT, CustoReal, Frete, Finalizada, "
                  "Placa, Km, IFNULL(Obs, 'NULL')) FROM torc WHERE Numero = :pN",
                  k),
            // 110 + 80 + 150 + 7 freight; the last service row and the last product row; 60 + 0 + 3 x 10.
            "347.00|350.00|10.00|80.00|150.00|90.00|7.00|SIM|ABC1D23|45000|NULL");
  // TIS holds the two digits that begin the product's type. CustoReal is the cost of the whole
  // row, 2 x 30 = 60 for the first, and Total is net of the row's discount, 120 - 10 = 110. Only
  // the product with a durability and a validity gets an Agendamento.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', NumItem, TIS, CustoReal, Total, IFNULL(Agendamento, '-')) "
                  "ORDER BY NumItem SEPARATOR ' ') FROM titemorc WHERE Numero = :pN",
                  k),
            // 900 km at 10 a day is 90 days, 2 months 60 days: 1 March + 60 = 30 April.
            "1/00/60.00/110.00/2026-04-30 2/09/0.00/80.00/- 3/00/30.00/150.00/-");
  // A quote changes no stock.
  EXPECT_EQ(qtd(peca), "10");
}

// Sold at 150 with a cost of 200, the amount keeps its sign, -50, but the percentage, which would
// be about -33, is stored as zero.
TEST_F(GravaOrcamentoTest, MargemNegativaGravaPercentualZero) {
  const auto p = produto("PNEU", "200", "150", "4");
  auto o = orcamento(cliente("ANA"), {2026, 3, 1}, {{p, "150,00", "1", "0"}});
  const std::string n = GravaOrcamento(c(), o, false, agora_);
  EXPECT_EQ(campo("SELECT CONCAT(VlrMargem, '|', Margem) FROM torc WHERE Numero = :pN", {{"pN", n}}), "-50.00|0.00");
}

TEST_F(GravaOrcamentoTest, AlteracaoSubstituiAsLinhasSobOMesmoNumero) {
  const auto p = produto("FILTRO", "5", "15", "9");
  const auto q = produto("VELA", "3", "9", "9");
  const auto cli = cliente("ANA");
  auto o = orcamento(cli, {2026, 3, 1}, {{p, "15,00", "1", "0"}, {q, "9,00", "4", "0"}});
  // Gives the first version a defect link, so that the alteration has one to remove.
  o.retornos.push_back({q, "NC", "000010", q, 1, 0});
  const std::string n = GravaOrcamento(c(), o, false, agora_);
  // Mecanico is set behind the input's back. It must still be 4 after the alteration, so a header
  // deleted and written anew from the input alone would fail here.
  c().execute("UPDATE torc SET Mecanico = 4 WHERE Numero = :pN", {{"pN", n}});
  // The lock has to be held before the alteration; otherwise the empty Edit and the empty answer
  // of ConsultaBloqueioDocumento at the end would prove nothing about its release.
  ASSERT_TRUE(lib::EfetuaBloqueioDocumento(c(), "Orc", "A", n));

  auto alterado = orcamento(cli, {2026, 3, 1}, {{q, "9,00", "2", "0"}});
  alterado.numero = n;
  EXPECT_EQ(GravaOrcamento(c(), alterado, true, agora_), n);
  const db::Params k{{"pN", n}};
  EXPECT_EQ(campo("SELECT COUNT(*) FROM torc WHERE Numero = :pN", k), "1");
  EXPECT_EQ(campo("SELECT CONCAT(Mecanico, '|', Total, '|', IFNULL(Edit, '')) FROM torc WHERE Numero = :pN", k), "4|18.00|");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumMaterial, 'x', Quantidade)) FROM titemorc WHERE Numero = :pN", k),
            std::to_string(q) + "x2.000");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tretornodefeito WHERE Numero = :pN", k), "0");  // the new input has none
  // The alteration keeps its number, so nothing may go to the pool: a number there while its quote
  // still exists would be handed out again.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(c(), "Orc", n), "");
}

TEST_F(GravaOrcamentoTest, FalhaDesfazTudoEDevolveONumero) {
  const auto p = produto("FILTRO", "5", "15", "9");
  const auto cli = cliente("ANA");
  auto o = orcamento(cli, {2026, 3, 1}, {{p, "15,00", "1", "0"}});
  const std::string n = GravaOrcamento(c(), o, false, agora_);

  // An alteration whose second row the server refuses (a fault planted for the test).
  c().execute(
      "CREATE TRIGGER recusa BEFORE INSERT ON titemorc FOR EACH ROW BEGIN IF NEW.NumItem = 2 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco cheio'; END IF; END");
  // The first row passes the trigger and the second is refused, so the error comes in the middle
  // of the rewrite. The quantity of 3 differs from the saved 1, which makes a half-done alteration
  // visible.
  auto ruim = orcamento(cli, {2026, 3, 1}, {{p, "15,00", "3", "0"}, {p, "15,00", "1", "0"}});
  ruim.numero = n;
  EXPECT_THROW(GravaOrcamento(c(), ruim, true, agora_), db::Error);
  const db::Params k{{"pN", n}};
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Quantidade) FROM titemorc WHERE Numero = :pN", k), "1.000");  // the old quote stays
  EXPECT_EQ(campo("SELECT Total FROM torc WHERE Numero = :pN", k), "15.00");

  // A new quote that fails gives its number back: the next save draws it again.
  c().execute("INSERT INTO tnumero (Documento, Numero) VALUES ('ORC', '000009')");
  // An empty numero with the flag false makes the same input a new quote.
  ruim.numero.clear();
  EXPECT_THROW(GravaOrcamento(c(), ruim, false, agora_), db::Error);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM torc"), "1");
  // The number had been drawn when the row failed, so the draw must be undone together with the
  // header and the rows.
  EXPECT_EQ(campo("SELECT Numero FROM tnumero"), "000009");
  // The input must not keep the number of a save that was undone, since the same object is saved
  // again below.
  EXPECT_EQ(ruim.numero, "");
  c().execute("DROP TRIGGER recusa");
  EXPECT_EQ(GravaOrcamento(c(), ruim, false, agora_), "000009");
  auto outro = orcamento(cli, {2026, 3, 1}, {{p, "15,00", "1", "0"}});
  // The pool is empty again and torc holds 000001 and 000009, so the number after the highest is
  // used.
  EXPECT_EQ(GravaOrcamento(c(), outro, false, agora_), "000010");
}

TEST_F(GravaOrcamentoTest, ExclusaoEmCascataDevolveONumero) {
  const auto p = produto("FILTRO", "5", "15", "9");
  auto o = orcamento(cliente("ANA"), {2026, 3, 1}, {{p, "15,00", "1", "0"}, {p, "15,00", "2", "0"}});
  o.itens[0].pedido = "PED-1";
  o.itens[0].itemPedido = "1";
  o.itens[1].pedido = "PED-1";
  o.itens[1].itemPedido = "2";
  // A single link is given for a product that stands on two rows.
  o.retornos.push_back({p, "NC", "000010", p, 1, 3});
  const std::string n = GravaOrcamento(c(), o, false, agora_);
  const db::Params k{{"pN", n}};
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumItem, ':', Pedido, '/', ItemPedido) ORDER BY NumItem) FROM tvendanfeped "
                  "WHERE Documento = 'ORC' AND Numero = :pN",
                  k),
            "1:PED-1/1,2:PED-1/2");
  // One defect link per row of its product.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tretornodefeito WHERE Documento = 'ORC' AND Numero = :pN", k), "2");

  // The tables are counted whole afterwards, which works because this quote is the only document
  // in the database.
  ExcluiDocumento(c(), DestinoOrcamento(), n, true);
  for (const char* t : {"torc", "titemorc", "tretornodefeito", "tvendanfeped"})
    EXPECT_EQ(campo(std::string("SELECT COUNT(*) FROM ") + t), "0") << t;
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "ORC" + n);
}

TEST_F(GravaOrcamentoTest, MaisDeCemItens) {
  const auto p = produto("PARAFUSO", "0.05", "0.10", "1000");
  auto o = orcamento(cliente("ANA"), {2026, 3, 1}, {});
  // Only the row is taken from the temporary quote, so its customer code of 1 is never saved.
  for (int i = 0; i < 150; ++i) o.itens.push_back(orcamento(1, {2026, 3, 1}, {{p, "0,10", "1", "0"}}).itens[0]);
  const std::string n = GravaOrcamento(c(), o, false, agora_);
  // Count and highest NumItem together show that no row is dropped or numbered twice past the
  // hundredth.
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', MAX(NumItem)) FROM titemorc WHERE Numero = :pN", {{"pN", n}}), "150|150");
  EXPECT_EQ(campo("SELECT Total FROM torc WHERE Numero = :pN", {{"pN", n}}), "15.00");
}

// Eight threads save six quotes each, racing first for the two pooled numbers and then for the
// next free one.
TEST_F(GravaOrcamentoTest, OitoEstacoesAoMesmoTempoNuncaRepetemNumero) {
  const auto p = produto("FILTRO", "5", "15", "9");
  const auto cli = cliente("ANA");
  c().execute("INSERT INTO tnumero (Documento, Numero) VALUES ('ORC', '000002'), ('ORC', '000005')");
  const auto modelo = orcamento(cli, {2026, 3, 1}, {{p, "15,00", "1", "0"}});
  // Sized before the threads start, and each thread touches only the slot of its own e, so no
  // mutex is needed. Growing these vectors while the threads run would break that.
  std::vector<std::vector<std::string>> numeros(8);
  std::vector<std::string> erros(8);
  std::vector<std::thread> estacoes;
  for (int e = 0; e < 8; ++e)
    estacoes.emplace_back([&, e] {
      try {
        // Each thread opens its own connection, since one connection cannot carry several
        // transactions at once.
        db::Connection conn;
        conn.connect(db_.params());
        for (int i = 0; i < 6; ++i) {
          auto o = modelo;
          // Error 1213 is MySQL's deadlock. It is retried up to tentativa 10, so the twelfth
          // failure in a row is thrown, as is any other error at once. The retry reuses o, which
          // relies on a failed save leaving numero empty.
          for (int tentativa = 0;; ++tentativa) {
            try {
              numeros[e].push_back(GravaOrcamento(conn, o, false, agora_));
              break;
            } catch (const db::Error& x) {
              // A deadlock victim rolls back whole and is tried again, as the screen's user would.
              if (x.code() != 1213 || tentativa > 10) throw;
            }
          }
        }
      } catch (const std::exception& x) {
        // An exception that left the thread's function would end the whole program, so its text is
        // kept and checked after the join.
        erros[e] = x.what();
      }
    });
  for (auto& t : estacoes) t.join();
  std::set<std::string> todos;
  for (int e = 0; e < 8; ++e) {
    EXPECT_EQ(erros[e], "") << e;
    todos.insert(numeros[e].begin(), numeros[e].end());
  }
  // 8 x 6 saves. The set merges equal numbers, so any repetition makes it smaller than 48.
  EXPECT_EQ(todos.size(), 48u);
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM torc"), "48");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM torc"), "48");
  EXPECT_TRUE(todos.count("000002") && todos.count("000005"));  // the pooled numbers were used
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
}

#include "platform/report/document.h"
#include "sales/FROrc1.h"

namespace {

// Every text of the prepared pages, in print order, one per line.
std::string textos(const report::Document& d) {
  std::string t;
  for (const auto& p : d.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (!e->plainText().isEmpty()) t += e->plainText().toStdString() + "\n";
  return t;
}

}  // namespace

TEST_F(GravaOrcamentoTest, ImpressaoA4ComProdutosEServicos) {
  const auto peca = produto("PASTILHA", "30", "60", "10");
  const auto servico = produto("MAO DE OBRA FREIO", "0", "80", "0", "09 - SERVICOS");
  const auto cli = cliente("ANA SOUZA");
  // The service is entered first, the reverse of the order expected on the page.
  auto o = orcamento(cli, {2026, 3, 1}, {{servico, "80,00", "1", "0"}, {peca, "60,00", "2", "10,00"}});
  o.obs = "TRAZER O CARRO CEDO";
  const std::string n = GravaOrcamento(c(), o, false, agora_);
  const auto doc = ImprimeOrcamentoA4(c(), "ORC", n, {"AUTO PECAS LTDA", "RUA A 1", "SAO PAULO - SP", "", ""}, agora_);
  ASSERT_EQ(doc.pages.size(), 1u);
  const std::string t = textos(doc);
  EXPECT_NE(t.find("Cliente: ANA SOUZA"), std::string::npos) << t;
  // The products section first, with its sum, then the services section, whatever the entry order.
  const auto pProdutos = t.find("Lancamento de Produtos"), pPastilha = t.find("PASTILHA"),
             pSomaP = t.find("Produtos: R$ 110,00"), pServicos = t.find("Lancamento de Serviços"),
             pMao = t.find("MAO DE OBRA FREIO"), pSomaS = t.find("Serviços: R$ 80,00");
  // Every position must be found before they are compared: npos is the largest value, so a missing
  // text on the right of a "less than" would pass.
  for (auto p : {pProdutos, pPastilha, pSomaP, pServicos, pMao, pSomaS}) ASSERT_NE(p, std::string::npos) << t;
  EXPECT_LT(pProdutos, pPastilha);
  EXPECT_LT(pPastilha, pSomaP);
  EXPECT_LT(pSomaP, pServicos);
  EXPECT_LT(pServicos, pMao);
  EXPECT_LT(pMao, pSomaS);
  // The product row is 2 x 60 - 10 = 110, and with the service of 80 the total is 190.
  EXPECT_NE(t.find("Total: 190,00"), std::string::npos) << t;
  EXPECT_NE(t.find("TRAZER O CARRO CEDO"), std::string::npos);
  EXPECT_FALSE(doc.render(0, 50).isNull());
}
