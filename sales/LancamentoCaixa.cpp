/*
 * Builds the cash list's query and writes, alters, deletes and reverses rows of tcaixa, with the
 * tvale rows that hang from them. Each write first locks what it depends on: a new row takes the
 * newest cycle through cicloTravado, and an existing row goes through lancamentoTravado, which
 * also tells why it is fixed. Only then are numbers drawn and rows written, so a refusal returns
 * before anything has changed. The functions for hand-made entries and the reopening commit their
 * own transaction, while LancaCaixaDocumento and ExcluiLancamentosDocumento open none and leave
 * commit or rollback to the caller.
 */
#include "sales/LancamentoCaixa.h"

#include "lib/Numeracao.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/schema.h"
#include "screens/GravacaoRegistro.h"

namespace vendas {

// Constants at namespace scope are local to their file by default; the extern declarations in the
// header are what make these texts visible elsewhere, so the two must stay in step.
const char* const kLancamentoCicloFechado =
    "Este lançamento pertence a um ciclo do caixa fechado, não pode ser alterado nem excluido.";
const char* const kLancamentoDoPagamento =
    "Este lançamento foi gerado pelo pagamento de um documento, altere ou exclua o pagamento no documento de origem.";

const char* const kEstornoCicloFechado =
    "[Estorno automatico de lancamento de um ciclo do caixa ja fechado]";

namespace {

// The LEFT JOINs keep an entry in the list when its account or its cycle is missing; the columns
// of the missing side then come back NULL. Filters are appended to this text, so it must end
// before any WHERE.
const char* kSelectLista =
    "SELECT tcaixa.Controle, tcaixa.Documento, tcaixa.Numero, tcaixa.DocOrigem, tcaixa.NumOrigem, tcaixa.Conta, "
    "tcaixa.CaixaAbertFecham, tcaixa.Data, tcaixa.Hora, tcaixa.Credito, tcaixa.Debito, tcaixa.Historico, "
    "tcaixaconta.Controle AS ContaControle, tcaixaconta.Nome, tcaixaabertfecham.Controle AS Ciclo, "
    "tcaixaabertfecham.Status FROM tcaixa LEFT JOIN tcaixaconta ON tcaixa.Conta = tcaixaconta.Controle LEFT JOIN "
    "tcaixaabertfecham ON tcaixa.CaixaAbertFecham = tcaixaabertfecham.Controle";

// The newest cycle read under a shared lock: a closing (which locks it for update) waits
// for this transaction, and this one for a closing under way.
std::optional<std::pair<std::int64_t, std::string>> cicloTravado(db::Connection& c) {
  const auto r =
      c.query("SELECT Controle, Status FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1 LOCK IN SHARE MODE");
  if (r.empty()) return std::nullopt;
  return std::pair{r[0]["Controle"].asInt(), r[0]["Status"].asString()};
}

// The entry locked for its write, with the reason it is fixed (empty when it is not).
struct Linha {
  std::string numero;
  std::string motivo;
};
// Locks the entry for update, so its number and its reasons stay as read until the caller's
// transaction ends. Nothing comes back when the row no longer exists. GravaLancamentoCaixa and
// ExcluiLancamentoLivro both depend on running this inside their transaction.
std::optional<Linha> lancamentoTravado(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Numero, Recebimento, CaixaAbertFecham FROM tcaixa WHERE Controle = :pC FOR UPDATE",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  Linha l{r[0]["Numero"].asString(), {}};
  // The payment is tested first, so an entry that came from a payment and also lies in a closed
  // cycle reports the payment, the same order as in MotivoLancamentoFixo.
  if (!r[0]["Recebimento"].isNull()) {
    l.motivo = kLancamentoDoPagamento;
  } else if (!r[0]["CaixaAbertFecham"].isNull()) {
    // The shared lock keeps the cycle's status from changing between this test and the caller's
    // commit. An entry without a cycle skips the test and stays free.
    const auto k = c.query("SELECT Status FROM tcaixaabertfecham WHERE Controle = :pK LOCK IN SHARE MODE",
                           {{"pK", r[0]["CaixaAbertFecham"].asInt()}});
    if (!k.empty() && k[0]["Status"].asString() == "Fechado") l.motivo = kLancamentoCicloFechado;
  }
  return l;
}

// Vouchers are tied to their entry only by its number under origin 'CX', not by its key, so the
// number passed must be the one stored in the row.
void excluiVales(db::Connection& c, const std::string& numero) {
  c.execute("DELETE FROM tvale WHERE DocOrigem = 'CX' AND NumOrigem = :pN", {{"pN", numero}});
}

// Draws the next number of a document kind. An empty answer becomes an exception, which leaves the
// caller before its commit instead of writing a row without a number.
std::string numero(db::Connection& c, const char* tabela, const char* doc) {
  const std::string n = lib::RetornaNumeroSequencial(c, tabela, "Documento", doc);
  if (n.empty()) throw db::Error(std::string("numeração ") + doc + " indisponível");
  return n;
}

}  // namespace

// With today the 15th, "5" gives 15 - 5 = 10 days back, the 5th; "20" gives 5 days forward, the
// 20th; "0" goes back 15 days. The limit of four digits keeps std::stoi within the range of int;
// longer or non-digit text leaves n at 1.
rtl::Date InicioPeriodoCaixa(const std::string& dia, const rtl::Date& hoje) {
  int n = 1;
  if (!dia.empty() && dia.size() <= 4 && dia.find_first_not_of("0123456789") == std::string::npos) n = std::stoi(dia);
  return hoje.addDays(-(hoje.day - n));
}

ConsultaSql SqlLancamentosCaixa(const FiltroCaixa& f, const rtl::Date& hoje) {
  ConsultaSql q;
  // The position in this array is the value of `campo`. The first entry needs its parentheses: the
  // status and date conditions are joined with AND, which binds tighter than OR and would
  // otherwise limit only the last LIKE.
  static const char* busca[] = {
      "(tcaixaconta.Nome LIKE :pT OR tcaixa.Numero LIKE :pT OR tcaixa.NumOrigem LIKE :pT OR tcaixa.Historico LIKE "
      ":pT)",
      "tcaixaconta.Nome LIKE :pT", "tcaixa.Numero LIKE :pT", "tcaixa.NumOrigem LIKE :pT",
      "tcaixa.Historico LIKE :pT"};
  const int campo = f.campo < 0 || f.campo > 4 ? 0 : f.campo;
  q.sql = std::string(kSelectLista) + " WHERE " + busca[campo];
  q.params.set("pT", lib::PadraoContem(f.texto));
  // Comparing a NULL status is never true, so entries without a cycle drop out under 'A' and 'F'
  // and appear only when neither filter is added.
  if (f.status == 'A') q.sql += " AND tcaixaabertfecham.Status = 'Aberto'";
  if (f.status == 'F') q.sql += " AND tcaixaabertfecham.Status = 'Fechado'";
  if (f.periodo == 0) {
    q.sql += " AND tcaixa.Data >= :pDI";
    q.params.set("pDI", InicioPeriodoCaixa(f.dia, hoje));
  } else if (f.periodo == 1) {
    q.sql += " AND tcaixa.Data BETWEEN :pDI AND :pDF";
    q.params.set("pDI", f.inicio);
    q.params.set("pDF", f.fim);
  }
  // The key settles the order of entries that share date and hour, so the list comes out the same
  // on each run.
  q.sql += " ORDER BY tcaixa.Data DESC, tcaixa.Hora DESC, tcaixa.Controle DESC";
  return q;
}

std::optional<RecusaCaixa> VerificaDocumentoOrigemCaixa(db::Connection& c, const std::string& doc,
                                                        const std::string& num) {
  if (doc.empty()) return RecusaCaixa{"O Documento de Origem tem que ser preenchido.", "ComboBoxDocOrigem"};
  if (num.size() != 6) return RecusaCaixa{"O Numero de Origem tem que ser preenchido.", "EditNumOrigem"};
  // Each kind's own table and, where one table holds several kinds, its document column.
  struct Origem {
    const char* doc;
    const char* tabela;
    const char* documento;
  };
  // A null third value means the table is searched by number alone. The codes are distinct, so at
  // most one row of this list runs a query and `achou` is not overwritten by a later one.
  static const Origem origens[] = {{"BC", "tbalc", nullptr},      {"NC", "tvenda", nullptr},
                                   {"COM", "tcompras", nullptr},  {"CPT", "tcompl", nullptr},
                                   {"CR", "tcontasr", "CR"},      {"CP", "tcontasp", "CP"},
                                   {"VL", "tvale", "VL"}};
  bool achou = false;
  for (const auto& o : origens) {
    // An unknown code or an absent table leaves `achou` false and ends in the not-found refusal
    // instead of an SQL error.
    if (doc != o.doc || !schema::tableExists(c, o.tabela)) continue;
    std::string sql = std::string("SELECT 1 FROM ") + o.tabela + " WHERE Numero = :pN";
    db::Params p{{"pN", num}};
    if (o.documento) {
      sql += " AND Documento = :pD";
      p.set("pD", std::string(o.documento));
    }
    achou = !c.query(sql + " LIMIT 1", p).empty();
  }
  if (!achou) return RecusaCaixa{"Documento e ou Numero de origem não localizado.", "EditNumOrigem"};
  return std::nullopt;
}

// Reads without locks, so the answer can be outdated by the time the user acts; the writes test
// again through lancamentoTravado.
std::string MotivoLancamentoFixo(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT tcaixa.Recebimento, tcaixaabertfecham.Status FROM tcaixa LEFT JOIN tcaixaabertfecham "
                         "ON tcaixa.CaixaAbertFecham = tcaixaabertfecham.Controle WHERE tcaixa.Controle = :pC",
                         {{"pC", controle}});
  if (r.empty()) return {};
  if (!r[0]["Recebimento"].isNull()) return kLancamentoDoPagamento;
  if (r[0]["Status"].asString() == "Fechado") return kLancamentoCicloFechado;
  return {};
}

