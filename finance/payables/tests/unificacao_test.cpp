// Unification of payables on the private server: the worked figures (100,00 + 50,00 less
// a 30,00 credit into two of 60,00; three of 33,33/33,33/33,34), the refusals, the undo
// restoring every row exactly, two workstations unifying overlapping lists, and a
// unification whose connection dies mid-way leaving nothing behind.
#include <thread>

#include "finance/payables/Unificacao.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
// Literals use the comma-decimal display form. The parse result is dereferenced directly, so pass
// only well-formed figures such as "100,00".
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Fixture for the unification tests. The helpers insert rows through the connection c(), build a
// request from a preview, and render the tables as text, so a test can compare the state before
// and after an operation.
class Unificar : public BaseDocumento {
 protected:
  // The base set-up has to run first, because the inserts need its connection. Payment type 4 is
  // the one conta and unificacao refer to; supplier 7 exists for the mixed-supplier refusal.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL'), (7, 'OUTRO')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, DiasPV, DiasDV) VALUES (4, 'BOLETO', 30, 30)");
  }
  // Valor and Total get the same figure, and neither Quitacao nor Unificado is set. The generated
  // key is returned because PreparaUnificacao takes its list as keys, not document numbers.
  std::int64_t conta(const char* numero, const char* total, std::int64_t forn = 3) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, TipoConta, NumParcela, "
                    "QtdParcela, Valor, Total, Historico) VALUES (:pF, 'CP', :pN, '2026-03-01', '2026-03-20', 4, '01', "
                    "'01', :pT, :pT, 'compra')",
                    {{"pF", forn}, {"pN", numero}, {"pT", d(total).sql()}})
            .lastInsertId);
  }
  // The credit belongs to supplier 3. A null historico is bound as SQL NULL rather than an empty
  // string, a difference that estado keeps visible.
  void credito(const char* numero, const char* total, const char* historico) {
    c().execute("INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Vencimento, Total, Historico) VALUES "
                "(3, 'CRF', :pN, '2026-03-02', '2026-03-02', :pT, :pH)",
                {{"pN", numero}, {"pT", d(total).sql()}, {"pH", historico ? db::Param(historico) : db::Param(nullptr)}});
  }
  // Every payable and credit, so a round trip can be compared whole.
  std::string estado() {
    // GROUP_CONCAT yields NULL over an empty table and CONCAT turns NULL if one argument is, hence
    // the outer IFNULLs. CONCAT_WS skips NULLs, so the '-' and 'NULL' markers keep a cleared
    // column distinct from a shifted one. Ordering by Controle makes two snapshots comparable as
    // plain strings.
    return campo("SELECT CONCAT(IFNULL((SELECT GROUP_CONCAT(CONCAT_WS('|', Controle, Numero, IFNULL(Unificado, '-'), "
                 "Total, IFNULL(Quitacao, '-'), Historico) ORDER BY Controle SEPARATOR ';') FROM tcontasp), ''), ' / ', "
                 "IFNULL((SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, IFNULL(Quitacao, '-'), IFNULL(Historico, 'NULL')) "
                 "ORDER BY Controle SEPARATOR ';') FROM tcreditor), ''), ' / ', (SELECT COUNT(*) FROM "
                 "tcontaspunificada))");
  }
  // Turns a preview into the request Unifica takes, split into n results and dated 2026-03-10.
  // Supplier, numbers and credits are copied from the preview, so what the preview saw is what
  // gets submitted.
  pagar::Unificacao unificacao(const pagar::PreparoUnificacao& p, int n) {
    pagar::Unificacao u;
    u.fornecedor = p.fornecedor;
    u.unificada = p.unificada;
    u.creditos = p.creditos;
    u.tipoPagamento = 4;
    u.data = {2026, 3, 10};
    // The empty arguments are discount and surcharge. With 150,00 in payables and 30,00 in credit
    // the total is 120,00, or 60,00 each for n = 2. The first falls due 30 days after 2026-03-10
    // and the next 30 days later: 2026-04-09 and 2026-05-09.
    u.parcelas = pagar::ParcelasUnificacao(pagar::TotalUnificacao(p.valor, {}, p.credito, {}), n, u.data, 30, 30);
    u.historico = "[Unificado 2 registros | Desconto 0,00 | Credito " + p.credito.display(2) + " | Acrescimo 0,00]";
    return u;
  }
};

