/*
 * Rebuilds the quotation links of one sale in two stages that share the customer's phones and a
 * starting date. The local stage links the shop's newest matching quotation and remembers the new
 * row's id and the quotation's number. The telemarketing stage then classifies the central
 * matches, using that number when there is a single match, and either leaves the local link alone,
 * rewrites it or adds another. Starting goes through a task name that carries the sale, which the
 * registered starter splits again before running the work on its own thread.
 */
#include "jobs/AssociaCotacaoVenda.h"

#include <thread>

#include "lib/TarefaReplicacao.h"
#include "lib/text_helpers.h"

namespace jobs {
namespace {

// Serves as the registration key, the prefix of the start string and the name in error reports, so
// these must change together.
constexpr const char* kTarefa = "TVerificaAssociaCotacaoVenda";

// The phones of the sale's customer as stored: the landlines of exactly 10 characters,
// the mobiles of exactly 11, in column order (a number in two columns comes twice).
std::vector<std::string> fones(const db::Row& l) {
  // Lengths are compared on the text as stored, without removing a mask: "(11)98888-7777" has 14
  // characters and is skipped.
  std::vector<std::string> r;
  for (const char* c : {"Telefone", "Telefone2"})
    if (!l[c].isNull() && l[c].asString().size() == 10) r.push_back(l[c].asString());
  for (const char* c : {"Celular", "Celular2"})
    if (!l[c].isNull() && l[c].asString().size() == 11) r.push_back(l[c].asString());
  return r;
}

// "(tcotacao.Telefone IN (…) OR tcotacao.Celular IN (…) OR tcotacao.Celular2 IN (…))",
// every number bound on its own.
std::string porFones(const std::vector<std::string>& f, db::Params& p) {
  // Two phones give ":pF0, :pF1", and the same list is repeated for the three columns, so a
  // landline is also compared with the mobile columns. The names are added to the caller's p,
  // which already holds pInicio. An empty f would produce "IN ()", so callers check the list
  // first.
  std::string em;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::string n = "pF" + std::to_string(i);
    p.set(n, f[i]);
    em += (i ? ", :" : ":") + n;
  }
  return "(tcotacao.Telefone IN (" + em + ") OR tcotacao.Celular IN (" + em + ") OR tcotacao.Celular2 IN (" + em +
         "))";
}

std::string mensagem(const char* etapa, const std::string& erro) {
  return std::string("Ação: Tentativa de associar cotacao (") + etapa + ").\r\rErro: " + erro +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
}

}  // namespace

std::string TarefaAssociaCotacaoVenda(const std::string& documento, const std::string& numero) {
  return std::string(kTarefa) + "|" + documento + "|" + numero;
}