ResultadoLancamento GravaLancamentoCaixa(db::Connection& c, const LancamentoCaixa& l, std::int64_t alterado,
                                         std::int64_t usuario, const rtl::DateTime& agora) {
  ResultadoLancamento res;
  const auto conta = c.query("SELECT Nome, Tipo, GeraVale FROM tcaixaconta WHERE Controle = :pC", {{"pC", l.conta}});
  const std::string tipo = conta.empty() ? "" : conta[0]["Tipo"].asString();
  const std::string nomeConta = conta.empty() ? "" : conta[0]["Nome"].asString();
  // Only a debit account can generate a voucher: GeraVale "S" with Tipo "D" does, "S" with "C"
  // does not.
  const bool geraVale = !conta.empty() && conta[0]["GeraVale"].asString() == "S" && tipo == "D";
  db::Transaction t(c);
  std::optional<std::int64_t> ciclo;
  std::string numeroEntrada = l.numero;
  if (alterado == 0) {
    const auto k = cicloTravado(c);
    if (!k || k->second != "Aberto") {
      res.cicloFechado = true;
      return res;
    }
    ciclo = k->first;
  } else {
    const auto linha = lancamentoTravado(c, alterado);
    if (!linha) {
      res.recusa = "O Registro que você selecionou não existe no banco de dados.";
      return res;
    }
    if (!linha->motivo.empty()) {
      res.recusa = linha->motivo;
      return res;
    }
    // The stored number replaces the one in `l`, and the old vouchers go now because the block
    // below writes a new one if the account chosen this time still asks for it. Changing to an
    // account without vouchers thus removes the old one.
    numeroEntrada = linha->numero;
    excluiVales(c, numeroEntrada);
  }
  // Drawn after the cycle or row was accepted, so a refused entry uses up no number.
  if (numeroEntrada.empty()) numeroEntrada = numero(c, "tcaixa", "CX");
  const db::Param valor(l.valor.sql());
  db::Params p{{"pConta", l.conta},
               {"pNumero", numeroEntrada},
               {"pDocOrigem", l.docOrigem},
               {"pNumOrigem", l.numOrigem},
               {"pData", l.data},
               {"pHora", rtl::toIsoText(agora.time)},
               {"pCredito", tipo == "C" ? valor : db::Param(nullptr)},
               {"pDebito", tipo == "D" ? valor : db::Param(nullptr)},
               {"pHistorico", l.historico.empty() ? db::Param(nullptr) : db::Param(l.historico)}};
  if (alterado == 0) {
    // Bound for the insert only; the UPDATE does not name CaixaAbertFecham, which is how an
    // altered entry stays in its cycle.
    p.set("pCiclo", *ciclo);
    const auto r = c.execute(
        "INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Credito, Debito, Historico, "
        "CaixaAbertFecham) VALUES (:pConta, 'CX', :pNumero, :pDocOrigem, :pNumOrigem, :pData, :pHora, :pCredito, "
        ":pDebito, :pHistorico, :pCiclo)",
        p);
    res.controle = static_cast<std::int64_t>(r.lastInsertId);
  } else {
    p.set("pC", alterado);
    acesso::ExigeLinhaAlterada(c.execute(
        "UPDATE tcaixa SET Conta = :pConta, Documento = 'CX', Numero = :pNumero, DocOrigem = :pDocOrigem, NumOrigem = "
        ":pNumOrigem, Data = :pData, Hora = :pHora, Credito = :pCredito, Debito = :pDebito, Historico = :pHistorico "
        "WHERE Controle = :pC",
        p));
    res.controle = alterado;
  }
  if (geraVale) {
    // A user without an employee row does not stop the entry: it is committed without a voucher
    // and the result carries the flag. With several rows the lowest key is taken.
    const auto f = c.query("SELECT Controle FROM tfunc WHERE Usuario = :pU ORDER BY Controle LIMIT 1", {{"pU", usuario}});
    if (f.empty()) {
      res.semFuncionario = true;
    } else {
      // Issue date and due date have different sources: an entry dated 28 February but recorded on
      // 10 March is issued on 28 February and due on 31 March.
      c.execute("INSERT INTO tvale (Funcionario, Documento, Numero, Emissao, DocOrigem, NumOrigem, Descricao, "
                "NumParcela, QtdParcela, Total, Vencimento, Quitacao, Historico) VALUES (:pF, 'VL', :pN, :pE, 'CX', "
                ":pNO, :pD, '01', '01', :pT, :pV, NULL, :pH)",
                {{"pF", f[0]["Controle"].asInt()},
                 {"pN", numero(c, "tvale", "VL")},
                 {"pE", l.data},
                 {"pNO", numeroEntrada},
                 {"pD", nomeConta},
                 {"pT", l.valor.sql()},
                 {"pV", lib::RetornaUltimoDiaMes(agora.date)},
                 {"pH", "[Vale gerado automaticamente a partir de um lancamento de caixa] [" + l.historico + "]"}});
      res.vale = true;
    }
  }
  t.commit();
  res.numero = numeroEntrada;
  return res;
}

