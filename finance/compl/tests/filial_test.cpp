// Notes sent into a branch's database on the private server (each branch a database of
// its own, one behind a closed port) and accepted there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "finance/compl/CompartilhaCompl.h"
#include "sales/tests/BaseDocumento.h"

using namespace complementar;
using rtl::Decimal;

namespace {

// The literal must be a number the display parser accepts, with a comma for the decimals as in
// "100,00", because the result is dereferenced without a check.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// A variable that is set but empty counts as unset, so the default is used in both cases.
std::string env(const char* n, const char* def) {
  const char* v = std::getenv(n);
  return v && *v ? v : def;
}

// The branch's own database with the program's schema, its supplier for the sending
// company and its default salesperson.
struct Filial {
  // Held by pointer so that a Filial can be returned and moved about while the database object
  // itself stays at one address.
  std::unique_ptr<testing_support::TemplateDatabase> db;
  db::Connection& c() { return db->conn(); }
};

class Compartilha : public BaseDocumento {
 protected:
  // Prepares the sending side. The company's CNPJ is the one preparaFilial gives to the supplier
  // MATRIZ in the branch, and nature 20 exists under the same key on both sides; the copied note
  // depends on both matches.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tempresa (CNPJ, Estado) VALUES ('11222333000181', 'SP')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, CalcCustoMedio) VALUES "
                "(20, 'TRANSFERENCIA', 'AMBAS', 'S', 'S')");
    // Marks notes addressed to a branch as waiting to be sent. Without this setting the notes
    // saved below would not be picked up and the sends would return no results.
    setConfig("FilialCompNotaComplementarInserir", "SIM");
    o_.hora = {9, 0, 0};
    o_.hoje = {2026, 3, 10};
  }
  // Every call builds a separate database from the same model, so two branches in one test share
  // no rows and no numbering.
  Filial filial() { return {std::make_unique<testing_support::TemplateDatabase>(modelo())}; }
  // Branch `k` registered here under `cnpj`, reachable at `porta` (0: the test server's).
  void registra(std::int64_t k, Filial& f, const char* cnpj, unsigned porta = 0) {
    // The row holds what the send needs to open its own connection to the branch. Server, user and
    // password come from the same environment variables for every branch; the database name, and
    // in one test the port, tell them apart.
    c().execute("INSERT INTO tfilial (Controle, Nome, CpfCnpj, Host, Porta, BancoDados, Usuario, Senha) VALUES (:pK, "
                ":pN, :pC, :pH, :pP, :pB, :pU, :pS)",
                {{"pK", k},
                 {"pN", "FILIAL " + std::to_string(k)},
                 {"pC", cnpj},
                 {"pH", env("VORLEN_TEST_DB_HOST", "127.0.0.1")},
                 {"pP", static_cast<std::int64_t>(porta ? porta : std::stoul(env("VORLEN_TEST_DB_PORT", "3306")))},
                 {"pB", f.db->name()},
                 {"pU", env("VORLEN_TEST_DB_USER", "root")},
                 {"pS", env("VORLEN_TEST_DB_PASSWORD", "")}});
    // The recipient of a note is a supplier, not a branch, and the shared CNPJ ties the two
    // together. The supplier key is 100 plus the branch key, so a note addressed to 102 goes to
    // branch 2 and one to 103 goes to branch 3.
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj) VALUES (:pK, :pN, :pC)",
                {{"pK", 100 + k}, {"pN", "FILIAL " + std::to_string(k)}, {"pC", cnpj}});
  }
  // Gives the branch what it needs to receive a note: the nature, the sending company as its
  // supplier 7, and a default salesperson. With comFornecedor false the supplier is left out,
  // which makes the send refuse the note.
  static void preparaFilial(Filial& f, bool comFornecedor = true) {
    f.c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, CalcCustoMedio) VALUES "
                  "(20, 'TRANSFERENCIA', 'AMBAS', 'S', 'S')");
    if (comFornecedor) f.c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj) VALUES (7, 'MATRIZ', '11222333000181')");
    f.c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Filial', "
                  "'FilialCompNotaComplementarVendedorPadrao', '1')");
  }
  // Saves an outgoing note through GravaCompl as the program does, so stock and sharing status are
  // set by the code under test. The empty number asks for a new note, and the number it was given
  // is returned. `valor` is the unit price: "2" at "100,00" makes a total of 200.00.
  std::string nota(std::int64_t destinatario, std::int64_t produto, const char* qtd, const char* valor) {
    NotaCompl n;
    n.natureza = 20;
    n.tipo = "SAIDA";
    n.destinatario = destinatario;
    n.vendedor = 1;
    n.data = {2026, 3, 10};
    n.obs = "TRANSFERENCIA DE ESTOQUE";
    ItemCompl i;
    i.produto = produto;
    i.descricao = "PNEU";
    i.quantidade = d(qtd);
    i.valor = d(valor);
    n.itens = {i};
    return GravaCompl(c(), n, "", o_).numero;
  }
  // Reads the first column of the first row, and keeps a missing row ("<nenhum>") distinct from a
  // NULL value ("<NULL>"), so that a failed expectation shows which of the two occurred.
  static std::string na(db::Connection& c, const std::string& sql) {
    const auto r = c.query(sql);
    return r.empty() ? "<nenhum>" : r[0].at(0).isNull() ? "<NULL>" : r[0].at(0).asString();
  }
  OpcoesGravacao o_;
  // One day after the date of the notes, so the expected values show whether a column took the
  // send date or the note's own date.
  const rtl::DateTime agora_{{2026, 3, 11}, {14, 5, 0}};
};

