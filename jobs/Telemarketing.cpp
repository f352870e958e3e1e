/*
 * Copies local quotations to the central database and looks up a caller's quotations and purchases
 * in the local, central and branch databases. The export and the central lookup first open the
 * local database, because the central's address is kept there. Two columns tie the copies
 * together: the local Telemarketing holds NULL, then 0 during the copy, then the central key,
 * while the central VeluMarinto holds the local key. The lookups take the keys already listed and
 * leave those rows out, so the caller can join the results without repeats.
 */
#include "jobs/Telemarketing.h"

#include "company/Filiais.h"
#include "lib/ConsultaCampo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/decimal.h"

namespace jobs {
namespace {

using schema::controle;
using schema::table;

// A null becomes empty text, since the rows are handed over as plain strings for the lists.
std::string texto(const db::Field& f) { return f.isNull() ? std::string() : f.asString(); }
std::string data(const db::Field& f) { return f.isNull() ? std::string() : rtl::DateToStr(f.asDate()); }
// A null, or an amount that does not parse, shows as zero with two decimals.
std::string dinheiro(const db::Field& f) {
  return (f.isNull() ? rtl::Decimal() : rtl::Decimal::parsePlain(f.asString()).value_or(rtl::Decimal()))
      .display(2);
}

// ":pK0, :pK1, …" bound one by one; the single key 0 when the list is empty.
template <typename T>
std::string lista(const std::vector<T>& chaves, db::Params& p, const char* prefixo) {
  std::string s;
  // An empty NOT IN () is not valid SQL, so one bound 0 keeps the statement well formed.
  if (chaves.empty()) {
    p.set(std::string(prefixo) + "0", std::int64_t{0});
    return ":" + std::string(prefixo) + "0";
  }
  // For the keys 7 and 9 and the prefix "pK" this binds pK0 = 7 and pK1 = 9 and returns ":pK0,
  // :pK1". The values go into the caller's `p`, which must be the one passed to the query that
  // contains the returned text.
  for (std::size_t i = 0; i < chaves.size(); ++i) {
    const std::string nome = prefixo + std::to_string(i);
    p.set(nome, chaves[i]);
    s += (i ? ", :" : ":") + nome;
  }
  return s;
}

// Fixes the thirteen columns and their order for both quotation lookups. A query that uses it must
// select the aliases Medida_1 and NomeFilial; the model and the origin come as arguments because
// the two lookups obtain them differently.
std::vector<std::string> colunasCotacao(const db::Row& l, const std::string& operador, const std::string& modelo,
                                        const std::string& origem) {
  return {texto(l["Controle"]), operador,          texto(l["Nome"]),    texto(l["Telefone"]),
          texto(l["Celular"]),  texto(l["Celular2"]), texto(l["Medida_1"]), texto(l["Qtd"]),
          modelo,               data(l["Data"]),   texto(l["Hora"]),    texto(l["NomeFilial"]),
          origem};
}

// The parameters are taken by value, so the caller's copy keeps its own time-outs.
void conecta(db::Connection& c, db::ConnectParams p, unsigned segundos) {
  p.connectTimeoutSeconds = p.readTimeoutSeconds = p.writeTimeoutSeconds = segundos;
  c.connect(p);
}

}  // namespace

// The central names differ from the local ones: models are in modelo and operators in toperador,
// where the local lookup joins fp_modelo and tvend.
std::vector<schema::Table> TabelasCentralTelemarketing() {
  return {table("tcotacao", {controle(),
                             {"Nome", "varchar(10)"},
                             {"Telefone", "varchar(10)"},
                             {"Celular", "varchar(11)"},
                             {"Celular2", "varchar(11)"},
                             {"Placa", "varchar(8)"},
                             {"Medida", "int(11)"},
                             {"Veiculo", "int(11)"},
                             {"Data", "date"},
                             {"Hora", "time"},
                             {"Qtd", "char(1)"},
                             {"Operador", "int(11)"},
                             {"FilialIndicada", "int(11)"},
                             {"Obs", "varchar(150)"},
                             {"FilialPadrao", "int(11)"},
                             {"VeluMarinto", "int(11)"}}),
          table("tmedida", {controle(), {"Medida", "varchar(15)"}}),
          table("modelo", {{"id", "int(11)"}, {"nome", "varchar(100)"}}),
          table("tfilial", {controle(), {"Nome", "varchar(80)"}}),
          table("toperador", {controle(), {"Nome", "varchar(80)"}})};
}

std::optional<db::ConnectParams> ConexaoTelemarketing(db::Connection& local, unsigned segundos) {
  const auto r = local.query("SELECT Host, Porta, BancoDados, Usuario, Senha FROM ttelemarketing ORDER BY Controle LIMIT 1");
  if (r.empty()) return std::nullopt;
  db::ConnectParams p;
  p.host = r[0]["Host"].asString();
  p.port = static_cast<unsigned>(r[0]["Porta"].asInt(3306));
  p.database = r[0]["BancoDados"].asString();
  p.user = r[0]["Usuario"].asString();
  p.password = filiais::AbreSenha(r[0]["Senha"].asString());
  // The time-outs are set here already, so callers connect with the result directly and do not go
  // through conecta.
  p.connectTimeoutSeconds = p.readTimeoutSeconds = p.writeTimeoutSeconds = segundos;
  return p;
}

// Works row by row: claim, insert in the central, store the new key. Without a central configured
// it returns zero counts. A failed central connection or row copy is counted and reported, while
// an error in opening the local database, reading the rows or claiming one goes to the caller.
ResultadoExportacao ExportaTelemarketing(const db::ConnectParams& localParams, const RelatoTarefa& relato,
                                         unsigned segundos) {
  ResultadoExportacao res;
  db::Connection local;
  conecta(local, localParams, segundos);
  const auto central = ConexaoTelemarketing(local, segundos);
  if (!central) return res;
  const bool avisa = lib::RetornaConfiguracao(local, "TelemarketingExportaCotacaoAvisaErro") == "SIM";
  // The failure is counted and reported whatever the setting says; the setting only decides
  // whether the long notice text is filled or empty.
  auto falha = [&](const std::string& erro) {
    ++res.falhas;
    // The notice the setting asks for is a balloon, never a box over the screen at work.
    AvisaErro(relato, "TExportaTelemarketing", erro,
              avisa ? "Ação: Tentativa de inserir cotação na central telemarketing.\r\rErro: " + erro +
                          "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa."
                    : std::string());
  };
  db::Connection c;
  // A central that cannot be reached counts as one failure, and the run ends before any row is
  // claimed.
  try {
    c.connect(*central);
  } catch (const std::exception& e) {
    falha(e.what());
    return res;
  }
  // Rows with NULL are the ones not yet shared. Those beyond the first 1000 keep their NULL and
  // are picked up by a later run.
  for (const auto& l : local.query("Select * From tcotacao Where Telemarketing IS NULL Order By Controle Limit 1000")) {
    const std::int64_t chave = l["Controle"].asInt();
    // The claim: 0 while this run copies the row; another run passes it by.
    if (local.execute("update tcotacao set Telemarketing = 0 where Controle = :pC and Telemarketing IS NULL",
                      {{"pC", chave}})
            .affectedRows != 1)
      continue;
    try {
      // A null reference to a size, vehicle or branch is sent as 0.
      auto numero = [&l](const char* n) { return l[n].isNull() ? std::int64_t{0} : l[n].asInt(); };
      // Dates and times keep their null, unlike the texts and numbers, which have an empty form.
      // Operador is not sent: the local key points into tvend, while the central lookup reads it
      // from toperador. The local key travels as VeluMarinto.
      const auto novo = c.execute(
          "insert into tcotacao ( Nome, Telefone, Celular, Celular2, Placa, Medida, Veiculo, Data, Hora, Qtd, "
          "FilialIndicada, Obs, FilialPadrao, VeluMarinto) values ( :pNome, :pTelefone, :pCelular, :pCelular2, "
          ":pPlaca, :pMedida, :pVeiculo, :pData, :pHora, :pQtd, :pFilialIndicada, :pObs, :pFilialPadrao, "
          ":pVeluMarinto)",
          {{"pNome", texto(l["Nome"])},
           {"pTelefone", texto(l["Telefone"])},
           {"pCelular", texto(l["Celular"])},
           {"pCelular2", texto(l["Celular2"])},
           {"pPlaca", texto(l["Placa"])},
           {"pMedida", numero("Medida")},
           {"pVeiculo", numero("Veiculo")},
           {"pData", l["Data"].isNull() ? db::Param(nullptr) : db::Param(l["Data"].asDate())},
           {"pHora", l["Hora"].isNull() ? db::Param(nullptr) : db::Param(l["Hora"].asTime())},
           {"pQtd", texto(l["Qtd"])},
           {"pFilialIndicada", numero("FilialIndicada")},
           {"pObs", texto(l["Obs"])},
           {"pFilialPadrao", numero("FilialPadrao")},
           {"pVeluMarinto", chave}});
      // Replaces the claim with the central key. If local row 42 became central row 9001, its
      // Telemarketing went from NULL to 0 to 9001, and the central row has VeluMarinto 42.
      local.execute("update tcotacao set Telemarketing = :pT where Controle = :pC ",
                    {{"pT", static_cast<std::int64_t>(novo.lastInsertId)}, {"pC", chave}});
      ++res.exportadas;
    } catch (const std::exception& e) {
      // Gives the row back by returning its claim to NULL, and touches it only while it still
      // holds 0. An error here is swallowed so that the original one still reaches falha and the
      // loop goes on to the next row.
      try {
        local.execute("update tcotacao set Telemarketing = NULL where Controle = :pC and Telemarketing = 0",
                      {{"pC", chave}});
      } catch (const std::exception&) {
      }
      falha(e.what());
    }
  }
  return res;
}

// The phone is compared whole with three columns, so `fone` must have the form in which they store
// it.
std::vector<LinhaCotacao> CotacoesLocais(db::Connection& c, const std::string& fone,
                                         const std::vector<std::int64_t>& chaves) {
  db::Params p{{"pFone", fone}};
  const std::string em = lista(chaves, p, "pK");
  std::vector<LinhaCotacao> r;
  // The left joins keep a quotation whose size, model, branch or operator is not found, and its
  // column is then empty. Grouping by key gives one row for each quotation even if a join matches
  // twice.
  for (const auto& l : c.query(
           "SELECT tcotacao.Controle, tcotacao.Nome, tcotacao.Telefone, tcotacao.Celular, tcotacao.Celular2, "
           "tcotacao.Medida, tcotacao.Veiculo, tcotacao.Data, tcotacao.Hora, tcotacao.Qtd, tcotacao.Operador, "
           "tmedida.Medida AS Medida_1, fp_modelo.modelo, tfilial.Nome AS NomeFilial, tvend.Nome AS NomeOperador "
           "FROM tcotacao LEFT JOIN tmedida ON tcotacao.Medida = tmedida.Controle LEFT JOIN fp_modelo ON "
           "tcotacao.Veiculo = fp_modelo.codigo_modelo LEFT JOIN tfilial ON tcotacao.FilialIndicada = "
           "tfilial.Controle LEFT JOIN tvend ON tcotacao.Operador = tvend.Controle WHERE (tcotacao.Telefone = :pFone "
           "OR tcotacao.Celular = :pFone OR tcotacao.Celular2 = :pFone) AND tcotacao.Controle NOT IN (" +
               em + ") GROUP BY tcotacao.Controle ORDER BY tcotacao.Data DESC, tcotacao.Hora DESC",
           p))
    r.push_back({colunasCotacao(l, texto(l["NomeOperador"]), texto(l["modelo"]), "Local"), std::nullopt});
  return r;
}

std::vector<LinhaCotacao> ConsultaCotacaoTelemarketing(const db::ConnectParams& localParams, const std::string& fone,
                                                       const std::vector<std::int64_t>& chaves, unsigned segundos) {
  std::vector<LinhaCotacao> r;
  // The local connection serves only to find the central one. No central configured and a failed
  // lookup look the same to the caller: an empty list.
  try {
    db::Connection local;
    conecta(local, localParams, segundos);
    const auto central = ConexaoTelemarketing(local, segundos);
    if (!central) return r;
    db::Connection c;
    c.connect(*central);
    db::Params p{{"pFone", fone}};
    const std::string em = lista(chaves, p, "pK");
    // The IS NULL test is needed because NULL NOT IN (...) is not true in SQL, and quotations
    // entered at the central would vanish. With `chaves` holding 7, rows whose VeluMarinto is NULL
    // or 9 are returned and the one with 7 is left out.
    for (const auto& l : c.query(
             "SELECT tcotacao.Controle, tcotacao.Nome, tcotacao.Telefone, tcotacao.Celular, tcotacao.Celular2, "
             "tcotacao.Medida, tcotacao.Veiculo, tcotacao.Data, tcotacao.Hora, tcotacao.Qtd, tcotacao.Operador, "
             "tcotacao.VeluMarinto, tcotacao.FilialPadrao, tmedida.Medida AS Medida_1, modelo.nome AS NomeModelo, "
             "tfilial.Nome AS NomeFilial, toperador.Nome AS NomeOperador FROM tcotacao LEFT JOIN tmedida ON "
             "tcotacao.Medida = tmedida.Controle LEFT JOIN modelo ON tcotacao.Veiculo = modelo.id LEFT JOIN tfilial ON "
             "tcotacao.FilialIndicada = tfilial.Controle LEFT JOIN toperador ON tcotacao.Operador = toperador.Controle "
             "WHERE (tcotacao.Telefone = :pFone OR tcotacao.Celular = :pFone OR tcotacao.Celular2 = :pFone) AND "
             "(tcotacao.VeluMarinto IS NULL OR tcotacao.VeluMarinto NOT IN (" +
                 em + ")) GROUP BY tcotacao.Controle ORDER BY tcotacao.Data DESC, tcotacao.Hora DESC",
             p)) {
      // No local key means that the quotation was entered at the central itself, and its origin is
      // written here. For a shop's copy the origin stays empty and the branch key goes along
      // instead.
      const bool daCentral = l["VeluMarinto"].isNull();
      LinhaCotacao linha{colunasCotacao(l, texto(l["NomeOperador"]), texto(l["NomeModelo"]),
                                        daCentral ? "Telemarketing" : ""),
                         std::nullopt};
      // A copy without a branch gets 0, which keeps it distinct from a central quotation, where
      // the field has no value.
      if (!daCentral) linha.filialPadrao = l["FilialPadrao"].isNull() ? 0 : l["FilialPadrao"].asInt();
      r.push_back(std::move(linha));
    }
  } catch (const std::exception&) {
    // Rows read before the failure are dropped too, so a partial list is not shown as complete.
    return {};
  }
  return r;
}

// Takes the branch's connection parameters from `f`, so the local database is not opened here.
std::vector<std::vector<std::string>> ConsultaClienteFilial(const filiais::Filial& f, const std::string& fone,
                                                            const std::vector<std::string>& numeros,
                                                            unsigned segundos) {
  std::vector<std::vector<std::string>> r;
  try {
    db::Connection c;
    c.connect(filiais::ParametrosConexao(f, segundos));
    db::Params p{{"pFone", fone}};
    const std::string em = lista(numeros, p, "pN");
    // The tables are joined by equality, so a sale whose customer or salesperson is not found in
    // the branch does not appear. The limit of 50 applies after the sort and keeps the newest.
    for (const auto& l : c.query(
             "SELECT tvenda.Documento, tvenda.Numero, tvenda.Placa, tvenda.Data, tvenda.Cliente, tvenda.Vendedor, "
             "tvenda.CustoReal, tvenda.Total, tvenda.VlrMargem, tvenda.Margem, tvenda.Veiculo, tvenda.Km, tvenda.Hora, "
             "tvend.Nome AS NomeVendedor, tcli.Nome AS NomeCliente FROM tvenda, tvend, tcli WHERE (tcli.Telefone = "
             ":pFone OR tcli.Telefone2 = :pFone OR tcli.Celular = :pFone OR tcli.Celular2 = :pFone) AND "
             "tvenda.Cliente = tcli.Controle AND tvend.Controle = tvenda.Vendedor AND tvenda.Numero NOT IN (" +
                 em + ") ORDER BY tvenda.Data DESC, tvenda.Numero DESC LIMIT 50",
             p))
      r.push_back({f.nome, texto(l["NomeVendedor"]), texto(l["Placa"]), texto(l["Veiculo"]), texto(l["Km"]),
                   data(l["Data"]), texto(l["Hora"]), texto(l["Documento"]), texto(l["Numero"]),
                   dinheiro(l["CustoReal"]), dinheiro(l["Total"]), dinheiro(l["VlrMargem"]), dinheiro(l["Margem"])});
  } catch (const std::exception& e) {
    std::vector<std::string> erro{f.nome, "Erro", e.what()};
    // The row has three values, and resize adds ten dashes to reach the thirteen columns of a
    // normal row, so the list can show it like any other. It replaces the sales read before the
    // error.
    erro.resize(13, "-");
    return {erro};
  }
  return r;
}

}  // namespace jobs