std::string ExcluiLancamentoLivro(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto linha = lancamentoTravado(c, controle);
  if (!linha) return "O Registro que você selecionou não existe no banco de dados.";
  if (!linha->motivo.empty()) return linha->motivo;
  excluiVales(c, linha->numero);
  c.execute("DELETE FROM tcaixa WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
  return {};
}

std::int64_t LancaCaixaDocumento(db::Connection& c, const LancamentoDocumento& l) {
  const auto k = cicloTravado(c);
  // Leaves before a number is drawn, so 0 means that nothing was written by this call.
  if (!k || k->second != "Aberto") return 0;
  const auto r = c.execute(
      "INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Credito, Debito, Historico, "
      "CaixaAbertFecham) VALUES (:pConta, 'CX', :pNumero, :pDocOrigem, :pNumOrigem, :pData, :pHora, :pCredito, "
      ":pDebito, :pHistorico, :pCiclo)",
      {{"pConta", l.conta},
       {"pNumero", numero(c, "tcaixa", "CX")},
       {"pDocOrigem", l.docOrigem},
       {"pNumOrigem", l.numOrigem},
       {"pData", l.data},
       {"pHora", rtl::toIsoText(l.hora)},
       {"pCredito", l.credito ? db::Param(l.credito->sql()) : db::Param(nullptr)},
       {"pDebito", l.debito ? db::Param(l.debito->sql()) : db::Param(nullptr)},
       {"pHistorico", l.historico.empty() ? db::Param(nullptr) : db::Param(l.historico)},
       {"pCiclo", k->first}});
  return static_cast<std::int64_t>(r.lastInsertId);
}

// Open entries are deleted and closed ones are offset. If account 3 has a closed credit of 100 and
// a closed debit of 30, the balance is 70 and a debit of 70 is booked. Once that reversal's own
// cycle is closed too, a second undo sums 100 - 30 - 70 = 0 and books nothing; while it is still
// open, it is deleted and booked afresh.
bool ExcluiLancamentosDocumento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                const rtl::DateTime& quando) {
  const db::Params origem{{"pD", docOrigem}, {"pN", numOrigem}};
  // The entries of closed cycles, netted per account; the rows stay locked to the commit.
  const auto fechados = c.query(
      "SELECT tcaixa.Conta, SUM(COALESCE(tcaixa.Credito, 0)) - SUM(COALESCE(tcaixa.Debito, 0)) AS Saldo FROM tcaixa "
      "JOIN tcaixaabertfecham ON tcaixaabertfecham.Controle = tcaixa.CaixaAbertFecham WHERE tcaixa.DocOrigem = :pD "
      "AND tcaixa.NumOrigem = :pN AND tcaixaabertfecham.Status = 'Fechado' GROUP BY tcaixa.Conta ORDER BY tcaixa.Conta "
      "LOCK IN SHARE MODE",
      origem);
  // The IS NULL test is needed for entries without a cycle, since NULL <> 'Fechado' is not true
  // and would leave them behind.
  c.execute("DELETE tcaixa FROM tcaixa LEFT JOIN tcaixaabertfecham ON tcaixaabertfecham.Controle = "
            "tcaixa.CaixaAbertFecham WHERE tcaixa.DocOrigem = :pD AND tcaixa.NumOrigem = :pN AND "
            "(tcaixaabertfecham.Status IS NULL OR tcaixaabertfecham.Status <> 'Fechado')",
            origem);
  for (const auto& f : fechados) {
    const rtl::Decimal saldo = f["Saldo"].asDecimal();
    if (saldo.isZero()) continue;
    LancamentoDocumento l;
    l.conta = f["Conta"].isNull() ? 0 : f["Conta"].asInt();
    l.docOrigem = docOrigem;
    l.numOrigem = numOrigem;
    l.data = quando.date;
    l.hora = quando.time;
    if (saldo.isPositive())
      l.debito = saldo;
    else
      l.credito = -saldo;
    l.historico = kEstornoCicloFechado;
    // By now the open entries are already deleted and earlier accounts may be reversed, so
    // returning false is only correct if the caller rolls back.
    if (LancaCaixaDocumento(c, l) == 0) return false;
  }
  return true;
}

