// What the user types into a search box is looked for as itself: "%", "_" and "\" in the
// text match only those characters, in every list and lookup that searches with LIKE.
// Each search runs through the function or screen the program uses, on the program's
// whole schema.
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "access/Logado.h"
#include "finance/boletos/Convenio.h"
#include "finance/cheques/Cheques.h"
#include "finance/compl/FComplementar.h"
#include "finance/payables/FContaP.h"
#include "finance/receivables/ListaContaR.h"
#include "registry/customers/contratos/Contrato.h"
#include "registry/customers/contratos/Prospecto.h"
#include "registry/products/FConProduto.h"
#include "registry/products/FProd.h"
#include "sales/LancamentoCaixa.h"
#include "sales/credits/ListaRegistro.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using Nomes = std::vector<std::string>;

// Runs one table of cases through every search it covers. Each case pairs a function that stores a
// row with a given text and a function that returns, sorted, what the search finds for a typed
// text. Some cases run the SQL built or executed by the program's own functions and read a column
// with coluna(); the others type into a live screen and read its grid with grade(). All rows are
// stored before the screens are created, and the fixed date hoje_ goes to the screens and to the
// queries that take a date.
class BuscaDigitada : public BaseDocumento {
 protected:
  // The base fixture goes first because the insert uses its connection. Role 1 has full access, so
  // a refused right cannot empty a list and pass for a search that found nothing.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
  }
  // PapelLogado is global and would otherwise stay at 1 for the next test in the process.
  void TearDown() override { PapelLogado = 0; }

  // One column of every row of `r`, sorted.
  static Nomes coluna(const db::Result& r, const char* nome) {
    Nomes n;
    for (const auto& l : r) n.push_back(l[nome].asString());
    // Sorting makes the comparison independent of the order in which the query returns its rows.
    std::sort(n.begin(), n.end());
    return n;
  }
  // Column `col` of a screen's grid after `texto` was typed into its search box.
  static Nomes grade(QLineEdit* criterio, QTableView* g, const std::string& texto, int col) {
    // The grid is read right after setText, without running the event loop, so the search has to
    // finish inside the text's change signal. Qt emits that signal only when the text differs from
    // the present one, so consecutive searches on a screen need different texts.
    criterio->setText(QString::fromStdString(texto));
    Nomes n;
    for (int i = 0; i < g->model()->rowCount(); ++i) n.push_back(g->model()->index(i, col).data().toString().toStdString());
    std::sort(n.begin(), n.end());
    return n;
  }

  // Fixed so that the dated rows below keep their distance from "today": the payable falls due
  // five days later and the complementary note is of the same day.
  const rtl::Date hoje_{2026, 12, 15};
};