TEST_F(Unificar, TwoPayablesLessACreditBecomeTwoAndTheUndoRestoresEverything) {
  const auto a = conta("000001", "100,00"), b = conta("000002", "50,00");
  credito("000001", "30,00", "devolução");
  credito("000002", "5,00", nullptr);
  c().execute("UPDATE tcreditor SET Emissao = '2026-01-05' WHERE Numero = '000002'");  // outside the period
  const std::string antes = estado();
  // The extra clause narrows the credits by issue date: the 5,00 one, moved to January, drops out,
  // so the credit below is 30,00 and not 35,00.
  const auto p = pagar::PreparaUnificacao(c(), {a, b}, " AND Emissao >= :pDI", {{"pDI", rtl::Date{2026, 3, 1}}});
  ASSERT_TRUE(p.recusa.empty()) << p.recusa;
  EXPECT_EQ(p.unificada, "000001,000002");
  EXPECT_EQ(p.valor, d("150,00"));
  EXPECT_EQ(p.creditos, "000001");
  EXPECT_EQ(p.credito, d("30,00"));
  const auto r = pagar::Unifica(c(), unificacao(p, 2));
  ASSERT_TRUE(r.recusa.empty()) << r.recusa;
  EXPECT_EQ(r.resultante, "000001,000002");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', DocOrigem, NumOrigem, NumParcela, QtdParcela, Valor, Total, "
                  "Vencimento, Unificado) ORDER BY Controle SEPARATOR ';') FROM tcontasp WHERE Unificado = 'R'"),
            "CPU|000001|01|02|60.00|60.00|2026-04-09|R;CPU|000002|02|02|60.00|60.00|2026-05-09|R");
  // The source rows are kept and flagged U, which is what lets the undo bring them back.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Unificado) FROM tcontasp WHERE Controle IN (:pA, :pB)", {{"pA", a}, {"pB", b}}),
            "U,U");
  // The used credit is settled on the unification date and its note is extended, not replaced, so
  // the undo has to strip exactly the added text.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Quitacao, Historico) FROM tcreditor WHERE Numero = '000001'"),
            "2026-03-10|devolução [Quitado via unificação documento(s) CPU 000001,000002]");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Resultante, Unificada, Data, CredRecForn) FROM tcontaspunificada"),
            "000001,000002|000001,000002|2026-03-10|000001");
  // A settled result holds the undo back; reopened, the undo puts every row back.
  const std::string resultado = campo("SELECT Controle FROM tcontasp WHERE Unificado = 'R' ORDER BY Controle LIMIT 1");
  c().execute("UPDATE tcontasp SET Quitacao = '2026-03-11' WHERE Controle = :pC", {{"pC", resultado}});
  EXPECT_NE(pagar::DesfazUnificacao(c(), std::stoll(resultado)), "");
  c().execute("UPDATE tcontasp SET Quitacao = NULL WHERE Controle = :pC", {{"pC", resultado}});
  // The undo must be asked for on a result row; naming a source such as a is refused with its own
  // message.
  EXPECT_EQ(pagar::DesfazUnificacao(c(), a), "O Registro selecionado não é uma conta a pagar resultante de unificação.");
  EXPECT_EQ(pagar::DesfazUnificacao(c(), std::stoll(resultado)), "");
  EXPECT_EQ(estado(), antes);
}

TEST_F(Unificar, ResultsAddUpToTheTotalAndBadListsAreRefused) {
  // 100,00 / 3 gives 33,33, and the last share takes the remaining cent: 33,33 + 33,33 + 33,34.
  // Intervals count days, not months: with 0 days to the first, 2026-01-31 plus 30 is 2026-03-02.
  const auto v = pagar::ParcelasUnificacao(d("100,00"), 3, {2026, 1, 31}, 0, 30);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].valor, d("33,33"));
  EXPECT_EQ(v[1].valor, d("33,33"));
  EXPECT_EQ(v[2].valor, d("33,34"));
  EXPECT_EQ(v[1].vencimento, (rtl::Date{2026, 3, 2}));
  // Arguments are value, discount, credit and surcharge: 200,00 - 20,00 - 0 + 5,00 = 185,00.
  EXPECT_EQ(pagar::TotalUnificacao(d("200,00"), d("20,00"), d("0"), d("5,00")), d("185,00"));
  const auto a = conta("000001", "100,00"), b = conta("000002", "50,00"), outro = conta("000003", "10,00", 7);
  const auto zero1 = conta("000004", "0,00"), zero2 = conta("000005", "0,00");
  struct Caso {
    std::vector<std::int64_t> lista;
    const char* recusa;
  };
  // The single payable has a positive total, so only the count can refuse it, while the empty list
  // gets the total message. The last pair has a positive total and differs only in supplier.
  const std::vector<Caso> casos{{{a}, "Não é permitido unificar um unico registro."},
                                {{}, "O Total de toda a lista não é maior que 0."},
                                {{zero1, zero2}, "O Total de toda a lista não é maior que 0."},
                                {{a, outro}, "Não é permitido unificar contas de diferentes fornecedores."}};
  for (const auto& k : casos) EXPECT_EQ(pagar::PreparaUnificacao(c(), k.lista, "", {}).recusa, k.recusa);
  // A settled source would be paid twice: refused, nothing written.
  c().execute("UPDATE tcontasp SET Quitacao = '2026-03-05' WHERE Controle = :pC", {{"pC", b}});
  // The preview's own verdict is not asserted here; the refusal has to come from Unifica, and the
  // snapshot proves it wrote nothing.
  const auto p = pagar::PreparaUnificacao(c(), {a, b}, "", {});
  const std::string antes = estado();
  EXPECT_NE(pagar::Unifica(c(), unificacao(p, 1)).recusa, "");
  EXPECT_EQ(estado(), antes);
  // A result cannot go into another unification.
  c().execute("UPDATE tcontasp SET Quitacao = NULL WHERE Controle = :pC", {{"pC", b}});
  ASSERT_TRUE(pagar::Unifica(c(), unificacao(pagar::PreparaUnificacao(c(), {a, b}, "", {}), 1)).recusa.empty());
  const auto r = std::stoll(campo("SELECT Controle FROM tcontasp WHERE Unificado = 'R'"));
  // Two rows with a positive total get past the count and total refusals, leaving the earlier
  // unification as the reason.
  EXPECT_EQ(pagar::PreparaUnificacao(c(), {r, zero1}, "", {}).recusa,
            "Não é permitido unificar contas resultante de unificação ja realizada anteriomente.");
}