TEST_F(Compartilha, EachNoteGoesToItsOwnBranchOnceAndIsAcceptedThere) {
  Filial f2 = filial(), f3 = filial();
  preparaFilial(f2);
  preparaFilial(f3);
  registra(2, f2, "22333444000181");
  registra(3, f3, "33444555000181");
  const auto p = produto("PNEU 175/70", "100.00", "150.00", "10");
  // The product has the same key as on the sending side but its own stock, cost and price: 2 units
  // at 80, sold at 160. The average worked out at acceptance below starts from these figures.
  f2.c().execute("INSERT INTO tproduto (Controle, Produto, Custo, Venda, Qtd) VALUES (:pC, 'PNEU 175/70', 80, 160, 2)",
                 {{"pC", p}});
  f3.c().execute("INSERT INTO tproduto (Controle, Produto, Custo, Venda, Qtd) VALUES (:pC, 'PNEU 175/70', 100, 150, 0)",
                 {{"pC", p}});
  f2.c().execute("INSERT INTO tcompl (Documento, Numero) VALUES ('CPT', '000004')");  // the branch's own numbering
  // Saving already takes the goods out of stock here, before anything is sent: 10 - 2 - 1 leaves
  // the 7 expected below.
  const auto n1 = nota(102, p, "2", "100,00");
  const auto n2 = nota(103, p, "1", "100,00");
  EXPECT_EQ(qtd(p), "7");

  const auto envios = CompartilhaComplementarFilial(c(), agora_);
  ASSERT_EQ(envios.size(), 2u);
  for (const auto& e : envios) EXPECT_TRUE(e.enviado) << e.mensagem;
  // One row per note links the local number to the number given by the branch. Branch 2 already
  // had 000004, so its copy becomes 000005, while the empty branch 3 starts at 000001.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS(':', Filial, NumLocal, NumFilial, Data) ORDER BY Filial) FROM "
                  "tcomplcompartilhada"),
            "2:" + n1 + ":000005:2026-03-11,3:" + n2 + ":000001:2026-03-11");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Compartilhada) FROM tcompl"), "E,E");
  // The copy is the note seen from the other side: SAIDA becomes ENTRADA, the other party is the
  // branch's own supplier 7, and the date is the send date. "AA" marks it as awaiting acceptance,
  // and MovEstoque stays NULL since no stock has moved yet.
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', Tipo, Destinatario, Vendedor, Data, Total, Compartilhada, "
                          "IFNULL(MovEstoque, 'n'), Obs) FROM tcompl WHERE Numero = '000005'"),
            "ENTRADA|7|1|2026-03-11|200.00|AA|n|TRANSFERENCIA DE ESTOQUE");
  // Custo carries the unit price of the note, 100.00, which acceptance later averages into the
  // cost of the product.
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', NumMaterial, Quantidade, Custo, NumItem) FROM titemcompl"),
            std::to_string(p) + "|2.00|100.00|1");

  // Sent again: nothing is waiting, nothing is copied twice.
  EXPECT_TRUE(CompartilhaComplementarFilial(c(), agora_).empty());
  EXPECT_EQ(na(f2.c(), "SELECT COUNT(*) FROM tcompl WHERE Compartilhada = 'AA'"), "1");

  // Accepted at the branch: stock and average cost applied once.
  f2.c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('C', "
                 "'ComplementarAlteraDataNoAceite', 'SIM')");
  // With ComplementarAlteraDataNoAceite set, the date passed here replaces the send date on the
  // note, hence 2026-03-12 below.
  const auto a = AceitaComplementar(f2.c(), "000005", {2026, 3, 12});
  EXPECT_TRUE(a.aceito);
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', Compartilhada, MovEstoque, Data) FROM tcompl WHERE Numero = '000005'"),
            "A|S|2026-03-12");
  // The 2 units at 80 and the 2 received at 100 give (160 + 200) / 4 = 90.00. The margin over the
  // unchanged price of 160 is then (160 - 90) / 90 = 77.78 percent.
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', Qtd, Custo, Lucro) FROM tproduto"), "4|90.00|77.78");
  // A second acceptance must be refused with a notice. Applied again, it would add the 2 units
  // once more and give a stock of 6.
  const auto b = AceitaComplementar(f2.c(), "000005", {2026, 3, 12});
  EXPECT_FALSE(b.aceito);
  ASSERT_EQ(b.avisos.size(), 1u);
  EXPECT_EQ(b.avisos[0].mensagem, "O aceite ja foi realizado anteriormente.");
  EXPECT_EQ(na(f2.c(), "SELECT Qtd FROM tproduto"), "4");
}