std::string ReabreCicloAnterior(db::Connection& c, std::int64_t ultimo, std::int64_t anterior) {
  // Declared before the transaction and therefore destroyed after it, so the save lock covers the
  // transaction's whole life.
  acesso::TravaGravacao trava(c, "tcaixaabertfecham", "o ciclo do caixa");
  db::Transaction t(c);
  // FOR UPDATE conflicts with the shared lock of cicloTravado: an entry being written under the
  // newest cycle finishes first, and is then moved with the others. Fewer than two cycles is
  // refused like a changed pair.
  const auto r = c.query("SELECT Controle FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 2 FOR UPDATE");
  if (r.size() != 2 || r[0]["Controle"].asInt() != ultimo || r[1]["Controle"].asInt() != anterior)
    return "O ciclo do caixa foi modificado por outro usuario, tente novamente.";
  c.execute("DELETE FROM tcaixaabertfecham WHERE Controle = :pL", {{"pL", ultimo}});
  c.execute("UPDATE tcaixaabertfecham SET UsuarioFechamento = NULL, DataFechamento = NULL, HoraFechamento = NULL, "
            "Obs = NULL, Status = 'Aberto' WHERE Controle = :pP",
            {{"pP", anterior}});
  // The previous cycle's totals go as well, because they were stored before the newest cycle's
  // entries joined it.
  c.execute("DELETE FROM tcaixatotalizadores WHERE CaixaAbertFecham IN (:pL, :pP)", {{"pL", ultimo}, {"pP", anterior}});
  c.execute("UPDATE tcaixa SET CaixaAbertFecham = :pP WHERE CaixaAbertFecham = :pL", {{"pP", anterior}, {"pL", ultimo}});
  t.commit();
  return {};
}

}  // namespace vendas