TEST_F(Unificar, OverlappingUnificationsOnTwoWorkstationsLetOnlyOneRun) {
  const auto a = conta("000001", "100,00"), b = conta("000002", "50,00"), x = conta("000003", "20,00");
  // Both previews are taken before either unification runs and share payable b, so each is built
  // on b still being free.
  const auto p1 = pagar::PreparaUnificacao(c(), {a, b}, "", {});
  const auto p2 = pagar::PreparaUnificacao(c(), {b, x}, "", {});
  std::vector<std::string> recusas(2);
  std::thread t1([&] {
    // Each thread opens its own connection, so the two unifications compete as separate database
    // sessions. Each writes only its own slot of recusas, read after both joins.
    db::Connection o;
    o.connect(db_.params());
    recusas[0] = pagar::Unifica(o, unificacao(p1, 1)).recusa;
  });
  std::thread t2([&] {
    db::Connection o;
    o.connect(db_.params());
    // A deadlock victim tries again, up to five attempts, since a deadlock is not a verdict on the
    // list. Other database errors are rethrown.
    for (int i = 0; i < 5; ++i) try {
        recusas[1] = pagar::Unifica(o, unificacao(p2, 1)).recusa;
        break;
      } catch (const db::Error& e) {
        if (!db::VitimaDeImpasse(e)) throw;
      }
  });
  t1.join();
  t2.join();
  // The booleans add as integers, so exactly one refusal must be empty. The counts below hold
  // whichever side wins, because both lists have two sources and ask for one result.
  EXPECT_EQ(recusas[0].empty() + recusas[1].empty(), 1) << recusas[0] << " / " << recusas[1];
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE Unificado = 'R'"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontaspunificada"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE Unificado = 'U'"), "2");
}

TEST_F(Unificar, AUnificationKilledMidWayLeavesNothing) {
  const auto a = conta("000001", "100,00"), b = conta("000002", "50,00");
  const std::string antes = estado();
  const auto p = pagar::PreparaUnificacao(c(), {a, b}, "", {});
  db::Connection o;
  o.connect(db_.params());
  // The session id is read before the thread starts, because from then on o is busy inside
  // Unifica.
  const std::string id = o.query("SELECT CONNECTION_ID() AS i")[0]["i"].asString();
  // The log insert waits on a lock held here; the connection is killed while it waits.
  db::Connection trava;
  trava.connect(db_.params());
  trava.execute("LOCK TABLES tcontaspunificada WRITE");
  // The kill is expected to surface as an exception, which must be caught here: one escaping a
  // thread ends the whole test program.
  std::thread t([&] {
    try {
      pagar::Unifica(o, unificacao(p, 2));
    } catch (const std::exception&) {
    }
  });
  // Polls for up to 200 x 20 ms, about 4 seconds, until the log insert shows as the running
  // statement, so the kill lands mid-way and not before the work starts.
  for (int i = 0; i < 200; ++i) {
    if (campo("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pI AND INFO LIKE 'INSERT INTO "
              "tcontaspunificada%'",
              {{"pI", id}}) == "1")
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  c().execute("KILL " + std::to_string(std::stoll(id)));
  t.join();
  // The lock must go before estado runs, since that query counts the rows of the locked table from
  // another session.
  trava.execute("UNLOCK TABLES");
  EXPECT_EQ(estado(), antes);
}

}  // namespace