TEST_F(Compartilha, RefusalsAndUnreachableBranchKeepTheNoteWaiting) {
  Filial semFornecedor = filial(), fechada = filial();
  preparaFilial(semFornecedor, false);
  registra(2, semFornecedor, "22333444000181");
  registra(3, fechada, "33444555000181", 1);  // nothing listens on port 1
  const auto p = produto("PNEU", "100.00", "150.00", "10");
  nota(102, p, "1", "100,00");
  nota(103, p, "1", "100,00");
  const auto envios = CompartilhaComplementarFilial(c(), agora_);
  ASSERT_EQ(envios.size(), 2u);
  // Results come in the order the notes were saved. The refusal of the first does not stop the
  // loop, so the second note still gets its own result.
  EXPECT_FALSE(envios[0].enviado);
  EXPECT_EQ(envios[0].mensagem, "O Fornecedor tem que estar cadastrado na filial destinataria.");
  EXPECT_FALSE(envios[1].enviado);
  EXPECT_EQ(envios[1].icone, ui::Icon::Error);
  // Both notes stay at "AE", so a later send will try them again once the cause is gone.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Compartilhada) FROM tcompl"), "AE,AE");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcomplcompartilhada"), "0");
  // The refusal must come without leaving rows behind in the branch: neither a note nor an entry
  // in its number table.
  EXPECT_EQ(na(semFornecedor.c(), "SELECT COUNT(*) FROM tcompl"), "0");
  EXPECT_EQ(na(semFornecedor.c(), "SELECT COUNT(*) FROM tnumero"), "0");
}