// Returns true also when there is nothing to link, such as a sale without a positive total or a
// customer without usable phones.
bool VerificaAssociaCotacaoVenda(const ContextoAssocia& ctx, const std::string& documento, const std::string& numero) {
  bool ok = true;
  // Once cleared, ok stays false for the rest of the run, so a later stage that succeeds does not
  // hide an earlier failure.
  auto avisa = [&](const char* etapa, const std::string& erro) {
    ok = false;
    AvisaErro(ctx.relato, kTarefa, mensagem(etapa, erro));
  };
  db::Connection local;
  std::vector<std::string> lista;
  rtl::Date inicio;
  try {
    local.connect(ctx.local);
    // Deleting before any other check keeps a repeated run from duplicating links, and a sale
    // whose total is no longer above zero ends up with none.
    local.execute("delete from tcotacaovenda WHERE Documento = :pD And Numero = :pN", {{"pD", documento}, {"pN", numero}});
    // The table name becomes part of the SQL text, so it comes from these fixed literals; the
    // value of documento itself is only ever bound.
    const std::string tabela = documento == "BC" ? "tbalc" : documento == "NC" ? "tvenda" : "";
    if (tabela.empty()) return true;  // no starter passes another kind
    const auto venda = local.query("Select " + tabela + ".Cliente," + tabela +
                                       ".Data,tcli.Telefone,tcli.Telefone2,tcli.Celular,tcli.Celular2 FROM " + tabela +
                                       " LEFT JOIN tcli ON " + tabela + ".Cliente=tcli.Controle Where " + tabela +
                                       ".Documento = :pD And " + tabela + ".Numero = :pN And " + tabela + ".Total > 0",
                                   {{"pD", documento}, {"pN", numero}});
    if (venda.empty()) return true;
    // The LEFT JOIN keeps a sale whose customer is not found. Its phone columns are then null, the
    // list stays empty and both stages are skipped.
    const auto& l = venda[venda.size() - 1];
    lista = fones(l);
    // A sale on 31 March looks back to quotations from 1 March on, that day included.
    inicio = l["Data"].asDate().addDays(-30);
  } catch (const std::exception& e) {
    avisa("Try principal", e.what());
    return false;
  }

  // Local stage: this shop's latest quotation of the phones.
  std::int64_t ligacaoLocal = 0, cotacaoLocal = 0;
  if (!lista.empty()) {
    try {
      db::Params p{{"pInicio", inicio}};
      const std::string cond = porFones(lista, p);
      const auto r = local.query("SELECT tcotacao.Controle FROM tcotacao WHERE " + cond +
                                     " AND tcotacao.Data >= :pInicio GROUP BY tcotacao.Controle ORDER BY "
                                     "tcotacao.Controle DESC",
                                 p);
      if (!r.empty()) {
        const rtl::DateTime agora = ctx.agora();
        // Rows come by descending Controle, so the first is the highest number; only that
        // quotation is linked.
        cotacaoLocal = r[0]["Controle"].asInt();
        ligacaoLocal = static_cast<std::int64_t>(
            local.execute("insert into tcotacaovenda ( Cotacao, Origem, Documento, Numero, Data, Hora) values ( "
                          ":pCotacao, :pOrigem, :pDocumento, :pNumero, :pData, :pHora)",
                          {{"pCotacao", cotacaoLocal}, {"pOrigem", std::string("L")}, {"pDocumento", documento},
                           {"pNumero", numero}, {"pData", agora.date}, {"pHora", agora.time}})
                .lastInsertId);
      }
    } catch (const std::exception& e) {
      avisa("Etapa local", e.what());
    }
  }

  // Telemarketing stage.
  std::optional<db::ConnectParams> central;
  try {
    // Uses the open local connection. An empty result means there is no central database to
    // consult, and the run then ends with the local stage's outcome.
    central = ConexaoTelemarketing(local, ctx.segundos);
  } catch (const std::exception& e) {
    avisa("Try principal", e.what());
    return false;
  }
  if (!central || lista.empty()) return ok;
  try {
    db::Connection c;
    c.connect(*central);
    db::Params p{{"pInicio", inicio}};
    const std::string cond = porFones(lista, p);
    const auto r = c.query(
        "SELECT tcotacao.Controle, tcotacao.Operador, tcotacao.VeluMarinto, toperador.Nome FROM tcotacao LEFT JOIN "
        "toperador ON tcotacao.Operador = toperador.Controle WHERE " +
            cond + " AND tcotacao.Data >= :pInicio GROUP BY tcotacao.Controle ORDER BY tcotacao.Data DESC, "
                   "tcotacao.Hora DESC",
        p);
    if (r.empty()) return ok;
    std::string origem;
    // A single match is classified directly: a null VeluMarinto gives "T", one equal to the
    // quotation just linked locally gives "L", and another number gives "F". With cotacaoLocal
    // 812, a VeluMarinto of 812 is "L" and 640 is "F".
    if (r.size() == 1) {
      const auto& v = r[0]["VeluMarinto"];
      origem = v.isNull() ? "T" : v.asInt() == cotacaoLocal ? "L" : "F";
    } else {
      // With several matches an origin is accepted only if its condition counts all n of them.
      // Three quotations of which two have a null VeluMarinto count 2 at best, so the result is
      // "O".
      const int n = static_cast<int>(r.size());
      db::Params k;
      std::string em;
      for (std::size_t i = 0; i < r.size(); ++i) {
        const std::string nome = "pK" + std::to_string(i);
        k.set(nome, r[i]["Controle"].asInt());
        em += (i ? ", :" : ":") + nome;
      }
      // Position 11 is the last digit of the CNPJ's four-digit branch number: 11222333000181 gives
      // 1. A number that does not have 14 characters after unmasking gives -1.
      const auto filial = [&] {
        const std::string d = lib::RemoveMascara(ctx.cnpjEmpresa);
        return d.size() == 14 ? std::int64_t{d[11] - '0'} : std::int64_t{-1};
      }();
      k.set("pFilial", filial);
      auto conta = [&](const std::string& onde) {
        return static_cast<int>(
            c.query("SELECT COUNT(*) AS n FROM tcotacao WHERE Controle IN (" + em + ") AND " + onde, k)[0]["n"].asInt());
      };
      // A null FilialPadrao satisfies neither the equal nor the different comparison in SQL, so
      // one such row with a VeluMarinto is enough to make the group "O".
      if (conta("FilialPadrao = :pFilial AND VeluMarinto IS NOT NULL") == n) origem = "L";
      else if (conta("VeluMarinto IS NULL") == n) origem = "T";
      else if (conta("FilialPadrao <> :pFilial AND VeluMarinto IS NOT NULL") == n) origem = "F";
      else origem = "O";
    }
    if (origem == "L") return ok;
    // The query sorts newest first, so the last row is the earliest matching quotation of the
    // window.
    const auto& ligada = r[r.size() - 1];
    const std::int64_t cotacao = ligada["Controle"].asInt();
    const std::int64_t operador = ligada["Operador"].isNull() ? 0 : ligada["Operador"].asInt();
    const rtl::DateTime agora = ctx.agora();
    // A mixed origin takes over the row the local stage inserted. "T" and "F" always go to the
    // insert, so they stand beside an existing "L" link.
    if (ligacaoLocal > 0 && origem == "O") {
      local.execute("update tcotacaovenda set Cotacao = :pCotacao, Origem = :pOrigem, Documento = :pDocumento, Numero = "
                    ":pNumero, Data = :pData, Hora = :pHora where Controle = :pC",
                    {{"pCotacao", cotacao}, {"pOrigem", origem}, {"pDocumento", documento}, {"pNumero", numero},
                     {"pData", agora.date}, {"pHora", agora.time}, {"pC", ligacaoLocal}});
    } else {
      local.execute("insert into tcotacaovenda ( Cotacao, Origem, Documento, Numero, Data, Hora, Operador) values ( "
                    ":pCotacao, :pOrigem, :pDocumento, :pNumero, :pData, :pHora, :pOperador)",
                    {{"pCotacao", cotacao}, {"pOrigem", origem}, {"pDocumento", documento}, {"pNumero", numero},
                     {"pData", agora.date}, {"pHora", agora.time},
                     {"pOperador", origem == "T" && operador > 0 ? db::Param(operador) : db::Param(nullptr)}});
    }
    // The link now refers to an operator number from the central database, so the name is copied
    // into the local toperador, inserted if new and refreshed if known.
    if (origem == "T" && operador > 0) {
      const std::string nome = ligada["Nome"].asString();
      if (local.query("Select Controle From toperador Where Controle = :pC", {{"pC", operador}}).empty())
        local.execute("insert into toperador ( Controle, Nome) values ( :pC, :pNome)", {{"pC", operador}, {"pNome", nome}});
      else
        local.execute("update toperador set Nome = :pNome where Controle = :pC", {{"pC", operador}, {"pNome", nome}});
    }
  } catch (const std::exception& e) {
    avisa("Etapa telemarketing", e.what());
  }
  return ok;
}

void RegistraAssociaCotacaoVenda(std::function<ContextoAssocia()> contexto) {
  lib::RegistraTarefaComArgumento(kTarefa, [contexto](const std::string& argumento) {
    const auto barra = argumento.find('|');
    if (barra == std::string::npos) return;
    // The captures are copies made before the thread starts, because the starter returns without
    // waiting. The run's answer is dropped here, so failures are visible only through ctx.relato.
    std::thread([ctx = contexto(), documento = argumento.substr(0, barra), numero = argumento.substr(barra + 1)] {
      VerificaAssociaCotacaoVenda(ctx, documento, numero);
    }).detach();
  });
}

}  // namespace jobs