TEST_F(BuscaDigitada, TypedTextFindsOnlyItselfInEveryList) {
  struct Busca {
    const char* nome;
    std::function<void(const std::string&)> insere;  // a row searched for by this text
    std::function<Nomes(const std::string&)> busca;  // what the search finds for a typed text
  };
  // The searches capture these pointers by reference and see the screens assigned further down. A
  // screen's search must not be called before that, while its pointer is still null.
  TF_Prod* registro = nullptr;
  TF_ConProduto* consulta = nullptr;
  TF_ContaP* pagar = nullptr;
  TF_Complementar* complementar = nullptr;
  // The payables and the complementary notes name the credits' suppliers.
  const std::string fornecedor = "(SELECT Controle FROM tforn WHERE Nome = :pN)";
  const std::vector<Busca> buscas = {
      {"cash book, observation",
       [&](const std::string& n) { c().execute("INSERT INTO tcaixa (Historico) VALUES (:pN)", {{"pN", n}}); },
       [&](const std::string& t) {
         // The stored row sets only Historico, so the filter has to let through an entry stored
         // without a date or status.
         vendas::FiltroCaixa f;
         f.status = 'T';
         f.campo = 4;
         f.texto = t;
         f.periodo = 2;
         const auto q = vendas::SqlLancamentosCaixa(f, hoje_);
         return coluna(c().query(q.sql, q.params), "Historico");
       }},
      {"credits register, supplier",
       [&](const std::string& n) {
         // The new supplier's key links the credit to it, because the searched name is in tforn
         // and reaches the list only through the join.
         const auto f = c().execute("INSERT INTO tforn (Nome) VALUES (:pN)", {{"pN", n}}).lastInsertId;
         c().execute("INSERT INTO tcreditor (Fornecedor) VALUES (:pF)", {{"pF", static_cast<std::int64_t>(f)}});
       },
       [&](const std::string& t) {
         creditos::DefinicaoLista d;
         d.tabela = "tcreditor";
         d.selecao = "SELECT tcreditor.Controle, tforn.Nome FROM tcreditor LEFT JOIN tforn ON tcreditor.Fornecedor = "
                     "tforn.Controle";
         // The text is looked for in four columns, but the insert sets none of the three credit
         // numbers, so a match comes from the supplier's name.
         d.colunasBusca = {"tforn.Nome", "tcreditor.Numero", "tcreditor.NumOrigem", "tcreditor.NumFiscal"};
         creditos::FiltroRegistro f;
         f.texto = t;
         f.status = 2;
         const auto q = creditos::SqlRegistro(d, f, hoje_);
         return coluna(c().query(q.sql, q.params), "Nome");
       }},
      {"bank agreements, name",
       [&](const std::string& n) { c().execute("INSERT INTO tconveniobancario (Nome) VALUES (:pN)", {{"pN", n}}); },
       [&](const std::string& t) { return coluna(boletos::ConsultaConvenios(c(), 2, t, "", "", false, "", ""), "Nome"); }},
      {"received cheques, drawer",
       [&](const std::string& n) { c().execute("INSERT INTO tcheques (Emitente) VALUES (:pN)", {{"pN", n}}); },
       [&](const std::string& t) { return coluna(cheques::BuscaCheques(c(), cheques::kRecebido, t, false), "Emitente"); }},
      {"receivables, observation",
       [&](const std::string& n) { c().execute("INSERT INTO tcontasr (Historico) VALUES (:pN)", {{"pN", n}}); },
       [&](const std::string& t) {
         receber::FiltroContaR f;
         f.campo = 7;
         f.texto = t;
         f.status = 'T';
         const auto q = receber::SqlContaR(f, hoje_);
         return coluna(c().query(q.sql, q.params), "Historico");
       }},
      {"contracts, notes",
       [&](const std::string& n) { c().execute("INSERT INTO tcontrato (Obs) VALUES (:pN)", {{"pN", n}}); },
       [&](const std::string& t) {
         contratos::Filtro f;
         f.campo = 8;
         f.texto = t;
         return coluna(contratos::ConsultaContratos(c(), f, hoje_), "Obs");
       }},
      {"prospects, company name",
       [&](const std::string& n) { c().execute("INSERT INTO tprospecto (RazaoSocial) VALUES (:pN)", {{"pN", n}}); },
       [&](const std::string& t) { return coluna(contratos::ConsultaProspectos(c(), 3, t), "RazaoSocial"); }},
      {"product registry",
       [&](const std::string& n) { produto(n, "1", "2", "0"); },
       [&](const std::string& t) { return grade(registro->EditCriterioRapido, registro->DBGrid1, t, 4); }},
      {"product lookup",
       [](const std::string&) {},  // the registry's products
       [&](const std::string& t) { return grade(consulta->EditCriterioRapido, consulta->DBGrid1, t, 4); }},
      {"payables screen, supplier",
       [&](const std::string& n) {
         // The subquery finds the supplier by name, so the credits case, which stores the
         // suppliers, must come earlier in the table.
         c().execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento) VALUES (" + fornecedor +
                         ", 'CP', '000001', '2026-12-01', '2026-12-20')",
                     {{"pN", n}});
       },
       [&](const std::string& t) { return grade(pagar->EditCriterioRapido, pagar->DBGrid1, t, 1); }},
      {"complementary notes screen, addressee",
       [&](const std::string& n) {
         c().execute("INSERT INTO tcompl (Destinatario, Tipo, Data) VALUES (" + fornecedor + ", 'ENTRADA', '2026-12-15')",
                     {{"pN", n}});
       },
       [&](const std::string& t) { return grade(complementar->EditCriterioRapido, complementar->DBGrid1, t, 2); }},
  };
  // Each text with a decoy that its characters, read as a pattern, would also match.
  const Nomes nomes = {"BACK\\SLASH", "BACKSLASH", "100%", "100X", "A_B", "AXB"};
  // The outer loop goes over the cases, so all suppliers exist before the payables and
  // complementary notes refer to them.
  for (const auto& b : buscas)
    for (const auto& n : nomes) b.insere(n);
  registro = new TF_Prod(c());
  // The date is replaced before show(), so a search made on opening already uses it.
  registro->hoje = [this] { return hoje_; };
  registro->show();
  // This state lives outside the screen, so it is emptied before the lookup is built to keep
  // earlier contents out of the search.
  ConsultaProduto().clear();
  consulta = new TF_ConProduto(c());
  consulta->hoje = [this] { return hoje_; };
  consulta->show();
  pagar = new TF_ContaP(c());
  pagar->hoje = [this] { return hoje_; };
  pagar->show();
  // The field is chosen before anything is typed, so the text is compared with the supplier, the
  // column that grade() reads here.
  pagar->ComboBoxCampos->setCurrentIndex(1);  // "Fornecedor"
  complementar = new TF_Complementar(c());
  complementar->hoje = [this] { return hoje_; };
  complementar->show();
  complementar->ComboBoxPeriodo->setCurrentIndex(2);  // every note
  complementar->ComboBoxCampos->setCurrentIndex(1);   // "Destinatario"

  for (const auto& b : buscas) {
    SCOPED_TRACE(b.nome);
    // Read as LIKE patterns, "100%" would also find "100X", "A_B" would find "AXB", and
    // "BACK\SLASH" would find "BACKSLASH", since the backslash merely escapes the S. Expecting
    // exactly one row catches both the extra decoy and a missing match.
    for (const char* texto : {"BACK\\SLASH", "100%", "A_B"}) EXPECT_EQ(b.busca(texto), Nomes{texto}) << texto;
    // Plain text still finds every row containing it.
    EXPECT_EQ(b.busca("100"), (Nomes{"100%", "100X"}));
  }
  // The screens have no parent to free them. The checks above are EXPECT, which does not leave the
  // test on failure, so a wrong result still gets here.
  for (QWidget* w : std::initializer_list<QWidget*>{registro, consulta, pagar, complementar}) delete w;
}

}  // namespace
