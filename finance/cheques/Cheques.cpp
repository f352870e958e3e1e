/*
 * Checks, saves, reads, searches and deletes cheques of two kinds with shared SQL builders, the
 * TipoCheque passed in supplying the table and column names that differ. GravaCheque does not call
 * VerificaCheque, so a caller that wants the checks runs them first. Passing a received cheque on
 * creates an issued one, and the two rows then point at each other through RepassadoPara and
 * RepassadoDe. Those links are written by RepassaCheque and cleared by ExcluiChequeEmitido, each
 * inside a transaction so that both sides change together.
 */
#include "finance/cheques/Cheques.h"

#include <QString>

#include "lib/text_helpers.h"

namespace cheques {

// These texts are joined into the SQL as identifiers, which cannot be bound as parameters, so they
// must remain fixed names and never come from user input.
const TipoCheque kRecebido{"tcheques", "Cliente", "tcli", "Entrada"};
const TipoCheque kEmitido{"tchequese", "Fornecedor", "tforn", "Saida"};

namespace {

// Makes one operand a std::string so that + can join the pieces; two plain char pointers cannot be
// added.
std::string T(const char* s) { return s; }
// QString upper-cases Unicode letters, so "joão" becomes "JOÃO"; a byte-wise conversion could miss
// the accented letter in UTF-8.
std::string maiusculas(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(maiusculas(s)); }
// A key of 0 or below means none and is stored as NULL; LeCheque turns that NULL back into 0.
db::Param chaveOuNula(std::int64_t k) { return k > 0 ? db::Param(k) : db::Param(nullptr); }
db::Param dataOuNula(const std::optional<rtl::Date>& d) { return d ? db::Param(*d) : db::Param(nullptr); }
// Compares addresses, not contents: callers must pass kRecebido or kEmitido themselves, as a copy
// of kRecebido would be handled as an issued cheque.
bool recebido(const TipoCheque& t) { return &t == &kRecebido; }
const char* kLigacao(const TipoCheque& t) { return recebido(t) ? "RepassadoPara" : "RepassadoDe"; }

}  // namespace

// Stops at the first failure, so the order of the tests decides which message the user sees. The
// field named in the answer follows the kind: a missing date gives "Entrada" for a received cheque
// and "Saida" for an issued one.
std::optional<Recusa> VerificaCheque(const TipoCheque& t, const Cheque& ch) {
  const bool r = recebido(t);
  if (ch.pessoa <= 0)
    return Recusa{r ? "O Cliente tem que ser preenchido." : "O Fornecedor tem que ser preenchido.", t.pessoa};
  if (ch.emitente.empty()) return Recusa{"O Emitente tem que ser preenchido.", "Emitente"};
  if (ch.bancoID <= 0) return Recusa{"O Banco tem que ser preenchido.", "BancoID"};
  if (ch.agencia.empty()) return Recusa{"A Agencia tem que ser preenchido.", "Agencia"};
  if (ch.numCheque.empty()) return Recusa{"O Numero do cheque tem que ser preenchido.", "NumCheque"};
  // Tests only for presence: an amount of zero passes.
  if (!ch.valor) return Recusa{"O Valor tem que ser preenchido.", "Valor"};
  if (!ch.entrada)
    return Recusa{r ? "A Data de entrada tem que ser preenchido." : "A Data de saida tem que ser preenchido.", t.entrada};
  if (!ch.bomPara) return Recusa{"Data de Bom para tem que ser preenchido.", "BomPara"};
  return std::nullopt;
}

std::int64_t GravaCheque(db::Connection& c, const TipoCheque& t, const Cheque& ch, bool novo) {
  // One parameter set serves both the insert and the update, so its names must match the
  // placeholders in all the statements below. The link column is not among them, which means an
  // ordinary save leaves a pass-on untouched.
  db::Params p{{"pPessoa", chaveOuNula(ch.pessoa)},
               {"pEmitente", textoOuNulo(ch.emitente)},
               {"pValor", ch.valor ? db::Param(ch.valor->sql()) : db::Param(nullptr)},
               {"pBomPara", dataOuNula(ch.bomPara)},
               {"pNumCheque", textoOuNulo(ch.numCheque)},
               {"pAgencia", textoOuNulo(ch.agencia)},
               {"pEntrada", dataOuNula(ch.entrada)},
               {"pDeposito", dataOuNula(ch.deposito)},
               {"pBancoID", chaveOuNula(ch.bancoID)},
               {"pDocumento", textoOuNulo(ch.documento)},
               {"pNumero", ch.numero.empty() ? db::Param(nullptr) : db::Param(ch.numero)},
               {"pTipoVenda", chaveOuNula(ch.tipoVenda)}};
  // The order here must match that of the placeholders in valores, since INSERT pairs them by
  // position.
  const std::string colunas = T(t.pessoa) + ", Emitente, Valor, BomPara, NumCheque, Agencia, " + t.entrada +
                              ", Deposito, BancoID, Documento, Numero, TipoVenda";
  const std::string valores = ":pPessoa, :pEmitente, :pValor, :pBomPara, :pNumCheque, :pAgencia, :pEntrada, "
                              ":pDeposito, :pBancoID, :pDocumento, :pNumero, :pTipoVenda";
  if (novo) {
    // A typed code, say 120, is inserted as Controle and returned; with 0 the column is left out
    // and the code comes from lastInsertId.
    if (ch.controle > 0) {
      p.set("pC", ch.controle);
      c.execute("INSERT INTO " + T(t.tabela) + " (Controle, " + colunas + ") VALUES (:pC, " + valores + ")", p);
      return ch.controle;
    }
    return static_cast<std::int64_t>(
        c.execute("INSERT INTO " + T(t.tabela) + " (" + colunas + ") VALUES (" + valores + ")", p).lastInsertId);
  }
  p.set("pC", ch.controle);
  c.execute("UPDATE " + T(t.tabela) + " SET " + t.pessoa + " = :pPessoa, Emitente = :pEmitente, Valor = :pValor, "
                "BomPara = :pBomPara, NumCheque = :pNumCheque, Agencia = :pAgencia, " + t.entrada +
                " = :pEntrada, Deposito = :pDeposito, BancoID = :pBancoID, Documento = :pDocumento, Numero = "
                ":pNumero, TipoVenda = :pTipoVenda WHERE Controle = :pC",
            p);
  return ch.controle;
}

std::optional<Cheque> LeCheque(db::Connection& c, const TipoCheque& t, std::int64_t controle) {
  // SELECT * lets one statement serve both tables, whose person, date and link columns have
  // different names.
  const auto r = c.query("SELECT * FROM " + T(t.tabela) + " WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  const auto data = [&l](const std::string& n) {
    return l[n].isNull() ? std::optional<rtl::Date>() : std::optional<rtl::Date>(l[n].asDate());
  };
  const auto chave = [&l](const std::string& n) { return l[n].isNull() ? 0 : l[n].asInt(); };
  Cheque ch;
  ch.controle = controle;
  ch.pessoa = chave(t.pessoa);
  ch.emitente = l["Emitente"].asString();
  ch.numCheque = l["NumCheque"].asString();
  ch.agencia = l["Agencia"].asString();
  ch.documento = l["Documento"].asString();
  ch.numero = l["Numero"].asString();
  if (!l["Valor"].isNull()) ch.valor = l["Valor"].asDecimal();
  ch.bomPara = data("BomPara");
  ch.entrada = data(t.entrada);
  ch.deposito = data("Deposito");
  ch.bancoID = chave("BancoID");
  ch.tipoVenda = chave("TipoVenda");
  // The link is read from RepassadoPara or RepassadoDe according to the kind; NULL gives 0, which
  // Repassado() takes as not passed on.
  ch.repassado = chave(kLigacao(t));
  return ch;
}

std::vector<std::int64_t> OrdemCheques(db::Connection& c, const TipoCheque& t) {
  std::vector<std::int64_t> r;
  // Controle comes last to break ties, so cheques with equal dates keep a fixed order between
  // calls.
  for (const auto& l : c.query("SELECT Controle FROM " + T(t.tabela) + " ORDER BY BomPara, " + t.entrada + ", Controle"))
    r.push_back(l["Controle"].asInt());
  return r;
}

// The LEFT JOIN keeps cheques without a matching person; their Nome is NULL, but they can still be
// found by Emitente. Columns are prefixed with their table because both tables have a Controle.
db::Result BuscaCheques(db::Connection& c, const TipoCheque& t, const std::string& texto, bool aDepositar) {
  const std::string tab = t.tabela;
  std::string sql = "SELECT " + tab + ".Controle, " + tab + "." + t.pessoa + ", " + tab + "." + t.entrada + ", " + tab +
                    ".BomPara, " + tab + ".Emitente, " + tab + ".Valor, " + tab + ".Deposito, " + t.tabelaPessoa +
                    ".Nome FROM " + tab + " LEFT JOIN " + t.tabelaPessoa + " ON " + t.tabelaPessoa + ".Controle = " +
                    tab + "." + t.pessoa + " WHERE (" + t.tabelaPessoa + ".Nome LIKE :pT OR " + tab +
                    ".Emitente LIKE :pT)";
  // The parentheses around the OR above make this condition apply to both matches; without them
  // AND would bind to the Emitente test alone.
  if (aDepositar) sql += " AND " + tab + ".Deposito IS NULL";
  sql += " ORDER BY " + tab + ".BomPara, " + tab + "." + t.entrada + ", " + tab + ".Controle";
  return c.query(sql, {{"pT", lib::PadraoContem(texto)}});
}

bool Repassado(const Cheque& recebido) { return recebido.repassado > 0; }

void ExcluiChequeRecebido(db::Connection& c, std::int64_t controle) {
  c.execute("DELETE FROM tcheques WHERE Controle = :pC", {{"pC", controle}});
}

void ExcluiChequeEmitido(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  // FOR UPDATE holds the row until the transaction ends, so the link read here cannot change
  // before the delete.
  const auto r = c.query("SELECT RepassadoDe FROM tchequese WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
  // The received cheque is released only if it still points back at this one. Deleting issued
  // cheque 40 made from received cheque 7 clears row 7 when its RepassadoPara is 40, but leaves it
  // alone when it is 41.
  if (!r.empty() && !r[0]["RepassadoDe"].isNull())
    c.execute("UPDATE tcheques SET Deposito = NULL, RepassadoPara = NULL WHERE Controle = :pR AND RepassadoPara = :pC",
              {{"pR", r[0]["RepassadoDe"].asInt()}, {"pC", controle}});
  c.execute("DELETE FROM tchequese WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
}

ResultadoRepasse RepassaCheque(db::Connection& c, std::int64_t recebido, const Repasse& r) {
  ResultadoRepasse res;
  // Refused before the transaction opens, so no row gets locked for it.
  if (r.fornecedor <= 0) {
    res.recusa = "O Fornecedor tem que ser preenchido.";
    return res;
  }
  db::Transaction t(c);
  // The lock makes a second pass-on of the same cheque wait here; it then reads the RepassadoPara
  // left by the first and is refused below.
  const auto q = c.query("SELECT Emitente, Valor, BomPara, NumCheque, Agencia, BancoID, RepassadoPara FROM tcheques "
                         "WHERE Controle = :pC FOR UPDATE",
                         {{"pC", recebido}});
  if (q.empty()) {
    res.recusa = "O Registro que você selecionou não existe no Banco de Dados.";
    return res;
  }
  const auto& l = q[0];
  if (!l["RepassadoPara"].isNull() && l["RepassadoPara"].asInt() > 0) {
    res.recusa = "Este cheque ja foi repassado.";
    return res;
  }
  // The cheque's own data is copied from the stored row, NULLs included, while supplier, exit
  // date, document and number come from the request.
  const auto ins = c.execute(
      "INSERT INTO tchequese (Fornecedor, Emitente, Valor, BomPara, NumCheque, Agencia, Saida, BancoID, Documento, "
      "Numero, RepassadoDe) VALUES (:pFornecedor, :pEmitente, :pValor, :pBomPara, :pNumCheque, :pAgencia, :pSaida, "
      ":pBancoID, :pDocumento, :pNumero, :pRepassadoDe)",
      {{"pFornecedor", r.fornecedor},
       {"pEmitente", l["Emitente"].isNull() ? db::Param(nullptr) : db::Param(l["Emitente"].asString())},
       {"pValor", l["Valor"].isNull() ? db::Param(nullptr) : db::Param(l["Valor"].asDecimal().sql())},
       {"pBomPara", l["BomPara"].isNull() ? db::Param(nullptr) : db::Param(l["BomPara"].asDate())},
       {"pNumCheque", l["NumCheque"].isNull() ? db::Param(nullptr) : db::Param(l["NumCheque"].asString())},
       {"pAgencia", l["Agencia"].isNull() ? db::Param(nullptr) : db::Param(l["Agencia"].asString())},
       {"pSaida", r.data},
       {"pBancoID", l["BancoID"].isNull() ? db::Param(nullptr) : db::Param(l["BancoID"].asInt())},
       {"pDocumento", textoOuNulo(r.documento)},
       {"pNumero", r.numero.empty() ? db::Param(nullptr) : db::Param(r.numero)},
       {"pRepassadoDe", recebido}});
  // The insert has to come first, because its new code is what the received row must store. If
  // cheque 7 yields 40, row 40 holds RepassadoDe 7 and row 7 gets RepassadoPara 40. Filling
  // Deposito also takes cheque 7 out of the aDepositar search.
  res.emitido = static_cast<std::int64_t>(ins.lastInsertId);
  c.execute("UPDATE tcheques SET Deposito = :pDeposito, RepassadoPara = :pRepassadoPara WHERE Controle = :pC",
            {{"pDeposito", r.data}, {"pRepassadoPara", res.emitido}, {"pC", recebido}});
  t.commit();
  return res;
}

}  // namespace cheques