// A send whose local bookkeeping was lost after the branch committed finds its copy.
TEST_F(Compartilha, RepeatedSendFindsTheCopyAlreadyInTheBranch) {
  Filial f2 = filial();
  preparaFilial(f2);
  registra(2, f2, "22333444000181");
  const auto p = produto("PNEU", "100.00", "150.00", "10");
  const auto n = nota(102, p, "1", "100,00");
  ASSERT_TRUE(CompartilhaComplementarFilial(c(), agora_).at(0).enviado);
  // Puts the sending side back to the state before the send, with the status waiting and no link
  // row, while the copy stays in the branch. It is what remains if the process dies between the
  // two commits.
  c().execute("UPDATE tcompl SET Compartilhada = 'AE'");
  c().execute("DELETE FROM tcomplcompartilhada");
  ASSERT_TRUE(CompartilhaComplementarFilial(c(), agora_).at(0).enviado);
  EXPECT_EQ(na(f2.c(), "SELECT COUNT(*) FROM tcompl"), "1");
  // The link row is rebuilt with the number the existing copy already has, so both sides agree
  // again.
  EXPECT_EQ(campo("SELECT CONCAT_WS(':', NumLocal, NumFilial) FROM tcomplcompartilhada"), n + ":000001");
}

// A workstation killed in the middle of a send leaves nothing of the copy in the branch
// and the note waiting here; the send done again copies it once.
TEST_F(Compartilha, AProcessKilledMidSendLeavesNoHalfCopyAndTheSendIsRepeated) {
  Filial f2 = filial();
  preparaFilial(f2);
  registra(2, f2, "22333444000181");
  const auto p = produto("PNEU", "100.00", "150.00", "10");
  const auto n = nota(102, p, "2", "100,00");
  // Condenses the state of the branch into one string: notes, items, sharing log rows and the last
  // number taken from the sequence. The sequence is included because a number used up by an
  // unfinished send would also be a trace.
  const auto retratoFilial = [&] {
    return na(f2.c(), "SELECT COUNT(*) FROM tcompl") + "/" + na(f2.c(), "SELECT COUNT(*) FROM titemcompl") + "/" +
           na(f2.c(), "SELECT COUNT(*) FROM tcomplcompartilhada") + "/" +
           na(f2.c(), "SELECT IFNULL(MAX(Numero), 'nenhum') FROM tnumerosequencia WHERE Tabela = 'tcompl'");
  };
  const std::string antes = retratoFilial();
  // Another workstation's transaction in the branch holds the end of its sharing log: the
  // send stops at its last insert, after the note's header and items are written there.
  db::Connection outra;
  outra.connect(f2.db->params());
  outra.execute("START TRANSACTION");
  // The table has no rows to lock, but under InnoDB's default isolation a locking read also locks
  // the gap after the last record. Inserts from other connections therefore wait until this
  // transaction ends.
  outra.query("SELECT Controle FROM tcomplcompartilhada FOR UPDATE");
  const auto params = db_.params();
  const auto agora = agora_;
  // A real process is needed, since only then can the send die with its connection open and no
  // chance to clean up. The child uses the copied values and a connection of its own, because two
  // processes talking over one inherited socket would mix up the protocol.
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    try {
      db::Connection k;
      k.connect(params);
      CompartilhaComplementarFilial(k, agora);
    } catch (...) {
    }
    // Leaves without running destructors or exit handlers. The child holds copies of the fixture
    // and its open connections, and cleaning those up would act on databases the parent is still
    // using. The catch above serves the same end: no exception may unwind into the test framework
    // in the child.
    _exit(0);
  }
  bool esperando = false;
  const std::string banco = f2.db->name();
  // Waits until the server shows the send's insert into the sharing log as running, which means it
  // is blocked on the lock. It gives up after 2000 rounds of 5 ms, about 10 seconds.
  for (int i = 0; i < 2000 && !esperando; ++i) {
    esperando = na(f2.c(), "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + banco +
                               "' AND INFO LIKE 'INSERT INTO tcomplcompartilhada%'") == "1";
    if (!esperando) usleep(5000);
  }
  // The copy is written inside the send's transaction, seen by no one else.
  EXPECT_EQ(retratoFilial(), antes);
  // SIGKILL cannot be caught, so the child gets no chance to roll back or close. Killing and
  // reaping come before the assertions, so a failed one does not leave the child running.
  kill(filho, SIGKILL);
  int status = 0;
  waitpid(filho, &status, 0);
  ASSERT_TRUE(esperando) << "the send never reached the branch's sharing log";
  // Ended by the signal, not by _exit: had the send finished first, there would have been nothing
  // half done to observe.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Only the transaction ends here; the connection stays open and is the one other connection the
  // loop below waits to be left with. Reaching exactly 1 therefore means the server has dropped
  // the killed client.
  outra.execute("ROLLBACK");
  // The server rolls the dead connection's transaction back.
  for (int i = 0; i < 2000 && na(f2.c(), "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + banco +
                                             "' AND ID <> CONNECTION_ID()") != "1";
       ++i)
    usleep(5000);
  EXPECT_EQ(retratoFilial(), antes);
  EXPECT_EQ(campo("SELECT Compartilhada FROM tcompl"), "AE");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcomplcompartilhada"), "0");

  // Sent again: one whole copy, its number the branch's first.
  const auto envios = CompartilhaComplementarFilial(c(), agora_);
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_TRUE(envios[0].enviado) << envios[0].mensagem;
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', Numero, Total, Compartilhada) FROM tcompl"), "000001|200.00|AA");
  // One item with the full quantity: the interrupted attempt added nothing to the second one.
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', COUNT(*), SUM(Quantidade)) FROM titemcompl"), "1|2.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS(':', Compartilhada, (SELECT CONCAT_WS(':', NumLocal, NumFilial) FROM "
                  "tcomplcompartilhada)) FROM tcompl"),
            "E:" + n + ":000001");
}

TEST_F(Compartilha, NfeFileFollowsTheNoteAndAcceptanceNeedsEveryProduct) {
  Filial f2 = filial();
  preparaFilial(f2);
  registra(2, f2, "22333444000181");
  const auto p = produto("PNEU", "100.00", "150.00", "10");
  const auto n = nota(102, p, "1", "100,00");
  // Brings the note to the sent state with a copy in the branch, which the file needs as its
  // destination.
  CompartilhaComplementarFilial(c(), agora_);
  // Issued after the send: "AF" until the file follows.
  c().execute("UPDATE tcompl SET Compartilhada = 'AF', DocFiscal = 'NF-E', NumFiscal = '000000042'");
  // The stored file is tied to the note by document type and number, 'CPT' and the local number.
  c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
              "('CPT', :pN, 'NF-E', '000000042', '<nfeProc/>', '2026-03-11')",
              {{"pN", n}});
  const auto e = CompartilhaArquivoFiscalComplementarFilial(c(), agora_);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(e[0].enviado) << e[0].mensagem;
  // The note returns to "E", and the link row records when the file went, formatted from agora_.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Compartilhada, (SELECT Obs FROM tcomplcompartilhada)) FROM tcompl"),
            "E|Arquivo fiscal enviado em 11/03/2026 as 14:05");
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', NumOrigem, NumFiscal, ArquivoFiscal) FROM tarquivofiscal"),
            "000001|000000042|<nfeProc/>");
  // The fiscal document and number must also reach the header of the copy, which was written
  // before they existed.
  EXPECT_EQ(na(f2.c(), "SELECT CONCAT_WS('|', DocFiscal, NumFiscal) FROM tcompl"), "NF-E|000000042");

  // The branch lacks the product: nothing applied, the note still waiting.
  const auto a = AceitaComplementar(f2.c(), "000001", {2026, 3, 12});
  // No product was ever inserted in this branch, so the item has nothing to apply to. The whole
  // acceptance is refused, and staying at "AA" lets it be repeated once the product is registered.
  EXPECT_FALSE(a.aceito);
  ASSERT_EQ(a.avisos.size(), 1u);
  EXPECT_EQ(na(f2.c(), "SELECT Compartilhada FROM tcompl"), "AA");
}

}  // namespace
